#include "QRVObject/ObjectServerSmartLock.h"

#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVSecondClassObject.h"

CCom_ObjectServerSmartLock::CCom_ObjectServerSmartLock(CQRVSecondClassObject* ipPart, bool iSpecial) {
  CQRVGovernor* lpGovernor = ipPart != nullptr ? ipPart->GetGovernor() : nullptr;
  if (lpGovernor == nullptr) return;
  mGovernor = lpGovernor;
  bool lLock;
  if (gIsServerProcess != 0) {
    lLock = iSpecial || lpGovernor->getType() == QrvTypeReserved;
  } else if (gIsOneTierProcess != 0) {
    lLock = true;
  } else {
    lLock = !iSpecial || lpGovernor->getType() == QrvTypeReserved;
  }
  if (lLock) {
    lpGovernor->GovernorLock();
    mLocked = true;
  }
}

CCom_ObjectServerSmartLock::CCom_ObjectServerSmartLock(CQRVObjectInfo* ipObject, bool iSpecial)
    : mObjectInfo(ipObject) {
  if (ipObject == nullptr) return;
  const bool lLock = gIsServerProcess != 0 ? iSpecial : !iSpecial;
  if (!lLock) return;
  ipObject->GetLockOwner()->Lock();
  mLocked = true;
}

CCom_ObjectServerSmartLock::CCom_ObjectServerSmartLock(CComObjectRootEx<CComMultiThreadModel>* ipObject)
    : mObject(ipObject) {
  if (ipObject != nullptr && ipObject->m_pcritsec) {
    ipObject->m_pcritsec->Lock();
    mLocked = true;
  }
}

void CCom_ObjectServerSmartLock::Unlock() {
  if (!mLocked) return;
  if (mObject != nullptr) {
    if (mObject->m_pcritsec) mObject->m_pcritsec->Unlock();
  } else if (mGovernor != nullptr) {
    mGovernor->GovernorUnlock();
  } else {
    mObjectInfo->GetLockOwner()->Unlock();
  }
  mLocked = false;
}
