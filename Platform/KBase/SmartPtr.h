// Reference counting and owning pointers.
#pragma once

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "KBase/RefContainer.h"

namespace KBase {

// The base of objects shared through counted references. The count starts
// at 0: the first SmartPtrI (or AddRef) takes the first reference, and the
// object deletes itself when the last one is released.
class ReferenceCounted {
 public:
  virtual ~ReferenceCounted();
  // Answer the new count. Const, so that const objects can be shared too.
  virtual long AddRef() const noexcept;
  virtual long Release() const noexcept;
  long GetReferenceCount() const noexcept { return mReferenceCount.load(std::memory_order_acquire); }

 protected:
  ReferenceCounted() noexcept : mReferenceCount(0) {}
  // A copy is a new object: it has no references yet.
  ReferenceCounted(const ReferenceCounted&) noexcept : mReferenceCount(0) {}
  ReferenceCounted& operator=(const ReferenceCounted&) noexcept { return *this; }

 private:
  mutable std::atomic<long> mReferenceCount;
};

// A counted reference to any T with AddRef and Release (a ReferenceCounted
// object or a COM interface).
template <class T>
class SmartPtrI {
 public:
  SmartPtrI() noexcept = default;
  SmartPtrI(std::nullptr_t) noexcept {}
  // Takes a new reference.
  SmartPtrI(T* ipObject) noexcept : mpObject(ipObject) {
    if (mpObject != nullptr) mpObject->AddRef();
  }
  SmartPtrI(const SmartPtrI& irOther) noexcept : SmartPtrI(irOther.mpObject) {}
  SmartPtrI(SmartPtrI&& irOther) noexcept : mpObject(irOther.mpObject) { irOther.mpObject = nullptr; }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  SmartPtrI(const SmartPtrI<U>& irOther) noexcept : SmartPtrI(static_cast<T*>(irOther.Get())) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  SmartPtrI(SmartPtrI<U>&& irOther) noexcept : mpObject(irOther.Detach()) {}
  ~SmartPtrI() {
    if (mpObject != nullptr) mpObject->Release();
  }

  SmartPtrI& operator=(SmartPtrI irOther) noexcept {
    std::swap(mpObject, irOther.mpObject);
    return *this;
  }

  T* Get() const noexcept { return mpObject; }
  T* operator->() const noexcept { return mpObject; }
  T& operator*() const noexcept { return *mpObject; }
  explicit operator bool() const noexcept { return mpObject != nullptr; }

  // Refers to ipObject (taking a reference) and releases the previous one.
  void Reset(T* ipObject = nullptr) noexcept { SmartPtrI(ipObject).Swap(*this); }
  // Takes over a reference the caller already holds; releases the previous one.
  void Attach(T* ipObject) noexcept {
    T* lpOld = mpObject;
    mpObject = ipObject;
    if (lpOld != nullptr) lpOld->Release();
  }
  // Hands the reference to the caller and becomes empty.
  T* Detach() noexcept {
    T* lpObject = mpObject;
    mpObject = nullptr;
    return lpObject;
  }
  void Swap(SmartPtrI& irOther) noexcept { std::swap(mpObject, irOther.mpObject); }

  friend bool operator==(const SmartPtrI& irLeft, const SmartPtrI& irRight) noexcept {
    return irLeft.mpObject == irRight.mpObject;
  }
  friend bool operator==(const SmartPtrI& irLeft, const T* ipRight) noexcept { return irLeft.mpObject == ipRight; }
  friend bool operator==(const SmartPtrI& irLeft, std::nullptr_t) noexcept { return irLeft.mpObject == nullptr; }

 private:
  T* mpObject = nullptr;
};

// The single owner of an object made with new.
template <class T>
class StrongPtr {
 public:
  StrongPtr() noexcept = default;
  explicit StrongPtr(T* ipObject) noexcept : mpObject(ipObject) {}
  StrongPtr(StrongPtr&& irOther) noexcept : mpObject(irOther.Detach()) {}
  StrongPtr& operator=(StrongPtr&& irOther) noexcept {
    Reset(irOther.Detach());
    return *this;
  }
  StrongPtr(const StrongPtr&) = delete;
  StrongPtr& operator=(const StrongPtr&) = delete;
  ~StrongPtr() { delete mpObject; }

  T* Get() const noexcept { return mpObject; }
  T* operator->() const noexcept { return mpObject; }
  T& operator*() const noexcept { return *mpObject; }
  explicit operator bool() const noexcept { return mpObject != nullptr; }
  // Deletes the owned object and owns ipObject instead.
  void Reset(T* ipObject = nullptr) noexcept {
    T* lpOld = mpObject;
    mpObject = ipObject;
    if (lpOld != ipObject) delete lpOld;
  }
  // Gives up ownership to the caller.
  T* Detach() noexcept {
    T* lpObject = mpObject;
    mpObject = nullptr;
    return lpObject;
  }

 private:
  T* mpObject = nullptr;
};

// The single owner of an array made with new[].
template <class T>
class StrongArrayPtr {
 public:
  StrongArrayPtr() noexcept = default;
  explicit StrongArrayPtr(T* ipArray) noexcept : mpArray(ipArray) {}
  StrongArrayPtr(StrongArrayPtr&& irOther) noexcept : mpArray(irOther.Detach()) {}
  StrongArrayPtr& operator=(StrongArrayPtr&& irOther) noexcept {
    Reset(irOther.Detach());
    return *this;
  }
  StrongArrayPtr(const StrongArrayPtr&) = delete;
  StrongArrayPtr& operator=(const StrongArrayPtr&) = delete;
  ~StrongArrayPtr() { delete[] mpArray; }

  T* Get() const noexcept { return mpArray; }
  T& operator[](size_t iIndex) const noexcept { return mpArray[iIndex]; }
  explicit operator bool() const noexcept { return mpArray != nullptr; }
  void Reset(T* ipArray = nullptr) noexcept {
    T* lpOld = mpArray;
    mpArray = ipArray;
    if (lpOld != ipArray) delete[] lpOld;
  }
  T* Detach() noexcept {
    T* lpArray = mpArray;
    mpArray = nullptr;
    return lpArray;
  }

 private:
  T* mpArray = nullptr;
};

}  // namespace KBase
