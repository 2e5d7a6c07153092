// Test doubles of the object model faces that populate and the visitors use.
#pragma once

#include <memory>
#include <vector>

#include "KHolder/Context.h"
#include "LeanHolders/ObjectModel.h"
#include "LeanHolders/PopulationContext.h"

namespace Fakes {

inline GUID MakeID(uint32_t iValue) { return GUID{iValue, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}}; }

// Reference counts are only counted: the tests own the doubles.
template <class Base>
class Counted : public Base {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override { return --mRefs; }
  long mRefs = 0;
};

class FakeObject;

class FakeFolder : public Counted<ICQRVEmbeddedFolder> {
 public:
  HRESULT Count(int* opCount) override;
  HRESULT Item(int iIndex, ICQRVObjectInfo** oppObject) override;
  HRESULT FindObject(const GUID& irID, EnumQRVObjectType iType, ICQRVObjectInfo** oppObject) override;
  std::vector<FakeObject*> mItems;
};

class FakeGovernor : public CQRVGovernor {
 public:
  KBase::Buffer* GetBuffer() override { return nullptr; }
  CQRVObjectInfo* GetInfo() override { return mpInfo; }
  void MakeZombie(CQRVSecondClassObject* ipPart, bool) override {
    ipPart->SetDeleted();
    mZombies.push_back(ipPart);
  }
  CQRVObjectInfo* mpInfo = nullptr;
  std::vector<CQRVSecondClassObject*> mZombies;
};

class FakePromptInstance : public CQRVPromptInstance {
 public:
  int MyAddRef() override { return ++mRefCount; }
  HRESULT MyRelease(bool) override {
    --mRefCount;
    return S_OK;
  }
  void LeanClear() override { mCleared = true; }
  void SetDeleted() override { mDeleted = true; }
  void Populate(HRESULT& ioResult, PopulationContext&, CQRVPromptInstance* ipSource) override {
    mpPopulatedFrom = ipSource;
    if (mPopulateResult != S_OK) ioResult = mPopulateResult;
  }
  int GetPromptType() override { return mPromptType; }
  void GetPromptReference(GUID& oID, GUID& oContainerID, EnumQRVObjectType& oContainerType,
                          int& oQualities) override {
    oID = mPromptID;
    oContainerID = mContainerID;
    oContainerType = mContainerType;
    oQualities = mQualities;
  }
  CQRVGovernor* GetGovernor() override { return mpGovernor; }

  GUID mPromptID = GUID_NULL;
  GUID mContainerID = GUID_NULL;
  EnumQRVObjectType mContainerType = QrvTypeReserved;
  int mQualities = 0;
  int mPromptType = 1;
  CQRVGovernor* mpGovernor = nullptr;
  CQRVPromptInstance* mpPopulatedFrom = nullptr;
  HRESULT mPopulateResult = S_OK;
  bool mCleared = false;
  bool mDeleted = false;
  KCOMShared::CQRVReferenceKey mMadeFor;
};

class FakePrompts : public CQRVPromptInstances {
 public:
  int Count() override { return static_cast<int>(mAttached.size()); }
  CQRVPromptInstance* GetInstance(int i) override {
    return i >= 0 && i < Count() ? mAttached[static_cast<size_t>(i)] : nullptr;
  }
  CQRVPromptInstance* MakeInstance(const KCOMShared::CQRVReferenceKey& irKey, int iPromptType) override {
    mOwned.push_back(std::make_unique<FakePromptInstance>());
    FakePromptInstance* lp = mOwned.back().get();
    lp->mMadeFor = irKey;
    lp->mPromptID = irKey.mID;
    lp->mPromptType = iPromptType;
    lp->mpGovernor = &mGovernor;
    return lp;
  }
  CQRVPromptInstance* SearchInstance(const GUID& irPromptID) override {
    for (CQRVPromptInstance* lp : mAttached)
      if (static_cast<FakePromptInstance*>(lp)->mPromptID == irPromptID) return lp;
    return nullptr;
  }
  void AttachInstance(CQRVPromptInstance* ip) override {
    ip->mpParent = this;
    ip->mIndex = Count();
    mAttached.push_back(ip);
  }
  void LeanReset() override { mAttached.clear(); }
  CQRVGovernor* GetGovernor() override { return &mGovernor; }

  // An attached instance of the prompt.
  FakePromptInstance* Add(const GUID& irPromptID) {
    FakePromptInstance* lp = static_cast<FakePromptInstance*>(MakeInstance(KCOMShared::CQRVReferenceKey(), 1));
    lp->mPromptID = irPromptID;
    AttachInstance(lp);
    return lp;
  }

  FakeGovernor mGovernor;
  std::vector<CQRVPromptInstance*> mAttached;
  std::vector<std::unique_ptr<FakePromptInstance>> mOwned;
};

