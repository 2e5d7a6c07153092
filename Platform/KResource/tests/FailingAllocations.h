// Makes a chosen allocation fail, to show what code does when memory runs
// out. It replaces the executable's global operator new and delete: include it
// in one source file of a test executable only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace FailingAllocations {

// Allocations that still succeed before one fails; negative: none fails.
inline std::atomic<long> gCountdown{-1};

// Runs irCall with its first allocation failing, then its second, and so on,
// until a run needs no more allocations than it got; answers the number of
// runs that failed with std::bad_alloc.
template <class Call>
int FailEachAllocation(Call&& irCall) {
  for (int n = 0;; ++n) {
    bool lFailed = false;
    gCountdown = n;
    try {
      irCall();
    } catch (const std::bad_alloc&) {
      lFailed = true;
    }
    gCountdown = -1;
    if (!lFailed) return n;
  }
}

// True when no allocation is left unreachable (always, without LeakSanitizer).
inline bool NoLeaks() {
#if defined(__SANITIZE_ADDRESS__)
  return __lsan_do_recoverable_leak_check() == 0;
#else
  return true;
#endif
}

}  // namespace FailingAllocations

void* operator new(std::size_t iSize) {
  long lLeft = FailingAllocations::gCountdown.load();
  while (lLeft >= 0 && !FailingAllocations::gCountdown.compare_exchange_weak(lLeft, lLeft - 1)) {
  }
  if (lLeft == 0) throw std::bad_alloc();
  if (void* lpMemory = std::malloc(iSize != 0 ? iSize : 1)) return lpMemory;
  throw std::bad_alloc();
}
void operator delete(void* ipMemory) noexcept { std::free(ipMemory); }
void operator delete(void* ipMemory, std::size_t) noexcept { std::free(ipMemory); }
