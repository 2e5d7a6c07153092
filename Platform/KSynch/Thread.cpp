#include "KSynch/Thread.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>

namespace KSynch {
namespace {

class hThread final : public Thread {
 public:
  explicit hThread(Runnable* ipRunnable) : mRunnable(ipRunnable) {}

  ~hThread() override {
    // The last reference went without a join: nobody will wait for the
    // thread, so let the system reclaim it when it ends.
    if (mStarted && !mJoined) pthread_detach(mHandle);
  }

  // Starts the thread; false when the system refuses.
  bool hStart() {
    // The thread's own reference, released when it ends.
    AddRef();
    if (pthread_create(&mHandle, nullptr, &hThread::hMain, this) != 0) {
      Release();
      return false;
    }
    mStarted = true;
    return true;
  }

  bool Join() override {
    if (pthread_equal(mHandle, pthread_self())) return false;
    std::lock_guard<std::mutex> lGuard(mJoinMutex);
    if (!mJoined) {
      pthread_join(mHandle, nullptr);
      mJoined = true;
    }
    return true;
  }

  bool IsFinished() const noexcept override { return mFinished.load(std::memory_order_acquire); }

 private:
  static void* hMain(void* ipThis) {
    hThread* lpThis = static_cast<hThread*>(ipThis);
    try {
      lpThis->mRunnable->Run();
    } catch (...) {
      // Nothing above a thread's body could handle it.
    }
    lpThis->mRunnable.Reset();
    lpThis->mFinished.store(true, std::memory_order_release);
    lpThis->Release();
    return nullptr;
  }

  KBase::SmartPtrI<Runnable> mRunnable;
  pthread_t mHandle{};
  bool mStarted = false;
  std::mutex mJoinMutex;
  bool mJoined = false;
  std::atomic<bool> mFinished{false};
};

}  // namespace

KBase::SmartPtrI<Thread> SpawnThread(Runnable* ipRunnable) {
  if (ipRunnable == nullptr) return nullptr;
  KBase::SmartPtrI<Runnable> lRunnable(ipRunnable);
  KBase::SmartPtrI<hThread> lThread;
  try {
    lThread = new hThread(ipRunnable);
  } catch (...) {
    return nullptr;
  }
  if (!lThread->hStart()) return nullptr;
  return lThread;
}

void Sleep(unsigned iMilliseconds) {
  timespec lRemaining;
  lRemaining.tv_sec = static_cast<time_t>(iMilliseconds / 1000);
  lRemaining.tv_nsec = static_cast<long>(iMilliseconds % 1000) * 1000000L;
  while (nanosleep(&lRemaining, &lRemaining) != 0 && errno == EINTR) {
  }
}

}  // namespace KSynch
