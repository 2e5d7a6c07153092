// The scoped lock that interface methods of first-class objects and of their
// parts take on entry. Whether it really locks depends on the process mode:
// in the server, objects shared between threads are read-only and ordinary
// accessors run unlocked; elsewhere every ordinary accessor locks.
#pragma once

#include "COM/AtlCom.h"

class CQRVObjectInfo;
class CQRVGovernor;
class CQRVSecondClassObject;

class CCom_ObjectServerSmartLock {
 public:
  // A part; iSpecial is the caller's flag (true for operations that create
  // parts or caches on first use).
  CCom_ObjectServerSmartLock(CQRVSecondClassObject* ipPart, bool iSpecial);
  // A first-class object.
  CCom_ObjectServerSmartLock(CQRVObjectInfo* ipObject, bool iSpecial);
  // A COM-layer object: its critical section, when it has one, is always taken.
  explicit CCom_ObjectServerSmartLock(CComObjectRootEx<CComMultiThreadModel>* ipObject);
  ~CCom_ObjectServerSmartLock() { Unlock(); }
  CCom_ObjectServerSmartLock(const CCom_ObjectServerSmartLock&) = delete;
  CCom_ObjectServerSmartLock& operator=(const CCom_ObjectServerSmartLock&) = delete;

  // Releases what the guard holds; later calls do nothing.
  void Unlock();
  bool IsLocked() const noexcept { return mLocked; }

 private:
  CComObjectRootEx<CComMultiThreadModel>* mObject = nullptr;
  bool mLocked = false;
  CQRVObjectInfo* mObjectInfo = nullptr;
  CQRVGovernor* mGovernor = nullptr;
};
