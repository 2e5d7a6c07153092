#include "LeanHolders/LeanReferenceGovernor.h"

#include "QRVObject/QRVGovernor.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"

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

}  // namespace LeanHolders
