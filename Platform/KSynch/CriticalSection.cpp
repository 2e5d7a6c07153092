#include "KSynch/CriticalSection.h"

#include <pthread.h>

#include <cerrno>
#include <system_error>

#include "KSynch/LockStackImpl.h"

namespace KSynch {
namespace {

class hCriticalSection final : public CriticalSection {
 public:
  explicit hCriticalSection(int iCategory) : mCategory(iCategory) {
    pthread_mutexattr_t lAttributes;
    pthread_mutexattr_init(&lAttributes);
    pthread_mutexattr_settype(&lAttributes, PTHREAD_MUTEX_RECURSIVE);
    const int lError = pthread_mutex_init(&mMutex, &lAttributes);
    pthread_mutexattr_destroy(&lAttributes);
    if (lError != 0) throw std::system_error(lError, std::generic_category(), "pthread_mutex_init");
  }
  ~hCriticalSection() override { pthread_mutex_destroy(&mMutex); }

  void Lock() override {
    // Noted before blocking, so that nesting that deadlocks is counted too.
    hLockStackPush(this, mCategory);
    const int lError = pthread_mutex_lock(&mMutex);
    if (lError != 0) {
      hLockStackPop(this);
      throw std::system_error(lError, std::generic_category(), "pthread_mutex_lock");
    }
  }

  void Unlock() override {
    hLockStackPop(this);
    pthread_mutex_unlock(&mMutex);
  }

  bool TryLock() override {
    if (pthread_mutex_trylock(&mMutex) != 0) return false;
    try {
      hLockStackPush(this, mCategory);
    } catch (...) {
      pthread_mutex_unlock(&mMutex);
      throw;
    }
    return true;
  }

  int GetCategory() const override { return mCategory; }

 private:
  pthread_mutex_t mMutex;
  const int mCategory;
};

}  // namespace

CriticalSection* CreateCriticalSection(int iLockStackCategory) { return new hCriticalSection(iLockStackCategory); }

}  // namespace KSynch
