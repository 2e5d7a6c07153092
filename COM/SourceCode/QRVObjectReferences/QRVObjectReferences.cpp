#include "QRVObjectReferences/QRVObjectReferences.h"

#include "COM/Atl.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVIncludes/IQRVObjectInfo.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/FolderInterfaces.h"

namespace {

// The identity an item is made from.
struct Identity {
  GUID mID = GUID_NULL;
  EnumQRVObjectType mType = QrvTypeReserved;
  GUID mProjectID = GUID_NULL;
  GUID mContainerID = GUID_NULL;
  EnumQRVObjectType mContainerType = QrvTypeReserved;
};

HRESULT hReadIdentity(ICQRVObjectInfo* ipObject, Identity& orIdentity) {
  int lState = 0;
  HRESULT hr = ipObject->get_ProjectID(&orIdentity.mProjectID);
  if (SUCCEEDED(hr)) hr = ipObject->get_ID(&orIdentity.mID);
  if (SUCCEEDED(hr)) hr = ipObject->get_TypeNS(&orIdentity.mType);
  if (SUCCEEDED(hr)) hr = ipObject->get_State(&lState);
  if (FAILED(hr) || (lState & QrvStateEmbedded) == 0) return hr;
  CComPtr<ICQRVFolder> lParent;
  hr = ipObject->get_Parent(&lParent);
  if (FAILED(hr)) return hr;
  if (!lParent) return E_NOINTERFACE;
  // The parent of an embedded object is its container's embedded folder,
  // which leads to the container through its object.
  CComPtr<ICQRVObjectInfo> lContainer;
  if (FAILED(lParent->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lContainer))) || !lContainer) {
    lContainer.Release();
    if (FAILED(lParent->get_Info(&lContainer)) || !lContainer) return E_NOINTERFACE;
  }
  hr = lContainer->get_ID(&orIdentity.mContainerID);
  if (SUCCEEDED(hr)) hr = lContainer->get_TypeNS(&orIdentity.mContainerType);
  return hr;
}

}  // namespace

HRESULT CQRVObjectReferences::hPublicOf(HRESULT iResult, ICQRVObjectReference* ipItem, IQRVObjectReference** oppItem) {
  HRESULT hr = iResult;
  if (SUCCEEDED(hr) && ipItem != nullptr && oppItem != nullptr)
    hr = ipItem->QueryInterface(IID_IQRVObjectReference, reinterpret_cast<void**>(oppItem));
  if (ipItem != nullptr) ipItem->Release();
  return hr;
}

HRESULT CQRVObjectReferences::Item(int iPosition, ICQRVObjectReference** oppItem) {
  return ItemByIndex(iPosition, oppItem);
}

HRESULT CQRVObjectReferences::Item(int iPosition, IQRVObjectReference** oppItem) {
  if (oppItem != nullptr) *oppItem = nullptr;
  ICQRVObjectReference* lpItem = nullptr;
  const HRESULT hr = ItemByIndex(iPosition, &lpItem);
  if (SUCCEEDED(hr) && oppItem == nullptr) {
    lpItem->Release();
    return E_POINTER;
  }
  return hPublicOf(hr, lpItem, oppItem);
}

HRESULT CQRVObjectReferences::Remove(int iPosition) { return RemoveByIndex(iPosition); }

HRESULT CQRVObjectReferences::hAppendInitialized(const GUID* ipID, EnumQRVObjectType iType, const GUID* ipProjectID,
                                                 const GUID* ipContainerID, EnumQRVObjectType iContainerType,
                                                 ICQRVObjectReference** oppItem) {
  CQRVTreeObjectReference* lpItem = hAppend();
  const HRESULT hr = lpItem->Initialize(ipID, iType, ipProjectID, ipContainerID, iContainerType);
  if (FAILED(hr)) {
    mItems.DropAt(GetGovernor(), mItems.Count() - 1);
    return hr;
  }
  if (oppItem != nullptr) *oppItem = hInternal(lpItem);
  return S_OK;
}

HRESULT CQRVObjectReferences::Add(ICQRVObjectInfo* ipObject, ICQRVObjectReference** oppItem) {
  if (oppItem != nullptr) *oppItem = nullptr;
  HRESULT hr = hChecks();
  if (FAILED(hr)) return hr;
  if (ipObject == nullptr) {
    CQRVTreeObjectReference* lpItem = hAppend();
    if (oppItem != nullptr) *oppItem = hInternal(lpItem);
    return S_OK;
  }
  // The identity is read before the item exists, so that a failure leaves
  // no empty item behind.
  Identity lIdentity;
  hr = hReadIdentity(ipObject, lIdentity);
  if (FAILED(hr)) return hr;
  return hAppendInitialized(&lIdentity.mID, lIdentity.mType, &lIdentity.mProjectID, &lIdentity.mContainerID,
                            lIdentity.mContainerType, oppItem);
}

HRESULT CQRVObjectReferences::Add(IQRVObjectInfo* ipObject, IQRVObjectReference** oppItem) {
  if (oppItem != nullptr) *oppItem = nullptr;
  CComPtr<ICQRVObjectInfo> lObject;
  if (ipObject != nullptr &&
      (FAILED(ipObject->QueryInterface(IID_ICQRVObjectInfo, reinterpret_cast<void**>(&lObject))) || !lObject))
    return E_NOINTERFACE;
  ICQRVObjectReference* lpItem = nullptr;
  const HRESULT hr = Add(lObject.p, oppItem != nullptr ? &lpItem : nullptr);
  return hPublicOf(hr, lpItem, oppItem);
}

HRESULT CQRVObjectReferences::AddFromRef(ICQRVObjectReference* ipSource, ICQRVObjectReference** oppItem) {
  if (oppItem != nullptr) *oppItem = nullptr;
  HRESULT hr = hChecks();
  if (FAILED(hr)) return hr;
  if (ipSource == nullptr) {
    CQRVTreeObjectReference* lpItem = hAppend();
    if (oppItem != nullptr) *oppItem = hInternal(lpItem);
    return S_OK;
  }
  // Id and type name the object; the project, where the source keeps one,
  // decides whether it lives in the configuration. Read first: a source that
  // cannot be read adds nothing.
  GUID lID = GUID_NULL;
  EnumQRVObjectType lType = QrvTypeReserved;
  hr = ipSource->get_IDNS(&lID);
  if (SUCCEEDED(hr)) hr = ipSource->get_TypeNS(&lType);
  if (FAILED(hr)) return hr;
  GUID lProject = GUID_NULL;
  const bool lHasProject = SUCCEEDED(ipSource->get_ProjectIDNS(&lProject));
  return hAppendInitialized(&lID, lType, lHasProject ? &lProject : nullptr, nullptr, QrvTypeReserved, oppItem);
}

HRESULT CQRVObjectReferences::AddFromRef(IQRVObjectReference* ipSource, IQRVObjectReference** oppItem) {
  if (oppItem != nullptr) *oppItem = nullptr;
  CComPtr<ICQRVObjectReference> lSource;
  if (ipSource != nullptr &&
      (FAILED(ipSource->QueryInterface(IID_ICQRVObjectReference, reinterpret_cast<void**>(&lSource))) || !lSource))
    return E_NOINTERFACE;
  ICQRVObjectReference* lpItem = nullptr;
  const HRESULT hr = AddFromRef(lSource.p, oppItem != nullptr ? &lpItem : nullptr);
  return hPublicOf(hr, lpItem, oppItem);
}
