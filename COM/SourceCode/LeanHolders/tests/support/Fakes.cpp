// The bodies of the test doubles that anchor their virtual tables, so that
// the tests sharing them compile them once.
#include "LeanHolders/tests/Fakes.h"

namespace Fakes {

HRESULT FakeGovernor::MakeDirty(int) { return S_OK; }

void FakePromptInstance::LeanClear() {
  CQRVPromptInstance::LeanClear();
  mCleared = true;
}

CQRVPromptInstance* FakePrompts::MakeInstance(const KCOMShared::CQRVReferenceKey& irKey, int iPromptType) {
  mOwned.push_back(std::make_unique<FakePromptInstance>(GetGovernor()));
  FakePromptInstance* lp = mOwned.back().get();
  lp->SetPromptReference(irKey, iPromptType);
  lp->mMadeFor = irKey;
  return lp;
}

int FakeApplyOrder::GetPosition(int iKey) {
  for (size_t i = 0; i < mKeys.size(); ++i)
    if (mKeys[i] == iKey) return static_cast<int>(i);
  return -1;
}

int FakeApplyOrder::SetPosition(int iKey, int iPosition) {
  int lOld = GetPosition(iKey);
  if (lOld >= 0) mKeys.erase(mKeys.begin() + lOld);
  if (iPosition < 0) return -1;
  if (lOld < 0) iKey = mNextKey++;
  mKeys.insert(mKeys.begin() + std::min<size_t>(static_cast<size_t>(iPosition), mKeys.size()), iKey);
  return iKey;
}

void FakeApplyOrder::UnRegisterKey(int iKey) {
  int lOld = GetPosition(iKey);
  if (lOld >= 0) mKeys.erase(mKeys.begin() + lOld);
}

HRESULT FakeObjectContext::CreateObject(EnumQRVObjectType iType, const GUID& irProject, const GUID* ipID,
                                        CQRVObjectInfo** opp) {
  mMade.push_back(std::make_unique<FakeObject>(ipID ? *ipID : MakeID(0xC0C0 + mMade.size()), iType, irProject));
  *opp = mMade.back().get();
  mMade.back()->AddRef();
  return S_OK;
}

HRESULT FakeObject::get_OwningContext(ICQRVObjectContextMemberServices** opp) {
  *opp = mpOwningContext;
  if (*opp) (*opp)->AddRef();
  return S_OK;
}

HRESULT FakeObject::FindReferenceFromObject(StructQRVObjectReference* ipReference, int,
                                           ICQRVObjectInfo** opp) {
  *opp = nullptr;
  for (FakeObject* lp : mFindable)
    if (lp->mID == ipReference->mID) {
      *opp = lp;
      lp->AddRef();
    }
  return S_OK;
}

HRESULT FakeFolder::Count(int* op) { return *op = static_cast<int>(mItems.size()), S_OK; }
HRESULT FakeFolder::Item(int i, ICQRVObjectInfo** opp) {
  if (i < 1 || i > static_cast<int>(mItems.size())) return E_INVALIDARG;
  *opp = mItems[static_cast<size_t>(i - 1)];
  (*opp)->AddRef();
  return S_OK;
}
HRESULT FakeFolder::FindObject(const GUID& irID, EnumQRVObjectType, ICQRVObjectInfo** opp) {
  *opp = nullptr;
  for (FakeObject* lp : mItems)
    if (lp->mID == irID) {
      *opp = lp;
      lp->AddRef();
    }
  return S_OK;
}

HRESULT FakeContext::HolderContextFindReference(KCOMShared::CQRVReferenceKey&, int, ICQRVObjectInfo** opp) {
  *opp = nullptr;
  return S_OK;
}

}  // namespace Fakes
