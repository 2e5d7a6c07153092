// Test doubles for what populate and the visitors use of the object model:
// real first-class objects (on a state-object double) whose answers the tests
// set, a governor without an object, prompt instances that note what was done
// to them, and the object context that makes objects during a deep copy.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "KBase/Buffer.h"
#include "KHolder/Context.h"
#include "LeanHolders/ObjectModel.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVIncludes/FolderInterfaceStubs.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVObject/tests/StateObjectDouble.h"
#include "QRVPrompt/PromptInstances.h"

namespace Fakes {

inline GUID MakeID(uint32_t iValue) { return GUID{iValue, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}}; }

using QRVObjectTesting::Counted;

// A governor without a first-class object: no buffer and no object unless a
// test gives them; parked parts are marked deleted and noted.
class FakeGovernor : public Counted<CQRVGovernor> {
 public:
  FakeGovernor(CQRVObjectInfo* ipInfo = nullptr, KBase::Buffer* ipBuffer = nullptr)
      : mpInfo(ipInfo), mpBuffer(ipBuffer) {}
  HRESULT get_Governor(ICQRVObjectInfo** opp) override { return *opp = nullptr, E_NOTIMPL; }
  void GovernorLock() override {}
  void GovernorUnlock() override {}
  HRESULT FindObjectH(GUID&, EnumQRVObjectType, CQRVObjectInfo** opp, const GUID*) override {
    return *opp = nullptr, E_NOTIMPL;
  }
  HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey&, int, ICQRVObjectInfo** opp) override {
    return *opp = nullptr, E_NOTIMPL;
  }
  HRESULT MakeDirty(int) override;
  HRESULT CheckAccess(IQRVUserRuntime*, int, bool, bool, bool*) override { return S_OK; }
  HRESULT Checks(bool, int, EnumChecksOperations) override { return S_OK; }
  HRESULT Visible(ICQRVObjectInfo*, bool) override { return S_OK; }
  HRESULT AddDependent(GUID*, EnumQRVObjectType) override { return S_OK; }
  CQRVObjectServer* GetSource() override { return nullptr; }
  HRESULT GetPromptInstancesC(CQRVPromptInstances** opp, bool, bool) override { return *opp = nullptr, S_OK; }
  HRESULT SetLoadState(int) override { return S_OK; }
  void MakeZombie() override {}
  void MakeZombie(CQRVSecondClassObject* ipPart, bool) override {
    ipPart->SetDeleted();
    mZombies.push_back(ipPart);
  }
  const GUID& getID() override { return GUID_NULL; }
  EnumQRVObjectType getType() override { return QrvTypeReserved; }
  HRESULT MakeExtendedType(CQRVExtendedType*, std::set<GUID>&) override { return E_NOTIMPL; }
  CQRVObjectInfo* GetInfo() override { return mpInfo; }
  KBase::Buffer* GetBuffer() override { return mpBuffer; }
  int GetContainerState() const override { return 0; }

  CQRVObjectInfo* mpInfo;
  KBase::Buffer* mpBuffer;
  std::vector<CQRVSecondClassObject*> mZombies;
};

class FakePromptInstance : public Counted<CQRVPromptInstance> {
 public:
  explicit FakePromptInstance(CQRVGovernor* ipGovernor = nullptr) : Counted<CQRVPromptInstance>(ipGovernor) {}
  void LeanClear() override;
  void Populate(HRESULT& ioResult, PopulationContext& irContext, CQRVPromptInstance* ipSource) override {
    CQRVPromptInstance::Populate(ioResult, irContext, ipSource);
    mpPopulatedFrom = ipSource;
    if (mPopulateResult != S_OK) ioResult = mPopulateResult;
  }

  using CQRVPromptInstance::mPromptID;
  CQRVPromptInstance* mpPopulatedFrom = nullptr;
  HRESULT mPopulateResult = S_OK;
  bool mCleared = false;
  KCOMShared::CQRVReferenceKey mMadeFor;
};

// The real collection, except that it makes instances that note what was
// done to them; the tests own those.
class FakePrompts : public CQRVPromptInstances {
 public:
  explicit FakePrompts(CQRVGovernor* ipGovernor) : CQRVPromptInstances(ipGovernor) {}
  CQRVPromptInstance* MakeInstance(const KCOMShared::CQRVReferenceKey& irKey, int iPromptType) override;
  // An attached instance of the prompt.
  FakePromptInstance* Add(const GUID& irPromptID) {
    KCOMShared::CQRVReferenceKey lKey;
    lKey.mID = irPromptID;
    FakePromptInstance* lp = static_cast<FakePromptInstance*>(MakeInstance(lKey, 1));
    AttachInstance(lp);
    return lp;
  }

