// Access checks and required versions of a stand-alone object. Rights are
// computed afresh at every check; nothing of a user's rights is kept.
#include <algorithm>

#include "COM/OleAuto.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVSource/ObjectServer.h"
#include "QRVUserRuntime/AccessRights.h"
#include "QRVUserRuntime/SecuritySubsystem.h"

namespace {

const HRESULT SEC_E_ACCESS_DENIED = QRV_HR(0x80041B0D);
const HRESULT QRVCOM_E_INSUFFICIENT_VERSION_FOR_ACCESS = QRV_HR(0x8004103C);
const HRESULT QRVCOM_E_INTERNAL_ERROR = QRV_HR(0x80041001);
const HRESULT QRVCOM_E_OBJECT_INVISIBLE_EX = QRV_HR(0x80041FAA);
// The owning context's answer for an object that is not its member.
constexpr HRESULT kNotAMember = QRV_HR(0x80041FBF);

constexpr int kVersionedRights = QrvAccessRightReadFlag | QrvAccessRightWriteFlag | QrvAccessRightExecuteFlag;
// The long names of execute, write and read.
constexpr uint32_t kExecuteText = CQRVSecuritySubsystem::RightNameID(8, true);
constexpr uint32_t kWriteText = CQRVSecuritySubsystem::RightNameID(4, true);
constexpr uint32_t kReadText = CQRVSecuritySubsystem::RightNameID(3, true);
static_assert(kExecuteText == 896 && kWriteText == 537 && kReadText == 534);
constexpr int kBypassGranted = QrvAccessRightBrowseFlag | QrvAccessRightReadFlag | QrvAccessRightWriteFlag;
constexpr int kManagedGranted = kBypassGranted | QrvAccessRightUseFlag | QrvAccessRightExecuteFlag;
constexpr int kManagedDeniedKept =
    QrvAccessRightUseExecuteFlag | QrvAccessRightDeleteFlag | QrvAccessRightControlFlag;

// The types whose writes the bypass bit lets through.
bool hBypassType(EnumQRVObjectType iType) {
  switch (static_cast<int>(iType)) {
    case 1: case 2: case 3: case 15: case 19: case 53: case 55: return true;
    default: return false;
  }
}

// The types that take execute from the top level when its security wins.
bool hTopLevelExecuteType(EnumQRVObjectType iType) {
  switch (static_cast<int>(iType)) {
    case 1: case 2: case 4: case 7: case 12: case 13: case 23: case 39: case 47: case 48: return true;
    default: return false;
  }
}

// Entry 0 read, 1 execute, 2 write; -1 for a right type without one.
int hEntry(EnumQRVAccessRightType iRight) {
  switch (iRight) {
    case QrvAccessRightRead: return 0;
    case QrvAccessRightExecute: return 1;
    case QrvAccessRightWrite: return 2;
    default: return -1;
  }
}

std::wstring hName(CQRVObjectInfo* ipObject) {
  BSTR lName = nullptr;
  ipObject->get_NameNS(&lName);
  std::wstring lResult = lName != nullptr ? std::wstring(lName, SysStringLen(lName)) : std::wstring();
  SysFreeString(lName);
  return lResult;
}

// A version answer of the object server as an integer.
HRESULT hVersion(CQRVObjectServer* ipCommands, EnumQRVSourceCommands iCommand, int& orVersion, bool& orTyped) {
  VARIANT lValue;
  VariantInit(&lValue);
  const HRESULT hr = ipCommands->ExecuteCommand(iCommand, nullptr, 0, nullptr, &lValue);
  if (FAILED(hr)) return hr;
  orTyped = lValue.vt == VT_I4;
  if (orTyped) orVersion = lValue.lVal;
  VariantClear(&lValue);
  return S_OK;
}

}  // namespace

