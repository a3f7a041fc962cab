// The pictures of the palette's buttons: each tool drawn small, in the
// button's text colour on a transparent face.
#include "drawing/LineToolGlyphs.h"

#include <cmath>

#include "drawing/LineCoordinates.h"
#include "platform/win/WinGdi.h"

namespace {

constexpr int kSize = 19;
// The key colour fills the background and is then declared transparent, so ink of this same colour
// would vanish.
constexpr COLORREF kFace = RGB(255, 0, 255);  // left out when drawn

// Selects a new pen for its own lifetime. The old pen goes back before the delete because GDI does
// not delete a selected object; old_ must stay declared after pen_, since its initialiser selects
// that pen.
struct Pen {
  Pen(HDC dc, COLORREF c, int style = PS_SOLID) : dc_(dc), pen_(CreatePen(style, 1, c)), old_(SelectObject(dc, pen_)) {}
  ~Pen() {
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

// LineTo leaves out the end pixel, so (x1, y1) itself is not painted.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Draws one tool inside the 19-pixel square; a tag without a case leaves the face empty.
void Shape(HDC dc, int tag, COLORREF ink) {
  Pen pen(dc, ink);
  switch (tag) {
    case 1: Line(dc, 1, 17, 18, 0); break;
    case 2:
      Line(dc, 4, 14, 14, 4);
      Rectangle(dc, 2, 12, 6, 16), Rectangle(dc, 12, 2, 16, 6);
      break;
    case 3: Line(dc, 1, 12, 12, 1), Line(dc, 6, 17, 17, 6); break;
    case 24: Line(dc, 1, 9, 18, 9); break;
    case 25: Line(dc, 9, 1, 9, 18); break;
    case 8: {
      // The null brush keeps the inside in the face colour, so it stays transparent.
      HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, 3, 4, 16, 15);
      SelectObject(dc, old);
      break;
    }
    case 26: Line(dc, 3, 15, 16, 2); break;
    case 27: Line(dc, 3, 3, 16, 16); break;
    case 4:
      MoveToEx(dc, 1, 9, nullptr);
      // One full wave takes 16 pixels around y = 9 with a height of 6; subtracting makes the first
      // half rise, as y grows downwards.
      for (int x = 2; x < 18; ++x) LineTo(dc, x, 9 - static_cast<int>(6 * std::sin((x - 1) * 3.14159 / 8)));
      break;
    case 7:
      MoveToEx(dc, 2, 15, nullptr);
      // The root covers a radius of 7 around x = 9 and never goes negative: x = 3 gives 49 - 36 =
      // 13 and x = 16 gives 0. At the top, x = 9, the height is 7 * 1.6 = 11.2, cut to 11, so y is
      // 4.
      for (int x = 3; x <= 16; ++x) LineTo(dc, x, 15 - static_cast<int>(std::sqrt(49.0 - (x - 9.0) * (x - 9.0)) * 1.6));
      break;
    case 9:
      // The ends 2, 6, 10 and 14 become x = 17, 13, 9 and 5 on the top row; 17 stands for the
      // flatter ray to (17, 10).
      for (int end : {2, 6, 10, 14, 17}) Line(dc, 2, 16, end == 17 ? 17 : 17 - end + 2, end == 17 ? 10 : 1);
      Line(dc, 2, 16, 17, 14);
      break;
    case 12: Line(dc, 2, 16, 17, 2), Line(dc, 2, 16, 17, 7), Line(dc, 2, 16, 17, 12); break;
    case 5: case 6: case 29: {
      const int n = tag == 5 ? 6 : tag == 6 ? 5 : 8;
      // Multiplying before dividing spreads the rounding: six lines fall on y = 2, 4, 7, 10, 13
      // and 16.
      for (int i = 0; i < n; ++i) Line(dc, 2, 2 + i * 14 / (n - 1), 17, 2 + i * 14 / (n - 1));
      break;
    }
    case 11: for (int x = 3; x < 18; x += 4) Line(dc, x, 2, x, 17); break;
    case 10: for (int x : {2, 3, 5, 8, 13}) Line(dc, x + 1, 2, x + 1, 17); break;
    case 13: case 14:
      Line(dc, 2, 12, 16, 5), Line(dc, 2, 16, 16, 9), Line(dc, 2, 8, 16, 1);
      if (tag == 14) Rectangle(dc, 16, 0, 18, 17);
      break;
    case 16: case 17: case 20: case 21: case 22: case 23: {
      const POINT *shape = ArrowOutline(tag);
      POINT outline[8];
      // The outline is shifted by 9 in both directions into a local copy, leaving the shared shape
      // unchanged.
      for (int k = 0; k < 8; ++k) outline[k] = POINT{9 + shape[k].x, 9 + shape[k].y};
      Polyline(dc, outline, 8);
      break;
    }
    case 15: Line(dc, 4, 16, 9, 2), Line(dc, 9, 2, 14, 16), Line(dc, 6, 11, 12, 11); break;
    case 28: {
      // A spiral of quarter turns.
      static const POINT kSpiral[] = {{9, 9}, {11, 9}, {11, 12}, {7, 12}, {7, 6}, {14, 6},
                                      {14, 15}, {4, 15}, {4, 3}, {17, 3}};
      Polyline(dc, kSpiral, 10);
      break;
    }
    case 18: Line(dc, 3, 3, 16, 16), Line(dc, 16, 3, 3, 16); break;
    default: break;
  }
}

}  // namespace

void DrawToolGlyph(TBitmap *glyph, int tag, COLORREF ink) {
  const int width = tag == 19 ? 2 * kSize : kSize;
  glyph->SetSize(width, kSize);
  HDC dc = glyph->Canvas()->Handle();
  HBRUSH face = CreateSolidBrush(kFace);
  const RECT all{0, 0, width, kSize};
  FillRect(dc, &all, face);
  DeleteObject(face);
  if (tag == 19) {
    // Delete-all: the delete cross twice.
    Shape(dc, 18, ink);
    // Moving the origin one square right lets the same drawing code fill the second half; it is
    // put back because the DC belongs to the bitmap's canvas.
    SetViewportOrgEx(dc, kSize, 0, nullptr);
    Shape(dc, 18, ink);
    SetViewportOrgEx(dc, 0, 0, nullptr);
  } else {
    Shape(dc, tag, ink);
  }
  glyph->Transparent = true;
  glyph->TransparentColor = static_cast<TColor>(kFace);
}
