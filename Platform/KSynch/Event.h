// An event that threads wait on: manual-reset events stay signalled until
// reset and release every waiter; auto-reset events release one waiter and
// reset themselves.
#pragma once

#include <pthread.h>

namespace KSynch {

// Wait without a time limit.
constexpr unsigned kInfiniteWait = 0xFFFFFFFFu;

class Event {
 public:
  explicit Event(bool iManualReset, bool iInitiallySignalled = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // Answers true when the event was signalled within iMilliseconds (0 polls;
  // kInfiniteWait waits for ever), false on time-out.
  bool Wait(unsigned iMilliseconds = kInfiniteWait);

 private:
  pthread_mutex_t mMutex;
  pthread_cond_t mCondition;
  const bool mManualReset;
  bool mSignalled;
};

}  // namespace KSynch
