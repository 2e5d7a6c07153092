#include "KBase/SpinLock.h"

#include <sched.h>

#include "KSynch/Atomic.h"

namespace KBase {

void SpinLock::Lock() noexcept {
  while (KSynch_AtomicSet(&mValue, kHeld) == kHeld) sched_yield();
}

void SpinLock::Unlock() noexcept { __atomic_store_n(&mValue, 0, __ATOMIC_RELEASE); }

}  // namespace KBase
