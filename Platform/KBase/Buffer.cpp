#include "KBase/Buffer.h"

#include <sched.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Unused arena space stays poisoned, so AddressSanitizer reports a read or
// write past the end of an object in the buffer as it would on the heap.
#pragma GCC diagnostic push
// Fresh chunk memory is uninitialised by design; only its address is passed.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
inline void hPoison(void* ipMemory, size_t iSize) {
#if defined(__SANITIZE_ADDRESS__)
  __asan_poison_memory_region(ipMemory, iSize);
#else
  (void)ipMemory;
  (void)iSize;
#endif
}
inline void hUnpoison(void* ipMemory, size_t iSize) {
#if defined(__SANITIZE_ADDRESS__)
  __asan_unpoison_memory_region(ipMemory, iSize);
#else
  (void)ipMemory;
  (void)iSize;
#endif
}
#pragma GCC diagnostic pop

}  // namespace

namespace KBase {
namespace {

constexpr size_t kDefaultPageSize = 4096;
constexpr size_t kChunkAlign = alignof(std::max_align_t);
// Larger requests cannot be met anyway; refusing them early keeps the size
// arithmetic below free of overflow.
constexpr size_t kMaxRequest = SIZE_MAX / 4;

// Every chunk starts with this header; its data follows, aligned for any type.
struct alignas(kChunkAlign) hChunk {
  hChunk* mpNext;
  size_t mBytes;
};

inline char* hData(hChunk* ipChunk) { return reinterpret_cast<char*>(ipChunk + 1); }

inline size_t hPadding(const char* ipAddress, size_t iAlign) {
  return (0 - reinterpret_cast<uintptr_t>(ipAddress)) & (iAlign - 1);
}

[[noreturn]] __attribute__((noinline, cold)) void hBadAlignment() {
  throw std::invalid_argument("KBase::Buffer: alignment is not a power of two");
}

inline void hCheckAlignment(size_t iAlign) {
  if (iAlign == 0 || (iAlign & (iAlign - 1)) != 0) [[unlikely]]
    hBadAlignment();
}

struct hNoLock {
  void lock() noexcept {}
  void unlock() noexcept {}
};

// The lock of a thread-safe buffer and of the chunk pool: held for a few
// instructions, so a spin lock costs one atomic exchange where a mutex
// costs two calls.
class hSpinLock {
 public:
  void lock() noexcept {
    while (mHeld.exchange(true, std::memory_order_acquire)) {
      for (int lSpins = 0; mHeld.load(std::memory_order_relaxed); ++lSpins) {
        if (lSpins >= 64) sched_yield();
      }
    }
  }
  void unlock() noexcept { mHeld.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> mHeld{false};
};

// Nearly every buffer grows by chunks of one default page. Recycling those
// spares a malloc and a free per chunk, and the page faults of memory that
// free hands back to the system. The pool is bounded, and never destroyed
// since buffers may still go while the process exits.
constexpr size_t kPooledChunkBytes = kDefaultPageSize;
constexpr size_t kPoolMaxChunks = 4096;  // 16 MiB

inline void hFreeChunk(hChunk* ipChunk) {
  hUnpoison(hData(ipChunk), ipChunk->mBytes);
  std::free(ipChunk);
}

class hChunkPool {
 public:
  hChunk* hTake() noexcept {
    std::lock_guard<hSpinLock> lGuard(mLock);
    hChunk* lpChunk = mpFree;
    if (lpChunk != nullptr) {
      mpFree = lpChunk->mpNext;
      --mCount;
    }
    return lpChunk;
  }

  // Keeps what fits of a list of pool-sized chunks and frees the rest.
  void hGive(hChunk* ipList) noexcept {
    {
      std::lock_guard<hSpinLock> lGuard(mLock);
      while (ipList != nullptr && mCount < kPoolMaxChunks) {
        hChunk* lpNext = ipList->mpNext;
        ipList->mpNext = mpFree;
        mpFree = ipList;
        ++mCount;
        ipList = lpNext;
      }
    }
    while (ipList != nullptr) {
      hChunk* lpNext = ipList->mpNext;
      hFreeChunk(ipList);
      ipList = lpNext;
    }
  }

