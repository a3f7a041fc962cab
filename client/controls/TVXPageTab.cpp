/*
 * Lays out, paints and scrolls the tab strip. Titles are measured into widths_, CalculateTabRects
 * turns these into rects_ from first_ on and sets end_, and the paint and mouse code reads the
 * result. A change to the titles, the font or first_ therefore needs a new layout before
 * PaintTitles. The spin buttons have to be placed before that, because their inner edges bound the
 * tabs. Setters draw at once through WindowCanvas, which borrows the window's context outside a
 * paint.
 */
#include "controls/TVXPageTab.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win/WinPaint.h"

namespace vexon::controls {
namespace {

// The strip's canvas on the window's own context while a property setter
// draws; inside a paint the canvas already has the paint's context. With no
// window shown nothing is drawn: the first paint draws everything.
class WindowCanvas {
 public:
  // Guards nest: an inner one finds the handle already set, leaves dc_ null and so releases
  // nothing. The outermost one owns the context for its whole scope.
  explicit WindowCanvas(TCustomControl *c) : control_(c) {
    TCanvas *canvas = c->Canvas();
    if (canvas->Handle()) {
      ready_ = true;
      return;
    }
    if (!c->HandleAllocated() || !IsWindowVisible(c->Handle())) return;
    dc_ = GetDC(c->Handle());
    if (!dc_) return;
    canvas->SetHandle(dc_);
    ready_ = true;
  }
  ~WindowCanvas() {
    if (!dc_) return;
    // The canvas lets go of the context before it is released, so the next guard finds no handle
    // and fetches a fresh one.
    control_->Canvas()->SetHandle(nullptr);
    ReleaseDC(control_->Handle(), dc_);
  }
  WindowCanvas(const WindowCanvas &) = delete;
  WindowCanvas &operator=(const WindowCanvas &) = delete;
  explicit operator bool() const { return ready_; }

