// The state gate every operation passes, dirty marking, the object lock,
// the zombie list and the holder context of a first-class object.
#include "KCOMShared/ObjectTypes.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVObject/BufferParts.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/ObjectServerSmartLock.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVSource/ObjectServer.h"

namespace {

const HRESULT OBJECTINFO_ERR_DELETED = QRV_HR(0x8004115C);
const HRESULT OBJECTINFO_ERR_CORRUPTED_2P = QRV_HR(0x80042457);
const HRESULT QRVCOM_E_PROHIBITED_WRITE = QRV_HR(0x80041033);
const HRESULT OBJECTINFO_ERR_LOSTSERVER = QRV_HR(0x8004115B);
const HRESULT QRVCOM_E_WRITE_READ_ONLY_OBJECT = QRV_HR(0x800424F5);

HRESULT hProhibitedWrite(EnumQRVObjectType iType) {
  return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_PROHIBITED_WRITE, "QRVCOM_E_PROHIBITED_WRITE",
                                 static_cast<int>(iType));
}

}  // namespace

HRESULT CQRVObjectInfo::CheckSource() {
  CQRVObjectServer* lpServer = GetSource();
  if (lpServer == nullptr) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, OBJECTINFO_ERR_LOSTSERVER, "OBJECTINFO_ERR_LOSTSERVER");
  }
  // Throws when the server has lost its content source.
  lpServer->GetContentSource();
  return S_OK;
}

bool CQRVObjectInfo::IsServerObject() {
  CQRVObjectServer* lpServer = GetSource();
  return lpServer != nullptr && lpServer->GetContentSource()->mIsServerComponent;
}

bool CQRVObjectInfo::IsSafeToWrite() { return (GetContainerState() & QrvStateMultiThreaded) == 0; }

