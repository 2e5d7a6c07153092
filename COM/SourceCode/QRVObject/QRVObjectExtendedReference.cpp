// This object as an extended reference: the plain reference with its names,
// subtype, primary locale and, for a stand-alone object, its folder path.
#include <algorithm>
#include <vector>

#include "COM/AtlBase.h"
#include "QRVIncludes/ExtendedReferenceInterfaces.h"
#include "QRVMultilingualString/IQRVMultilingualString.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/ReferenceKeySet.h"
#include "QRVSource/ObjectServer.h"

namespace {
constexpr HRESULT kLostServer = QRV_HR(0x8004115B);
}  // namespace

HRESULT CQRVObjectInfo::get_ExtendedReference(VARIANT_BOOL iIncludePath, ICQRVExtendedReference** oppReference) {
  return hGetExtendedReference(iIncludePath != VARIANT_FALSE, oppReference);
}

HRESULT CQRVObjectInfo::get_ExtendedReference(IQRVExtendedReference** oppReference) {
  if (oppReference == nullptr) return E_POINTER;
  *oppReference = nullptr;
  CComPtr<ICQRVExtendedReference> lpReference;
  const HRESULT hr = hGetExtendedReference(true, &lpReference);
  if (FAILED(hr) || lpReference == nullptr) return hr;
  return lpReference->QueryInterface(IID_IQRVExtendedReference, reinterpret_cast<void**>(oppReference));
}

HRESULT CQRVObjectInfo::hGetExtendedReference(bool iIncludePath, ICQRVExtendedReference** oppReference) {
  if (oppReference == nullptr) return E_POINTER;
  *oppReference = nullptr;
  try {
    ICQRVObjectInfo* lpSelf = static_cast<ICQRVObjectInfo*>(this);
    GUID lProject = GUID_NULL;
    HRESULT hr = lpSelf->get_ProjectID(&lProject);
    if (FAILED(hr)) return hr;
    EnumQRVSubTypes lSubType = static_cast<EnumQRVSubTypes>(0);
    if (FAILED(hr = lpSelf->get_SubTypeNS(&lSubType))) return hr;
    CComPtr<ICQRVMultilingualString> lpName;
    if (FAILED(hr = lpSelf->get_MultilingualName(&lpName))) return hr;
    CComPtr<ICQRVMultilingualString> lpDescription;
    if (FAILED(hr = lpSelf->get_MultilingualDescription(&lpDescription))) return hr;
    int lLocale = 127;
    if (FAILED(hr = lpSelf->get_PrimaryLocaleNS(&lLocale))) return hr;

    GUID lContainerID = GUID_NULL;
    EnumQRVObjectType lContainerType = QrvTypeReserved;
    CComPtr<ICQRVExtendedReferences> lpPath;
    if (IsEmbedded()) {
      CComPtr<ICQRVObjectInfo> lpContainer;
      if (FAILED(hr = mInfo->get_Container(&lpContainer))) return hr;
      if (lpContainer == nullptr) return E_UNEXPECTED;
      if (FAILED(hr = lpContainer->get_ID(&lContainerID))) return hr;
      if (FAILED(hr = lpContainer->get_TypeNS(&lContainerType))) return hr;
    } else if (iIncludePath) {
      if (FAILED(hr = hGetPathAsExtendedReferences(&lpPath))) return hr;
    }
    return KCOMShared::CreateExtendedReference(mID, mObjType, lContainerID, lContainerType, lProject, lpName,
                                               lSubType, lpDescription, lLocale, lpPath, 0, oppReference);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CQRVObjectInfo::hGetPathAsExtendedReferences(ICQRVExtendedReferences** oppPath) {
  if (oppPath == nullptr) return E_POINTER;
  *oppPath = nullptr;
  if (IsEmbedded()) return E_INVALIDARG;
  try {
    GUID lParent = GUID_NULL;
    HRESULT hr = static_cast<ICQRVObjectInfo*>(this)->get_ParentID(&lParent);
    if (FAILED(hr)) return hr;
    // Collected from the parent upwards; each holds one reference.
    std::vector<CComPtr<ICQRVExtendedReference>> lFolders;
    std::vector<GUID> lSeen;
    while (!InlineIsEqualGUID(lParent, GUID_NULL)) {
      // A folder chain that comes back on itself would never reach the root.
      if (std::find(lSeen.begin(), lSeen.end(), lParent) != lSeen.end()) return E_UNEXPECTED;
      lSeen.push_back(lParent);
      CQRVObjectServer* lpSource = GetSource();
      if (lpSource == nullptr) {
        return QRVObjectErrors::Report(IID_IQRVObjectInfo, kLostServer, "OBJECTINFO_ERR_LOSTSERVER");
      }
      CComPtr<ICQRVObjectInfo> lpFolder;
      if (FAILED(hr = lpSource->FindObject(&lParent, QrvTypeFolder, 0, nullptr, 0, 0, &lpFolder))) return hr;
      if (lpFolder == nullptr) return E_UNEXPECTED;
      CComPtr<ICQRVExtendedReference> lpReference;
      if (FAILED(hr = lpFolder->get_ExtendedReference(VARIANT_FALSE, &lpReference))) return hr;
      lFolders.push_back(lpReference);
      if (FAILED(hr = lpFolder->get_ParentID(&lParent))) return hr;
    }
    std::vector<ICQRVExtendedReference*> lItems;
    for (auto lIt = lFolders.rbegin(); lIt != lFolders.rend(); ++lIt) lItems.push_back(*lIt);
    return KCOMShared::CreateExtendedReferences(lItems.data(), static_cast<int>(lItems.size()), oppPath);
  } catch (...) {
    return E_UNEXPECTED;
  }
}
