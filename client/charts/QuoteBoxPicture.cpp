/*
 * Records a paint as a list of steps, replays the list on a device context and compares two lists
 * to find what must be drawn again. The recording calls only measure and append; nothing reaches
 * the screen until DrawQuoteBoxSteps runs. Each step carries the rectangle it covers, which serves
 * both to skip steps outside a clip and to build the dirty rectangles. The order of the steps
 * matters twice: later steps cover earlier ones, and the comparison pairs them by position.
 */
#include "charts/QuoteBoxPicture.h"

#include <algorithm>
#include <cstring>

#include "controls/AntialiasedText.h"
#include "views/ViewFonts.h"

// The height is taken from "0", not from the text itself, so all texts in one font get boxes of
// equal height. A plain search is enough for the few fonts of a paint.
int QuoteBoxSteps::HeightOf(HFONT font) {
  for (const auto &[f, h] : heights_)
    if (f == font) return h;
  const int h = TextExtent(measure, "0", font).cy;
  heights_.emplace_back(font, h);
  return h;
}

void QuoteBoxSteps::Text(HFONT font, COLORREF colour, int x, int y, const char *text, bool smooth, int width) {
  const SIZE size{width >= 0 ? width : TextExtent(measure, text, font).cx, HeightOf(font)};
  if (steps.empty()) steps.reserve(128);
  QuoteBoxStep s;
  s.kind = smooth ? QuoteBoxStep::kSmoothText : QuoteBoxStep::kText;
  s.font = font;
  s.colour = colour;
  s.at = POINT{x, y};
  s.box = RECT{x, y, x + static_cast<int>(size.cx), y + static_cast<int>(size.cy)};
  s.text = text;
  steps.push_back(std::move(s));
}

// Measures once and hands the width on to Text. The caller can use the result for a hot cell: a
// text 40 wide ending at 123 starts at 83.
int QuoteBoxSteps::TextRight(HFONT font, COLORREF colour, int x, int y, const char *text) {
  const int w = TextExtent(measure, text, font).cx;
  Text(font, colour, x - w, y, text, false, w);
  return w;
}

void QuoteBoxSteps::Line(COLORREF colour, int x1, int y1, int x2, int y2) {
  QuoteBoxStep s;
  s.kind = QuoteBoxStep::kLine;
  s.colour = colour;
  s.at = POINT{x1, y1};
  s.to = POINT{x2, y2};
  // The extra pixel keeps a level or upright line from having an empty box, which Crosses would
  // never match. A line from 0 to 200 at y 40 gets the box 0, 40, 201, 41.
  s.box = RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
  steps.push_back(std::move(s));
}

void QuoteBoxSteps::Fill(COLORREF colour, const RECT &rect) {
  QuoteBoxStep s;
  s.kind = QuoteBoxStep::kFill;
  s.colour = colour;
  s.box = rect;
  steps.push_back(std::move(s));
}

namespace {

bool Crosses(const RECT &a, const RECT &b) {
  // Rectangles that only touch at an edge do not cross.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void Draw(HDC dc, const QuoteBoxStep &s) {
  switch (s.kind) {
    case QuoteBoxStep::kText:
    case QuoteBoxStep::kSmoothText: {
      // Font and text colour stay set afterwards; DrawQuoteBoxSteps restores the context at the
      // end.
      SelectObject(dc, s.font);
      SetTextColor(dc, s.colour);
      const int n = static_cast<int>(s.text.size());
      if (s.kind == QuoteBoxStep::kSmoothText) TextOutAntialiased(dc, s.at.x, s.at.y, s.text.c_str(), n);
      else TextOutA(dc, s.at.x, s.at.y, s.text.c_str(), n);
      break;
    }
    case QuoteBoxStep::kLine: {
      HPEN pen = CreatePen(PS_SOLID, 1, s.colour);
      HGDIOBJ old = SelectObject(dc, pen);
      MoveToEx(dc, s.at.x, s.at.y, nullptr);
      LineTo(dc, s.to.x, s.to.y);
      // The pen must be out of the context before it is deleted.
      SelectObject(dc, old);
      DeleteObject(pen);
      break;
    }
    case QuoteBoxStep::kFill: {
      HBRUSH brush = CreateSolidBrush(s.colour);
      FillRect(dc, &s.box, brush);
      DeleteObject(brush);
      break;
    }
  }
}

}  // namespace

void DrawQuoteBoxSteps(HDC dc, const std::vector<QuoteBoxStep> &steps, const RECT *clip) {
  const int saved = SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  if (clip) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
  for (const QuoteBoxStep &s : steps)
    if (!clip || Crosses(s.box, *clip)) Draw(dc, s);
  // Also drops the clip. Otherwise the clips of successive dirty rectangles would intersect and
  // soon leave nothing to draw on.
  RestoreDC(dc, saved);
}

bool ChangedQuoteBoxCells(const std::vector<QuoteBoxStep> &before, const std::vector<QuoteBoxStep> &now,
                          std::vector<RECT> &dirty) {
  dirty.clear();
  // Also the case when no earlier steps are kept, so the caller draws everything.
  if (before.size() != now.size()) return false;
  for (size_t i = 0; i < now.size(); ++i) {
    const QuoteBoxStep &a = before[i], &b = now[i];
    if (a.kind != b.kind) return false;
    if (a.kind == QuoteBoxStep::kText || a.kind == QuoteBoxStep::kSmoothText) {
      // One row, one font: the same cell.
      if (a.font != b.font || a.box.top != b.box.top || a.box.bottom != b.box.bottom) return false;
      if (a.text == b.text && a.colour == b.colour && a.at.x == b.at.x) continue;
      // Covers the old and the new text, so a shorter one leaves no remains: 83 to 123 followed by
      // 91 to 123 gives 83 to 123.
      dirty.push_back(RECT{std::min(a.box.left, b.box.left), a.box.top, std::max(a.box.right, b.box.right),
                           a.box.bottom});
    } else if (a.colour != b.colour || std::memcmp(&a.box, &b.box, sizeof a.box) != 0 || a.at.x != b.at.x ||
               a.at.y != b.at.y || a.to.x != b.to.x || a.to.y != b.to.y) {
      // A line or fill that differs in any way counts as a change of layout.
      return false;
    }
  }
  // True with an empty list means that nothing needs drawing.
  return true;
}
