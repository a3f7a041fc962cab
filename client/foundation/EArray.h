// A growable array of plain records on the fenced heap: a count, a capacity
// and a growth step. Elements are copied byte for byte; no element
// constructor or destructor runs. After the first growth the step becomes the
// capacity, so later growths double it.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/FencedHeap.h"

template <class T>
class EArray {
  static_assert(std::is_trivially_copyable_v<T>, "EArray holds plain records");
  static_assert(alignof(T) <= 16, "the fenced heap aligns to 16 bytes");

 public:
  // A step of zero or less gives an initial capacity of 128 and grows by
  // 128 the first time. When the first buffer cannot be had, the capacity is 0.
  explicit EArray(int32_t step) : step_(step) {
    int32_t initial = step > 0 ? step : kDefaultStep;
    items_ = Allocate(initial);
    if (items_) capacity_ = initial;
  }
  virtual ~EArray() {
    if (items_) MemFree(items_);
  }
  EArray(const EArray &) = delete;
  EArray &operator=(const EArray &) = delete;

  int32_t GetCount() const { return count_; }
  T *GetItems() { return items_; }
  const T *GetItems() const { return items_; }
  // The index must be below the count.
  T &GetAt(int32_t index) { return items_[index]; }
  const T &GetAt(int32_t index) const { return items_[index]; }
  void GetAt(int32_t index, T &out) const { std::memcpy(static_cast<void *>(&out), &items_[index], sizeof(T)); }

  // The new element's index, or -1 (and the array unchanged) when the heap
  // refuses the larger buffer.
  int32_t Add(const T &item) {
    if (count_ == capacity_) {
      int64_t grown = static_cast<int64_t>(capacity_) + GrowthStep();
      if (grown > INT32_MAX) return -1;
      T *buffer = Allocate(static_cast<int32_t>(grown));
      if (!buffer) return -1;
      if (count_ > 0) std::memcpy(static_cast<void *>(buffer), items_, sizeof(T) * count_);
      // The item may live in the old buffer: copy it before that goes.
      std::memcpy(static_cast<void *>(&buffer[count_]), &item, sizeof(T));
      if (items_) MemFree(items_);
      items_ = buffer;
      capacity_ = static_cast<int32_t>(grown);
      step_ = capacity_;
    } else {
      std::memcpy(static_cast<void *>(&items_[count_]), &item, sizeof(T));
    }
    return count_++;
  }

  // Ignored unless the index is below the count.
  void SetAt(int32_t index, const T &item) {
    if (index >= 0 && index < count_) std::memcpy(static_cast<void *>(&items_[index]), &item, sizeof(T));
  }

  // Grows to n + step elements when n passes the capacity; the step is kept.
  // When the heap refuses, the count becomes the capacity instead.
  void SetCount(int32_t n) {
    if (n < 0) n = 0;
    if (capacity_ < n) {
      int64_t wanted = static_cast<int64_t>(n) + GrowthStep();
      T *buffer = wanted <= INT32_MAX ? Allocate(static_cast<int32_t>(wanted)) : nullptr;
      if (buffer) {
        if (count_ > 0) std::memcpy(static_cast<void *>(buffer), items_, sizeof(T) * count_);
        if (items_) MemFree(items_);
        items_ = buffer;
        capacity_ = static_cast<int32_t>(wanted);
      } else {
        n = capacity_;
      }
    }
    count_ = n;
  }

  // Removes n elements from index on; a range past the end stops at the end.
  void Remove(int32_t index, int32_t n) {
    if (n <= 0 || index < 0 || index >= count_) return;
    if (static_cast<int64_t>(index) + n < count_) {
      std::memmove(static_cast<void *>(&items_[index]), &items_[index + n], sizeof(T) * (count_ - index - n));
      count_ -= n;
    } else {
      count_ = index;
    }
  }

  void Clear() { count_ = 0; }

  void DropLast(int32_t n) {
    if (n <= 0) return;
    count_ = n >= count_ ? 0 : count_ - n;
  }

 private:
  static constexpr int32_t kDefaultStep = 128;

  int32_t GrowthStep() const { return step_ > 0 ? step_ : kDefaultStep; }

  static T *Allocate(int32_t n) {
    if (static_cast<uint64_t>(n) > SIZE_MAX / sizeof(T)) return nullptr;
    return static_cast<T *>(MemAlloc(sizeof(T) * static_cast<size_t>(n)));
  }

  T *items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  int32_t step_;
};
