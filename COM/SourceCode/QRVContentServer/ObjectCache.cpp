#include "QRVContentServer/ObjectCache.h"

#include <cstring>
#include <vector>

#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVObjectInfo.h"

namespace {

CQRVObjectInfo* hObject(ICQRVObjectInfo* ipObject) { return static_cast<CQRVObjectInfo*>(ipObject); }

}  // namespace

bool CTable::Less::operator()(const GUID& irLeft, const GUID& irRight) const {
  return std::memcmp(&irLeft, &irRight, sizeof(GUID)) < 0;
}

CTable::~CTable() { Clear(); }

ICQRVObjectInfo* CTable::hTakeOut(const GUID& irID) {
  auto lFound = mObjects.find(irID);
  if (lFound == mObjects.end()) return nullptr;
  ICQRVObjectInfo* lpObject = lFound->second;
  mObjects.erase(lFound);
  hObject(lpObject)->NotifyCacheRemove();
  return lpObject;
}

HRESULT CTable::Replace(ICQRVObjectInfo* ipObject) {
  if (ipObject == nullptr) return E_INVALIDARG;
  CQRVObjectInfo* lpObject = hObject(ipObject);
  const GUID lID = lpObject->getID();
  const int lState = lpObject->GetState();
  // A server object with unsaved changes, or one not validated, stays private.
  bool lTake = (lState & QrvStateInstanceNotValidated) == 0 &&
               !((lState & QrvStateDirty) != 0 && lpObject->IsServerObject());
  if (lTake) {
    lpObject->SetState(lState & ~QrvStateBypassWriteAccessCheck);
    lTake = SUCCEEDED(lpObject->NotifyCacheAdd());
  }
  ICQRVObjectInfo* lpPrevious = nullptr;
  {
    KSynch::ReadWriteLock::ExclusiveGuard lGuard(mLock);
    lpPrevious = hTakeOut(lID);
    if (lTake) {
      int lBits = QrvStateCached;
      if (gIsServerProcess != 0) lBits |= QrvStateMultiThreaded;
      lpObject->SetState(lpObject->GetState() | lBits);
      ipObject->AddRef();
      mObjects[lID] = ipObject;
    }
  }
  if (lpPrevious != nullptr) lpPrevious->Release();
  return S_OK;
}

HRESULT CTable::Remove(const GUID& irID, ICQRVObjectInfo** oppObject) {
  if (oppObject != nullptr) *oppObject = nullptr;
  ICQRVObjectInfo* lpObject = nullptr;
  {
    KSynch::ReadWriteLock::ExclusiveGuard lGuard(mLock);
    lpObject = hTakeOut(irID);
  }
  if (lpObject == nullptr) return S_FALSE;
  if (oppObject != nullptr) {
    *oppObject = lpObject;
  } else {
    lpObject->Release();
  }
  return S_OK;
}

HRESULT CTable::Find(const GUID& irID, ICQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  KSynch::ReadWriteLock::SharedGuard lGuard(mLock);
  auto lFound = mObjects.find(irID);
  *oppObject = lFound != mObjects.end() ? lFound->second : nullptr;
  if (*oppObject != nullptr) (*oppObject)->AddRef();
  return S_OK;
}

void CTable::Clear() {
  std::vector<ICQRVObjectInfo*> lRemoved;
  {
    KSynch::ReadWriteLock::ExclusiveGuard lGuard(mLock);
    for (auto& lEntry : mObjects) {
      hObject(lEntry.second)->NotifyCacheRemove();
      lRemoved.push_back(lEntry.second);
    }
    mObjects.clear();
  }
  // Released outside the lock: a last release ends the object.
  for (ICQRVObjectInfo* lpObject : lRemoved) lpObject->Release();
}

int CTable::Count() {
  KSynch::ReadWriteLock::SharedGuard lGuard(mLock);
  return static_cast<int>(mObjects.size());
}
