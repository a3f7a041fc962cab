/*
 * Draws a round radio button pixel by pixel and holds the window procedure steps that sit on
 * either side of the base class handling. A message first passes RadioBeforeBase, which answers
 * painting and erasing itself, then the base class, then RadioAfterBase, which updates the hover
 * and pressed state and repaints. Painting picks one look from that state and hands its face
 * picture to DrawLook. There the background must come first, because the ring blends with pixels
 * read back from the context, and the dot must come after the face it overwrites.
 */
#include "controls/XPRadioButton.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "controls/XPButton.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

namespace {

constexpr int kFace = 13;
constexpr int kDot = 5;
constexpr COLORREF kRing = RGB(28, 81, 128);
constexpr COLORREF kRingDisabled = RGB(202, 200, 187);

using Picture = std::array<std::array<COLORREF, kFace>, kFace>;  // [x][y], 0: nothing

// The disc's cells: in row y, x = first..last.
constexpr int kDiscFirst[kFace] = {0, 5, 3, 2, 2, 1, 1, 1, 2, 2, 3, 5, 0};
// The last cell is included, so row 2 covers x = 3..9, seven cells. Rows 0 and 12 run from 0 to
// -1, which makes loops over them do nothing.
constexpr int kDiscLast[kFace] = {-1, 7, 9, 10, 10, 11, 11, 11, 10, 10, 9, 7, -1};

// The normal and pressed pictures: a colour per diagonal d = x + y
// (5..19) and eight pairs of cells of their own.
struct DiscColors {
  // Indexed by d - 5: the smallest sum in the disc is 5, at cells (3, 2) and (2, 3), and the
  // largest is 19, at (10, 9) and (9, 10).
  COLORREF diagonal[15];
  COLORREF exceptions[8];
};

// Each pair is a cell and its mirror image across x = y, so one colour serves both. Pair i takes
// exceptions[i], which ties the order here to the order in both colour tables.
constexpr POINT kExceptionCells[8][2] = {{{5, 1}, {1, 5}},  {{6, 1}, {1, 6}},  {{7, 1}, {1, 7}},
                                         {{9, 2}, {2, 9}},  {{10, 3}, {3, 10}}, {{11, 5}, {5, 11}},
                                         {{11, 6}, {6, 11}}, {{11, 7}, {7, 11}}};

constexpr DiscColors kNormalColors = {
    {RGB(166, 181, 191), RGB(224, 224, 219), RGB(226, 226, 222), RGB(229, 229, 226), RGB(232, 232, 229),
     RGB(236, 236, 233), RGB(239, 239, 236), RGB(241, 241, 239), RGB(243, 243, 241), RGB(245, 245, 244),
     RGB(247, 247, 246), RGB(249, 249, 248), RGB(251, 251, 250), RGB(253, 253, 252), RGB(188, 204, 217)},
    {RGB(167, 183, 193), RGB(218, 220, 218), RGB(171, 186, 198), RGB(178, 193, 205), RGB(181, 196, 208),
     RGB(185, 200, 213), RGB(242, 244, 245), RGB(188, 203, 216)}};

constexpr DiscColors kPressedColors = {
    {RGB(135, 151, 158), RGB(183, 183, 173), RGB(188, 187, 177), RGB(193, 193, 182), RGB(199, 198, 187),
     RGB(205, 204, 192), RGB(210, 209, 197), RGB(215, 213, 200), RGB(219, 218, 204), RGB(223, 221, 207),
     RGB(227, 225, 211), RGB(230, 229, 214), RGB(234, 232, 217), RGB(237, 235, 219), RGB(178, 192, 194)},
    {RGB(138, 153, 160), RGB(182, 183, 175), RGB(145, 160, 166), RGB(157, 172, 177), RGB(164, 178, 182),
     RGB(171, 186, 189), RGB(226, 226, 214), RGB(176, 190, 193)}};

Picture DiscPicture(const DiscColors &colors) {
  // Zero-filled, so cells outside the disc stay "nothing". RGB(0, 0, 0) is also 0, hence a picture
  // cannot contain pure black.
  Picture p{};
  for (int y = 0; y < kFace; ++y)
    for (int x = kDiscFirst[y]; x <= kDiscLast[y]; ++x) p[x][y] = colors.diagonal[x + y - 5];
  // Runs after the diagonals because it overwrites them: cell (5, 1) has d = 6 and first gets
  // diagonal[1], then exceptions[0].
  for (int i = 0; i < 8; ++i)
    for (const POINT &c : kExceptionCells[i]) p[c.x][c.y] = colors.exceptions[i];
  return p;
}

// The hot picture, row by row from the disc's first cell.
constexpr COLORREF C = RGB(241, 239, 223);  // the flat centre
// Each row must hold kDiscLast - kDiscFirst + 1 colours, such as nine in row 3 for x = 2..10.
// HotPicture trusts the row's own length, so a longer row would put colours outside the disc.
const std::initializer_list<COLORREF> kHotRows[kFace] = {
    {},
    {RGB(188, 182, 148), RGB(244, 212, 140), RGB(188, 175, 131)},
    {RGB(188, 185, 159), RGB(254, 223, 156), RGB(253, 217, 140), RGB(253, 214, 132), RGB(252, 211, 124),
     RGB(252, 208, 116), RGB(186, 168, 113)},
    {RGB(188, 185, 159), RGB(254, 223, 156), RGB(251, 220, 152), RGB(247, 227, 179), RGB(242, 237, 215),
     RGB(246, 224, 172), RGB(250, 209, 123), RGB(251, 200, 99), RGB(186, 163, 101)},
    {RGB(254, 223, 156), RGB(251, 220, 152), RGB(242, 238, 218), C, C, C, RGB(242, 237, 216), RGB(249, 203, 109),
     RGB(250, 194, 84)},
    {RGB(188, 182, 148), RGB(253, 217, 140), RGB(247, 227, 179), C, C, C, C, C, RGB(245, 217, 156),
     RGB(250, 192, 78), RGB(185, 158, 88)},
    {RGB(244, 212, 140), RGB(253, 214, 132), RGB(242, 237, 215), C, C, C, C, C, RGB(242, 235, 212),
     RGB(249, 189, 72), RGB(240, 183, 69)},
    {RGB(188, 175, 131), RGB(252, 211, 124), RGB(246, 224, 172), C, C, C, C, C, RGB(245, 215, 151),
     RGB(249, 187, 67), RGB(185, 155, 81)},
    {RGB(252, 208, 116), RGB(250, 209, 123), RGB(242, 237, 216), C, C, C, RGB(241, 236, 215), RGB(248, 194, 89),
     RGB(249, 185, 62)},
    {RGB(186, 168, 113), RGB(251, 200, 99), RGB(249, 203, 109), RGB(245, 217, 156), RGB(242, 235, 212),
     RGB(245, 215, 151), RGB(248, 194, 89), RGB(249, 185, 62), RGB(185, 153, 78)},
    {RGB(186, 163, 101), RGB(250, 194, 84), RGB(250, 192, 78), RGB(249, 189, 72), RGB(249, 187, 67),
     RGB(249, 185, 62), RGB(185, 153, 78)},
    {RGB(185, 158, 88), RGB(240, 183, 69), RGB(185, 155, 81)},
    {},
};

Picture HotPicture() {
  Picture p{};
  for (int y = 0; y < kFace; ++y) {
    int x = kDiscFirst[y];
    for (COLORREF c : kHotRows[y]) p[x++][y] = c;
  }
  return p;
}

// The picture is built on the first call and lives until the program ends, so DrawLook can take
// its address. PressedFace and HotFace work the same way.
const Picture &NormalFace() {
  static const Picture p = DiscPicture(kNormalColors);
  return p;
}
const Picture &PressedFace() {
  static const Picture p = DiscPicture(kPressedColors);
  return p;
}
const Picture &HotFace() {
  static const Picture p = HotPicture();
  return p;
}

// The dots, row by row: x = 1..3 in rows 0 and 4, 0..4 in rows 1 to 3.
constexpr COLORREF kEnabledDot[kDot][kDot] = {
    {0, RGB(169, 220, 166), RGB(77, 191, 74), RGB(160, 210, 158), 0},
    {RGB(169, 220, 166), RGB(85, 213, 81), RGB(66, 195, 63), RGB(42, 168, 39), RGB(154, 204, 152)},
    {RGB(77, 191, 74), RGB(67, 195, 63), RGB(56, 185, 53), RGB(34, 162, 32), RGB(36, 150, 36)},
    {RGB(160, 210, 158), RGB(41, 168, 38), RGB(33, 161, 33), RGB(19, 146, 16), RGB(152, 201, 151)},
    {0, RGB(154, 204, 152), RGB(38, 150, 35), RGB(152, 200, 151), 0},
};
// Indexed [row][column], the other way round from Picture, which is [x][y].
constexpr COLORREF kDisabledDot[kDot][kDot] = {
    {0, RGB(208, 206, 193), RGB(194, 193, 183), RGB(208, 206, 193), 0},
    {RGB(208, 206, 193), RGB(192, 191, 181), RGB(192, 191, 181), RGB(192, 191, 181), RGB(208, 206, 193)},
    {RGB(194, 193, 183), RGB(192, 191, 181), RGB(192, 191, 181), RGB(192, 191, 181), RGB(194, 193, 183)},
    {RGB(208, 206, 193), RGB(192, 191, 181), RGB(192, 191, 181), RGB(192, 191, 181), RGB(208, 206, 193)},
    {0, RGB(208, 206, 193), RGB(194, 193, 183), RGB(208, 206, 193), 0},
};

// The weights add up to 1000 and the sum is not scaled back. At most it is 255000, which fits an
// int, and it serves only to compare two colours.
int Luminance(COLORREF c) { return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c); }

