// A reader/writer lock: many holders share it, or one holds it exclusively.
#pragma once

#include <pthread.h>

namespace KSynch {

class ReadWriteLock {
 public:
  explicit ReadWriteLock(int iLockStackCategory);
  ~ReadWriteLock();
  ReadWriteLock(const ReadWriteLock&) = delete;
  ReadWriteLock& operator=(const ReadWriteLock&) = delete;

  // A thread may take the shared lock again while it holds it. The exclusive
  // lock does not nest, nor can a holder of the shared lock upgrade.
  void LockShared();
  void UnlockShared() noexcept;
  void LockExclusive();
  void UnlockExclusive() noexcept;
  int GetCategory() const noexcept { return mCategory; }

  // Hold the lock for one scope.
  class SharedGuard {
   public:
    explicit SharedGuard(ReadWriteLock& irLock) : mrLock(irLock) { mrLock.LockShared(); }
    ~SharedGuard() { mrLock.UnlockShared(); }
    SharedGuard(const SharedGuard&) = delete;
    SharedGuard& operator=(const SharedGuard&) = delete;

   private:
    ReadWriteLock& mrLock;
  };

  class ExclusiveGuard {
   public:
    explicit ExclusiveGuard(ReadWriteLock& irLock) : mrLock(irLock) { mrLock.LockExclusive(); }
    ~ExclusiveGuard() { mrLock.UnlockExclusive(); }
    ExclusiveGuard(const ExclusiveGuard&) = delete;
    ExclusiveGuard& operator=(const ExclusiveGuard&) = delete;

   private:
    ReadWriteLock& mrLock;
  };

 private:
  pthread_rwlock_t mLock;
  const int mCategory;
};

}  // namespace KSynch
