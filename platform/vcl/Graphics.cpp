/*
 * Wraps GDI fonts, pens, brushes and device contexts. The font, pen and brush hold plain
 * properties and create their GDI object only when Handle is asked for; a setter that alters such
 * an object deletes the cached one and then reports the change. The canvas borrows a device
 * context through SetHandle, selects its tools before drawing and puts the context's original
 * objects back when it lets go. Without a context, drawing calls do nothing.
 */
#include "platform/vcl/Graphics.h"

#include "platform/vcl/TGraphic.h"

// A negative value names a system colour by its low byte: 0x8000000F asks GetSysColor for index
// 15. Other values are plain colours with the top byte cut off.
COLORREF ColorToRGB(TColor color) {
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color) & 0xFFFFFF;
}

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// --- TFont ---------------------------------------------------------------

TFont::TFont() = default;
TFont::~TFont() { Drop(); }

// Forgets the cached font; the next Handle call builds a new one from the current properties.
void TFont::Drop() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

void TFont::Assign(TPersistent *source) {
  auto *f = dynamic_cast<TFont *>(source);
  // Ignores null, a source of another type and an equal font, so assigning a font to itself raises
  // no change event.
  if (!f || *f == *this) return;
  name_ = f->name_;
  height_ = f->height_;
  color_ = f->color_;
  style_ = f->style_;
  charset_ = f->charset_;
  Drop();
  Changed();
}

bool TFont::operator==(const TFont &o) const {
  return name_ == o.name_ && height_ == o.height_ && color_ == o.color_ && style_ == o.style_ &&
         charset_ == o.charset_;
}

void TFont::SetName(const std::string &name) {
  if (name == name_) return;
  name_ = name;
  Drop();
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Drop();
  Changed();
}

// Converts between pixels at 96 per inch and points at 72 per inch, with the height stored as a
// negative number. Size 8 gives (768 + 36) / 72 = 11, stored as -11, and reading it back gives
// (792 + 48) / 96 = 8.
int TFont::Size() const { return (-height_ * 72 + 48) / 96; }
void TFont::SetSize(int points) { SetHeight(-((points * 96 + 36) / 72)); }

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;  // the colour is not part of the GDI font
  Changed();
}

void TFont::SetStyle(uint8_t style) {
  if (style == style_) return;
  style_ = style;
  Drop();
  Changed();
}

void TFont::SetCharset(BYTE charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Drop();
  Changed();
}

// The font object keeps ownership of the handle. It stays usable only until the next change that
// drops it, so callers should ask again rather than store it.
HFONT TFont::Handle() {
  if (!handle_) {
    LOGFONTA lf{};
    lf.lfHeight = height_;
    lf.lfWeight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style_ & fsItalic) ? 1 : 0;
    lf.lfUnderline = (style_ & fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = (style_ & fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = charset_;
    // Longer names are cut to fit; the zeroed structure supplies the terminator that copy does not
    // write.
    name_.copy(lf.lfFaceName, sizeof lf.lfFaceName - 1);
    handle_ = CreateFontIndirectA(&lf);
  }
  return handle_;
}

// --- TPen ----------------------------------------------------------------

TPen::~TPen() { Drop(); }

void TPen::Drop() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

void TPen::Assign(TPersistent *source) {
  auto *p = dynamic_cast<TPen *>(source);
  // Unlike the font, an accepted pen is not compared first, so even equal values rebuild the
  // handle and raise the change event.
  if (!p) return;
  color_ = p->color_;
  width_ = p->width_;
  style_ = p->style_;
  mode_ = p->mode_;
  Drop();
  Changed();
}

void TPen::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Drop();
  Changed();
}

void TPen::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  Drop();
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style == style_) return;
  style_ = style;
  Drop();
  Changed();
}

void TPen::SetMode(int mode) {
  if (mode == mode_) return;
  // The mode belongs to the device context, not the GDI pen, so the handle stays; Prepare applies
  // it with SetROP2.
  mode_ = mode;
  Changed();
}

HPEN TPen::Handle() {
  // A system colour is resolved here, when the pen is created, and stays fixed for the life of
  // this handle.
  if (!handle_) handle_ = CreatePen(static_cast<int>(style_), width_, ColorToRGB(color_));
  return handle_;
}

// --- TBrush --------------------------------------------------------------

TBrush::~TBrush() { Drop(); }

void TBrush::Drop() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

void TBrush::Assign(TPersistent *source) {
  auto *b = dynamic_cast<TBrush *>(source);
  if (!b) return;
  color_ = b->color_;
  style_ = b->style_;
  Drop();
  Changed();
}

void TBrush::SetColor(TColor color) {
  // The same colour is only a no-op on a solid brush; on a clear one it must still go through to
  // make the brush solid.
  if (color == color_ && style_ == bsSolid) return;
  color_ = color;
  style_ = bsSolid;  // giving a colour makes a clear brush solid again
  Drop();
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == style_) return;
  style_ = style;
  Drop();
  Changed();
}

HBRUSH TBrush::Handle() {
  if (!handle_) {
    // The stock brush is returned without being stored in handle_, so Drop never tries to delete
    // an object the system owns.
    if (style_ == bsClear) return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    handle_ = CreateSolidBrush(ColorToRGB(color_));
  }
  return handle_;
}

