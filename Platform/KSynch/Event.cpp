#include "KSynch/Event.h"

#include <cerrno>
#include <ctime>
#include <system_error>

namespace KSynch {
namespace {

class hMutexGuard {
 public:
  explicit hMutexGuard(pthread_mutex_t& irMutex) : mrMutex(irMutex) { pthread_mutex_lock(&mrMutex); }
  ~hMutexGuard() { pthread_mutex_unlock(&mrMutex); }
  hMutexGuard(const hMutexGuard&) = delete;
  hMutexGuard& operator=(const hMutexGuard&) = delete;

 private:
  pthread_mutex_t& mrMutex;
};

}  // namespace

Event::Event(bool iManualReset, bool iInitiallySignalled) : mManualReset(iManualReset), mSignalled(iInitiallySignalled) {
  pthread_mutex_init(&mMutex, nullptr);
  // Time-outs run on the monotonic clock: setting the wall clock must not
  // shorten or stretch a wait.
  pthread_condattr_t lAttributes;
  pthread_condattr_init(&lAttributes);
  pthread_condattr_setclock(&lAttributes, CLOCK_MONOTONIC);
  const int lError = pthread_cond_init(&mCondition, &lAttributes);
  pthread_condattr_destroy(&lAttributes);
  if (lError != 0) {
    pthread_mutex_destroy(&mMutex);
    throw std::system_error(lError, std::generic_category(), "pthread_cond_init");
  }
}

Event::~Event() {
  pthread_cond_destroy(&mCondition);
  pthread_mutex_destroy(&mMutex);
}

void Event::Set() {
  hMutexGuard lGuard(mMutex);
  mSignalled = true;
  if (mManualReset)
    pthread_cond_broadcast(&mCondition);
  else
    pthread_cond_signal(&mCondition);
}

void Event::Reset() {
  hMutexGuard lGuard(mMutex);
  mSignalled = false;
}

bool Event::Wait(unsigned iMilliseconds) {
  hMutexGuard lGuard(mMutex);
  if (iMilliseconds == kInfiniteWait) {
    while (!mSignalled) pthread_cond_wait(&mCondition, &mMutex);
  } else {
    timespec lDeadline;
    clock_gettime(CLOCK_MONOTONIC, &lDeadline);
    lDeadline.tv_sec += static_cast<time_t>(iMilliseconds / 1000);
    lDeadline.tv_nsec += static_cast<long>(iMilliseconds % 1000) * 1000000L;
    if (lDeadline.tv_nsec >= 1000000000L) {
      lDeadline.tv_sec += 1;
      lDeadline.tv_nsec -= 1000000000L;
    }
    while (!mSignalled) {
      if (pthread_cond_timedwait(&mCondition, &mMutex, &lDeadline) == ETIMEDOUT) break;
    }
  }
  if (!mSignalled) return false;
  if (!mManualReset) mSignalled = false;
  return true;
}

}  // namespace KSynch