// Blends the line colour into the pixel at (x, y): `weight` / 255 of the
// way from the line's value toward the background's on each channel (or,
// where the background is the darker, from it toward the line's).
void Blend(HDC dc, int x, int y, COLORREF line, int lineLuminance, int w, bool first) {
  // The pixel is read back from the context, so the background must be drawn before any line is
  // blended over it.
  const COLORREF back = GetPixel(dc, x, y);
  const bool lighter = lineLuminance < Luminance(back);
  // The weight is turned round when the background is the darker one, so that w = 0 gives the
  // first pixel the full line colour either way. A black line on white with w = 64 gives the first
  // pixel 64 and the second, with weight 191, 191 on each channel.
  const int weight = first ? (lighter ? w : 255 - w) : (lighter ? 255 - w : w);
  auto channel = [weight](int c, int b) { return b > c ? c + weight * (b - c) / 255 : b + weight * (c - b) / 255; };
  SetPixel(dc, x, y,
           RGB(channel(GetRValue(line), GetRValue(back)), channel(GetGValue(line), GetGValue(back)),
               channel(GetBValue(line), GetBValue(back))));
}

int HeightOf(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc.bottom;
}

}  // namespace

// --- drawing routines ------------------------------------------------------

void DrawAntialiasedSegment(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
  // With the ends ordered by y, the loops below only ever step downward; x may still go either
  // way, through `step`.
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  SetPixel(dc, x0, y0, color);
  const int dx = std::abs(x1 - x0);
  const int step = x1 >= x0 ? 1 : -1;
  const int dy = y1 - y0;
  if (dy == 0) {
    for (int k = 1; k <= dx; ++k) SetPixel(dc, x0 + step * k, y0, color);
    return;
  }
  if (dx == 0) {
    for (int k = 1; k <= dy; ++k) SetPixel(dc, x0, y0 + k, color);
    return;
  }
  // The slope fraction would be 65536 here, which becomes 0 in 16 bits, so equal distances must
  // not reach the loops below. Flat and upright segments return earlier because a step of 0 would
  // look like a wrap on every pass.
  if (dx == dy) {
    for (int k = 1; k <= dy; ++k) SetPixel(dc, x0 + step * k, y0 + k, color);
    return;
  }
  const int lineLuminance = Luminance(color);
  uint16_t acc = 0;
  int x = x0, y = y0;
  if (dy > dx) {
    // The sideways move per row as a 16-bit fraction. For dx = 1 and dy = 3 it is 65536 / 3 =
    // 21845, so the two inner rows get w = 85 and w = 170.
    const auto adjust = static_cast<uint16_t>((static_cast<uint32_t>(dx) << 16) / static_cast<uint32_t>(dy));
    for (int n = dy - 1; n > 0; --n) {
      const uint16_t old = acc;
      acc = static_cast<uint16_t>(acc + adjust);
      // The sum wraps past 65535 once the line has moved a whole pixel sideways; a result no
      // larger than the old one shows that.
      if (acc <= old) x += step;
      ++y;
      const int w = acc >> 8;
      Blend(dc, x, y, color, lineLuminance, w, true);
      Blend(dc, x + step, y, color, lineLuminance, w, false);
    }
  } else {
    const auto adjust = static_cast<uint16_t>((static_cast<uint32_t>(dy) << 16) / static_cast<uint32_t>(dx));
    // The same walk with the axes exchanged: x moves on each pass, and the second pixel lies one
    // row below. The pass count leaves out both ends, which are set in the plain colour.
    for (int n = dx - 1; n > 0; --n) {
      const uint16_t old = acc;
      acc = static_cast<uint16_t>(acc + adjust);
      if (acc <= old) ++y;
      x += step;
      const int w = acc >> 8;
      Blend(dc, x, y, color, lineLuminance, w, true);
      Blend(dc, x, y + 1, color, lineLuminance, w, false);
    }
  }
  SetPixel(dc, x1, y1, color);
}

