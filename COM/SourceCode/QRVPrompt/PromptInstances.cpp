#include "QRVPrompt/PromptInstances.h"

#include "KBase/Buffer.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVObject/ComSubjectObject.h"

// ---------------------------------------------------------------------------
// One instance

int CQRVPromptInstance::MyAddRef() { return ++mRefCount; }

HRESULT CQRVPromptInstance::MyRelease(bool) {
  // The memory belongs to the buffer: a release only counts down.
  if (mRefCount > 0) --mRefCount;
  return S_OK;
}

void CQRVPromptInstance::LeanClear() {
  mPromptID = GUID_NULL;
  mContainerID = GUID_NULL;
  mContainerType = QrvTypeReserved;
  mQualities = 0;
  mIsDormant = false;
  mIsLocked = false;
}

void CQRVPromptInstance::Populate(HRESULT&, PopulationContext&, CQRVPromptInstance* ipSource) {
  if (ipSource == nullptr) return;
  mPromptType = ipSource->GetPromptType();
  mIsDormant = ipSource->mIsDormant;
}

int CQRVPromptInstance::GetPromptType() { return mPromptType; }

HRESULT CQRVPromptInstance::get_PromptObjectType(EnumQRVPromptObjectType* opType) {
  if (opType == nullptr) return E_INVALIDARG;
  *opType = QrvPromptTypeInstance;
  return S_OK;
}

void CQRVPromptInstance::IteratePromptDependents(HRESULT&, ICQRVResolutionWorkspace*) {}

void CQRVPromptInstance::GetPromptReference(GUID& oID, GUID& oContainerID, EnumQRVObjectType& oContainerType,
                                            int& oQualities) {
  oID = mPromptID;
  oContainerID = mContainerID;
  oContainerType = mContainerType;
  oQualities = mQualities;
}

void CQRVPromptInstance::SetPromptReference(const KCOMShared::CQRVReferenceKey& irKey, int iPromptType) {
  mPromptID = irKey.mID;
  mContainerID = irKey.mContainerID;
  mContainerType = irKey.mContainerType;
  // Holder qualities: weak and configuration travel with the instance.
  mQualities = 0;
  if ((irKey.mQualities & QrvReferenceWeak) != 0) mQualities |= QrvQualitiesWeak;
  if ((irKey.mQualities & QrvReferenceConfiguration) != 0) mQualities |= QrvQualitiesConfiguration;
  mPromptType = iPromptType;
}

// ---------------------------------------------------------------------------
// The collection

CQRVPromptInstances::CQRVPromptInstances(CQRVGovernor* ipGovernor)
    : CQRVSecondClassObject(ipGovernor),
      mInstances(KBase::Allocator<CQRVPromptInstance*>(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr)) {}

void CQRVPromptInstances::LeanDestruct() {
  for (CQRVPromptInstance* lpInstance : mInstances) {
    if (lpInstance != nullptr) lpInstance->LeanDestruct();
  }
}

HRESULT CQRVPromptInstances::LockInstances() {
  for (CQRVPromptInstance* lpInstance : mInstances) {
    if (lpInstance != nullptr) lpInstance->mIsLocked = true;
  }
  return S_OK;
}

HRESULT CQRVPromptInstances::UnlockInstances() {
  for (auto lIt = mInstances.rbegin(); lIt != mInstances.rend(); ++lIt) {
    if (*lIt != nullptr) (*lIt)->mIsLocked = false;
  }
  return S_OK;
}

CQRVPromptInstance* CQRVPromptInstances::GetInstance(int iIndex) const noexcept {
  if (iIndex < 0 || iIndex >= Count()) return nullptr;
  return mInstances[static_cast<size_t>(iIndex)];
}