 private:
  hSpinLock mLock;
  hChunk* mpFree = nullptr;
  size_t mCount = 0;
};

hChunkPool& hPool() {
  static hChunkPool* const sPool = new hChunkPool;
  return *sPool;
}

template <class Lock>
class hBuffer final : public Buffer {
 public:
  hBuffer(size_t iPageSize, size_t iGrowBytes) noexcept : mPageSize(iPageSize), mGrowBytes(iGrowBytes) {}

  void Delete() override {
    hChunk* lpPoolable = nullptr;
    hChunk* lpChunk = mpChunks;
    while (lpChunk != nullptr) {
      hChunk* lpNext = lpChunk->mpNext;
      if (lpChunk->mBytes == kPooledChunkBytes) {
        // Poisoned, later use of a recycled chunk is a reported error, and
        // LeakSanitizer ignores the stale pointers left in it.
        hPoison(hData(lpChunk), lpChunk->mBytes);
        lpChunk->mpNext = lpPoolable;
        lpPoolable = lpChunk;
      } else {
        hFreeChunk(lpChunk);
      }
      lpChunk = lpNext;
    }
    if (lpPoolable != nullptr) hPool().hGive(lpPoolable);
    delete this;
  }

  void* Allocate(size_t iSize, size_t iAlign) override {
    hCheckAlignment(iAlign);
    // Distinct objects need distinct addresses, even empty ones.
    const size_t lSize = iSize + (iSize == 0);
    std::lock_guard<Lock> lGuard(mLock);
    const size_t lAvailable = static_cast<size_t>(mpEnd - mpCursor);
    const size_t lPadding = hPadding(mpCursor, iAlign);
    if (lSize <= lAvailable && lPadding <= lAvailable - lSize) [[likely]] {
      char* lpResult = mpCursor + lPadding;
      mpCursor = lpResult + lSize;
      hUnpoison(lpResult, lSize);
      return lpResult;
    }
    return hAllocateSlow(lSize, iAlign);
  }

  size_t GetSize() const override {
    std::lock_guard<Lock> lGuard(mLock);
    return mReserved;
  }

  size_t GetPageSize() const override { return mPageSize; }

  // Reserves the first chunk; the buffer is not shared yet.
  void hReserveInitial(size_t iBytes) {
    hChunk* lpChunk = hNewChunk(iBytes);
    mpCursor = hData(lpChunk);
    mpEnd = mpCursor + iBytes;
  }

 private:
  hChunk* hNewChunk(size_t iBytes) {
    if (iBytes > kMaxRequest) throw std::bad_alloc();
    hChunk* lpChunk = iBytes == kPooledChunkBytes ? hPool().hTake() : nullptr;
    if (lpChunk == nullptr) lpChunk = static_cast<hChunk*>(std::malloc(sizeof(hChunk) + iBytes));
    if (lpChunk == nullptr) throw std::bad_alloc();
    lpChunk->mpNext = mpChunks;
    lpChunk->mBytes = iBytes;
    hPoison(hData(lpChunk), iBytes);
    mpChunks = lpChunk;
    mReserved += iBytes;
    return lpChunk;
  }