void DrawRadioCircle(HDC dc, int cx, int cy, int r, COLORREF color) {
  // Adding 0.5 rounds to the nearest integer. For r = 6, e is 5 and g is 3, so the first three
  // corners lie at (6, 0), (5, -3) and (3, -5) from the centre.
  const int e = static_cast<int>(0.75 * r + 0.5);
  const int g = static_cast<int>(0.433 * r + 0.5);
  const POINT p[13] = {{cx + r, cy}, {cx + e, cy - g}, {cx + g, cy - e}, {cx, cy - r}, {cx - g, cy - e},
                       {cx - e, cy - g}, {cx - r, cy}, {cx - e, cy + g}, {cx - g, cy + e}, {cx, cy + r},
                       {cx + g, cy + e}, {cx + e, cy + g}, {cx + r, cy}};
  // The thirteenth point repeats the first and closes the ring. Neighbouring segments share a
  // corner, which both set in the plain colour, so drawing it twice changes nothing.
  for (int i = 0; i < 12; ++i) DrawAntialiasedSegment(dc, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, color);
}

// --- shared window procedure steps -----------------------------------------

bool RadioBeforeBase(TWinControl &control, TMessage &message, const std::function<void(HDC)> &paint) {
  HWND hwnd = control.Handle();
  switch (message.Msg) {
    case WM_CREATE: MakeOwnerDrawn(hwnd); return false;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      // The message counts as answered even when BeginPaint gives no context; only the drawing is
      // skipped then.
      if (HDC dc = BeginPaint(hwnd, &ps)) {
        paint(dc);
        EndPaint(hwnd, &ps);
      }
      message.Result = 0;
      return true;
    }
    // Claims the background is erased without touching it. The paint step fills the whole client
    // area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: message.Result = 1; return true;
    // The style is rewritten in the message and then passed on, so the base handling sees the
    // owner-drawn form of it.
    case BM_SETSTYLE: message.WParam = OwnerDrawnStyle(static_cast<DWORD>(message.WParam)); return false;
    case CM_ENABLEDCHANGED:
    case CM_TABSTOPCHANGED:
    case CM_CONTROLLISTCHANGE:
    case CN_DRAWITEM: InvalidateNoErase(control); return false;
    default: return false;
  }
}

