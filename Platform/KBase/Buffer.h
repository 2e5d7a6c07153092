// The arena every first-class object lives in: allocations are bump-pointer
// cheap and are never given back one by one; Delete releases them all at once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#define KBASE_BUFFER_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KBASE_BUFFER_POISONING 1
#endif
#endif
#if defined(KBASE_BUFFER_POISONING)
#include <sanitizer/asan_interface.h>
#endif

namespace KBase {

class Buffer {
 public:
  // Releases every allocation and the buffer itself. No destructor of what
  // lives in the buffer runs: owners clean up what lies outside it first.
  virtual void Delete() = 0;

  // Answers iSize bytes aligned to iAlign (a power of two); throws
  // std::bad_alloc when the memory cannot be had. A size of 0 answers a
  // distinct pointer.
  // Inline, because every object and every container node comes from here:
  // the bump within the current page costs a few instructions, and only a
  // new page, a large block or a thread-safe buffer takes the virtual call.
  void* Allocate(size_t iSize, size_t iAlign = alignof(std::max_align_t)) {
    // Distinct objects need distinct addresses, even empty ones.
    const size_t lSize = iSize + (iSize == 0);
    char* lpCursor = mpCursor;
    const size_t lAvailable = static_cast<size_t>(mpEnd - lpCursor);
    const size_t lPadding = (0 - reinterpret_cast<uintptr_t>(lpCursor)) & (iAlign - 1);
    if (std::has_single_bit(iAlign) && lSize <= lAvailable && lPadding <= lAvailable - lSize) [[likely]] {
      char* lpResult = lpCursor + lPadding;
      mpCursor = lpResult + lSize;
#if defined(KBASE_BUFFER_POISONING)
      __asan_unpoison_memory_region(lpResult, lSize);
#endif
      return lpResult;
    }
    return hAllocateMore(iSize, iAlign);
  }

  // Bytes of pages reserved so far (not bytes handed out).
  virtual size_t GetSize() const = 0;
  virtual size_t GetPageSize() const = 0;

  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

 protected:
  Buffer() = default;
  // Only Delete ends a buffer.
  ~Buffer() = default;

  // Everything Allocate does not do inline: checks of the alignment and the
  // size, new pages, large blocks, and the whole of a thread-safe buffer's
  // allocation (whose cursor here stays null).
  virtual void* hAllocateMore(size_t iSize, size_t iAlign) = 0;

  // The free rest of the current page of a buffer used by one thread at a
  // time: the inline bump hands out [mpCursor, mpEnd).
  char* mpCursor = nullptr;
  char* mpEnd = nullptr;
};

// Creates a buffer that reserves iInitialPageCount pages now and
// iGrowPageCount pages whenever it runs out; an allocation larger than one
// page gets a chunk of its own (whole pages). A page size of 0 means 4096 and
// a grow count of 0 means 1. A thread-safe buffer may be allocated from by
// several threads at once (it bumps with an atomic, and rounds sizes up to
// multiples of 8); otherwise the caller serialises access. Throws
// std::bad_alloc.
Buffer* CreateBuffer(unsigned iInitialPageCount, unsigned iGrowPageCount, size_t iPageSize, bool iThreadSafe);

}  // namespace KBase

// Construction inside a buffer: `new (ipBuffer) T(...)`. The object is never
// deleted; its memory goes with the buffer. A null buffer allocates on the
// heap (the caller then deletes normally), matching the allocator's heap mode.
// Inline, so that constructing in a buffer takes the inline bump.
inline void* operator new(size_t iSize, KBase::Buffer* ipBuffer) {
  if (ipBuffer == nullptr) return ::operator new(iSize);
  return ipBuffer->Allocate(iSize, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}
inline void* operator new[](size_t iSize, KBase::Buffer* ipBuffer) {
  if (ipBuffer == nullptr) return ::operator new[](iSize);
  return ipBuffer->Allocate(iSize, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}
// Called only when a constructor throws: the memory stays with the buffer
// (or goes back to the heap in heap mode).
void operator delete(void* ipMemory, KBase::Buffer* ipBuffer) noexcept;
void operator delete[](void* ipMemory, KBase::Buffer* ipBuffer) noexcept;

namespace KBase {
void* hNewAligned(size_t iSize, std::align_val_t iAlign, Buffer* ipBuffer, bool iArray);
void hDeleteAligned(void* ipMemory, std::align_val_t iAlign, Buffer* ipBuffer, bool iArray) noexcept;
template <class BufferType>
concept hIsBuffer = std::is_same_v<BufferType, Buffer>;
}  // namespace KBase

// The same for over-aligned types. Templates, so that they are never viable
// for the standard placement form `new (void*) T`, which every container uses.
template <KBase::hIsBuffer BufferType>
void* operator new(size_t iSize, std::align_val_t iAlign, BufferType* ipBuffer) {
  return KBase::hNewAligned(iSize, iAlign, ipBuffer, false);
}
template <KBase::hIsBuffer BufferType>
void* operator new[](size_t iSize, std::align_val_t iAlign, BufferType* ipBuffer) {
  return KBase::hNewAligned(iSize, iAlign, ipBuffer, true);
}
template <KBase::hIsBuffer BufferType>
void operator delete(void* ipMemory, std::align_val_t iAlign, BufferType* ipBuffer) noexcept {
  KBase::hDeleteAligned(ipMemory, iAlign, ipBuffer, false);
}
template <KBase::hIsBuffer BufferType>
void operator delete[](void* ipMemory, std::align_val_t iAlign, BufferType* ipBuffer) noexcept {
  KBase::hDeleteAligned(ipMemory, iAlign, ipBuffer, true);
}
