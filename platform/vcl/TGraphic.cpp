/*
 * Implements pictures and image lists on top of GDI bitmaps. A bitmap owns its handle and, once
 * Canvas has been asked for, a memory context that keeps it selected; releasing the handle,
 * replacing it or saving it first takes it out of that context. The icon and picture classes build
 * on the bitmap, and the image list keeps its images side by side in one strip, telling registered
 * links after each change. Assign copies pixels rather than sharing handles.
 */
#include "platform/vcl/TGraphic.h"

#include <algorithm>

#include "platform/gdi/ImageFile.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace

// --- TBitmap -------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  Unselect();
  if (bitmap_) DeleteObject(bitmap_);
}

// GDI lets a bitmap be selected into just one context at a time and does not delete it while
// selected, so the other methods call this before they delete, select elsewhere or give away the
// handle. The old bitmap goes back in before the context is deleted.
void TBitmap::Unselect() {
  if (!dc_) return;
  canvas_.SetHandle(nullptr);
  SelectObject(dc_, oldBitmap_);
  DeleteDC(dc_);
  dc_ = nullptr;
  oldBitmap_ = nullptr;
}

// Takes ownership of the handle and deletes the previous one, unless it is the same; the size is
// read from the bitmap, 0 by 0 for null.
void TBitmap::SetHandle(HBITMAP bitmap) {
  Unselect();
  if (bitmap_ && bitmap_ != bitmap) DeleteObject(bitmap_);
  bitmap_ = bitmap;
  const SIZE s = BitmapSize(bitmap);
  width_ = s.cx;
  height_ = s.cy;
  if (OnChange) OnChange(this);
}

// The caller owns the result and must delete it. OnChange does not fire.
HBITMAP TBitmap::ReleaseHandle() {
  Unselect();
  HBITMAP b = bitmap_;
  bitmap_ = nullptr;
  width_ = height_ = 0;
  return b;
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_ && bitmap_) return;
  HBITMAP fresh = nullptr;
  if (width > 0 && height > 0) {
    HDC screen = CreateCompatibleDC(nullptr);
    fresh = CreateCompatibleBitmap(screen, width, height);
    if (fresh) {
      // New area is white, the old picture stays in the top-left corner.
      HGDIOBJ old = SelectObject(screen, fresh);
      RECT all{0, 0, width, height};
      FillRect(screen, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      if (bitmap_) {
        HDC src = CreateCompatibleDC(nullptr);
        Unselect();
        HGDIOBJ oldSrc = SelectObject(src, bitmap_);
        // Copies the overlap: going from 10 by 10 to 20 by 5 keeps 10 by 5 pixels.
        BitBlt(screen, 0, 0, std::min(width, width_), std::min(height, height_), src, 0, 0, SRCCOPY);
        SelectObject(src, oldSrc);
        DeleteDC(src);
      }
      SelectObject(screen, old);
    }
    DeleteDC(screen);
  }
  SetHandle(fresh);
  // SetHandle has just zeroed both sizes: a width of 32 given with height 0 is put back, so a
  // later height of 16 makes a 32 by 16 bitmap.
  if (!fresh && (width == 0 || height == 0)) {
    // Width and Height are set one at a time: keep the one given so far.
    width_ = width;
    height_ = height;
  }
}

TCanvas *TBitmap::Canvas() {
  if (!dc_) {
    if (!bitmap_) SetSize(std::max(width_, 1), std::max(height_, 1));
    dc_ = CreateCompatibleDC(nullptr);
    oldBitmap_ = SelectObject(dc_, bitmap_);
    canvas_.SetHandle(dc_);
  }
  return &canvas_;
}

void TBitmap::Assign(TPersistent *source) {
  auto *b = dynamic_cast<TBitmap *>(source);
  if (!b || b == this) return;
  Transparent = b->Transparent;
  TransparentColor = b->TransparentColor;
  if (b->Empty()) {
    SetHandle(nullptr);
    return;
  }
  // The old picture goes first, so SetSize does not copy it only to have it overwritten.
  Unselect();
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  width_ = height_ = 0;
  SetSize(b->Width(), b->Height());
  Canvas();
  b->Canvas();
  BitBlt(dc_, 0, 0, width_, height_, b->dc_, 0, 0, SRCCOPY);
}

