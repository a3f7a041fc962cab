// The rectangles of a region. Window and clip regions are mostly a handful
// of rectangles, made and dropped for every device context and clipped
// text; those few stay inside the object, only longer lists go to the heap.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

#include "platform/win/WinTypes.h"

namespace platform::gdi {

class RectList {
 public:
  static constexpr size_t kInline = 8;

  RectList() = default;
  RectList(const RectList &other) { Assign(other); }
  RectList(RectList &&other) noexcept { Take(other); }
  RectList &operator=(const RectList &other) {
    if (this != &other) Assign(other);
    return *this;
  }
  RectList &operator=(RectList &&other) noexcept {
    if (this != &other) {
      if (other.heap_) Take(other);
      else Assign(other);  // inline rectangles copy; this keeps its own storage
    }
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  RECT *data() { return heap_ ? heap_.get() : inline_; }
  const RECT *data() const { return heap_ ? heap_.get() : inline_; }
  RECT *begin() { return data(); }
  RECT *end() { return data() + size_; }
  const RECT *begin() const { return data(); }
  const RECT *end() const { return data() + size_; }
  RECT &operator[](size_t i) { return data()[i]; }
  const RECT &operator[](size_t i) const { return data()[i]; }
  const RECT &front() const { return data()[0]; }

  void clear() { size_ = 0; }
  void push_back(const RECT &r) {
    if (size_ == capacity_) Grow(capacity_ * 2);
    data()[size_++] = r;
  }

 private:
  void Grow(size_t capacity) {
    auto bigger = std::make_unique<RECT[]>(capacity);
    std::memcpy(bigger.get(), data(), size_ * sizeof(RECT));
    heap_ = std::move(bigger);
    capacity_ = capacity;
  }
  void Assign(const RectList &other) {
    if (other.size_ > capacity_) {
      heap_ = std::make_unique<RECT[]>(other.size_);
      capacity_ = other.size_;
    }
    std::memcpy(data(), other.data(), other.size_ * sizeof(RECT));
    size_ = other.size_;
  }
  void Take(RectList &other) {
    if (!other.heap_) {
      Assign(other);
      other.size_ = 0;
      return;
    }
    heap_ = std::move(other.heap_);
    capacity_ = other.capacity_;
    size_ = other.size_;
    other.capacity_ = kInline;
    other.size_ = 0;
  }

  RECT inline_[kInline]{};
  std::unique_ptr<RECT[]> heap_;
  size_t size_ = 0;
  size_t capacity_ = kInline;
};

}  // namespace platform::gdi
