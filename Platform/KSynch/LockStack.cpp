#include "KSynch/LockStack.h"

#include <atomic>
#include <iterator>
#include <vector>

#include "KSynch/LockStackImpl.h"

namespace KSynch {
namespace {

struct hEntry {
  const void* mpLock;
  int mCategory;
};

std::atomic<uint64_t> gNestingViolations{0};

std::vector<hEntry>& hStack() {
  thread_local std::vector<hEntry> tStack;
  return tStack;
}

}  // namespace

void hLockStackPush(const void* ipLock, int iCategory) {
  std::vector<hEntry>& lrStack = hStack();
  if (iCategory == kLockStackCategoryNotNesting) {
    // Re-entering the same lock is no nesting.
    for (const hEntry& lrEntry : lrStack) {
      if (lrEntry.mCategory == kLockStackCategoryNotNesting && lrEntry.mpLock != ipLock) {
        gNestingViolations.fetch_add(1, std::memory_order_relaxed);
        break;
      }
    }
  }
  lrStack.push_back(hEntry{ipLock, iCategory});
}

void hLockStackPop(const void* ipLock) noexcept {
  std::vector<hEntry>& lrStack = hStack();
  // Locks may be released out of order: drop the innermost entry of this one.
  for (auto lIt = lrStack.rbegin(); lIt != lrStack.rend(); ++lIt) {
    if (lIt->mpLock == ipLock) {
      lrStack.erase(std::next(lIt).base());
      return;
    }
  }
}

uint64_t GetLockNestingViolationCount() noexcept { return gNestingViolations.load(std::memory_order_relaxed); }

}  // namespace KSynch