class FakeApplyOrder : public CQRVApplyOrder {
 public:
  int GetPosition(int iKey) override {
    for (size_t i = 0; i < mKeys.size(); ++i)
      if (mKeys[i] == iKey) return static_cast<int>(i);
    return -1;
  }
  int SetPosition(int iKey, int iPosition) override {
    int lOld = GetPosition(iKey);
    if (lOld >= 0) mKeys.erase(mKeys.begin() + lOld);
    if (iPosition < 0) return -1;
    if (lOld < 0) iKey = mNextKey++;
    mKeys.insert(mKeys.begin() + std::min<size_t>(static_cast<size_t>(iPosition), mKeys.size()), iKey);
    return iKey;
  }
  void UnRegisterKey(int iKey) override {
    int lOld = GetPosition(iKey);
    if (lOld >= 0) mKeys.erase(mKeys.begin() + lOld);
  }
  std::vector<int> mKeys;
  int mNextKey = 100;
};

class FakeObjectContext;

class FakeObject : public Counted<CQRVObjectInfo> {
 public:
  FakeObject(const GUID& irID, EnumQRVObjectType iType, const GUID& irProject)
      : mID(irID), mType(iType), mProject(irProject) {
    mGovernor.mpInfo = this;
    mPrompts.mGovernor.mpInfo = this;
  }
  HRESULT get_ID(GUID* op) override { return *op = mID, S_OK; }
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
  HRESULT get_IsManagedNS(bool* op) override { return *op = mManaged, S_OK; }
  HRESULT put_IsManagedNS(bool i) override { return mManaged = i, S_OK; }
  HRESULT FindReferenceFromObject(const StructQRVObjectReference& irReference, int,
                                  ICQRVObjectInfo** opp) override;
  HRESULT GetPromptInstancesC(CQRVPromptInstances** opp, bool, bool) override {
    *opp = mHasPrompts ? &mPrompts : nullptr;
    return S_OK;
  }
  HRESULT get_OwningContext(ICQRVObjectContext** opp) override;
  HRESULT SaveRefToXMLDOM(ICQRVXMLContext*, int, IDispatch**) override { return E_NOTIMPL; }
  CQRVObjectInfo* GetObjectInfo() override { return this; }
  CQRVGovernor* GetGovernorFace() override { return &mGovernor; }
  CQRVApplyOrder* GetApplyOrder() override { return &mApplyOrder; }
  HRESULT hPopulateImpl(ICQRVObjectInfo* ipSource, int, PopulationContext* ipContext, bool) override {
    mpPopulatedFrom = ipSource;
    // The copy's one reference goes through the context like a holder's would.
    if (mpReferenceToMap) ipContext->MapReferenceStructureVoid(*mpReferenceToMap);
    return S_OK;
  }
  HRESULT hPopulateEmbedded(PopulationContext*) override { return S_OK; }

  GUID mID;
  EnumQRVObjectType mType;
  GUID mProject;
  FakeObject* mpContainer = nullptr;
  bool mHasFolder = true;
  FakeFolder mFolder;
  bool mManaged = false;
  bool mHasPrompts = true;
  FakePrompts mPrompts;
  FakeGovernor mGovernor;
  FakeApplyOrder mApplyOrder;
  FakeObjectContext* mpOwningContext = nullptr;
  std::vector<FakeObject*> mFindable;
  ICQRVObjectInfo* mpPopulatedFrom = nullptr;
  StructQRVObjectReference* mpReferenceToMap = nullptr;
};

class FakeObjectContext : public Counted<ICQRVObjectContext> {
 public:
  HRESULT CreateObject(EnumQRVObjectType iType, const GUID& irProject, const GUID* ipID,
                       CQRVObjectInfo** opp) override {
    mMade.push_back(std::make_unique<FakeObject>(ipID ? *ipID : MakeID(0xC0C0 + mMade.size()), iType, irProject));
    *opp = mMade.back().get();
    (*opp)->AddRef();
    return S_OK;
  }
  std::vector<std::unique_ptr<FakeObject>> mMade;
};

inline HRESULT FakeObject::get_OwningContext(ICQRVObjectContext** opp) {
  *opp = mpOwningContext;
  if (*opp) (*opp)->AddRef();
  return S_OK;
}

inline HRESULT FakeObject::FindReferenceFromObject(const StructQRVObjectReference& irReference, int,
                                                   ICQRVObjectInfo** opp) {
  *opp = nullptr;
  for (FakeObject* lp : mFindable)
    if (lp->mID == irReference.mID) {
      *opp = lp;
      lp->AddRef();
    }
  return S_OK;
}

inline HRESULT FakeFolder::Count(int* op) { return *op = static_cast<int>(mItems.size()), S_OK; }
inline HRESULT FakeFolder::Item(int i, ICQRVObjectInfo** opp) {
  if (i < 1 || i > static_cast<int>(mItems.size())) return E_INVALIDARG;
  *opp = mItems[static_cast<size_t>(i - 1)];
  (*opp)->AddRef();
  return S_OK;
}
inline HRESULT FakeFolder::FindObject(const GUID& irID, EnumQRVObjectType, ICQRVObjectInfo** opp) {
  *opp = nullptr;
  for (FakeObject* lp : mItems)
    if (lp->mID == irID) {
      *opp = lp;
      lp->AddRef();
    }
  return S_OK;
}

// A holder context over one object: enough for the key tests.
class FakeContext : public KHolder::Context {
 public:
  explicit FakeContext(ICQRVObjectInfo* ipGovernor) : mpGovernor(ipGovernor) {}
  HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey&, int, ICQRVObjectInfo** opp) override {
    *opp = nullptr;
    return S_OK;
  }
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
