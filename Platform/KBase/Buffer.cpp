#include "KBase/Buffer.h"

#include <sched.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace {

// Unused arena space stays poisoned, so AddressSanitizer reports a read or
// write past the end of an object in the buffer as it would on the heap.
#pragma GCC diagnostic push
// Fresh chunk memory is uninitialised by design; only its address is passed.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
inline void hPoison(void* ipMemory, size_t iSize) {
#if defined(KBASE_BUFFER_POISONING)
  __asan_poison_memory_region(ipMemory, iSize);
#else
  (void)ipMemory;
  (void)iSize;
#endif
}
inline void hUnpoison(void* ipMemory, size_t iSize) {
#if defined(KBASE_BUFFER_POISONING)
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
  // Bytes handed out, in the current chunk of a thread-safe buffer (the
  // others keep their cursor in the buffer).
  std::atomic<size_t> mUsed;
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

// The lock of a thread-safe buffer's chunk list and of the chunk pool: held for a few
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

// The chunks of a buffer: the list every buffer keeps, and the bytes
// reserved in them.
class hChunks {
 public:
  hChunk* hNew(size_t iBytes) {
    if (iBytes > kMaxRequest) throw std::bad_alloc();
    hChunk* lpChunk = iBytes == kPooledChunkBytes ? hPool().hTake() : nullptr;
    if (lpChunk == nullptr) {
      void* lpMemory = std::malloc(sizeof(hChunk) + iBytes);
      if (lpMemory == nullptr) throw std::bad_alloc();
      lpChunk = new (lpMemory) hChunk;
    }
    lpChunk->mpNext = mpFirst;
    lpChunk->mBytes = iBytes;
    lpChunk->mUsed.store(0, std::memory_order_relaxed);
    hPoison(hData(lpChunk), iBytes);
    mpFirst = lpChunk;
    mReserved += iBytes;
    return lpChunk;
  }

  void hRelease() noexcept {
    hChunk* lpPoolable = nullptr;
    hChunk* lpChunk = mpFirst;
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
    mpFirst = nullptr;
  }

  size_t hReserved() const { return mReserved; }

 private:
  hChunk* mpFirst = nullptr;
  size_t mReserved = 0;
};

// Bytes a chunk of whole pages needs for a large block, with the slack that
// stricter alignment than the chunk's may need; 0 when that overflows.
inline size_t hLargeChunkBytes(size_t iSize, size_t iAlign, size_t iPageSize) {
  const size_t lSlack = iAlign > kChunkAlign ? iAlign - kChunkAlign : 0;
  const size_t lNeeded = iSize + lSlack;
  const size_t lBytes = (lNeeded + iPageSize - 1) / iPageSize * iPageSize;
  return lBytes < lNeeded ? 0 : lBytes;
}

inline bool hIsLarge(size_t iSize, size_t iAlign, size_t iPageSize, size_t iGrowBytes) {
  const size_t lSlack = iAlign > kChunkAlign ? iAlign - kChunkAlign : 0;
  return iSize > iPageSize || iSize + lSlack > iGrowBytes;
}

// A buffer used by one thread at a time: the inline bump of Buffer serves
// the current chunk, and this class only adds chunks.
class hBuffer final : public Buffer {
 public:
  hBuffer(size_t iPageSize, size_t iGrowBytes) noexcept : mPageSize(iPageSize), mGrowBytes(iGrowBytes) {}

  void Delete() override {
    mChunks.hRelease();
    delete this;
  }

  size_t GetSize() const override { return mChunks.hReserved(); }
  size_t GetPageSize() const override { return mPageSize; }

  // Reserves the first chunk; the buffer is not shared yet.
  void hReserveInitial(size_t iBytes) {
    mpCursor = hData(mChunks.hNew(iBytes));
    mpEnd = mpCursor + iBytes;
  }

 protected:
  void* hAllocateMore(size_t iSize, size_t iAlign) override {
    hCheckAlignment(iAlign);
    const size_t lSize = iSize + (iSize == 0);
    if (lSize > kMaxRequest || iAlign > kMaxRequest) throw std::bad_alloc();
    if (hIsLarge(lSize, iAlign, mPageSize, mGrowBytes)) {
      // A large allocation gets its own chunk of whole pages, so that the
      // current chunk keeps serving small ones.
      const size_t lBytes = hLargeChunkBytes(lSize, iAlign, mPageSize);
      if (lBytes == 0) throw std::bad_alloc();
      char* lpData = hData(mChunks.hNew(lBytes));
      char* lpResult = lpData + hPadding(lpData, iAlign);
      hUnpoison(lpResult, lSize);
      return lpResult;
    }
    // The current chunk cannot hold it (the inline bump said so): a new one.
    char* lpData = hData(mChunks.hNew(mGrowBytes));
    char* lpResult = lpData + hPadding(lpData, iAlign);
    mpCursor = lpResult + lSize;
    mpEnd = lpData + mGrowBytes;
    hUnpoison(lpResult, lSize);
    return lpResult;
  }

 private:
  ~hBuffer() = default;

  hChunks mChunks;
  const size_t mPageSize;
  const size_t mGrowBytes;
};

// A buffer that several threads allocate from at once. Its current chunk
// keeps its own cursor (mUsed), which allocations move with a
// compare-and-swap; the lock is taken only to add a chunk. Sizes are rounded
// up to multiples of 8 and offsets stay multiples of 8, so that no two
// allocations share an 8-byte granule of AddressSanitizer's shadow, which
// concurrent unpoisoning would otherwise update at once.
class hSharedBuffer final : public Buffer {
 public:
  hSharedBuffer(size_t iPageSize, size_t iGrowBytes) noexcept : mPageSize(iPageSize), mGrowBytes(iGrowBytes) {}

  void Delete() override {
    mChunks.hRelease();
    delete this;
  }

  size_t GetSize() const override {
    std::lock_guard<hSpinLock> lGuard(mLock);
    return mChunks.hReserved();
  }
  size_t GetPageSize() const override { return mPageSize; }

  void hReserveInitial(size_t iBytes) { mpCurrent.store(mChunks.hNew(iBytes), std::memory_order_release); }

 protected:
  void* hAllocateMore(size_t iSize, size_t iAlign) override {
    hCheckAlignment(iAlign);
    if (iSize > kMaxRequest || iAlign > kMaxRequest) throw std::bad_alloc();
    // Unpoisoned exactly, handed out in whole granules.
    const size_t lSize = iSize + (iSize == 0);
    const size_t lTaken = (lSize + kGranule - 1) & ~(kGranule - 1);
    // Acquire: the chunk's header and poisoning come before its use here.
    hChunk* lpChunk = mpCurrent.load(std::memory_order_acquire);
    if (lpChunk != nullptr) {
      if (void* lpResult = hBump(lpChunk, lSize, lTaken, iAlign)) return lpResult;
    }
    return hAllocateLocked(lSize, lTaken, iAlign);
  }

 private:
  static constexpr size_t kGranule = 8;

  // Null when the chunk has no room left. Relaxed: the swap alone makes the
  // blocks disjoint, and nothing else is published through the cursor.
  static void* hBump(hChunk* ipChunk, size_t iSize, size_t iTaken, size_t iAlign) {
    char* lpData = hData(ipChunk);
    size_t lUsed = ipChunk->mUsed.load(std::memory_order_relaxed);
    while (true) {
      const size_t lAvailable = ipChunk->mBytes - lUsed;
      const size_t lPadding = hPadding(lpData + lUsed, iAlign);
      if (iTaken > lAvailable || lPadding > lAvailable - iTaken) return nullptr;
      if (ipChunk->mUsed.compare_exchange_weak(lUsed, lUsed + lPadding + iTaken, std::memory_order_relaxed)) {
        char* lpResult = lpData + lUsed + lPadding;
        hUnpoison(lpResult, iSize);
        return lpResult;
      }
    }
  }

  __attribute__((noinline)) void* hAllocateLocked(size_t iSize, size_t iTaken, size_t iAlign) {
    std::lock_guard<hSpinLock> lGuard(mLock);
    // Another thread may have added a chunk meanwhile.
    hChunk* lpCurrent = mpCurrent.load(std::memory_order_relaxed);
    if (lpCurrent != nullptr) {
      if (void* lpResult = hBump(lpCurrent, iSize, iTaken, iAlign)) return lpResult;
    }
    if (hIsLarge(iTaken, iAlign, mPageSize, mGrowBytes)) {
      const size_t lBytes = hLargeChunkBytes(iTaken, iAlign, mPageSize);
      if (lBytes == 0) throw std::bad_alloc();
      hChunk* lpChunk = mChunks.hNew(lBytes);
      // Not bumped from: only the current chunk is.
      char* lpData = hData(lpChunk);
      char* lpResult = lpData + hPadding(lpData, iAlign);
      hUnpoison(lpResult, iSize);
      return lpResult;
    }
    hChunk* lpChunk = mChunks.hNew(mGrowBytes);
    char* lpData = hData(lpChunk);
    const size_t lPadding = hPadding(lpData, iAlign);
    lpChunk->mUsed.store(lPadding + iTaken, std::memory_order_relaxed);
    hUnpoison(lpData + lPadding, iSize);
    // Release: the header and the poisoning above come before any use of
    // the chunk by another thread.
    mpCurrent.store(lpChunk, std::memory_order_release);
    return lpData + lPadding;
  }

  ~hSharedBuffer() = default;

  std::atomic<hChunk*> mpCurrent{nullptr};
  // Guards the chunk list; allocations within the current chunk go without.
  mutable hSpinLock mLock;
  hChunks mChunks;
  const size_t mPageSize;
  const size_t mGrowBytes;
};

template <class BufferType>
Buffer* hCreate(size_t iPageSize, size_t iGrowBytes, size_t iInitialBytes) {
  BufferType* lpBuffer = new BufferType(iPageSize, iGrowBytes);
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
  if (iThreadSafe) return hCreate<hSharedBuffer>(lPageSize, lGrowBytes, lInitialBytes);
  return hCreate<hBuffer>(lPageSize, lGrowBytes, lInitialBytes);
}

}  // namespace KBase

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