HRESULT CQRVObjectNormal::hCheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                                       bool* opDenied) {
  if (opDenied != nullptr) *opDenied = false;
  HRESULT hr = mObject->Checks(true, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  if (iRights == QrvAccessRightUseExecuteFlag) iRights = QrvAccessRightUseFlag;

  int lGranted = 0;
  int lDenied = 0;
  IQRVUserRuntime* lpRuntime = ipRuntime;
  if (lpRuntime != nullptr) {
    lpRuntime->AddRef();
  } else {
    hr = GetUserRuntime(&lpRuntime);
    if (FAILED(hr)) return hr;
  }
  if (lpRuntime == nullptr) {
    // The server trusts its callers to have checked; a client without a
    // session holds no rights beyond the fixed grants below.
    if (gIsServerProcess != 0) return S_OK;
  } else {
    hr = CQRVSecuritySubsystem().ComputeAccess(lpRuntime, static_cast<ICQRVObjectInfo*>(mObject), &lGranted,
                                               &lDenied);
    lpRuntime->Release();
    if (FAILED(hr)) return hr;
  }

  const EnumQRVObjectType lType = mObject->getType();
  // The bypass bit of the state word lets browse, read and write through on
  // the types that other parts of the system write on the user's behalf.
  if ((mObject->GetState() & QrvStateBypassWriteAccessCheck) != 0 && hBypassType(lType)) {
    lGranted |= kBypassGranted;
    lDenied &= ~kBypassGranted;
    if (mIsManaged && (lType == 15 || lType == 53)) {
      lGranted |= kManagedGranted;
      lDenied &= kManagedDeniedKept;
    }
  }
  if (iRights == QrvAccessRightExecuteFlag && hTopLevelExecuteType(lType)) {
    CQRVObjectServer* lpCommands = GetSource();
    if (lpCommands != nullptr && lpCommands->DoesTopLevelWin()) {
      lGranted |= QrvAccessRightExecuteFlag;
      lDenied &= ~QrvAccessRightExecuteFlag;
    }
  }

  const bool lPassed = iRequireAll ? (lGranted & iRights) == iRights : (lGranted & iRights) != 0;
  if (lPassed) return S_OK;
  if (opDenied != nullptr) {
    *opDenied = iRequireAll ? (lDenied & iRights) != 0 : (lDenied & iRights) == iRights;
  }
  if (!iRaise) return S_FALSE;
  BSTR lNames = nullptr;
  hr = CQRVSecuritySubsystem().get_AccessRightNames(iRights, VARIANT_TRUE,
                                                    iRequireAll ? QrvAccessRightNamesANDFlag
                                                                : QrvAccessRightNamesORFlag,
                                                    &lNames);
  if (FAILED(hr)) return hr;
  const std::wstring lRightNames(lNames, SysStringLen(lNames));
  SysFreeString(lNames);
  return QRVObjectErrors::Report(IID_IQRVObjectInfo, SEC_E_ACCESS_DENIED, "SEC_E_ACCESS_DENIED",
                                 lRightNames.c_str(), Type2String(lType, 0).c_str(), hName(mObject).c_str());
}

HRESULT CQRVObjectNormal::CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                                      bool* opDenied) {
  HRESULT hr = hCheckAccess(ipRuntime, iRights, iRequireAll, iRaise, opDenied);
  if (FAILED(hr) || hr == S_FALSE) return hr;
  if ((iRights & kVersionedRights) == 0) return S_OK;

  CQRVObjectServer* lpCommands = GetSource();
  if (lpCommands == nullptr) return E_NOINTERFACE;
  int lLocal = 0;
  int lRemote = 0;
  bool lLocalTyped = false;
  bool lRemoteTyped = false;
  hr = hVersion(lpCommands, QrvSrcCmdLocalVersion, lLocal, lLocalTyped);
  if (FAILED(hr)) return hr;
  hr = hVersion(lpCommands, QrvSrcCmdRemoteVersion, lRemote, lRemoteTyped);
  if (FAILED(hr)) return hr;
  if (!lLocalTyped || !lRemoteTyped) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_INTERNAL_ERROR, "QRVCOM_E_INTERNAL_ERROR",
                                   L"Unexpected local or remote version variant type.");
  }
  const int lPlatform = std::min(lLocal, lRemote);

  // Read is always asked: an object that cannot be read cannot be written
  // or executed either.
  EnumQRVAPIVersion lRequired = QrvAPIVersion700;
  hr = mObject->get_EffectiveVersionRequiredForAccessNS((iRights & kVersionedRights) | QrvAccessRightReadFlag,
                                                        &lRequired);
  if (FAILED(hr)) return hr;
  if (static_cast<int>(lRequired) <= lPlatform) return S_OK;
  if (!iRaise) return S_FALSE;
  // The right's long name in the process language: 896 execute, 537 write,
  // 534 read.
  const uint32_t lRightText = (iRights & QrvAccessRightExecuteFlag) != 0 ? kExecuteText
                              : (iRights & QrvAccessRightWriteFlag) != 0 ? kWriteText
                                                                         : kReadText;
  const std::wstring lRight = CQRVSecuritySubsystem::ResourceString(lRightText);
  return QRVObjectErrors::Report(IID_ICQRVObjectInfo, QRVCOM_E_INSUFFICIENT_VERSION_FOR_ACCESS,
                                 "QRVCOM_E_INSUFFICIENT_VERSION_FOR_ACCESS", lRight.c_str(),
                                 Type2String(mObject->getType(), 0).c_str(), hName(mObject).c_str(),
                                 mObject->getID(), lPlatform, static_cast<int>(lRequired));
}