void RadioAfterBase(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HoverFlag &hover, int &pressed) {
  switch (msg) {
    case WM_MOUSEMOVE:
      if (TrackPressOnMove(hwnd, hover, pressed, wParam, MouseX(lParam), MouseY(lParam))) RepaintNow(hwnd);
      break;
    case WM_LBUTTONDOWN:
      pressed = 1;
      RepaintNow(hwnd);
      break;
    case WM_LBUTTONUP:
      pressed = 0;
      RepaintNow(hwnd);
      break;
    case WM_MOUSELEAVE:
      // The press is dropped and the button repainted only if End reports true; otherwise a leave
      // notice changes nothing here.
      if (hover.End()) {
        pressed = 0;
        RepaintNow(hwnd);
      }
      break;
    default: break;
  }
}

// --- TXPRadioButton --------------------------------------------------------

void TXPRadioButton::WndProc(TMessage &message) {
  if (RadioBeforeBase(*this, message, [this](HDC dc) { OnPaint(dc); })) return;
  // Copied before the base call, so the later steps do not depend on what the base handling leaves
  // in the message.
  const UINT msg = message.Msg;
  const WPARAM wParam = message.WParam;
  const LPARAM lParam = message.LParam;
  TRadioButton::WndProc(message);
  RadioAfterBase(handle_, msg, wParam, lParam, hover_, pressedFlag_);
}

