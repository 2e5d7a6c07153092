// A first-class owner for the tests: a real first-class object whose governor
// answers are replaced by values of its own, writing down what it was asked.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVSecondClassObject.h"
#include "StateObjectDouble.h"

namespace qrvobject_test {

// Events of a test in the order they happened.
using Journal = std::vector<std::string>;

// The buffer and the state object of a FakeOwner. A base of its own so that
// both exist before the first-class object is built (its constructor asks the
// state object for the buffer) and outlive its destructor.
class FakeOwnerHome {
 protected:
  FakeOwnerHome();
  ~FakeOwnerHome();
  FakeOwnerHome(const FakeOwnerHome&) = delete;
  FakeOwnerHome& operator=(const FakeOwnerHome&) = delete;

  KBase::Buffer* mpHomeBuffer;
  QRVObjectTesting::StateObjectDouble* mpHomeState;
};

// Lives on the heap and ends itself, with its buffer and its zombies, when
// its count reaches 0 — as a first-class object does.
class FakeOwner : private FakeOwnerHome, public CQRVObjectInfo {
 public:
  explicit FakeOwner(Journal& irJournal);

  HRESULT QueryInterface(REFIID irIID, void** oppObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT get_Governor(ICQRVObjectInfo** oppInfo) override;
  void GovernorLock() override;
  void GovernorUnlock() override;
  HRESULT FindObjectH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                      const GUID* ipProjectID) override;
  HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                     ICQRVObjectInfo** oppObject) override;
  HRESULT MakeDirty(int iBits) override;
  HRESULT CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                      bool* opDenied) override;
  HRESULT Checks(bool iCheckSource, int iParts, EnumChecksOperations iOperation) override;
  HRESULT Visible(ICQRVObjectInfo* ipObject, bool iLogError) override;
  HRESULT AddDependent(GUID* ipID, EnumQRVObjectType iType) override;
  CQRVObjectServer* GetSource() override;
  HRESULT GetPromptInstancesC(CQRVPromptInstances** oppInstances, bool iReportError, bool iCreate) override;
  HRESULT SetLoadState(int iBits) override;
  void MakeZombie() override;
  void MakeZombie(CQRVSecondClassObject* ipPart, bool iSafeToDelete) override;
  const GUID& getID() override;
  EnumQRVObjectType getType() override;
  HRESULT MakeExtendedType(CQRVExtendedType* ipType, std::set<GUID>& irObjects) override;
  CQRVObjectInfo* GetInfo() override;
  CQRVFormatCollection* GetFormatCollectionC(bool iCreate) override;
  FormatIndexMaps* GetFormatIndexMap() override;
  FormatIDPointersMap* GetFormatIDPointersMap() override;
  KBase::Buffer* GetBuffer() override;
  int GetContainerState() const override;
  const IID& HolderContextGetIID() override { return IID_IQRVObjectInfo; }

  long Count() const { return mCount; }
  // Whether QueryInterface answers ICQRVLinkItem.
  bool mAnswersLinkItem = false;

 private:
  ~FakeOwner() override;
  void hNote(const std::string& irCall) const { mrJournal.push_back(irCall); }

  Journal& mrJournal;
  long mCount = 0;
  std::vector<CQRVSecondClassObject*> mParkedParts;
};

// Distinct addresses for the opaque answers of the fake.
template <class P>
P* hMarker(int iIndex) {
  // Suitably aligned for any type, so that a marker may be bound to a
  // reference of the type it stands for.
  constexpr int kStride = alignof(std::max_align_t);
  alignas(std::max_align_t) static char lMarkers[16 * kStride];
  return reinterpret_cast<P*>(&lMarkers[iIndex * kStride]);
}

// A part with one public interface, whose public method opens with the
// deleted check; it notes its lean destruction under its tag.
class ITestPart : public IUnknown {
 public:
  virtual HRESULT Touch() = 0;
};

extern Journal* gpJournal;

class TestPart : public CQRVSecondClassObject, public ITestPart {
 public:
  explicit TestPart(CQRVGovernor* ipGovernor) : CQRVSecondClassObject(ipGovernor) {}
  BEGIN_COM_MAP(TestPart)
  // An id from the list, so that the tests mint none.
  COM_INTERFACE_ENTRY_IID(IID_ICQRVCollection, ITestPart)
  END_COM_MAP()
  HRESULT Touch() override;
  void LeanDestruct() override { gpJournal->push_back("lean-destruct " + std::to_string(mTag)); }
  int mTag = 0;
};

}  // namespace qrvobject_test
