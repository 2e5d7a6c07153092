// The standard-library allocator over a Buffer. Containers that live in a
// buffer-resident object draw from that object's buffer; with no buffer
// (heap mode) they use the heap and free normally.
#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>

#include "KBase/Buffer.h"

namespace KBase {

template <class T>
class Allocator {
 public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = ptrdiff_t;
  // A container keeps the buffer it was made with: assigning or moving in the
  // contents of a container of another buffer copies them into its own.
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::false_type;
  // Containers of different buffers must not be swapped.
  using propagate_on_container_swap = std::false_type;
  using is_always_equal = std::false_type;
  template <class U>
  struct rebind {
    using other = Allocator<U>;
  };

  Allocator() noexcept = default;
  // Implicit, so that `KBase::String lText(L"x", ipBuffer)` reads naturally.
  Allocator(Buffer* ipBuffer) noexcept : mpBuffer(ipBuffer) {}
  template <class U>
  Allocator(const Allocator<U>& irOther) noexcept : mpBuffer(irOther.GetBuffer()) {}

  T* allocate(size_t iCount) {
    if (iCount > max_size()) throw std::bad_array_new_length();
    const size_t lBytes = iCount * sizeof(T);
    if (mpBuffer != nullptr) return static_cast<T*>(mpBuffer->Allocate(lBytes, alignof(T)));
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      return static_cast<T*>(::operator new(lBytes, std::align_val_t(alignof(T))));
    else
      return static_cast<T*>(::operator new(lBytes));
  }

  // Buffer memory is reclaimed only with the whole buffer.
  void deallocate(T* ipMemory, size_t iCount) noexcept {
    if (mpBuffer != nullptr) return;
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      ::operator delete(ipMemory, iCount * sizeof(T), std::align_val_t(alignof(T)));
    else
      ::operator delete(ipMemory, iCount * sizeof(T));
  }

  size_t max_size() const noexcept { return std::numeric_limits<size_t>::max() / sizeof(T); }

  // A copy of a container is a heap-mode copy: a plain copy made by a reader
  // must neither grow the source's buffer nor dangle once that buffer goes.
  // To copy into a buffer, pass the allocator explicitly.
  Allocator select_on_container_copy_construction() const noexcept { return Allocator(); }

  Buffer* GetBuffer() const noexcept { return mpBuffer; }

 private:
  Buffer* mpBuffer = nullptr;
};

template <class T, class U>
bool operator==(const Allocator<T>& irLeft, const Allocator<U>& irRight) noexcept {
  return irLeft.GetBuffer() == irRight.GetBuffer();
}

template <class T, class U>
bool operator!=(const Allocator<T>& irLeft, const Allocator<U>& irRight) noexcept {
  return !(irLeft == irRight);
}

}  // namespace KBase