void TXPRadioButton::OnPaint(HDC dc) {
  // The order sets the priority: disabled wins over pressed, and pressed over hot.
  if (!Enabled()) DrawDisabled(dc);
  else if (pressedFlag_) DrawPressed(dc);
  else if (hover_) DrawHot(dc);
  else DrawNormal(dc);
}

// The shift rounds down for negative values too: a height of 17 gives 2, a height of 12 gives -1.
int TXPRadioButton::FaceTop() const { return (HeightOf(handle_) - kFace) >> 1; }

void TXPRadioButton::DrawLook(HDC dc, const Picture *face) {
  RECT rc{};
  GetClientRect(handle_, &rc);
  FillWithParentBrush(handle_, dc, rc.right, rc.bottom);
  const int top = FaceTop();
  // Centre x = 7 with radius 6 spans x = 1..13, the same square the face is set into from x = 1.
  // The face comes second and replaces ring pixels that fall inside the disc.
  DrawRadioCircle(dc, 7, top + 6, 6, face ? kRing : kRingDisabled);
  if (face)
    for (int x = 0; x < kFace; ++x)
      for (int y = 0; y < kFace; ++y)
        if (const COLORREF c = (*face)[x][y]) SetPixel(dc, 1 + x, top + y, c);
  if (Checked()) DrawCheckMarker(dc);
  DrawCaption(dc);
}

void TXPRadioButton::DrawNormal(HDC dc) { DrawLook(dc, &NormalFace()); }
void TXPRadioButton::DrawHot(HDC dc) { DrawLook(dc, &HotFace()); }
void TXPRadioButton::DrawPressed(HDC dc) { DrawLook(dc, &PressedFace()); }
void TXPRadioButton::DrawDisabled(HDC dc) { DrawLook(dc, nullptr); }

void TXPRadioButton::DrawCheckMarker(HDC dc) {
  // For any height this is FaceTop() + 4, as 13 - 5 = 8 is even, which together with x = 5..9
  // keeps the dot centred in the face.
  const int top = (HeightOf(handle_) - kDot) >> 1;
  const auto &dot = Enabled() ? kEnabledDot : kDisabledDot;
  for (int y = 0; y < kDot; ++y)
    for (int x = 0; x < kDot; ++x)
      if (dot[y][x]) SetPixel(dc, 5 + x, top + y, dot[y][x]);
}

void TXPRadioButton::DrawCaption(HDC dc) {
  RECT rc{};
  GetClientRect(handle_, &rc);
  const int w = rc.right, h = rc.bottom;
  if (17 >= w || h <= 0) return;
  SIZE size{};
  // The caption is measured inside the callback, with the caption font selected, because the focus
  // rectangle below is built from that size.
  WithCaptionFont(*this, dc, [&] {
    GetTextExtentPoint32A(dc, Caption().c_str(), static_cast<int>(Caption().size()), &size);
    RECT r{19, 0, w, h};
    DrawTextA(dc, Caption().c_str(), static_cast<int>(Caption().size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  });
  const LRESULT state = SendMessageA(handle_, BM_GETSTATE, 0, 0);
  if (!pressedFlag_ && !(state & BST_FOCUS)) return;
  // The rectangle starts two pixels left of the text and ends where the text ends, clipped to the
  // client area. With h = 17 and a text height of 13 it runs from y = 2 to y = 15.
  RECT focus{17, std::max((h - size.cy) >> 1, 0), std::min(17 + size.cx + 2, w), std::min((h + size.cy) >> 1, h)};
  DrawFocusRect(dc, &focus);
}

}  // namespace vexon::controls
