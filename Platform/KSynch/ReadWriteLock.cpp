#include "KSynch/ReadWriteLock.h"

#include <system_error>

#include "KSynch/LockStackImpl.h"

namespace KSynch {

ReadWriteLock::ReadWriteLock(int iLockStackCategory) : mCategory(iLockStackCategory) {
  // Readers first (the default), so that a reader re-entering its shared
  // lock cannot block behind a waiting writer.
  const int lError = pthread_rwlock_init(&mLock, nullptr);
  if (lError != 0) throw std::system_error(lError, std::generic_category(), "pthread_rwlock_init");
}

ReadWriteLock::~ReadWriteLock() { pthread_rwlock_destroy(&mLock); }

void ReadWriteLock::LockShared() {
  hLockStackPush(this, mCategory);
  const int lError = pthread_rwlock_rdlock(&mLock);
  if (lError != 0) {
    hLockStackPop(this);
    throw std::system_error(lError, std::generic_category(), "pthread_rwlock_rdlock");
  }
}

void ReadWriteLock::UnlockShared() noexcept {
  hLockStackPop(this);
  pthread_rwlock_unlock(&mLock);
}

void ReadWriteLock::LockExclusive() {
  hLockStackPush(this, mCategory);
  const int lError = pthread_rwlock_wrlock(&mLock);
  if (lError != 0) {
    hLockStackPop(this);
    throw std::system_error(lError, std::generic_category(), "pthread_rwlock_wrlock");
  }
}

void ReadWriteLock::UnlockExclusive() noexcept {
  hLockStackPop(this);
  pthread_rwlock_unlock(&mLock);
}

}  // namespace KSynch
