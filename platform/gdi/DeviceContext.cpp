/*
 * Keeps a context's drawing state, its stack of saved states and its cached clip over one surface.
 * CreateSurfaceDC builds window contexts from recycled memory, while the default constructor
 * builds a memory context on the stock bitmap. Changing the bitmap or restoring a state swaps the
 * surface or clip and marks the cache stale, and Clip() rebuilds it when next asked. A bitmap's
 * selectedIn points back to the context holding it in its current or saved states; BindBitmap,
 * Restore and Release clear it when they let the bitmap go.
 */
#include "platform/gdi/DeviceContext.h"

#include <mutex>
#include <new>

namespace platform::gdi {

namespace {

// Window contexts are made and deleted for every repaint; the blocks of the
// last few deleted are kept for the next ones. Blocks of another size (none
// today) come from the heap.
class ContextBlocks {
 public:
  void *Take(size_t size) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      // size_ is 0 until the first block comes back, so early requests go to the heap, which is
      // called outside the lock.
      if (size == size_ && count_ > 0) return blocks_[--count_];
    }
    return ::operator new(size);
  }
  void Give(void *p, size_t size) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      // The first block returned fixes the size kept from then on. With 16 blocks waiting, a
      // seventeenth goes back to the heap.
      if (size_ == 0) size_ = size;
      if (size == size_ && count_ < kKept) {
        blocks_[count_++] = p;
        return;
      }
    }
    ::operator delete(p);
  }

 private:
  static constexpr size_t kKept = 16;
  std::mutex lock_;
  size_t size_ = 0;
  size_t count_ = 0;
  void *blocks_[kKept] = {};
};

ContextBlocks &Blocks() {
  static auto *blocks = new ContextBlocks;  // outlives every context
  return *blocks;
}

// allocate_shared rebinds this to its own type, which holds the reference counts and the context
// in one block; hence the converting constructor. There is no state, so any copy may free what
// another allocated.
template <class T>
struct ContextAllocator {
  using value_type = T;
  ContextAllocator() = default;
  template <class U>
  ContextAllocator(const ContextAllocator<U> &) {}
  T *allocate(size_t n) { return static_cast<T *>(Blocks().Take(n * sizeof(T))); }
  void deallocate(T *p, size_t n) { Blocks().Give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const ContextAllocator<U> &) const { return true; }
};

// Handle and pointer are set as a pair: callers get the handle back on selection, and drawing uses
// the pointer.
void SetDefaults(DcState &s) {
  s.penHandle = StockObject(BLACK_PEN);
  s.pen = LookupAs<PenObject>(s.penHandle);
  s.brushHandle = StockObject(WHITE_BRUSH);
  s.brush = LookupAs<BrushObject>(s.brushHandle);
  s.fontHandle = StockObject(SYSTEM_FONT);
  s.font = LookupAs<FontObject>(s.fontHandle);
}

}  // namespace

DeviceContext::DeviceContext() : GdiObject(OBJ_MEMDC), memory_(true) {
  SetDefaults(state_);
  state_.bitmapHandle = AsObject(StockBitmap());
  // The stock bitmap gets no selectedIn mark, since many contexts hold it at once.
  state_.bitmap = LookupAs<BitmapObject>(state_.bitmapHandle);
  surface_ = state_.bitmap ? state_.bitmap->surface : nullptr;
}

DeviceContext::DeviceContext(std::shared_ptr<Surface> surface, POINT origin, std::optional<Region> visible)
    : GdiObject(OBJ_DC), memory_(false), surface_(std::move(surface)), origin_(origin),
      visible_(std::move(visible)) {
  SetDefaults(state_);
}

DeviceContext::~DeviceContext() { Release(); }

void DeviceContext::Release() {
  auto unbind = [this](const std::shared_ptr<BitmapObject> &b) {
    // Only this context's own marks are cleared. A mark left behind would point to a destroyed
    // context and make SelectBitmap refuse the bitmap elsewhere.
    if (b && b->selectedIn == this) b->selectedIn = nullptr;
  };
  unbind(state_.bitmap);
  for (const DcState &s : saved_) unbind(s.bitmap);
}

const Region &DeviceContext::Clip() {
  if (clipValid_) return clipCache_;
  // Without a surface the bounds are 0 by 0, so the clip comes out empty.
  RECT bounds{0, 0, surface_ ? surface_->Width() : 0, surface_ ? surface_->Height() : 0};
  Region r(bounds);
  if (visible_) r = Region::Combine(r, *visible_, RGN_AND);
  if (state_.clip) {
    // Offset works in place, so a copy is shifted and the selected region stays in device
    // coordinates. With origin (10, 20), a box (0, 0, 5, 5) becomes (10, 20, 15, 25).
    Region c = *state_.clip;
    c.Offset(origin_.x, origin_.y);
    r = Region::Combine(r, c, RGN_AND);
  }
  clipCache_ = std::move(r);
  clipValid_ = true;
  return clipCache_;
}