  std::vector<std::unique_ptr<FakePromptInstance>> mOwned;
};

class FakeObject;

class FakeFolder : public Counted<CQRVEmbeddedFolderStubs> {
 public:
  HRESULT Count(int* opCount) override;
  HRESULT Item(int iIndex, ICQRVObjectInfo** oppObject) override;
  HRESULT FindObject(const GUID& irID, EnumQRVObjectType iType, ICQRVObjectInfo** oppObject) override;
  // Asked with the relative-id flag; the fakes have no relative ids.
  HRESULT FindObjectEx(GUID* ipID, EnumQRVObjectType iType, VARIANT_BOOL, ICQRVObjectInfo** oppObject) override {
    return FindObject(*ipID, iType, oppObject);
  }
  std::vector<FakeObject*> mItems;
};

class FakeApplyOrder : public CQRVApplyOrder {
 public:
  int GetPosition(int iKey) override;
  int SetPosition(int iKey, int iPosition) override;
  void UnRegisterKey(int iKey) override;
  std::vector<int> mKeys;
  int mNextKey = 100;
};

class FakeObjectContext;

// The buffer and the state object of a FakeObject: a base of its own, so
// that both exist before the first-class object is built and outlive it.
class FakeObjectHome {
 protected:
  FakeObjectHome()
      : mpHomeBuffer(KBase::CreateBuffer(1, 1, 0, false)),
        mpHomeState(new (mpHomeBuffer) QRVObjectTesting::StateObjectDouble(mpHomeBuffer)) {}
  ~FakeObjectHome() { mpHomeBuffer->Delete(); }
  FakeObjectHome(const FakeObjectHome&) = delete;
  FakeObjectHome& operator=(const FakeObjectHome&) = delete;

  KBase::Buffer* mpHomeBuffer;
  QRVObjectTesting::StateObjectDouble* mpHomeState;
};

// A real stand-alone first-class object on a state-object double, counted
// only (the test owns it), whose identity, container, embedded folder, prompt
// instances, owner and lookups the tests set.
class FakeObject : private FakeObjectHome, public CQRVObjectInfo {
 public:
  FakeObject(const GUID& irID, EnumQRVObjectType iType, const GUID& irProject)
      : CQRVObjectInfo(iType, mpHomeState), mType(iType), mProject(irProject), mPrompts(this) {
    SetID(irID);
    mpHomeState->mProjectID = irProject;
    LeanObjectInit();
  }