COLORREF TBitmap::TransparentRGB() {
  if (TransparentColor != clDefault) return ColorToRGB(TransparentColor);
  // By default the bottom-left pixel gives the see-through colour, (0, 15) at height 16.
  return Canvas()->Pixel(0, height_ - 1);
}

void TBitmap::Draw(TCanvas *canvas, int x, int y) {
  if (Empty() || !canvas || !canvas->Handle()) return;
  Canvas();
  if (Transparent)
    TransparentBlt(canvas->Handle(), x, y, width_, height_, dc_, 0, 0, width_, height_, TransparentRGB());
  else
    BitBlt(canvas->Handle(), x, y, width_, height_, dc_, 0, 0, SRCCOPY);
}

bool TBitmap::LoadFromFile(const std::string &path) {
  HBITMAP b = platform::LoadBmpFile(path);
  if (!b) b = platform::LoadPngFile(path);
  if (!b) return false;
  SetHandle(b);
  return true;
}

bool TBitmap::SaveToFile(const std::string &path) {
  if (!bitmap_) return false;
  Unselect();  // the file writer reads the bitmap outside any context
  return platform::SaveBmpFile(bitmap_, path);
}

// --- TIcon ---------------------------------------------------------------

void TIcon::Assign(TPersistent *source) {
  if (auto *i = dynamic_cast<TIcon *>(source)) image_.Assign(&i->image_);
}

void TIcon::Draw(TCanvas *canvas, int x, int y) {
  image_.Transparent = true;
  image_.TransparentColor = clWhite;
  image_.Draw(canvas, x, y);
}

bool TIcon::LoadFromFile(const std::string &path) { return image_.LoadFromFile(path); }

// --- TPicture ------------------------------------------------------------

TPicture::~TPicture() { delete graphic_; }

void TPicture::Replace(TGraphic *graphic) {
  delete graphic_;
  graphic_ = graphic;
  if (OnChange) OnChange(this);
}

void TPicture::Assign(TPersistent *source) {
  if (auto *p = dynamic_cast<TPicture *>(source)) {
    if (p == this) return;
    if (!p->graphic_) return Replace(nullptr);
    source = p->graphic_;
  }
  // The copy is finished before Replace deletes the old graphic, so assigning the picture's own
  // graphic to it works. A source of another type, or null, changes nothing.
  if (auto *b = dynamic_cast<TBitmap *>(source)) {
    auto *copy = new TBitmap;
    copy->Assign(b);
    Replace(copy);
  } else if (auto *i = dynamic_cast<TIcon *>(source)) {
    auto *copy = new TIcon;
    copy->Assign(i);
    Replace(copy);
  }
}

TBitmap *TPicture::Bitmap() {
  auto *b = dynamic_cast<TBitmap *>(graphic_);
  // A held icon counts as no bitmap and is deleted in favour of an empty one, so even reading
  // through here can discard a picture.
  if (!b) {
    b = new TBitmap;
    Replace(b);
  }
  return b;
}

bool TPicture::LoadFromFile(const std::string &path) {
  auto *b = new TBitmap;
  // Loaded on the side, so a failed load leaves the present picture.
  if (!b->LoadFromFile(path)) {
    delete b;
    return false;
  }
  Replace(b);
  return true;
}

// --- TCustomImageList ----------------------------------------------------

TChangeLink::~TChangeLink() {
  if (Sender) Sender->UnRegisterChanges(this);
}