Region DeviceContext::DeviceClipOrDefault() const {
  if (state_.clip) return *state_.clip;
  // Surface coordinates to device coordinates.
  Region r = visible_ ? *visible_
                      : Region(RECT{0, 0, surface_ ? surface_->Width() : 0, surface_ ? surface_->Height() : 0});
  r.Offset(-origin_.x, -origin_.y);
  return r;
}

void DeviceContext::SetClip(std::optional<Region> clip) {
  state_.clip = std::move(clip);
  clipValid_ = false;
}

HGDIOBJ DeviceContext::SelectPen(HGDIOBJ handle, std::shared_ptr<PenObject> pen) {
  HGDIOBJ previous = state_.penHandle;
  state_.pen = std::move(pen);
  state_.penHandle = handle;
  return previous;
}

HGDIOBJ DeviceContext::SelectBrush(HGDIOBJ handle, std::shared_ptr<BrushObject> brush) {
  HGDIOBJ previous = state_.brushHandle;
  state_.brush = std::move(brush);
  state_.brushHandle = handle;
  return previous;
}

HGDIOBJ DeviceContext::SelectFont(HGDIOBJ handle, std::shared_ptr<FontObject> font) {
  HGDIOBJ previous = state_.fontHandle;
  state_.font = std::move(font);
  state_.fontHandle = handle;
  return previous;
}

void DeviceContext::BindBitmap(const std::shared_ptr<BitmapObject> &bitmap) {
  // old refers to the member itself, so its mark must be dealt with before the assignment below
  // replaces it.
  const auto &old = state_.bitmap;
  if (old && old->selectedIn == this) {
    bool kept = false;  // a saved state still holds it
    for (const DcState &k : saved_) kept = kept || k.bitmap == old;
    if (!kept) old->selectedIn = nullptr;
  }
  state_.bitmap = bitmap;
  if (bitmap && !bitmap->Stock()) bitmap->selectedIn = this;
  surface_ = bitmap ? bitmap->surface : nullptr;
  clipValid_ = false;
}

HGDIOBJ DeviceContext::SelectBitmap(HGDIOBJ handle, std::shared_ptr<BitmapObject> bitmap) {
  if (!memory_ || !bitmap) return nullptr;
  // A bitmap belongs to one context at a time; selecting it again into the same one is allowed.
  if (bitmap->selectedIn && bitmap->selectedIn != this) return nullptr;
  HGDIOBJ previous = state_.bitmapHandle;
  BindBitmap(bitmap);
  state_.bitmapHandle = handle;
  // A new bitmap brings a new surface: the selected clip region goes, as
  // Windows resets it.
  state_.clip.reset();
  return previous;
}

int DeviceContext::Save() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

bool DeviceContext::Restore(int level) {
  int depth = static_cast<int>(saved_.size());
  // Negative levels count back from the newest. With three saved states, -1 becomes 3 and -3
  // becomes 1, while -4 becomes 0 and is refused.
  if (level < 0) level = depth + 1 + level;
  if (level < 1 || level > depth) return false;
  // Moving the state out leaves a null bitmap in its slot, which the loop over forgotten bitmaps
  // skips.
  DcState s = std::move(saved_[level - 1]);
  if (!memory_) {
    s.bitmap = nullptr;
    s.bitmapHandle = nullptr;
  } else if (s.bitmap && s.bitmap->selectedIn && s.bitmap->selectedIn != this) {
    // Selected elsewhere in the meantime: it cannot come back here.
    s.bitmap = state_.bitmap;
    s.bitmapHandle = state_.bitmapHandle;
  }
  // Gathers the bitmaps about to be dropped, before the resize and the assignment release them.
  // Restoring level 2 of 3 discards entries 2 and 3 and keeps entry 1.
  std::vector<std::shared_ptr<BitmapObject>> forgotten{state_.bitmap};
  for (int i = level - 1; i < depth; ++i) forgotten.push_back(saved_[i].bitmap);
  saved_.resize(level - 1);
  state_ = std::move(s);
  for (const auto &b : forgotten) {
    // A bitmap that is current again, or still held by a remaining saved state, keeps its mark.
    if (!b || b == state_.bitmap || b->selectedIn != this) continue;
    bool kept = false;
    for (const DcState &k : saved_) kept = kept || k.bitmap == b;
    if (!kept) b->selectedIn = nullptr;
  }
  if (memory_) {
    if (state_.bitmap && !state_.bitmap->Stock()) state_.bitmap->selectedIn = this;
    surface_ = state_.bitmap ? state_.bitmap->surface : nullptr;
  }
  clipValid_ = false;
  return true;
}

void DeviceContext::MakePixels() const {
  // The function is taken out and cleared before it runs, so it runs once, and a Target() call
  // made during the filling does not start it again.
  std::function<void(Surface &)> make = std::move(makePixels_);
  makePixels_ = nullptr;
  if (surface_) make(*surface_);
}

HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, std::optional<Region> visible,
                    std::function<void(Surface &)> makePixels) {
  auto dc = std::allocate_shared<DeviceContext>(ContextAllocator<DeviceContext>(), std::move(surface), origin,
                                                std::move(visible));
  if (makePixels) dc->MakePixelsOnFirstUse(std::move(makePixels));
  return AsHandle<HDC>(RegisterObject(dc));
}

}  // namespace platform::gdi