// --- TCanvas -------------------------------------------------------------

TCanvas::TCanvas() { font_.SetColor(clBlack); }

// Runs before the member pen, brush and font are destroyed, so their objects are out of the
// context when they get deleted. The context must therefore still exist at this point.
TCanvas::~TCanvas() { SetHandle(nullptr); }

// Switches to another context, or to none with null. The canvas neither creates nor frees
// contexts; that stays with the caller, who should detach the canvas before releasing one.
void TCanvas::SetHandle(HDC dc) {
  if (dc_ == dc) return;
  if (dc_) {
    if (oldPen_) SelectObject(dc_, oldPen_);
    if (oldBrush_) SelectObject(dc_, oldBrush_);
    if (oldFont_) SelectObject(dc_, oldFont_);
  }
  // Cleared so that Prepare records the originals of the next context instead of keeping those of
  // the last.
  oldPen_ = oldBrush_ = oldFont_ = nullptr;
  dc_ = dc;
}

// The objects are selected on every call: a property may have changed and
// dropped its handle since the last one.
void TCanvas::Prepare(bool pen, bool brush, bool font) {
  if (!dc_) return;
  if (pen) {
    HGDIOBJ old = SelectObject(dc_, pen_.Handle());
    // Only the first selection returns the context's own object; later ones return a tool of this
    // canvas, which must not replace the saved original.
    if (!oldPen_) oldPen_ = old;
    SetROP2(dc_, pen_.Mode());
  }
  if (brush) {
    HGDIOBJ old = SelectObject(dc_, brush_.Handle());
    if (!oldBrush_) oldBrush_ = old;
    SetBkColor(dc_, ColorToRGB(brush_.Color()));
    // A clear brush lets what is underneath show through behind text and in the gaps of broken
    // lines.
    SetBkMode(dc_, brush_.Style() == bsClear ? TRANSPARENT : OPAQUE);
  }
  if (font) {
    HGDIOBJ old = SelectObject(dc_, font_.Handle());
    if (!oldFont_) oldFont_ = old;
    SetTextColor(dc_, ColorToRGB(font_.Color()));
  }
}

void TCanvas::MoveTo(int x, int y) {
  if (dc_) MoveToEx(dc_, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  // The brush is prepared too because its colour and background mode decide how the gaps of a
  // dashed pen look. The end point itself is not drawn.
  Prepare(true, true, false);
  if (dc_) ::LineTo(dc_, x, y);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  Prepare(true, true, false);
  // The right and bottom coordinates are exclusive, and the interior is filled with the brush.
  if (dc_) ::Rectangle(dc_, left, top, right, bottom);
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int width, int height) {
  Prepare(true, true, false);
  if (dc_) ::RoundRect(dc_, left, top, right, bottom, width, height);
}

void TCanvas::FillRect(const RECT &r) {
  Prepare(false, true, false);
  if (dc_) ::FillRect(dc_, &r, brush_.Handle());
}

void TCanvas::FrameRect(const RECT &r) {
  Prepare(false, true, false);
  if (dc_) ::FrameRect(dc_, &r, brush_.Handle());
}

void TCanvas::DrawFocusRect(const RECT &r) {
  Prepare(false, true, false);
  // Drawn by XOR, so a second call with the same rectangle removes it.
  if (dc_) ::DrawFocusRect(dc_, &r);
}

void TCanvas::TextOut(int x, int y, const std::string &text) {
  Prepare(false, true, true);
  if (dc_) TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size()));
}

void TCanvas::TextRect(const RECT &r, int x, int y, const std::string &text) {
  Prepare(false, true, true);
  if (!dc_) return;
  // Text is clipped to the rectangle, and unless the brush is clear the whole rectangle is first
  // filled with the brush colour, not just the area behind the letters.
  const UINT options = ETO_CLIPPED | (brush_.Style() == bsClear ? 0 : ETO_OPAQUE);
  ExtTextOutA(dc_, x, y, options, &r, text.data(), static_cast<UINT>(text.size()), nullptr);
}

// Measures with the current font; without a device context both dimensions are 0.
SIZE TCanvas::TextExtent(const std::string &text) {
  SIZE s{0, 0};
  Prepare(false, false, true);
  if (dc_) GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &s);
  return s;
}

int TCanvas::TextWidth(const std::string &text) { return TextExtent(text).cx; }
int TCanvas::TextHeight(const std::string &text) { return TextExtent(text).cy; }

COLORREF TCanvas::Pixel(int x, int y) { return dc_ ? GetPixel(dc_, x, y) : CLR_INVALID; }

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (dc_) ::SetPixel(dc_, x, y, ColorToRGB(color));
}

void TCanvas::Draw(int x, int y, TGraphic *graphic) {
  // The graphic does its own drawing, calling back into this canvas, so each kind of graphic
  // decides how it is painted.
  if (graphic && dc_) graphic->Draw(this, x, y);
}

void TCanvas::CopyRect(const RECT &dest, TCanvas *source, const RECT &src) {
  if (!dc_ || !source || !source->dc_) return;
  // Scales when the two rectangles differ in size: a 10 by 10 source copied to 20 by 20 is
  // doubled.
  StretchBlt(dc_, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source->dc_, src.left,
             src.top, src.right - src.left, src.bottom - src.top, SRCCOPY);
}