HRESULT CQRVObjectInfo::Checks(bool iCheckSource, int iParts, EnumChecksOperations iOperation) {
  int lState = mState;
  if ((lState & QrvStateDeleted) != 0) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, OBJECTINFO_ERR_DELETED, "OBJECTINFO_ERR_DELETED");
  }
  if ((lState & QrvStateCorrupt) != 0) {
    const std::wstring lTypeName = Type2String(mObjType, 0);
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, OBJECTINFO_ERR_CORRUPTED_2P, "OBJECTINFO_ERR_CORRUPTED_2P",
                                   lTypeName.c_str(), mID);
  }
  auto lNeedsLoading = [&lState, iParts] {
    return (iParts & ~lState) != 0 || (lState & QrvStateInstanceNotValidated) != 0;
  };
  auto lSharedInServer = [&lState](CQRVContentServer* ipContent) {
    return ipContent->mIsServerComponent && (lState & QrvStateMultiThreaded) != 0;
  };

  CQRVContentServer* lpContent = nullptr;
  if (iCheckSource) {
    CQRVObjectServer* lpServer = GetSource();
    if (lpServer == nullptr) return CheckSource();
    lpContent = lpServer->GetContentSource();
    lState = mState;
    if ((lState & QrvStateEmbedded) != 0) {
      // An embedded object never loads parts itself.
      if (iOperation == CHECKS_WRITE && lpContent->mIsServerComponent &&
          (GetContainerState() & QrvStateMultiThreaded) != 0) {
        return hProhibitedWrite(mObjType);
      }
      return S_OK;
    }
    if (iOperation == CHECKS_WRITE) {
      if (lSharedInServer(lpContent)) return hProhibitedWrite(mObjType);
    } else {
      if (!lNeedsLoading()) return S_OK;
      if (lSharedInServer(lpContent)) return hProhibitedWrite(mObjType);
    }
  } else {
    if ((lState & QrvStateEmbedded) != 0) {
      if (iOperation == CHECKS_WRITE && (GetContainerState() & QrvStateMultiThreaded) != 0 && IsServerObject()) {
        return hProhibitedWrite(mObjType);
      }
      return S_OK;
    }
    if (iOperation == CHECKS_WRITE) {
      CQRVObjectServer* lpServer = GetSource();
      if (lpServer == nullptr) return lNeedsLoading() ? CheckSource() : S_OK;
      lpContent = lpServer->GetContentSource();
      lState = mState;
      if (lSharedInServer(lpContent)) return hProhibitedWrite(mObjType);
      if (!lNeedsLoading()) return S_OK;
    } else {
      if (!lNeedsLoading()) return S_OK;
      CQRVObjectServer* lpServer = GetSource();
      if (lpServer == nullptr) return CheckSource();
      lpContent = lpServer->GetContentSource();
      lState = mState;
      if (lSharedInServer(lpContent)) return hProhibitedWrite(mObjType);
    }
  }

  // Loading.
  const int lParts = iParts & QrvStateTotalObjectLoaded;
  if ((lState & QrvStateInstanceNotValidated) != 0) {
    mState &= ~QrvStateInstanceNotValidated;
    const HRESULT hr = lpContent->RefreshObjectC(this, lParts | QrvStateBrowserLoaded | QrvStateDatesLoaded |
                                                           QrvStateSecurityLoaded,
                                                 nullptr, 0, 0, true);
    if (FAILED(hr)) {
      mState |= QrvStateInstanceNotValidated;
      return hr;
    }
    const HRESULT lCached = lpContent->AddToCache(static_cast<ICQRVObjectInfo*>(this));
    return FAILED(lCached) ? lCached : S_OK;
  }
  if ((lParts & ~lState) == 0) return S_OK;
  const HRESULT hr = lpContent->RefreshObjectC(this, lParts & ~lState, nullptr, 0, 0, true);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVObjectInfo::MakeDirty(int iBits) {
  if ((mState & QrvStateCached) != 0 && IsServerObject()) {
    // Reported only: the marking goes on.
    BSTR lName = nullptr;
    get_NameNS(&lName);
    const std::wstring lTypeName = Type2String(mObjType, 0);
    QRVObjectErrors::Report(IID_IQRVObjectInfo, QRVCOM_E_WRITE_READ_ONLY_OBJECT, "QRVCOM_E_WRITE_READ_ONLY_OBJECT",
                            lTypeName.c_str(), lName != nullptr ? static_cast<const wchar_t*>(lName) : L"", mID);
    SysFreeString(lName);
  }
  mInfo->MakeDirty(iBits);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Locks

void CQRVObjectInfo::Lock() { mInfo->Lock(); }
void CQRVObjectInfo::Unlock() { mInfo->Unlock(); }

CQRVObjectInfo* CQRVObjectInfo::GetLockOwner() {
  CQRVObjectEmbedded* lpEmbedded = hEmbeddedState();
  return lpEmbedded != nullptr ? lpEmbedded->mContainer : this;
}

void CQRVObjectInfo::GovernorLock() { GetLockOwner()->Lock(); }
void CQRVObjectInfo::GovernorUnlock() { GetLockOwner()->Unlock(); }

HRESULT CQRVObjectInfo::LockInstances() {
  if (mPromptInstancesPtr == nullptr) return S_OK;
  const HRESULT hr = mPromptInstancesPtr->LockInstances();
  return hr > 0 ? S_OK : hr;
}

HRESULT CQRVObjectInfo::UnlockInstances() {
  if (mPromptInstancesPtr == nullptr) return S_OK;
  const HRESULT hr = mPromptInstancesPtr->UnlockInstances();
  return hr > 0 ? S_OK : hr;
}

// ---------------------------------------------------------------------------
// Governor protocol

HRESULT CQRVObjectInfo::get_Governor(ICQRVObjectInfo** oppInfo) {
  if (oppInfo != nullptr) *oppInfo = nullptr;
  return E_NOTIMPL;
}


HRESULT CQRVObjectInfo::AddDependent(GUID* ipID, EnumQRVObjectType iType) { return mInfo->AddDependent(ipID, iType); }

HRESULT CQRVObjectInfo::AddDependentEx(GUID* ipID, EnumQRVObjectType iType, GUID* ipProjectID) {
  return mInfo->AddDependentEx(ipID, iType, ipProjectID);
}

void CQRVObjectInfo::MakeZombie(CQRVSecondClassObject* ipPart, bool) {
  ipPart->SetDeleted();
  mZombies.push_back(ipPart);
}

HRESULT CQRVObjectInfo::MakeExtendedType(CQRVExtendedType*, std::set<GUID>&) { return E_NOTIMPL; }

// ---------------------------------------------------------------------------
// Holder context

HRESULT CQRVObjectInfo::HolderContextGetGovernor(ICQRVObjectInfo** oppGovernor) {
  *oppGovernor = hObjectInfoInterface(this);
  return S_OK;
}

void CQRVObjectInfo::HolderContextMakeDirty(int iStateBits) { MakeDirty(iStateBits); }

HRESULT CQRVObjectInfo::HolderContextChecks(int iPart) { return Checks(false, iPart, CHECKS_UNSPECIFIED); }

HRESULT CQRVObjectInfo::HolderContextCheckAccess(int iRights, bool iRequireAll, bool iRaiseError) {
  return CheckAccess(nullptr, iRights, iRequireAll, iRaiseError, nullptr);
}

HRESULT CQRVObjectInfo::HolderContextGetRuntime(IQRVUserRuntime** oppRuntime) {
  if (oppRuntime == nullptr) return E_POINTER;
  *oppRuntime = nullptr;
  ICQRVObjectContextMemberServices* lpOwner = mInfo->GetOwner();
  if (lpOwner == nullptr) return S_OK;
  return lpOwner->GetUserRuntime(oppRuntime);
}

// ---------------------------------------------------------------------------
// Access and lookups reached through the governor

HRESULT CQRVObjectInfo::CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                                    bool* opDenied) {
  if (mInfo == nullptr) return E_UNEXPECTED;
  return mInfo->CheckAccess(ipRuntime, iRights, iRequireAll, iRaise, opDenied);
}

HRESULT CQRVObjectInfo::Visible(ICQRVObjectInfo* ipObject, bool iLogError) { return mInfo->Visible(ipObject, iLogError); }

HRESULT CQRVObjectInfo::GetPromptInstancesC(CQRVPromptInstances** oppInstances, bool iReportError, bool iCreate) {
  if (oppInstances == nullptr) return E_POINTER;
  *oppInstances = nullptr;
  if (!KCOMShared::SupportsPrompts(mObjType)) {
    if (!iReportError) return S_OK;
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, QRV_HR(0x800411AD), "RESSVR_E_NOT_PROMPTABLE");
  }
  {
    // Serialises the creation on an object shared in the server.
    CCom_ObjectServerSmartLock lLock(this, true);
    if (mPromptInstancesPtr == nullptr && iCreate) {
      mPromptInstancesPtr = QRVObjectParts::hMakePart<CQRVPromptInstances>(mInfo->GetBuffer(), this);
    }
  }
  if (mPromptInstancesPtr != nullptr) {
    // A reference on the part is a reference on the object.
    static_cast<CComSubjectObject<CQRVPromptInstances>*>(mPromptInstancesPtr)->AddRef();
    *oppInstances = mPromptInstancesPtr;
  }
  return S_OK;
}