  HRESULT QueryInterface(REFIID irIID, void** oppObject) override {
    return CComObjectRootBase::InternalQueryInterface(static_cast<_ComMapClass*>(this), _GetEntries(), irIID,
                                                      oppObject);
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override { return --mRefs; }
  const IID& HolderContextGetIID() override { return IID_IQRVObjectInfo; }

  HRESULT get_TypeNS(EnumQRVObjectType* op) override { return *op = mType, S_OK; }
  HRESULT get_ProjectID(GUID* op) override { return *op = mProject, S_OK; }
  HRESULT get_Container(ICQRVObjectInfo** opp) override {
    *opp = mpContainer;
    if (mpContainer) mpContainer->AddRef();
    return S_OK;
  }
  HRESULT get_Embedded(ICQRVEmbeddedFolder** opp) override {
    *opp = mHasFolder ? &mFolder : nullptr;
    if (*opp) (*opp)->AddRef();
    return S_OK;
  }
  HRESULT get_IsManagedNS(VARIANT_BOOL* op) override { return *op = mManaged ? VARIANT_TRUE : VARIANT_FALSE, S_OK; }
  HRESULT put_IsManagedNS(VARIANT_BOOL i) override { return mManaged = i != VARIANT_FALSE, S_OK; }
  HRESULT FindReferenceFromObject(StructQRVObjectReference* ipReference, int, ICQRVObjectInfo** opp) override;
  HRESULT GetPromptInstancesC(CQRVPromptInstances** opp, bool, bool) override {
    // As the object does: a reference on the collection is one on the object.
    *opp = mHasPrompts ? &mPrompts : nullptr;
    if (*opp != nullptr) static_cast<ICQRVObjectInfo*>(this)->AddRef();
    return S_OK;
  }
  HRESULT get_OwningContext(ICQRVObjectContextMemberServices** opp) override;
  CQRVApplyOrder* GetApplyOrder() override { return &mApplyOrder; }
  HRESULT hPopulateImpl(ICQRVObjectInfo* ipSource, int, PopulationContext* ipContext, bool) override {
    mpPopulatedFrom = ipSource;
    // The copy's one reference goes through the context like a holder's would.
    if (mpReferenceToMap) ipContext->MapReferenceStructureVoid(*mpReferenceToMap);
    return S_OK;
  }

  using CQRVObjectInfo::get_Container;
  using CQRVObjectInfo::get_Embedded;
  using CQRVObjectInfo::mID;
  long mRefs = 0;
  EnumQRVObjectType mType;
  GUID mProject;
  FakeObject* mpContainer = nullptr;
  bool mHasFolder = true;
  FakeFolder mFolder;
  bool mManaged = false;
  bool mHasPrompts = true;
  CComSubjectObject<FakePrompts> mPrompts;
  FakeApplyOrder mApplyOrder;
  FakeObjectContext* mpOwningContext = nullptr;
  std::vector<FakeObject*> mFindable;
  ICQRVObjectInfo* mpPopulatedFrom = nullptr;
  StructQRVObjectReference* mpReferenceToMap = nullptr;
};

// The object context that owns the objects made during a deep copy; it
// answers its object-context face to QueryInterface.
class FakeObjectContext : public ICQRVObjectContextMemberServices, public ICQRVObjectContext {
 public:
  virtual ~FakeObjectContext() = default;
  HRESULT QueryInterface(REFIID irIID, void** opp) override {
    *opp = nullptr;
    if (irIID == IID_ICQRVObjectContext)
      *opp = static_cast<ICQRVObjectContext*>(this);
    else if (irIID == IID_ICQRVObjectContextMemberServices || irIID == IID_IUnknown)
      *opp = static_cast<ICQRVObjectContextMemberServices*>(this);
    if (*opp == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override { return --mRefs; }
  HRESULT GetUserRuntime(IQRVUserRuntime** opp) override { return *opp = nullptr, S_OK; }
  HRESULT RegisterMember(ICQRVObjectInfo*) override { return S_OK; }
  HRESULT FindMember(const KCOMShared::CQRVReferenceKey&, EnumQRVMemberLookup, int, ICQRVObjectInfo** opp) override {
    return *opp = nullptr, S_FALSE;
  }
  HRESULT CreateObject(EnumQRVObjectType iType, const GUID& irProject, const GUID* ipID,
                       CQRVObjectInfo** opp) override;
  long mRefs = 0;
  std::vector<std::unique_ptr<FakeObject>> mMade;
};

// A holder context over one object: enough for the key tests.
class FakeContext : public KHolder::Context {
 public:
  explicit FakeContext(ICQRVObjectInfo* ipGovernor) : mpGovernor(ipGovernor) {}
  HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey&, int, ICQRVObjectInfo** opp) override;
  HRESULT HolderContextGetGovernor(ICQRVObjectInfo** opp) override {
    *opp = mpGovernor;
    if (mpGovernor) mpGovernor->AddRef();
    return S_OK;
  }
  void HolderContextMakeDirty(int iBits) override { mDirtyBits |= iBits; }
  HRESULT HolderContextChecks(int) override { return mChecksResult; }
  HRESULT HolderContextCheckAccess(int iRights, bool, bool) override {
    mRightsAsked |= iRights;
    return (iRights & mRefusedRights) ? mAccessResult : S_OK;
  }
  HRESULT HolderContextGetRuntime(IQRVUserRuntime** opp) override {
    *opp = nullptr;
    return S_OK;
  }
  const IID& HolderContextGetIID() override { return GUID_NULL; }
  bool HolderContextLogErrors() override { return true; }

  ICQRVObjectInfo* mpGovernor;
  int mDirtyBits = 0;
  int mRightsAsked = 0;
  int mRefusedRights = 0;
  HRESULT mAccessResult = E_ACCESSDENIED;
  HRESULT mChecksResult = S_OK;
};

}  // namespace Fakes