 private:
  TCustomControl *control_;
  HDC dc_ = nullptr;
  bool ready_ = false;
};

// The right and bottom edges lie outside, so a point where two tabs meet belongs to the right-hand
// one.
bool Inside(const RECT &r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A colour lightened by p percent: each byte c becomes c + (255 - c) * p / 100.
COLORREF Lighten(COLORREF c, int p) {
  p = std::clamp(p, 0, 100);
  // At 40 percent a byte of 192 becomes 192 + 63 * 40 / 100 = 217, and 255 stays 255.
  auto up = [p](int v) { return v + (255 - v) * p / 100; };
  return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

}  // namespace

TVXPageTab::TVXPageTab(TComponent *AOwner)
    : TCustomControl(AOwner),
      activeFontColor_(static_cast<TColor>(RGB(0, 0, 255))),
      borderColor_(static_cast<TColor>(RGB(128, 128, 128))),
      arrowColor_(clBlack),
      buttonColor_(static_cast<TColor>(RGB(192, 192, 192))),
      activeButtonColor_(clBlack) {
  width_ = 188;
  height_ = 24;
  // The base setter is called by name because this class's own SetColor also paints the titles.
  TCustomControl::SetColor(clBackground);
  SetParentFont(false);
  Font()->SetName("Tahoma");
  Font()->SetSize(9);
  Font()->SetStyle(fsBold);
  Font()->SetColor(clWhite);
  Font()->SetCharset(DEFAULT_CHARSET);
  // Comes last because the button width follows the font chosen above.
  PlaceSpinButtons();
}

void TVXPageTab::PlaceSpinButtons() {
  const int w = width_, h = height_, fh = FontHeight();
  // Each button is as wide as the font is high. With a height of 12 in a strip 24 high, the left
  // arrow has its tip at (4, 12) and its base from (8, 8) to (8, 16).
  leftButton_ = RECT{0, 0, fh, h};
  rightButton_ = RECT{w - fh, 0, w, h};
  const int a = leftButton_.left + (leftButton_.right - leftButton_.left) / 2, b = h / 2;
  const int c = rightButton_.right - (rightButton_.right - rightButton_.left) / 2;
  const POINT left[3] = {{a - 2, b}, {a + 2, b - 4}, {a + 2, b + 4}};
  const POINT right[3] = {{c + 2, b}, {c - 2, b - 4}, {c - 2, b + 4}};
  for (int k = 0; k < 3; ++k) {
    leftArrow_[k] = left[k];
    rightArrow_[k] = right[k];
    // Pressed, each arrow moves one pixel outward.
    leftArrowDown_[k] = POINT{left[k].x - 1, left[k].y};
    rightArrowDown_[k] = POINT{right[k].x + 1, right[k].y};
  }
}

void TVXPageTab::WndProc(TMessage &message) {
  TCustomControl::WndProc(message);
  // Set after the base has answered, so that its result is replaced. Without this code, dialog
  // navigation would take the arrow keys and KeyDown would not get them.
  if (message.Msg == WM_GETDLGCODE) message.Result = DLGC_WANTARROWS;
}

// --- properties --------------------------------------------------------------

void TVXPageTab::SetColor(TColor color) {
  if (color == Color()) return;
  TCustomControl::SetColor(color);
  PaintTitles();
}

void TVXPageTab::SetFont(TFont *font) {
  if (!font) return;
  Font()->Assign(font);
  // Another font changes the title widths, so the tabs are laid out again before they are drawn.
  CalculateTitlesWidth();
  PaintTitles();
}

void TVXPageTab::SetActiveFontColor(TColor color) {
  if (color == activeFontColor_) return;
  activeFontColor_ = color;
  // The sliver at first_ - 1 carries no text, so a new font colour matters only from first_ on.
  if (first_ <= active_ && active_ < end_) PaintActiveTitle();
}

void TVXPageTab::SetBorderColor(TColor color) {
  if (color == borderColor_) return;
  borderColor_ = color;
  if (WindowCanvas canvas(this); canvas) Paint();
}

void TVXPageTab::SetButtonColor(TColor color) {
  if (color == buttonColor_) return;
  buttonColor_ = color;
  if (WindowCanvas canvas(this); canvas) Paint();
}

void TVXPageTab::SetArrowColor(TColor color) {
  if (color == arrowColor_) return;
  arrowColor_ = color;
  PaintSpinButtons();
}

void TVXPageTab::SetActiveButtonColor(TColor color) {
  if (color == activeButtonColor_) return;
  activeButtonColor_ = color;
  // Here the sliver counts too, since its fill is the active button colour.
  if (first_ - 1 <= active_ && active_ < end_) PaintActiveTitle();
}

void TVXPageTab::SetSlope(int slope) {
  if (slope == slope_) return;
  slope_ = slope;
  PaintTitles();
}

void TVXPageTab::Reset() {
  first_ = end_ = active_ = 0;
  CalculateTitlesWidth();
  PaintTitles();
}

void TVXPageTab::SetTitles(const std::vector<std::string> *titles) {
  if (!titles) return;
  // The cap keeps each title index within the fixed arrays widths_ and rects_.
  titles_.assign(titles->begin(), titles->begin() + std::min<size_t>(titles->size(), MaxTitles));
  Reset();
}

void TVXPageTab::ClearTitle() {
  titles_.clear();
  Reset();
}

void TVXPageTab::AddTitle(const char *text) {
  if (!text || TitleCount() >= MaxTitles) return;
  titles_.emplace_back(text);
  CalculateTitlesWidth();
  PaintTitles();
}

void TVXPageTab::SetFontColor(TColor color) {
  Font()->SetColor(color);
  PaintTitles();
}

void TVXPageTab::SetActiveTabItem(int index) {
  if (index == active_ || index < 0 || index >= TitleCount()) return;
  active_ = index;
  // Also renews end_, which the test below needs to tell whether the tab is already laid out.
  CalculateTitlesWidth();
  if (index < first_) first_ = index;
  else if (index >= end_) BackWalk();
  // The handler runs before the new layout and paint: it sees the new active_ and first_, but
  // still the old rectangles. A mouse click reports only after painting.
  if (OnTitleChange) OnTitleChange(this, index);
  CalculateTabRects();
  PaintTitles();
}

// --- layout ----------------------------------------------------------------

void TVXPageTab::CalculateTitlesWidth() {
  TCanvas *canvas = Canvas();
  HDC screen = nullptr;
  // Measuring needs a context even when no window exists yet, so the screen's is borrowed and then
  // taken off the canvas again.
  if (!canvas->Handle()) {
    screen = GetDC(nullptr);
    canvas->SetHandle(screen);
  }
  canvas->Font()->Assign(Font());
  for (int i = 0; i < TitleCount(); ++i) widths_[i] = canvas->TextWidth(titles_[static_cast<size_t>(i)]);
  if (screen) {
    canvas->SetHandle(nullptr);
    ReleaseDC(nullptr, screen);
  }
  CalculateTabRects();
}

void TVXPageTab::CalculateTabRects() {
  const int s = slope_, h = height_;
  end_ = TitleCount();
  // Starts one tab early for the sliver; with first_ at 0 that index is -1 and is skipped.
  for (int i = first_ - 1; i < TitleCount(); ++i) {
    if (i < 0) continue;
    RECT &r = rects_[i];
    if (i == first_ - 1) {
      r = RECT{leftButton_.right, 0, leftButton_.right + s, h};
    } else {
      r.left = i == first_ ? leftButton_.right + s : rects_[i - 1].right;
      // Text 40 pixels wide at slope 4 gives a tab of 40 + 16 + 8 = 64 pixels.
      r.right = r.left + widths_[i] + 4 * s + 8;
      r.top = 0;
      r.bottom = h;
    }
    // A tab that would pass the limit is cut there and ends the row. The slope kept free takes the
    // top corner that Trapezoid draws beyond the rectangle. Entries of rects_ from end_ on may
    // hold an older layout.
    if (r.right > rightButton_.left - s) {
      r.right = rightButton_.left - s;
      end_ = i + 1;
      return;
    }
  }
}

void TVXPageTab::BackWalk() {
  // Each tab steps back by the width it is laid out with, so that the
  // active tab ends up whole unless it alone is wider than the room.
  const int s = slope_;
  // With leftButton_.right 14, rightButton_.left 174, slope 4 and tabs 64 wide, x starts at 166.
  // Active tab 5 takes it to 102 and tab 4 to 38; tab 3 would reach -26, so first_ becomes 4.
  int x = rightButton_.left - 2 * s;
  int n = active_;
  while (n >= 0) {
    x -= widths_[n] + 4 * s + 8;
    if (x < leftButton_.right) break;
    --n;
  }
  first_ = std::min(n + 1, active_);
}

bool TVXPageTab::LastTitleShort(int slack) const {
  if (titles_.empty() || end_ < 1) return false;
  const int last = end_ - 1;
  // A whole tab needs its text width plus 5 * slope + 8 up to the button, so a slack of 5 * slope
  // ignores a cut of up to 8 pixels.
  return rects_[last].left + widths_[last] + slack > rightButton_.left;
}

// --- painting --------------------------------------------------------------

void TVXPageTab::Triangle(const POINT (&points)[3]) {
  HDC dc = Canvas()->Handle();
  // Polygon is called directly on the context, so the canvas's pen and brush are selected by hand
  // and the previous objects put back afterwards.
  HGDIOBJ oldPen = SelectObject(dc, Canvas()->Pen()->Handle());
  HGDIOBJ oldBrush = SelectObject(dc, Canvas()->Brush()->Handle());
  Polygon(dc, points, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

void TVXPageTab::Trapezoid(const RECT &r) {
  const int s = slope_;
  // At slope 4 a rectangle from 16 to 80 spans 12 to 84 at the top and 20 to 76 at the bottom, so
  // neighbours overlap and the one drawn later lies on top.
  const POINT points[4] = {{r.left - s, r.top}, {r.right + s, r.top}, {r.right - s, r.bottom}, {r.left + s, r.bottom}};
  HDC dc = Canvas()->Handle();
  HGDIOBJ oldPen = SelectObject(dc, Canvas()->Pen()->Handle());
  HGDIOBJ oldBrush = SelectObject(dc, Canvas()->Brush()->Handle());
  Polygon(dc, points, 4);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

void TVXPageTab::Paint() {
  Canvas()->Pen()->SetWidth(1);
  // The order matters: the buttons bound the layout, and the layout must be ready before the
  // titles are drawn.
  PlaceSpinButtons();
  PaintSpinButtons();
  CalculateTitlesWidth();
  PaintTitles();
}

void TVXPageTab::PaintSpinButtons() {
  WindowCanvas canvas(this);
  if (!canvas) return;
  TCanvas *cv = Canvas();
  cv->Pen()->SetColor(borderColor_);
  cv->Brush()->SetStyle(bsSolid);
  cv->Brush()->SetColor(buttonColor_);
  cv->Rectangle(leftButton_);
  cv->Rectangle(rightButton_);
  // Pen and brush share the arrow colour, which makes the triangles solid.
  cv->Pen()->SetColor(arrowColor_);
  cv->Brush()->SetColor(arrowColor_);
  Triangle(pressedSpin_ == 0 ? leftArrowDown_ : leftArrow_);
  Triangle(pressedSpin_ == 1 ? rightArrowDown_ : rightArrow_);
}

void TVXPageTab::PaintTitles() {
  WindowCanvas canvas(this);
  if (!canvas) return;
  TCanvas *cv = Canvas();
  const int s = slope_, fh = FontHeight();
  cv->Brush()->SetStyle(bsSolid);
  cv->Brush()->SetColor(Color());
  // Wipes the whole band first, so nothing of the previous scroll position stays behind the new
  // tabs.
  cv->FillRect(RECT{leftButton_.right, leftButton_.top, rightButton_.left, rightButton_.bottom});
  cv->Font()->Assign(Font());
  for (int i = std::max(first_ - 1, 0); i < end_; ++i) {
    // The active tab is left for the end, so that its sloped edges cover both neighbours.
    if (i == active_) continue;
    cv->Pen()->SetColor(borderColor_);
    cv->Brush()->SetStyle(bsSolid);
    cv->Brush()->SetColor(buttonColor_);
    if (i == first_ - 1) {
      if (s == 0) continue;
      // This is what remains of a tab's right end: its sloped edge runs from 2 * slope at the top
      // to the button at the bottom. At slope 0 it would have no area.
      const POINT sliver[3] = {{leftButton_.right, leftButton_.top},
                               {leftButton_.right + 2 * s, leftButton_.top},
                               {leftButton_.right, leftButton_.bottom}};
      Triangle(sliver);
      continue;
    }
    const RECT &r = rects_[i];
    Trapezoid(r);
    cv->Brush()->SetStyle(bsClear);
    // The inset of 2 * slope + 4 is half the padding in the tab's width; the clear brush keeps the
    // text from painting over the fill.
    cv->TextRect(r, r.left + 2 * s + 4, r.top + (r.bottom - r.top - fh) / 2, titles_[static_cast<size_t>(i)]);
  }
  cv->Brush()->SetStyle(bsSolid);
  if (first_ - 1 <= active_ && active_ < end_) PaintActiveTitle();
}

void TVXPageTab::PaintActiveTitle() {
  // Repeated from the callers' tests, as rects_ and titles_ are indexed with active_ below.
  if (!(first_ - 1 <= active_ && active_ < end_) || active_ >= TitleCount()) return;
  WindowCanvas canvas(this);
  if (!canvas) return;
  TCanvas *cv = Canvas();
  const int s = slope_, fh = FontHeight();
  cv->Pen()->SetColor(activeButtonColor_);
  cv->Brush()->SetStyle(bsSolid);
  cv->Brush()->SetColor(activeButtonColor_);
  if (active_ == first_ - 1) {
    if (s == 0) return;
    const POINT sliver[3] = {{leftButton_.right, leftButton_.top},
                             {leftButton_.right + 2 * s, leftButton_.top},
                             {leftButton_.right, leftButton_.bottom}};
    Triangle(sliver);
    return;
  }
  const RECT &r = rects_[active_];
  Trapezoid(r);
  if (s == 0 && r.bottom > r.top) {
    // Shaded from the plain button colour in the middle row to nearly 40
    // percent lighter next to the top and bottom edges.
    const int mid = (r.top + r.bottom) / 2;
    const COLORREF base = ColorToRGB(buttonColor_);
    auto row = [&](int y) {
      cv->Pen()->SetColor(static_cast<TColor>(Lighten(base, std::abs(y - mid) * 80 / (r.bottom - r.top))));
      cv->MoveTo(r.left, y);
      cv->LineTo(r.right, y);
    };
    for (int y = r.top + 1; y <= mid; ++y) row(y);
    for (int y = mid; y < r.bottom; ++y) row(y);
  }
  cv->Font()->Assign(Font());
  cv->Font()->SetColor(activeFontColor_);
  cv->Brush()->SetStyle(bsClear);
  // In a whole tab this equals the 2 * slope + 4 inset of the others; in a cut tab the caption is
  // centred in what is left.
  cv->TextRect(r, r.left + (r.right - r.left - widths_[active_]) / 2, r.top + (r.bottom - r.top - fh) / 2,
               titles_[static_cast<size_t>(active_)]);
  cv->Brush()->SetStyle(bsSolid);
  cv->Font()->SetColor(Font()->Color());
}

// --- mouse and keys ----------------------------------------------------------

void TVXPageTab::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    if (Inside(leftButton_, x, y)) {
      pressedSpin_ = 0;
      PaintSpinButtons();
      // The spin buttons move only the view: active_ stays and OnTitleChange is not called.
      if (first_ >= 1) {
        --first_;
        CalculateTabRects();
        PaintTitles();
      }
    } else if (Inside(rightButton_, x, y)) {
      pressedSpin_ = 1;
      PaintSpinButtons();
      // Never past the last title: a strip scrolled that far would show
      // nothing but the last title's sliver.
      if (first_ + 1 < TitleCount() && LastTitleShort(9 * slope_)) {
        ++first_;
        CalculateTabRects();
        PaintTitles();
      }
    } else {
      // Tests the upright rectangles, not the slopes, and includes the sliver.
      for (int i = std::max(first_ - 1, 0); i < end_; ++i) {
        if (!Inside(rects_[i], x, y)) continue;
        if (i == active_) break;
        active_ = i;
        // A click on the sliver scrolls its tab fully in from the left; a last tab that is cut
        // short makes BackWalk choose a new first one.
        if (i == first_ - 1) first_ = i;
        else if (i == end_ - 1 && rects_[i].left + widths_[i] + 5 * slope_ > rightButton_.left) BackWalk();
        CalculateTabRects();
        PaintTitles();
        if (OnTitleChange) OnTitleChange(this, i);
        break;
      }
    }
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TVXPageTab::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // A release of any mouse button, wherever it lands, lets the arrow spring back.
  pressedSpin_ = NoSpinButton;
  PaintSpinButtons();
  TCustomControl::MouseUp(button, shift, x, y);
}

bool TVXPageTab::DoKeyDown(WORD &key, LPARAM keyData) {
  if (TCustomControl::DoKeyDown(key, keyData)) return true;  // the form or OnKeyDown took it
  KeyDown(key);
  return false;
}

void TVXPageTab::KeyDown(WORD key) {
  // The arrow keys scroll by one tab and leave the active one alone; other keys return without a
  // repaint.
  if (key == VK_LEFT) {
    if (first_ > 0) --first_;
  } else if (key == VK_RIGHT) {
    if (first_ + 1 < TitleCount() && LastTitleShort(5 * slope_)) ++first_;
  } else {
    return;
  }
  CalculateTabRects();
  PaintTitles();
}

}  // namespace vexon::controls
