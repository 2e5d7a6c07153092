// The lock word that guards module start-up. Usable before any constructor
// has run: a zero word is a free lock.
#pragma once

#include <cstdint>

namespace KBase {

struct SpinLock {
  // 0 when free, kHeld while held.
  volatile int64_t mValue;

  static constexpr int64_t kHeld = 0x12345678;

  // Exchanges kHeld into the word until the previous value was not kHeld,
  // yielding the processor after every failed attempt.
  void Lock() noexcept;
  void Unlock() noexcept;
};

// Holds a spin lock for one scope.
class SpinLockGuard {
 public:
  explicit SpinLockGuard(SpinLock& irLock) noexcept : mrLock(irLock) { mrLock.Lock(); }
  ~SpinLockGuard() { mrLock.Unlock(); }
  SpinLockGuard(const SpinLockGuard&) = delete;
  SpinLockGuard& operator=(const SpinLockGuard&) = delete;

 private:
  SpinLock& mrLock;
};

}  // namespace KBase