HRESULT CQRVObjectNormal::get_AccessGranted(int* opRights) {
  if (opRights == nullptr) return E_POINTER;
  *opRights = 0;
  if (gIsServerProcess != 0) return S_OK;
  HRESULT hr = mObject->Checks(true, 0, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  IQRVUserRuntime* lpRuntime = nullptr;
  hr = GetUserRuntime(&lpRuntime);
  if (FAILED(hr)) return hr;
  hr = CQRVSecuritySubsystem().ComputeAccess(lpRuntime, static_cast<ICQRVObjectInfo*>(mObject), opRights, nullptr);
  if (lpRuntime != nullptr) lpRuntime->Release();
  return hr;
}

HRESULT CQRVObjectNormal::get_AccessGrantedStr(VARIANT_BOOL iVerbose, BSTR* opRights) {
  if (opRights == nullptr) return E_POINTER;
  *opRights = nullptr;
  int lGranted = 0;
  const HRESULT hr = get_AccessGranted(&lGranted);
  if (FAILED(hr)) return hr;
  return CQRVSecuritySubsystem().get_AccessRightNames(lGranted, iVerbose, 0, opRights);
}

HRESULT CQRVObjectNormal::Visible(ICQRVObjectInfo* ipObject, bool iLogError) {
  if (ipObject == nullptr) return S_OK;
  int lState = 0;
  HRESULT hr = ipObject->get_State(&lState);
  if (FAILED(hr)) return hr;
  if ((lState & QrvStateEmbedded) == 0) return S_OK;
  GUID lID = GUID_NULL;
  EnumQRVObjectType lType{};
  hr = ipObject->get_ID(&lID);
  if (SUCCEEDED(hr)) hr = ipObject->get_TypeNS(&lType);
  if (FAILED(hr)) return hr;
  if (mObject->getType() == QrvTypeGeneric) return S_OK;

  if (mpOwner != nullptr) {
    // The members of the owning context see one another.
    const KCOMShared::CQRVReferenceKey lKey(lID, lType, GUID_NULL, 0);
    ICQRVObjectInfo* lpMember = nullptr;
    hr = mpOwner->FindMember(lKey, QrvMemberLookupByID, 0, &lpMember);
    if (lpMember != nullptr) lpMember->Release();
    if (hr == S_OK) return S_OK;
    if (FAILED(hr) && hr != kNotAMember) return hr;
  } else if (mEmbeddedFolderPtr != nullptr) {
    ICQRVObjectInfo* lpFound = nullptr;
    hr = mEmbeddedFolderPtr->FindObject(lID, lType, &lpFound);
    if (FAILED(hr)) return hr;
    if (lpFound != nullptr) {
      lpFound->Release();
      return S_OK;
    }
  }
  if (!iLogError) return QRVCOM_E_OBJECT_INVISIBLE_EX;
  std::wstring lName;
  if ((lState & QrvStateBrowserLoaded) != 0) {
    BSTR lText = nullptr;
    if (SUCCEEDED(ipObject->get_NameNS(&lText)) && lText != nullptr) lName.assign(lText, SysStringLen(lText));
    SysFreeString(lText);
  }
  return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_OBJECT_INVISIBLE_EX, "QRVCOM_E_OBJECT_INVISIBLE_EX",
                                 lName.c_str(), Type2String(lType, 0).c_str());
}

HRESULT CQRVObjectNormal::get_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight,
                                                         EnumQRVAPIVersion* opVersion) {
  if (opVersion == nullptr) return E_POINTER;
  const int lEntry = hEntry(iRight);
  // Right types without an entry need nothing beyond the first version.
  *opVersion = lEntry >= 0 ? mRequiredVersion[lEntry] : QrvAPIVersion700;
  return S_OK;
}

HRESULT CQRVObjectNormal::put_VersionRequiredForAccessNS(EnumQRVAccessRightType iRight, EnumQRVAPIVersion iVersion) {
  const int lEntry = hEntry(iRight);
  if (lEntry < 0) return E_INVALIDARG;
  mRequiredVersion[lEntry] = iVersion;
  MakeDirty(QrvStateDirty);
  return S_OK;
}

HRESULT CQRVObjectNormal::hMaxRequiredVersions(int iRights, EnumQRVAPIVersion& ioMax) {
  const std::pair<int, EnumQRVAccessRightType> kOrder[] = {{QrvAccessRightWriteFlag, QrvAccessRightWrite},
                                                           {QrvAccessRightExecuteFlag, QrvAccessRightExecute},
                                                           {QrvAccessRightReadFlag, QrvAccessRightRead}};
  for (const auto& [lBit, lRight] : kOrder) {
    if ((iRights & lBit) == 0) continue;
    EnumQRVAPIVersion lVersion = QrvAPIVersion700;
    const HRESULT hr = get_VersionRequiredForAccessNS(lRight, &lVersion);
    if (FAILED(hr)) return hr;
    if (lVersion > ioMax) ioMax = lVersion;
  }
  return S_OK;
}

HRESULT CQRVObjectNormal::get_EffectiveVersionRequiredForAccess(int iRights, EnumQRVAPIVersion* opVersion) {
  if (opVersion == nullptr) return E_POINTER;
  *opVersion = QrvAPIVersion700;
  if ((iRights & kVersionedRights) == 0) return S_OK;
  return hMaxRequiredVersions((iRights & kVersionedRights) | QrvAccessRightReadFlag, *opVersion);
}
