#include "QRVUserRuntime/UserRuntime.h"

#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVUser/ObjectSecurity.h"

namespace {

constexpr int kFullControl = 255;
constexpr int kTypePropertyGroup = 27;
constexpr int kTypeProject = 32;
constexpr int kTypeTableSource = 54;

// The access control list of the stand-alone object that holds the object.
const CQRVObjectSecurity* hSecurityOf(ICQRVObjectInfo* ipObject) {
  auto* lpObject = dynamic_cast<CQRVObjectInfo*>(ipObject);
  if (lpObject == nullptr) return nullptr;
  auto* lpNormal = dynamic_cast<CQRVObjectNormal*>(lpObject->GetStandAlone()->GetObjectBase());
  return lpNormal != nullptr ? lpNormal->mSecurityPtr : nullptr;
}

}  // namespace

HRESULT CQRVUserRuntime::get_UserID(GUID* opID) {
  if (opID == nullptr) return E_POINTER;
  *opID = mUserID;
  return S_OK;
}

HRESULT CQRVUserRuntime::ComputeAccess(ICQRVObjectInfo* ipObject, int* opGranted, int* opDenied) {
  if (ipObject == nullptr) return E_INVALIDARG;
  if (opGranted == nullptr) return E_POINTER;
  *opGranted = 0;
  if (opDenied != nullptr) *opDenied = 0;
  EnumQRVObjectType lType{};
  const HRESULT hr = ipObject->get_TypeNS(&lType);
  if (FAILED(hr)) return hr;
  if (lType == kTypePropertyGroup || HasPrivilege(kBypassAccessChecks) ||
      ((lType == kTypeProject || lType == kTypeTableSource) && HasPrivilege(kBypassSchemaAccessChecks))) {
    *opGranted = kFullControl;
    return S_OK;
  }
  int lGranted = 0;
  int lDenied = 0;
  if (const CQRVObjectSecurity* lpSecurity = hSecurityOf(ipObject)) {
    lpSecurity->AccumulateRights(mUserID, lGranted, lDenied);
    for (const GUID& lGroup : mGroupIDs) lpSecurity->AccumulateRights(lGroup, lGranted, lDenied);
  }
  lGranted &= kFullControl;
  lDenied &= kFullControl;
  // An explicit denial outweighs any grant, to the user or to its groups.
  *opGranted = lGranted & ~lDenied;
  if (opDenied != nullptr) *opDenied = lDenied;
  return S_OK;
}
