// What prompt sites ask of an instance and of the collection: the instance's
// plain accessors, adding a prompt's instance and taking one by position.
#include "COM/Atl.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVPrompt/PromptInstances.h"

namespace {

constexpr int kStateDirty = 0x200;

// The key under which the governing object looks the prompt up.
KCOMShared::CQRVReferenceKey hPromptKey(CQRVPromptInstance* ipInstance) {
  GUID lID = GUID_NULL, lContainerID = GUID_NULL;
  EnumQRVObjectType lContainerType = QrvTypeReserved;
  int lQualities = 0;
  ipInstance->GetPromptReference(lID, lContainerID, lContainerType, lQualities);
  GUID lProject = GUID_NULL;
  if ((lQualities & QrvQualitiesConfiguration) != 0) {
    lProject = gID_Configuration;
  } else if (CQRVGovernor* lpGovernor = ipInstance->GetGovernor()) {
    if (CQRVObjectInfo* lpInfo = lpGovernor->GetInfo()) static_cast<ICQRVObjectInfo*>(lpInfo)->get_ProjectID(&lProject);
  }
  const int lStrength = (lQualities & QrvQualitiesWeak) != 0 ? QrvReferenceWeak : QrvReferenceStrong;
  return KCOMShared::CQRVReferenceKey(lID, QrvTypePrompt, lContainerID, lContainerType, lProject, lStrength);
}

}  // namespace

HRESULT CQRVPromptInstance::get_PromptTypeNS(EnumQRVPromptType* opType) {
  if (opType == nullptr) return E_POINTER;
  *opType = static_cast<EnumQRVPromptType>(GetPromptType());
  return S_OK;
}

HRESULT CQRVPromptInstance::get_IsDormantNS(VARIANT_BOOL* opDormant) {
  if (opDormant == nullptr) return E_POINTER;
  *opDormant = mIsDormant ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CQRVPromptInstance::put_IsDormantNS(VARIANT_BOOL iDormant) {
  mIsDormant = iDormant != VARIANT_FALSE;
  return S_OK;
}

HRESULT CQRVPromptInstance::get_IndexNS(int* opIndex) {
  if (opIndex == nullptr) return E_POINTER;
  *opIndex = 0;
  const HRESULT hr = Checks(IID_ICQRVPrompt);
  if (FAILED(hr)) return hr;
  *opIndex = mIndex + 1;
  return S_OK;
}

HRESULT CQRVPromptInstance::get_Info(ICQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  CQRVGovernor* lpGovernor = GetGovernor();
  if (lpGovernor == nullptr) return S_OK;
  KCOMShared::CQRVReferenceKey lKey = hPromptKey(this);
  return lpGovernor->HolderContextFindReference(lKey, 0, oppObject);
}

HRESULT CQRVPromptInstances::Item(int iPosition, CQRVPromptInstance** oppInstance) const {
  if (oppInstance == nullptr) return E_POINTER;
  *oppInstance = GetInstance(iPosition - 1);
  return *oppInstance != nullptr ? S_OK : E_INVALIDARG;
}

HRESULT CQRVPromptInstances::AddInstanceC(ICQRVPrompt* ipPrompt, CQRVPromptInstance** oppInstance, bool* opIsNew) {
  if (oppInstance == nullptr) return E_POINTER;
  *oppInstance = nullptr;
  if (opIsNew != nullptr) *opIsNew = false;
  if (ipPrompt == nullptr) return E_INVALIDARG;
  EnumQRVPromptObjectType lKind = QrvPromptTypeReserved;
  HRESULT hr = ipPrompt->get_PromptObjectType(&lKind);
  if (FAILED(hr)) return hr;

  KCOMShared::CQRVReferenceKey lKey;
  EnumQRVPromptType lPromptType = QrvPromptReserved;
  CQRVPromptInstance* lpInstance = nullptr;
  if (lKind == QrvPromptTypeInstance) {
    // Only instances answer this kind.
    auto* lpSource = static_cast<CQRVPromptInstance*>(ipPrompt);
    if (lpSource->mpParent == this) {
      lpInstance = lpSource;
    } else {
      int lQualities = 0;
      lpSource->GetPromptReference(lKey.mID, lKey.mContainerID, lKey.mContainerType, lQualities);
      lKey.mType = QrvTypePrompt;
      lKey.mQualities = (lQualities & QrvQualitiesWeak) != 0 ? QrvReferenceWeak : QrvReferenceStrong;
      lPromptType = static_cast<EnumQRVPromptType>(lpSource->GetPromptType());
    }
  } else {
    CComPtr<ICQRVObjectInfo> lObject;
    hr = ipPrompt->get_Info(&lObject);
    if (FAILED(hr)) return hr;
    if (!lObject) return E_NOINTERFACE;
    hr = lKey.AssignObject(lObject);
    if (SUCCEEDED(hr)) hr = ipPrompt->get_PromptTypeNS(&lPromptType);
    if (FAILED(hr)) return hr;
    lKey.mQualities = QrvReferenceStrong;
  }

  if (lpInstance == nullptr) lpInstance = SearchInstance(lKey.mID);
  if (lpInstance == nullptr) {
    lpInstance = MakeInstance(lKey, lPromptType);
    if (lpInstance == nullptr) return E_OUTOFMEMORY;
    AttachInstance(lpInstance);
    if (opIsNew != nullptr) *opIsNew = true;
  }
  if (CQRVGovernor* lpGovernor = GetGovernor()) lpGovernor->MakeDirty(kStateDirty);
  lpInstance->MyAddRef();
  *oppInstance = lpInstance;
  return S_OK;
}
