#include "LeanHolders/LeanReferenceGovernor.h"

#include "KBase/Conversions.h"
#include "KHolder/Context.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/KnownObjectIds.h"
#include "QRVObject/QRVGovernor.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/ReferenceKeySet.h"
#include "XMLDOM/XMLDOM.h"

namespace LeanHolders {

namespace {

CQRVObjectBase* hStateOf(CQRVGovernor* ipGovernor) {
  CQRVObjectInfo* lpInfo = ipGovernor != nullptr ? ipGovernor->GetInfo() : nullptr;
  return lpInfo != nullptr ? lpInfo->GetObjectBase() : nullptr;
}

// The container of an embedded governing object, with a reference; null otherwise.
ICQRVObjectInfo* hEmbeddedContainer(CQRVObjectInfo* ipInfo) {
  if (ipInfo == nullptr || !ipInfo->IsEmbedded()) return nullptr;
  ICQRVObjectInfo* lpContainer = nullptr;
  if (FAILED(ipInfo->get_Container(&lpContainer))) return nullptr;
  return lpContainer;
}

}  // namespace

GUID GovernorProjectID(CQRVGovernor* ipGovernor) {
  CQRVObjectBase* lpState = hStateOf(ipGovernor);
  return lpState != nullptr ? lpState->GetProjectID() : GUID_NULL;
}

GUID GovernorVisitProjectID(CQRVGovernor* ipGovernor) {
  if (ipGovernor != nullptr && ipGovernor->getType() == QrvTypeProject) return ipGovernor->getID();
  return GovernorProjectID(ipGovernor);
}

GUID GovernorTreeProjectID(CQRVGovernor* ipGovernor) {
  CQRVObjectInfo* lpInfo = ipGovernor != nullptr ? ipGovernor->GetInfo() : nullptr;
  if (ICQRVObjectInfo* lpContainer = hEmbeddedContainer(lpInfo)) {
    GUID lProject = GUID_NULL;
    if (FAILED(lpContainer->get_ProjectID(&lProject))) lProject = GUID_NULL;
    lpContainer->Release();
    return lProject;
  }
  return GovernorProjectID(ipGovernor);
}

bool GovernorOurContainer(CQRVGovernor* ipGovernor, GUID& orID, EnumQRVObjectType& orType) {
  orID = GUID_NULL;
  orType = QrvTypeReserved;
  CQRVObjectInfo* lpInfo = ipGovernor != nullptr ? ipGovernor->GetInfo() : nullptr;
  if (lpInfo == nullptr) return false;
  if (!lpInfo->IsEmbedded()) {
    orID = lpInfo->getID();
    orType = lpInfo->getType();
    return true;
  }
  ICQRVObjectInfo* lpContainer = hEmbeddedContainer(lpInfo);
  if (lpContainer == nullptr) return false;
  bool lOK = SUCCEEDED(lpContainer->get_ID(&orID)) && SUCCEEDED(lpContainer->get_TypeNS(&orType));
  lpContainer->Release();
  if (!lOK) {
    orID = GUID_NULL;
    orType = QrvTypeReserved;
  }
  return lOK;
}

void GovernorAddDependent(CQRVGovernor* ipGovernor, const GUID& irID, EnumQRVObjectType iType,
                          const GUID& irProjectID) {
  if (CQRVObjectBase* lpState = hStateOf(ipGovernor)) lpState->AddDependentEx(irID, iType, irProjectID);
}

HRESULT OurContainerID(KHolder::Context* ipContext, GUID& orID) {
  orID = GUID_NULL;
  CComPtr<ICQRVObjectInfo> lGovernor;
  HRESULT hr = ipContext->HolderContextGetGovernor(&lGovernor);
  if (FAILED(hr)) return hr;
  if (!lGovernor) return E_UNEXPECTED;
  int lState = 0;
  hr = lGovernor->get_State(&lState);
  if (FAILED(hr)) return hr;
  CComPtr<ICQRVObjectInfo> lContainer;
  if (lState & QrvStateEmbedded) {
    hr = lGovernor->get_Container(&lContainer);
    if (FAILED(hr)) return hr;
    if (!lContainer) return E_UNEXPECTED;
  }
  ICQRVObjectInfo* lpOurs = lContainer ? lContainer.p : lGovernor.p;
  hr = lpOurs->get_ID(&orID);
  if (FAILED(hr)) orID = GUID_NULL;
  return hr;
}

void ApplyConfigurationRule(int& ioQualities, const GUID* ipProjectID, EnumQRVObjectType iType) {
  const bool lConfiguration = (ipProjectID != nullptr && *ipProjectID == gID_Configuration) ||
                              KCOMShared::ObjectLevelFromType(iType) == KCOMShared::QrvObjectLevelConfiguration;
  if (lConfiguration)
    ioQualities |= QrvQualitiesConfiguration;
  else
    ioQualities &= ~QrvQualitiesConfiguration;
}

HRESULT SelectElement(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipTag,
                      CComPtr<IDispatch>& orElement) {
  if (ipNode == nullptr) return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  if (ipContext == nullptr) return E_INVALIDARG;
  HRESULT hr = ipContext->FindChildElement(ipNode, ipTag, &orElement);
  if (FAILED(hr)) return hr;
  return hr == S_OK && orElement ? S_OK : S_FALSE;
}

bool ParseIDText(const VARIANT& irValue, GUID& orID) {
  return irValue.vt == VT_BSTR && irValue.bstrVal != nullptr && KBase::String2Guid(irValue.bstrVal, orID);
}

}  // namespace LeanHolders
