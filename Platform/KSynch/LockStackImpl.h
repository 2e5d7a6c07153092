// Internal to KSynch: how its locks keep the calling thread's lock stack.
#pragma once

namespace KSynch {

// Notes that the calling thread takes (or re-enters) ipLock; counts a
// nesting violation first when the category forbids nesting.
void hLockStackPush(const void* ipLock, int iCategory);
// Forgets the innermost entry of ipLock.
void hLockStackPop(const void* ipLock) noexcept;

}  // namespace KSynch