TCustomImageList::TCustomImageList(TComponent *AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() {
  for (TChangeLink *l : links_) l->Sender = nullptr;
}

void TCustomImageList::RegisterChanges(TChangeLink *link) {
  if (!link || std::find(links_.begin(), links_.end(), link) != links_.end()) return;
  if (link->Sender) link->Sender->UnRegisterChanges(link);
  link->Sender = this;
  links_.push_back(link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink *link) {
  auto it = std::find(links_.begin(), links_.end(), link);
  if (it == links_.end()) return;
  links_.erase(it);
  link->Sender = nullptr;
}

void TCustomImageList::Change() {
  // A handler may unregister its link; walk a copy.
  std::vector<TChangeLink *> links = links_;
  // The lookup comes before the link is touched: a link deleted by an earlier handler has
  // unregistered itself, and its pointer in the copy no longer points to anything.
  for (TChangeLink *l : links)
    if (std::find(links_.begin(), links_.end(), l) != links_.end() && l->OnChange) l->OnChange(this);
}

int TCustomImageList::Add(TBitmap *image, TBitmap *mask) {
  if (!image || image->Empty() || Width <= 0 || Height <= 0) return -1;
  // An image 70 wide with Width 16 gives 4 pieces, and its last 6 columns are dropped; one
  // narrower than Width still counts as 1. With 3 images held, the strip grows to 112 pixels and 3
  // is returned.
  const int pieces = std::max(1, image->Width() / Width);
  const int first = count_;
  strip_.SetSize((count_ + pieces) * Width, Height);
  TCanvas *dest = strip_.Canvas();
  RECT fill{count_ * Width, 0, (count_ + pieces) * Width, Height};
  dest->Brush()->SetColor(clWhite);
  dest->FillRect(fill);
  BitBlt(dest->Handle(), count_ * Width, 0, std::min(image->Width(), pieces * Width), std::min(image->Height(), Height),
         image->Canvas()->Handle(), 0, 0, SRCCOPY);
  count_ += pieces;
  Change();
  return first;
}

void TCustomImageList::Delete(int index) {
  if (index < 0 || index >= count_) return;
  TCanvas *c = strip_.Canvas();
  // Moves the images behind the gap one cell left. With 5 images of width 16, deleting index 1
  // shifts 48 pixels from x 32 to x 16; SetSize then cuts off the last cell.
  BitBlt(c->Handle(), index * Width, 0, (count_ - index - 1) * Width, Height, c->Handle(), (index + 1) * Width, 0,
         SRCCOPY);
  --count_;
  if (count_ == 0)
    strip_.SetHandle(nullptr);
  else
    strip_.SetSize(count_ * Width, Height);
  Change();
}

void TCustomImageList::Clear() {
  if (count_ == 0) return;
  count_ = 0;
  strip_.SetHandle(nullptr);
  Change();
}

bool TCustomImageList::GetBitmap(int index, TBitmap *image) {
  if (!image || index < 0 || index >= count_) return false;
  image->SetSize(Width, Height);
  BitBlt(image->Canvas()->Handle(), 0, 0, Width, Height, strip_.Canvas()->Handle(), index * Width, 0, SRCCOPY);
  return true;
}

void TCustomImageList::Draw(TCanvas *canvas, int x, int y, int index, bool enabled) {
  if (!canvas || !canvas->Handle() || index < 0 || index >= count_) return;
  TBitmap piece;
  GetBitmap(index, &piece);
  if (!enabled) {
    // Grey tones, lighter than the original, white staying transparent.
    TCanvas *c = piece.Canvas();
    for (int py = 0; py < Height; ++py)
      for (int px = 0; px < Width; ++px) {
        const COLORREF p = c->Pixel(px, py);
        if (p == kWhite) continue;
        const int grey = (GetRValue(p) * 30 + GetGValue(p) * 59 + GetBValue(p) * 11) / 100;
        // RGB(200, 100, 50) has grey 124 and becomes 190. The cap matters for near-white: RGB(255,
        // 255, 254) gives grey 254 and would reach 255, which is the colour drawn as transparent
        // below.
        const int light = std::min(254, 128 + grey / 2);
        c->SetPixel(px, py, static_cast<TColor>(RGB(light, light, light)));
      }
  }
  TransparentBlt(canvas->Handle(), x, y, Width, Height, piece.Canvas()->Handle(), 0, 0, Width, Height, kWhite);
}
