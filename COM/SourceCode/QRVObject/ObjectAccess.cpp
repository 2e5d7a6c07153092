// The access checks and required versions of a first-class object, offered
// on its public and internal faces; the state object does the work.
#include <cstdint>
#include <string>

#include "COM/OleAuto.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVSource/ObjectServer.h"
#include "QRVUserRuntime/AccessRights.h"
#include "QRVUserRuntime/SecuritySubsystem.h"

namespace {

const HRESULT QRVCOM_E_INTERNAL_ERROR = QRV_HR(0x80041001);
const HRESULT QRVCOM_E_VERSION_CHECK_NOT_SUPPORTED = QRV_HR(0x8004103D);

// Only read, write and execute have a required version.
bool hHasVersionEntry(EnumQRVAccessRightType iRight) {
  return iRight == QrvAccessRightRead || iRight == QrvAccessRightWrite || iRight == QrvAccessRightExecute;
}

// The argument is resource string (type + 527) in the process language.
HRESULT hNotSupported(EnumQRVAccessRightType iRight) {
  const uint32_t lMessageID = static_cast<uint32_t>(static_cast<int>(iRight)) + 527u;
  const std::wstring lName = CQRVSecuritySubsystem::ResourceString(lMessageID);
  return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_VERSION_CHECK_NOT_SUPPORTED,
                                 "QRVCOM_E_VERSION_CHECK_NOT_SUPPORTED", lName.c_str());
}

}  // namespace

HRESULT CQRVObjectInfo::get_AccessGranted(EnumQRVAccessRightFlags* opRights) {
  return get_AccessGranted(reinterpret_cast<int*>(opRights));
}

HRESULT CQRVObjectInfo::get_AccessGranted(int* opRights) {
  if (mInfo == nullptr) return E_UNEXPECTED;
  return mInfo->get_AccessGranted(opRights);
}

HRESULT CQRVObjectInfo::get_AccessGrantedStr(VARIANT_BOOL iVerbose, BSTR* opRights) {
  if (mInfo == nullptr) return E_UNEXPECTED;
  return mInfo->get_AccessGrantedStr(iVerbose, opRights);
}

// Granted rights are computed at every check, never stored.
HRESULT CQRVObjectInfo::put_AccessGranted(int) { return E_NOTIMPL; }

HRESULT CQRVObjectInfo::get_AccessRightNames(int iRights, VARIANT_BOOL iFull, int iFlags, BSTR* opNames) {
  return CQRVSecuritySubsystem().get_AccessRightNames(iRights, iFull, iFlags, opNames);
}

HRESULT CQRVObjectInfo::CheckAccess2(IQRVUserRuntime* ipRuntime, int iRights, VARIANT_BOOL iRequireAll,
                                     VARIANT_BOOL iRaise, VARIANT_BOOL* opDenied) {
  if (mInfo == nullptr) return E_UNEXPECTED;
  bool lDenied = false;
  const HRESULT hr = mInfo->CheckAccess(ipRuntime, iRights, iRequireAll != 0, iRaise != 0, &lDenied);
  if (opDenied != nullptr) *opDenied = lDenied ? VARIANT_TRUE : VARIANT_FALSE;
  return hr;
}

HRESULT CQRVObjectInfo::put_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion iVersion) {
  if (mInfo == nullptr) return E_UNEXPECTED;
  return mInfo->put_VersionRequiredForAccessNS(iRight, iVersion);
}

HRESULT CQRVObjectInfo::get_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion* opVersion) {
  if (opVersion == nullptr) return E_POINTER;
  if (mInfo == nullptr) return E_UNEXPECTED;
  return mInfo->get_VersionRequiredForAccessNS(iRight, opVersion);
}

HRESULT CQRVObjectInfo::get_EffectiveVersionRequiredForAccessNS(int iRights, EnumQRVAPIVersion* opVersion) {
  if (mInfo == nullptr) return E_UNEXPECTED;
  return mInfo->get_EffectiveVersionRequiredForAccess(iRights, opVersion);
}

HRESULT CQRVObjectInfo::get_EffectiveVersionRequiredForAccess(int iRights, EnumQRVAPIVersion* opVersion) {
  if (opVersion == nullptr) return E_POINTER;
  *opVersion = QrvAPIVersion700;
  if (mInfo == nullptr) return E_UNEXPECTED;
  const HRESULT hr = mInfo->hCheckAccess(nullptr, QrvAccessRightReadFlag, true, true, nullptr);
  if (hr != S_OK) return FAILED(hr) ? hr : E_ACCESSDENIED;
  return get_EffectiveVersionRequiredForAccessNS(iRights, opVersion);
}

HRESULT CQRVObjectInfo::get_VersionRequiredForAccess(EnumQRVAccessRightType iRight, EnumQRVAPIVersion* opVersion) {
  if (opVersion == nullptr) return E_POINTER;
  *opVersion = QrvAPIVersion700;
  if (!hHasVersionEntry(iRight)) return hNotSupported(iRight);
  if (mInfo == nullptr) return E_UNEXPECTED;
  const HRESULT hr = mInfo->hCheckAccess(nullptr, QrvAccessRightReadFlag, true, true, nullptr);
  if (hr != S_OK) return FAILED(hr) ? hr : E_ACCESSDENIED;
  return get_VersionRequiredForAccessNS(iRight, opVersion);
}

HRESULT CQRVObjectInfo::put_VersionRequiredForAccess(EnumQRVAccessRightType iRight, EnumQRVAPIVersion iVersion) {
  if (mInfo == nullptr) return E_UNEXPECTED;
  HRESULT hr = mInfo->CheckAccess(nullptr, QrvAccessRightWriteFlag, true, true, nullptr);
  if (hr != S_OK) return FAILED(hr) ? hr : E_ACCESSDENIED;
  if (!hHasVersionEntry(iRight)) return hNotSupported(iRight);
  hr = CheckSource();
  if (FAILED(hr)) return hr;
  CQRVObjectServer* lpCommands = GetSource();
  if (lpCommands == nullptr) return E_NOINTERFACE;
  VARIANT lLocal;
  VariantInit(&lLocal);
  hr = lpCommands->ExecuteCommand(QrvSrcCmdLocalVersion, nullptr, 0, nullptr, &lLocal);
  if (FAILED(hr)) return hr;
  if (lLocal.vt != VT_I4) {
    VariantClear(&lLocal);
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_INTERNAL_ERROR, "QRVCOM_E_INTERNAL_ERROR",
                                   L"Unexpected local version variant type.");
  }
  if (static_cast<int>(iVersion) < QrvAPIVersion700 || static_cast<int>(iVersion) > lLocal.lVal) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_INTERNAL_ERROR, "QRVCOM_E_INTERNAL_ERROR",
                                   L"API Version not in the range");
  }
  return put_VersionRequiredForAccessNS(iRight, iVersion);
}
