// Lock-stack categories: every thread keeps the categories of the locks it
// holds, innermost last, so that forbidden nesting can be noticed.
#pragma once

#include <cstdint>

namespace KSynch {

// Categories below 0 are markers; 0 and above are ordinary categories.
constexpr int kLockStackCategoryUnset = -1;
constexpr int kLockStackCategoryNoLock = -2;
// A lock of this category must not be taken while the thread holds another one.
constexpr int kLockStackCategoryNotNesting = -3;
constexpr int kLockStackCategoryIgnoreCallStack = -4;

// How often, process-wide, a thread took a not-nesting lock while holding
// another not-nesting lock. Such nesting is counted, not stopped.
uint64_t GetLockNestingViolationCount() noexcept;

}  // namespace KSynch