CQRVPromptInstance* CQRVPromptInstances::MakeInstance(const KCOMShared::CQRVReferenceKey& irKey, int iPromptType) {
  CQRVGovernor* lpGovernor = GetGovernor();
  KBase::Buffer* lpBuffer = lpGovernor != nullptr ? lpGovernor->GetBuffer() : nullptr;
  // Without a buffer nothing would ever free the instance.
  if (lpBuffer == nullptr) return nullptr;
  CQRVPromptInstance* lpInstance = new (lpBuffer) CComSubjectObject<CQRVPromptInstance>(lpGovernor);
  lpInstance->SetPromptReference(irKey, iPromptType);
  return lpInstance;
}

CQRVPromptInstance* CQRVPromptInstances::SearchInstance(const GUID& irPromptID) {
  for (CQRVPromptInstance* lpInstance : mInstances) {
    if (lpInstance == nullptr) continue;
    GUID lID = GUID_NULL, lContainerID = GUID_NULL;
    EnumQRVObjectType lContainerType = QrvTypeReserved;
    int lQualities = 0;
    lpInstance->GetPromptReference(lID, lContainerID, lContainerType, lQualities);
    if (lID == irPromptID) return lpInstance;
  }
  return nullptr;
}

void CQRVPromptInstances::AttachInstance(CQRVPromptInstance* ipInstance) {
  if (ipInstance == nullptr) return;
  ipInstance->mpParent = this;
  ipInstance->mIndex = Count();
  mInstances.push_back(ipInstance);
}

void CQRVPromptInstances::LeanReset() {
  CQRVGovernor* lpGovernor = GetGovernor();
  for (CQRVPromptInstance* lpInstance : mInstances) {
    if (lpInstance == nullptr) continue;
    lpInstance->mpParent = nullptr;
    if (lpGovernor != nullptr) lpGovernor->MakeZombie(lpInstance, false);
  }
  mInstances.clear();
}

void CQRVPromptInstances::CleanUp() {
  CQRVGovernor* lpGovernor = GetGovernor();
  bool lRemoved = false;
  for (size_t i = mInstances.size(); i-- > 0;) {
    CQRVPromptInstance* lpInstance = mInstances[i];
    if (lpInstance != nullptr && lpInstance->mRefCount > 0) continue;
    mInstances.erase(mInstances.begin() + static_cast<std::ptrdiff_t>(i));
    lRemoved = true;
    if (lpInstance == nullptr) continue;
    lpInstance->mpParent = nullptr;
    if (lpGovernor != nullptr) lpGovernor->MakeZombie(lpInstance, false);
  }
  if (!lRemoved) return;
  for (size_t i = 0; i < mInstances.size(); ++i) mInstances[i]->mIndex = static_cast<int>(i);
}

void CQRVPromptInstances::IteratePromptDependents(HRESULT& ioResult, ICQRVResolutionWorkspace* ipWorkspace) {
  for (CQRVPromptInstance* lpInstance : mInstances) {
    if (lpInstance != nullptr) lpInstance->IteratePromptDependents(ioResult, ipWorkspace);
  }
}

HRESULT CQRVPromptInstances::WriteToXML(ICQRVXMLContext* ipXMLContext) {
  if (mInstances.empty()) return S_OK;
  if (ipXMLContext == nullptr) return E_INVALIDARG;
  IDispatch* lpElement = nullptr;
  HRESULT hr = ipXMLContext->CreateChildOfCurrent(L"prompt_instances", &lpElement);
  if (SUCCEEDED(hr)) {
    VARIANT lCount;
    lCount.vt = VT_I4;
    lCount.lVal = Count();
    hr = ipXMLContext->SetAttribute(lpElement, L"cn", lCount);
  }
  for (size_t i = 0; SUCCEEDED(hr) && i < mInstances.size(); ++i) {
    if (mInstances[i] != nullptr) hr = mInstances[i]->WriteToXML(ipXMLContext, lpElement);
  }
  if (lpElement != nullptr) lpElement->Release();
  return FAILED(hr) ? hr : S_OK;
}
