// The arena every first-class object lives in: allocations are bump-pointer
// cheap and are never given back one by one; Delete releases them all at once.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace KBase {

class Buffer {
 public:
  // Releases every allocation and the buffer itself. No destructor of what
  // lives in the buffer runs: owners clean up what lies outside it first.
  virtual void Delete() = 0;
  // Answers iSize bytes aligned to iAlign (a power of two); throws
  // std::bad_alloc when the memory cannot be had. A size of 0 answers a
  // distinct pointer.
  virtual void* Allocate(size_t iSize, size_t iAlign = alignof(std::max_align_t)) = 0;
  // Bytes of pages reserved so far (not bytes handed out).
  virtual size_t GetSize() const = 0;
  virtual size_t GetPageSize() const = 0;

  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

 protected:
  Buffer() = default;
  // Only Delete ends a buffer.
  ~Buffer() = default;
};

// Creates a buffer that reserves iInitialPageCount pages now and
// iGrowPageCount pages whenever it runs out; an allocation larger than one
// page gets a chunk of its own (whole pages). A page size of 0 means 4096 and
// a grow count of 0 means 1. A thread-safe buffer takes a lock per allocation;
// otherwise the caller serialises access. Throws std::bad_alloc.
Buffer* CreateBuffer(unsigned iInitialPageCount, unsigned iGrowPageCount, size_t iPageSize, bool iThreadSafe);

}  // namespace KBase

// Construction inside a buffer: `new (ipBuffer) T(...)`. The object is never
// deleted; its memory goes with the buffer. A null buffer allocates on the
// heap (the caller then deletes normally), matching the allocator's heap mode.
void* operator new(size_t iSize, KBase::Buffer* ipBuffer);
void* operator new[](size_t iSize, KBase::Buffer* ipBuffer);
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
