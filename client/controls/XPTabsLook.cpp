/*
 * Paints a whole tab control from its item rectangles, texts and selection, which it asks the
 * window for on each call, so nothing is kept between paints. PaintTabs lays down the strip and
 * the framed page area, then the unselected tabs, and the selected one last, because its widened
 * rectangle overlaps its neighbours and the page frame. Each tab is a fill, then border lines,
 * then single corner pixels that round it off by overwriting the ends of those lines.
 */
#include "controls/XPTabsLook.h"

#include <initializer_list>
#include <string>

#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls::xptabs {

namespace {

// For 2/3, a channel of 236 against a target of 146 becomes 146 + 2 * 90 / 3 = 206, and one of 200
// against 230 becomes 200 + 2 * 30 / 3 = 220. Multiplying before dividing keeps the fraction from
// being cut to 0.
int MixChannel(int p, int t, int n, int d) { return p > t ? t + n * (p - t) / d : p + n * (t - p) / d; }

void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// One polyline with a 1-pixel solid pen; its last point is not drawn.
void Line(HDC dc, COLORREF c, std::initializer_list<POINT> points) {
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ old = SelectObject(dc, pen);
  bool first = true;
  for (const POINT &p : points) {
    if (first) MoveToEx(dc, p.x, p.y, nullptr);
    else LineTo(dc, p.x, p.y);
    first = false;
  }
  // The old pen goes back first, since a pen must not be deleted while it is selected into a
  // context.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Pixels(HDC dc, COLORREF c, std::initializer_list<POINT> points) {
  for (const POINT &p : points) SetPixel(dc, p.x, p.y, c);
}

RECT TabRect(HWND hwnd, int index) {
  // Starts out empty, so if the window does not fill it in, no point can lie inside it.
  RECT r{};
  SendMessageA(hwnd, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return r;
}

std::string TabText(HWND hwnd, int index) {
  char buffer[260] = {};
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  // A refused request yields an empty caption. The buffer size limits a caption to 259 characters
  // and the terminating zero.
  if (!SendMessageA(hwnd, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) return {};
  return buffer;
}

void Centred(HDC dc, const std::string &text, RECT r) {
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// An unselected tab, plain or lit by the pointer.
void PaintInactiveTab(HDC dc, const Shades &s, const TabStyle &style, RECT r, bool hot) {
  // The border sits at x = L and x = R - 2, with its top at y = T + 1. A tab from (60, 2) to (120,
  // 20) therefore has its sides at 60 and 118 and its top edge at 3, leaving rows free for the
  // taller selected tab.
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  Fill(dc, RECT{L + 1, T + 2, R - 2, B}, style.inactiveFace);
  if (!hot) {
    Line(dc, colour::TabBorder, {{L, B - 1}, {L, T + 1}, {R - 2, T + 1}, {R - 2, B}});
  } else {
    Line(dc, colour::TabBorder, {{L, B - 1}, {L, T + 1}});
    Line(dc, colour::Orange, {{L, T + 1}, {R - 2, T + 1}});
    Line(dc, colour::TabBorder, {{R - 2, T + 1}, {R - 2, B}});
    Line(dc, colour::LightOrange, {{L + 2, T + 3}, {R - 3, T + 3}});
    Line(dc, colour::LightOrange, {{L + 3, T + 2}, {R - 4, T + 2}});
  }
  // The outermost corner pixels take the parent's colour, which makes them vanish; the next two
  // diagonals step from there toward the border colour. This has to follow the lines, which run
  // straight through the corners.
  Pixels(dc, s.parent, {{L, T + 1}, {R - 2, T + 1}});
  Pixels(dc, hot ? s.litCorner1 : s.tabCorner1, {{L + 1, T + 1}, {L, T + 2}, {R - 3, T + 1}, {R - 2, T + 2}});
  Pixels(dc, hot ? s.litCorner2 : s.tabCorner2,
         {{L + 2, T + 1}, {L + 1, T + 2}, {L, T + 3}, {R - 4, T + 1}, {R - 3, T + 2}, {R - 2, T + 3}});
  Pixels(dc, hot ? colour::Glint : colour::PlainCorner, {{L + 2, T + 2}, {L + 1, T + 3}, {R - 4, T + 2}, {R - 3, T + 3}});
}

// The selected tab; r is its rectangle widened to the left and upward.
void PaintSelectedTab(HDC dc, const Shades &s, RECT r) {
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  // Reaches one row below the tab, over the top line of the page frame, so that the selected tab
  // opens into the white page.
  Fill(dc, RECT{L + 1, T + 3, R, B + 1}, colour::White);
  Line(dc, colour::PageFrame, {{L, B - 1}, {L, T + 2}});
  // The right side is drawn at x = R, one pixel outside the rectangle, where a following tab may
  // already have been painted.
  Line(dc, colour::PageFrame, {{R, T + 3}, {R, B}});
  Line(dc, colour::LightOrange, {{L + 2, T + 2}, {R - 1, T + 2}});
  Line(dc, colour::LightOrange, {{L + 3, T + 1}, {R - 2, T + 1}});
  Line(dc, colour::Orange, {{L + 3, T}, {R - 2, T}});
  Pixels(dc, s.parent, {{L, T}, {R, T}});
  Pixels(dc, s.litCorner1, {{L + 1, T}, {L, T + 1}, {R - 1, T}, {R, T + 1}});
  Pixels(dc, s.litCorner2, {{L + 2, T}, {L + 1, T + 1}, {L, T + 2}, {R - 2, T}, {R - 1, T + 1}, {R, T + 2}});
  Pixels(dc, colour::Glint, {{L + 2, T + 1}, {L + 1, T + 2}, {R - 2, T + 1}, {R - 1, T + 2}});
}

}  // namespace

COLORREF Mix(COLORREF p, COLORREF t, int n, int d) {
  return RGB(MixChannel(GetRValue(p), GetRValue(t), n, d), MixChannel(GetGValue(p), GetGValue(t), n, d),
             MixChannel(GetBValue(p), GetBValue(t), n, d));
}

// All shades are mixed from the argument. For a parent channel of 236 against the frame's red of
// 145, shade1 gives 222 and shade2 gives 205, so the outer line of the page frame is the fainter
// one.
Shades::Shades(COLORREF p)
    : parent(p),
      shade1(Mix(p, colour::PageFrame, 17, 20)),
      shade2(Mix(p, colour::PageFrame, 2, 3)),
      tabCorner1(Mix(p, colour::TabBorder, 2, 3)),
      tabCorner2(Mix(p, colour::TabBorder, 1, 3)),
      litCorner1(Mix(p, colour::Orange, 2, 3)),
      litCorner2(Mix(p, colour::Orange, 1, 3)) {}

int TabAt(HWND hwnd, int x, int y) {
  const int count = static_cast<int>(SendMessageA(hwnd, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const RECT r = TabRect(hwnd, i);
    // The right and bottom edges are excluded, so a point on the border between two touching tabs
    // belongs to just one of them.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

void PaintTabs(TCustomTabControl &control, HDC dc, const TabStyle &style) {
  HWND hwnd = control.Handle();
  const int W = control.Width(), H = control.Height();
  const Shades s(control.Parent() ? ColorToRGB(control.Parent()->Color()) : GetSysColor(COLOR_BTNFACE));
  const int count = static_cast<int>(SendMessageA(hwnd, TCM_GETITEMCOUNT, 0, 0));
  // Tab 0 supplies the height of the strip below, so without tabs only the parent's colour is
  // painted. Nothing has been selected into the context yet, so there is nothing to restore.
  if (count <= 0) {
    Fill(dc, RECT{0, 0, W, H}, s.parent);
    return;
  }

  // The strip behind the tabs and the page area with its shaded frame.
  const int B0 = TabRect(hwnd, 0).bottom;
  Fill(dc, RECT{0, 0, W, B0}, s.parent);
  HBRUSH frame = CreateSolidBrush(colour::PageFrame);
  // FrameRect draws inside this rectangle, so with W = 200 the right frame line is at x = 197,
  // shade2 at 198 and shade1 at 199.
  const RECT page{0, B0, W - 2, H - 2};
  FrameRect(dc, &page, frame);
  DeleteObject(frame);
  Line(dc, s.shade1, {{W - 1, B0}, {W - 1, H}});
  Line(dc, s.shade1, {{0, H - 1}, {W, H - 1}});
  Line(dc, s.shade2, {{W - 2, B0}, {W - 2, H - 1}});
  Line(dc, s.shade2, {{0, H - 2}, {W - 1, H - 2}});
  Fill(dc, RECT{1, B0 + 1, W - 3, H - 3}, colour::White);

  HFONT font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  // Without a font from the window, the context keeps its own, and the null oldFont skips the
  // restoring step at the end.
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const bool enabled = control.Enabled();
  const COLORREF text = enabled ? ColorToRGB(control.Font()->Color()) : palette::DisabledText;
  const COLORREF oldText = SetTextColor(dc, text);
  POINT pointer{};
  GetCursorPos(&pointer);
  ScreenToClient(hwnd, &pointer);

  const int selected = control.TabIndex();
  for (int i = 0; i < count; ++i) {
    if (i == selected) continue;
    const RECT r = TabRect(hwnd, i);
    const bool hot = pointer.x >= r.left && pointer.x < r.right && pointer.y >= r.top && pointer.y < r.bottom;
    PaintInactiveTab(dc, s, style, r, hot);
    if (style.centredCaptions) {
      SetTextColor(dc, enabled ? colour::InactiveText : palette::DisabledText);
      Centred(dc, TabText(hwnd, i), r);
    } else {
      const std::string caption = TabText(hwnd, i);
      SetTextColor(dc, text);
      TextOutA(dc, r.left + 5, r.top + 4, caption.c_str(), static_cast<int>(caption.size()));
    }
  }
  // With no tab selected there is no tab to open into the page area.
  if (selected >= 0 && selected < count) {
    // Two pixels wider to the left and one higher than the control reports. For a tab at (60, 2),
    // a fixed-point caption lands at (63, 4), against (65, 6) when unselected.
    RECT r = TabRect(hwnd, selected);
    r.left -= 2;
    r.top -= 1;
    PaintSelectedTab(dc, s, r);
    // Set again because the loop may have left the colour for inactive captions in the context.
    SetTextColor(dc, text);
    const std::string caption = TabText(hwnd, selected);
    if (style.centredCaptions) Centred(dc, caption, r);
    else TextOutA(dc, r.left + 5, r.top + 3, caption.c_str(), static_cast<int>(caption.size()));
  }

  SetTextColor(dc, oldText);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace vexon::controls::xptabs
