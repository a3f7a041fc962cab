#include "tools/runtree/ToolGlyphs.h"

#include <initializer_list>
#include <utility>

namespace runtree {
namespace {

// The skin's colours: light strokes on the dark bar, red and green as the
// quotes use them, gold for what stands out.
constexpr COLORREF kLight = RGB(230, 236, 245);
constexpr COLORREF kBlue = RGB(120, 190, 255);
constexpr COLORREF kRed = RGB(255, 80, 80);
constexpr COLORREF kGreen = RGB(80, 220, 80);
constexpr COLORREF kGold = RGB(250, 210, 90);

struct Pen {
  HDC dc;
  int x, y;
  void Line(COLORREF c, std::initializer_list<std::pair<int, int>> points) const {
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ old = SelectObject(dc, pen);
    bool first = true;
    for (auto [px, py] : points) {
      if (first) MoveToEx(dc, x + px, y + py, nullptr); else LineTo(dc, x + px, y + py);
      first = false;
    }
    // The end point too: a line leaves its last pixel out.
    if (points.size()) SetPixel(dc, x + (points.end() - 1)->first, y + (points.end() - 1)->second, c);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  void Box(COLORREF c, int l, int t, int r, int b) const {  // filled, r and b inclusive
    HBRUSH brush = CreateSolidBrush(c);
    RECT rc{x + l, y + t, x + r + 1, y + b + 1};
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
  }
  void Frame(COLORREF c, int l, int t, int r, int b) const { Line(c, {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}); }
  void Ring(COLORREF c, int cx, int cy, int radius) const {
    // An octagon reads as a circle at this size.
    const int d = radius * 5 / 12;
    Line(c, {{cx - d, cy - radius}, {cx + d, cy - radius}, {cx + radius, cy - d}, {cx + radius, cy + d},
             {cx + d, cy + radius}, {cx - d, cy + radius}, {cx - radius, cy + d}, {cx - radius, cy - d},
             {cx - d, cy - radius}});
  }
};

void Quotes(const Pen &p) {  // a list of rows, a number column in red and green
  for (int row = 0; row < 4; ++row) {
    p.Line(kLight, {{2, 3 + 3 * row}, {8, 3 + 3 * row}});
    p.Line(row % 2 ? kGreen : kRed, {{10, 3 + 3 * row}, {13, 3 + 3 * row}});
  }
}

void Intraday(const Pen &p) {  // a price curve over its axis
  p.Line(kLight, {{1, 1}, {1, 14}, {14, 14}});
  p.Line(kGold, {{2, 10}, {4, 8}, {6, 9}, {8, 5}, {10, 7}, {12, 3}, {14, 4}});
  p.Line(kBlue, {{2, 12}, {6, 11}, {10, 9}, {14, 8}});
}

void KLine(const Pen &p) {  // a rising and a falling candle
  p.Line(kRed, {{4, 2}, {4, 13}});
  p.Frame(kRed, 2, 5, 6, 10);
  p.Line(kGreen, {{11, 3}, {11, 14}});
  p.Box(kGreen, 9, 6, 13, 12);
}

void Home(const Pen &p) {  // a house
  p.Line(kLight, {{1, 8}, {8, 1}, {15, 8}});
  p.Frame(kLight, 3, 8, 13, 14);
  p.Box(kGold, 7, 10, 9, 14);
}

void News(const Pen &p) {  // a folded paper with a headline
  p.Frame(kLight, 2, 2, 13, 13);
  p.Box(kRed, 4, 4, 11, 5);
  for (int row = 0; row < 3; ++row) p.Line(kLight, {{4, 8 + 2 * row}, {11, 8 + 2 * row}});
}

void Background(const Pen &p) {  // an "i" in a ring
  p.Ring(kBlue, 8, 8, 6);
  p.Box(kLight, 7, 4, 8, 5);
  p.Box(kLight, 7, 7, 8, 11);
}

void Refresh(const Pen &p) {  // two turning arrows
  p.Line(kGreen, {{3, 7}, {3, 4}, {5, 2}, {10, 2}, {12, 4}});
  p.Line(kGreen, {{10, 4}, {12, 4}, {12, 2}});
  p.Line(kGreen, {{12, 9}, {12, 11}, {10, 13}, {5, 13}, {3, 11}});
  p.Line(kGreen, {{5, 11}, {3, 11}, {3, 13}});
}

void Magnifier(const Pen &p, bool in) {
  p.Ring(kLight, 6, 6, 4);
  p.Line(kGold, {{9, 9}, {14, 14}});
  p.Line(kGold, {{10, 9}, {14, 13}});
  p.Line(kLight, {{4, 6}, {8, 6}});
  if (in) p.Line(kLight, {{6, 4}, {6, 8}});
}

void Style(const Pen &p) {  // colour swatches
  p.Box(kRed, 2, 2, 6, 6);
  p.Box(kGreen, 9, 2, 13, 6);
  p.Box(kBlue, 2, 9, 6, 13);
  p.Box(kGold, 9, 9, 13, 13);
}

void PageCycle(const Pen &p) {  // pages behind each other and an arrow round
  p.Frame(kLight, 5, 1, 13, 9);
  p.Frame(kLight, 2, 4, 10, 12);
  p.Line(kGold, {{11, 11}, {11, 14}, {4, 14}});
  p.Line(kGold, {{6, 12}, {4, 14}, {6, 15}});
}

void Drawing(const Pen &p) {  // a pencil drawing a line
  p.Line(kBlue, {{1, 14}, {6, 9}, {9, 11}, {14, 4}});
  p.Line(kGold, {{10, 1}, {14, 5}});
  p.Line(kGold, {{9, 2}, {13, 6}});
  p.Line(kLight, {{9, 2}, {6, 7}, {8, 6}, {13, 6}});
}

void Alert(const Pen &p) {  // a bell
  p.Line(kGold, {{8, 1}, {8, 2}});
  p.Line(kGold, {{5, 11}, {5, 6}, {6, 4}, {8, 3}, {10, 4}, {11, 6}, {11, 11}});
  p.Line(kGold, {{2, 12}, {14, 12}});
  p.Box(kGold, 6, 5, 10, 11);
  p.Box(kRed, 7, 13, 9, 14);
}

void Service(const Pen &p) {  // a person with a headset
  p.Ring(kLight, 8, 5, 3);
  p.Line(kLight, {{3, 14}, {4, 11}, {6, 10}, {10, 10}, {12, 11}, {13, 14}});
  p.Line(kBlue, {{4, 6}, {4, 3}, {6, 1}, {10, 1}, {12, 3}, {12, 6}});
  p.Box(kBlue, 3, 5, 4, 7);
}

void Trading(const Pen &p) {  // a coin marked with the yuan sign
  p.Ring(kGold, 8, 8, 7);
  p.Line(kGold, {{5, 4}, {8, 8}, {11, 4}});
  p.Line(kGold, {{8, 8}, {8, 12}});
  p.Line(kGold, {{5, 8}, {11, 8}});
  p.Line(kGold, {{5, 10}, {11, 10}});
}

}  // namespace

void DrawToolGlyph(HDC dc, int index, int x, int y) {
  const Pen p{dc, x, y};
  switch (index) {
    case 0: Quotes(p); break;
    case 1: Intraday(p); break;
    case 2: KLine(p); break;
    case 3: Home(p); break;
    case 4: News(p); break;
    case 5: Background(p); break;
    case 6: Refresh(p); break;
    case 7: Magnifier(p, true); break;
    case 8: Magnifier(p, false); break;
    case 9: Style(p); break;
    case 10: PageCycle(p); break;
    case 11: Drawing(p); break;
    case 12: Alert(p); break;
    case 13: Service(p); break;
    case 14: Trading(p); break;
    default: break;
  }
}

HBITMAP MakeToolGlyphStrip() {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kToolGlyphSize * kToolGlyphCount, kToolGlyphSize);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH mask = CreateSolidBrush(kToolGlyphMask);
  RECT all{0, 0, kToolGlyphSize * kToolGlyphCount, kToolGlyphSize};
  FillRect(dc, &all, mask);
  DeleteObject(mask);
  for (int i = 0; i < kToolGlyphCount; ++i) DrawToolGlyph(dc, i, kToolGlyphSize * i, 0);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

}  // namespace runtree
