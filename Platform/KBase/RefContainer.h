// An ordered, owning list of values. Each value is allocated on its own, so
// a pointer or reference to an element stays valid while other elements are
// added or removed (records elsewhere may point into the list).
#pragma once

#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace KBase {

template <class T>
class RefContainer {
  using Slots = std::vector<std::unique_ptr<T>>;

  template <class Value, class SlotIterator>
  class hIterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_const_t<Value>;
    using difference_type = ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;

    hIterator() = default;
    explicit hIterator(SlotIterator iSlot) : mSlot(iSlot) {}
    // iterator -> const_iterator
    template <class OtherValue, class OtherSlot>
    hIterator(const hIterator<OtherValue, OtherSlot>& irOther) : mSlot(irOther.hSlot()) {}

    reference operator*() const { return **mSlot; }
    pointer operator->() const { return mSlot->get(); }
    reference operator[](difference_type iOffset) const { return *mSlot[iOffset]; }
    hIterator& operator++() { ++mSlot; return *this; }
    hIterator operator++(int) { return hIterator(mSlot++); }
    hIterator& operator--() { --mSlot; return *this; }
    hIterator operator--(int) { return hIterator(mSlot--); }
    hIterator& operator+=(difference_type iOffset) { mSlot += iOffset; return *this; }
    hIterator& operator-=(difference_type iOffset) { mSlot -= iOffset; return *this; }
    friend hIterator operator+(hIterator iIt, difference_type iOffset) { return iIt += iOffset; }
    friend hIterator operator+(difference_type iOffset, hIterator iIt) { return iIt += iOffset; }
    friend hIterator operator-(hIterator iIt, difference_type iOffset) { return iIt -= iOffset; }
    friend difference_type operator-(const hIterator& irLeft, const hIterator& irRight) { return irLeft.mSlot - irRight.mSlot; }
    friend bool operator==(const hIterator& irLeft, const hIterator& irRight) { return irLeft.mSlot == irRight.mSlot; }
    friend auto operator<=>(const hIterator& irLeft, const hIterator& irRight) { return irLeft.mSlot <=> irRight.mSlot; }

    SlotIterator hSlot() const { return mSlot; }

   private:
    SlotIterator mSlot{};
  };

 public:
  using value_type = T;
  using size_type = size_t;
  using iterator = hIterator<T, typename Slots::iterator>;
  using const_iterator = hIterator<const T, typename Slots::const_iterator>;

  RefContainer() = default;
  RefContainer(RefContainer&&) noexcept = default;
  RefContainer& operator=(RefContainer&&) noexcept = default;
  // Copies every value.
  RefContainer(const RefContainer& irOther) {
    mSlots.reserve(irOther.size());
    for (const T& lrValue : irOther) push_back(lrValue);
  }
  RefContainer& operator=(const RefContainer& irOther) {
    if (this != &irOther) {
      RefContainer lCopy(irOther);
      mSlots.swap(lCopy.mSlots);
    }
    return *this;
  }

  void push_back(const T& irValue) { emplace_back(irValue); }
  void push_back(T&& irValue) { emplace_back(std::move(irValue)); }
  template <class... Args>
  T& emplace_back(Args&&... iArgs) {
    // Make room first, so that a failure cannot leave the new value unowned.
    mSlots.reserve(mSlots.size() + 1);
    mSlots.push_back(std::make_unique<T>(std::forward<Args>(iArgs)...));
    return *mSlots.back();
  }
  void pop_back() { mSlots.pop_back(); }
  // Destroys the value at irPosition; answers the position after it.
  iterator erase(const_iterator iPosition) { return iterator(mSlots.erase(iPosition.hSlot())); }
  // Destroys every value.
  void clear() noexcept { mSlots.clear(); }
  void reserve(size_t iCount) { mSlots.reserve(iCount); }

  size_t size() const noexcept { return mSlots.size(); }
  bool empty() const noexcept { return mSlots.empty(); }
  T& operator[](size_t iIndex) { return *mSlots[iIndex]; }
  const T& operator[](size_t iIndex) const { return *mSlots[iIndex]; }
  T& back() { return *mSlots.back(); }
  const T& back() const { return *mSlots.back(); }

  iterator begin() noexcept { return iterator(mSlots.begin()); }
  iterator end() noexcept { return iterator(mSlots.end()); }
  const_iterator begin() const noexcept { return const_iterator(mSlots.begin()); }
  const_iterator end() const noexcept { return const_iterator(mSlots.end()); }

 private:
  Slots mSlots;
};

}  // namespace KBase