  // Kept out of line so that the bump path above stays a leaf function.
  __attribute__((noinline)) void* hAllocateSlow(size_t iSize, size_t iAlign) {
    if (iSize > kMaxRequest || iAlign > kMaxRequest) throw std::bad_alloc();
    // Chunk data is aligned for any fundamental type; stricter alignment may
    // need up to this much padding.
    const size_t lSlack = iAlign > kChunkAlign ? iAlign - kChunkAlign : 0;
    if (iSize > mPageSize || iSize + lSlack > mGrowBytes) {
      // A large allocation gets its own chunk of whole pages, so that the
      // current chunk keeps serving small ones.
      const size_t lNeeded = iSize + lSlack;
      const size_t lBytes = (lNeeded + mPageSize - 1) / mPageSize * mPageSize;
      if (lBytes < lNeeded) throw std::bad_alloc();
      char* lpData = hData(hNewChunk(lBytes));
      char* lpResult = lpData + hPadding(lpData, iAlign);
      hUnpoison(lpResult, iSize);
      return lpResult;
    }
    char* lpData = hData(hNewChunk(mGrowBytes));
    char* lpResult = lpData + hPadding(lpData, iAlign);
    mpCursor = lpResult + iSize;
    mpEnd = lpData + mGrowBytes;
    hUnpoison(lpResult, iSize);
    return lpResult;
  }

  ~hBuffer() = default;

  char* mpCursor = nullptr;
  char* mpEnd = nullptr;
  hChunk* mpChunks = nullptr;
  size_t mReserved = 0;
  const size_t mPageSize;
  const size_t mGrowBytes;
  mutable Lock mLock;
};

template <class Lock>
Buffer* hCreate(size_t iPageSize, size_t iGrowBytes, size_t iInitialBytes) {
  hBuffer<Lock>* lpBuffer = new hBuffer<Lock>(iPageSize, iGrowBytes);
  if (iInitialBytes > 0) {
    try {
      lpBuffer->hReserveInitial(iInitialBytes);
    } catch (...) {
      lpBuffer->Delete();
      throw;
    }
  }
  return lpBuffer;
}

}  // namespace

Buffer* CreateBuffer(unsigned iInitialPageCount, unsigned iGrowPageCount, size_t iPageSize, bool iThreadSafe) {
  const size_t lPageSize = iPageSize != 0 ? iPageSize : kDefaultPageSize;
  const size_t lGrowPages = iGrowPageCount != 0 ? iGrowPageCount : 1;
  size_t lGrowBytes = 0;
  size_t lInitialBytes = 0;
  if (lPageSize > kMaxRequest || __builtin_mul_overflow(lGrowPages, lPageSize, &lGrowBytes) ||
      lGrowBytes > kMaxRequest ||
      __builtin_mul_overflow(static_cast<size_t>(iInitialPageCount), lPageSize, &lInitialBytes) ||
      lInitialBytes > kMaxRequest)
    throw std::bad_alloc();
  if (iThreadSafe) return hCreate<hSpinLock>(lPageSize, lGrowBytes, lInitialBytes);
  return hCreate<hNoLock>(lPageSize, lGrowBytes, lInitialBytes);
}

}  // namespace KBase

void* operator new(size_t iSize, KBase::Buffer* ipBuffer) {
  if (ipBuffer == nullptr) return ::operator new(iSize);
  return ipBuffer->Allocate(iSize, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}

void* operator new[](size_t iSize, KBase::Buffer* ipBuffer) {
  if (ipBuffer == nullptr) return ::operator new[](iSize);
  return ipBuffer->Allocate(iSize, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}

void operator delete(void* ipMemory, KBase::Buffer* ipBuffer) noexcept {
  if (ipBuffer == nullptr) ::operator delete(ipMemory);
}

void operator delete[](void* ipMemory, KBase::Buffer* ipBuffer) noexcept {
  if (ipBuffer == nullptr) ::operator delete[](ipMemory);
}

namespace KBase {

void* hNewAligned(size_t iSize, std::align_val_t iAlign, Buffer* ipBuffer, bool iArray) {
  if (ipBuffer == nullptr) return iArray ? ::operator new[](iSize, iAlign) : ::operator new(iSize, iAlign);
  return ipBuffer->Allocate(iSize, static_cast<size_t>(iAlign));
}

void hDeleteAligned(void* ipMemory, std::align_val_t iAlign, Buffer* ipBuffer, bool iArray) noexcept {
  if (ipBuffer != nullptr) return;
  if (iArray)
    ::operator delete[](ipMemory, iAlign);
  else
    ::operator delete(ipMemory, iAlign);
}

}  // namespace KBase
