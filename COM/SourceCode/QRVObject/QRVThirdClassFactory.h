// A part handed out on its own, outside the definition of any first-class
// object: its governor owns a private buffer the part lives in and keeps the
// count that every reference on the part lands on.
#pragma once

#include <vector>

#include "KSynch/Atomic.h"
#include "QRVObject/ComSubjectObject.h"

// What every third-class governor does, whatever its part class; the
// template below only creates the part.
class CQRVGovernorThirdClassCore : public CQRVGovernor {
 public:
  // The governor answers no interface of its own.
  HRESULT QueryInterface(REFIID irIID, void** oppObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT get_Governor(ICQRVObjectInfo** oppInfo) override;

  void GovernorLock() override {}
  void GovernorUnlock() override {}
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
  void MakeZombie() override {}
  void MakeZombie(CQRVSecondClassObject* ipPart, bool iSafeToDelete) override;
  const GUID& getID() override;
  EnumQRVObjectType getType() override;
  HRESULT MakeExtendedType(CQRVExtendedType* ipType, std::set<GUID>& irObjects) override;
  CQRVObjectInfo* GetInfo() override;
  KBase::Buffer* GetBuffer() override { return mBufferPtr; }
  int GetContainerState() const override { return 0; }

  bool IsInUse() const noexcept { return mIsInUse; }
  void SetInUse(bool iInUse) noexcept { mIsInUse = iInUse; }
  bool HasPayload() const noexcept { return mpPayloadPart != nullptr; }

 protected:
  // Creates the buffer; an unowned item holds the first-class object of the
  // outer governor instead, so that the part keeps that object alive.
  CQRVGovernorThirdClassCore(CQRVGovernor* ipGovernor, bool iIsOwnedItem);
  // Lean-destructs the payload and the zombies, then deletes the buffer.
  ~CQRVGovernorThirdClassCore() override;

  void SetPayloadPart(CQRVSecondClassObject* ipPart) noexcept { mpPayloadPart = ipPart; }

 private:
  CQRVGovernor* mpGovernor;
  bool mIsOwnedItem;
  KSynch::AtomicLong mReferenceCount{0};
  std::vector<CQRVSecondClassObject*> mZombies;
  KBase::Buffer* mBufferPtr = nullptr;
  CQRVSecondClassObject* mpPayloadPart = nullptr;
  bool mIsInUse = false;
};

// Held by the code that builds a third-class part, usually on the stack; a
// factory never detached frees the governor, the part and the buffer.
template <class T, class I>
class CQRVThirdClassFactory {
 public:
  class CQRVGovernorThirdClass : public CQRVGovernorThirdClassCore {
   public:
    CQRVGovernorThirdClass(CQRVGovernor* ipGovernor, bool iIsOwnedItem)
        : CQRVGovernorThirdClassCore(ipGovernor, iIsOwnedItem) {
      // A throwing constructor gives the storage back to the buffer, and the
      // base destructor then deletes the buffer.
      mpPayload = new (GetBuffer()) CComSubjectObject<T>(this);
      SetPayloadPart(mpPayload);
    }
    T* GetPayload() const noexcept { return mpPayload; }

   private:
    CComSubjectObject<T>* mpPayload = nullptr;
  };

  CQRVThirdClassFactory(CQRVGovernor* ipGovernor, bool iIsOwnedItem)
      : mpGovernor(new CQRVGovernorThirdClass(ipGovernor, iIsOwnedItem)) {
    mpGovernor->SetInUse(true);
  }
  ~CQRVThirdClassFactory() { delete mpGovernor; }
  CQRVThirdClassFactory(const CQRVThirdClassFactory&) = delete;
  CQRVThirdClassFactory& operator=(const CQRVThirdClassFactory&) = delete;

  // The part, for the builder to fill before handing it out.
  T* GetPayload() const noexcept { return mpGovernor != nullptr ? mpGovernor->GetPayload() : nullptr; }

  // Hands the part out through I with one reference, which is then the
  // governor's only count.
  I* Detach() {
    CQRVGovernorThirdClass* lpGovernor = mpGovernor;
    if (lpGovernor == nullptr) return nullptr;
    mpGovernor = nullptr;
    lpGovernor->SetInUse(false);
    if (!lpGovernor->HasPayload()) {
      delete lpGovernor;
      return nullptr;
    }
    I* lpInterface = static_cast<I*>(lpGovernor->GetPayload());
    lpInterface->AddRef();
    return lpInterface;
  }

 private:
  CQRVGovernorThirdClass* mpGovernor;
};
