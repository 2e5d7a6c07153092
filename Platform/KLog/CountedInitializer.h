// The usage count behind every platform initialiser: the first user brings
// the library up, the last one takes it down, and both transitions are
// written to the lifecycle journal so that start-up order can be observed.
// Include it only in the .cpp file that owns the library's count.
#pragma once

#include <mutex>

#include "KBase/LifecycleJournal.h"

namespace KLog {

class LibraryUsage {
 public:
  typedef void (*Step)();

  // Constant-initialised, so that a count at namespace scope is ready before
  // any library's static construction can reach it. Null steps do nothing.
  constexpr LibraryUsage(const char* ipUpRecord, const char* ipDownRecord, Step ipUp, Step ipDown)
      : mpUpRecord(ipUpRecord), mpDownRecord(ipDownRecord), mpUp(ipUp), mpDown(ipDown) {}
  LibraryUsage(const LibraryUsage&) = delete;
  LibraryUsage& operator=(const LibraryUsage&) = delete;

  // When bringing the library up throws, the count stays as it was.
  void Enter() {
    std::lock_guard<std::mutex> lGuard(mLock);
    if (mCount == 0) {
      if (mpUp) mpUp();
      KBase::LifecycleJournalRecord(mpUpRecord);
    }
    ++mCount;
  }

  void Leave() {
    std::lock_guard<std::mutex> lGuard(mLock);
    if (mCount == 0 || --mCount != 0) return;
    if (mpDown) mpDown();
    KBase::LifecycleJournalRecord(mpDownRecord);
  }

  unsigned Count() const {
    std::lock_guard<std::mutex> lGuard(mLock);
    return mCount;
  }

 private:
  mutable std::mutex mLock;
  unsigned mCount = 0;
  const char* mpUpRecord;
  const char* mpDownRecord;
  Step mpUp;
  Step mpDown;
};

}  // namespace KLog
