// Atomic counters and the atomic exchange used by spin locks and reference counts.
#pragma once

#include <atomic>
#include <cstdint>

namespace KSynch {

// A signed machine-word counter; increments and decrements answer the new value.
class AtomicLong {
 public:
  AtomicLong(long iValue = 0) noexcept : mValue(iValue) {}
  AtomicLong(const AtomicLong&) = delete;
  AtomicLong& operator=(const AtomicLong&) = delete;

  long operator++() noexcept { return mValue.fetch_add(1, std::memory_order_acq_rel) + 1; }
  long operator--() noexcept { return mValue.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  long operator+=(long iDelta) noexcept { return mValue.fetch_add(iDelta, std::memory_order_acq_rel) + iDelta; }
  long operator-=(long iDelta) noexcept { return mValue.fetch_sub(iDelta, std::memory_order_acq_rel) - iDelta; }
  AtomicLong& operator=(long iValue) noexcept {
    mValue.store(iValue, std::memory_order_release);
    return *this;
  }
  operator long() const noexcept { return mValue.load(std::memory_order_acquire); }
  long Get() const noexcept { return mValue.load(std::memory_order_acquire); }
  // Stores a new value and answers the previous one.
  long Exchange(long iValue) noexcept { return mValue.exchange(iValue, std::memory_order_acq_rel); }
  // Stores iNew when the value is iExpected; answers the value found.
  long CompareExchange(long iNew, long iExpected) noexcept {
    mValue.compare_exchange_strong(iExpected, iNew, std::memory_order_acq_rel);
    return iExpected;
  }

 private:
  std::atomic<long> mValue;
};

}  // namespace KSynch

// Atomically stores iValue into *ipTarget and answers the previous value.
inline int64_t KSynch_AtomicSet(volatile int64_t* ipTarget, int64_t iValue) noexcept {
  return __atomic_exchange_n(ipTarget, iValue, __ATOMIC_ACQ_REL);
}
