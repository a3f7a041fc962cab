// DrawText: lines, word breaks, alignment in a rectangle, '&' prefixes,
// end ellipsis and the measuring mode (DT_CALCRECT).
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gdi/DrawSupport.h"
#include "platform/gdi/TextRender.h"

using namespace platform::gdi;

namespace {

// One character as laid out. ExpandTabs may rewrite advance, and all later measuring and painting
// go by it, not by the glyph.
struct Char {
  TextChar c;
  int advance;
  bool underline;  // the character after a single '&'
};

using Line = std::vector<Char>;

int Width(const Line &line) {
  int w = 0;
  for (const Char &ch : line) w += ch.advance;
  return w;
}

bool IsSpace(const Char &ch) { return ch.c.code == ' ' || ch.c.code == '\t'; }

// Prefix characters resolved: "&&" is one '&', "&x" underlines x, a last
// lone '&' is dropped.
std::vector<Char> Resolve(RealizedFont &font, const std::vector<TextChar> &chars, UINT format) {
  std::vector<Char> out;
  bool prefixes = !(format & DT_NOPREFIX);
  bool showMark = !(format & DT_HIDEPREFIX);
  for (size_t i = 0; i < chars.size(); ++i) {
    TextChar c = chars[i];
    bool underline = false;
    if (prefixes && c.code == '&') {
      if (i + 1 >= chars.size()) break;
      // Stepping past the prefix here keeps the second '&' of a pair from being read as a new
      // prefix: "&&x" gives '&' and a plain x.
      c = chars[++i];
      underline = c.code != '&' && showMark;
    }
    out.push_back({c, font.GlyphFor(c.code, c.length == 2).advance, underline});
  }
  return out;
}

void ExpandTabs(Line &line, int tabWidth) {
  int x = 0;
  for (Char &ch : line) {
    // Tab stops count from the start of the line. With stops every 64, a tab at 70 advances 58 to
    // reach 128, and a tab exactly on a stop moves a full 64.
    if (ch.c.code == '\t' && tabWidth > 0) ch.advance = tabWidth - x % tabWidth;
    x += ch.advance;
  }
}

// Greedy breaking at spaces and around double-byte characters; a word
// longer than the width stays whole on its line.
std::vector<Line> Wrap(const Line &text, int width) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    int w = 0;
    size_t end = start;
    size_t lastBreak = std::string::npos;  // a line may end before this index
    for (; end < text.size(); ++end) {
      const Char &ch = text[end];
      bool wide = ch.c.length == 2;
      // A break is never noted at the first character, so every line takes at least one and the
      // outer loop always moves on.
      if (end > start && (IsSpace(ch) || wide || text[end - 1].c.length == 2)) lastBreak = end;
      // Spaces may run past the edge, as they are trimmed from the line's end. With advances of 10
      // and width 50, "abc defgh" overflows at e and breaks at the space, giving "abc" and
      // "defgh".
      if (w + ch.advance > width && end > start && !IsSpace(ch)) {
        if (lastBreak != std::string::npos) break;
      }
      w += ch.advance;
    }
    size_t cut = end;
    // When the scan reached the end of the text, the whole rest fits on this line or had no
    // earlier break to use.
    if (end < text.size() && lastBreak != std::string::npos) cut = lastBreak;
    Line line(text.begin() + static_cast<ptrdiff_t>(start), text.begin() + static_cast<ptrdiff_t>(cut));
    while (!line.empty() && IsSpace(line.back())) line.pop_back();
    lines.push_back(std::move(line));
    start = cut;
    while (start < text.size() && IsSpace(text[start])) ++start;
  }
  // Empty text still gives one line, so blank lines between line breaks keep their height.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

void Ellipsize(RealizedFont &font, Line &line, int width) {
  if (Width(line) <= width) return;
  Char dot{TextChar{'.', 0, 1}, font.GlyphFor('.', false).advance, false};
  // Room for three dots is set aside first. With width 60, characters of 10 and dots of 5, seven
  // characters shrink to four plus the dots, 55 in all. A width too small for the dots still gets
  // them.
  int dots = 3 * dot.advance;
  int w = 0;
  size_t keep = 0;
  while (keep < line.size() && w + line[keep].advance + dots <= width) w += line[keep++].advance;
  line.resize(keep);
  line.insert(line.end(), 3, dot);
}

}  // namespace

int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
  if (!rect) return 0;
  DrawScope scope(dc);
  if (!scope.Found()) return 0;
  if (length == -1) length = text ? static_cast<int>(std::strlen(text)) : 0;
  if (length < 0 || (!text && length > 0)) return 0;
  DeviceContext &c = scope.Dc();
  DcState &s = c.State();
  // Taken before the font is fetched and held to the end, so measuring, recording and painting run
  // under one lock.
  std::lock_guard<std::mutex> lock(FontLock());
  std::shared_ptr<RealizedFont> font = FontFor(c);
  const FontMetrics &m = font->Metrics();
  const int lineHeight = m.Height();
  // The subtraction is done in 64 bits because edges far apart could overflow an int.
  const int boxWidth = DrawScope::Limit(int64_t{rect->right} - rect->left);
  const bool single = (format & DT_SINGLELINE) != 0;

  std::vector<TextChar> decoded;
  DecodeGbk(text, length, decoded);
  std::vector<Char> all = Resolve(*font, decoded, format);

  // Lines: at line breaks unless single-line, then word breaks.
  std::vector<Line> lines;
  Line current;
  for (size_t i = 0; i < all.size(); ++i) {
    uint32_t code = all[i].c.code;
    if (!single && (code == '\r' || code == '\n')) {
      // A carriage return and line feed together count as one break.
      if (code == '\r' && i + 1 < all.size() && all[i + 1].c.code == '\n') ++i;
      lines.push_back(std::move(current));
      current.clear();
      continue;
    }
    current.push_back(all[i]);
  }
  // Added even when empty, so there is at least one line, and text ending in a line break counts
  // one more.
  lines.push_back(std::move(current));
  // The order matters: wrapping needs the tabs' final widths, and the ellipsis applies to the
  // lines as wrapped.
  if (format & DT_EXPANDTABS)
    for (Line &l : lines) ExpandTabs(l, 8 * m.aveCharWidth);
  if ((format & DT_WORDBREAK) && !single) {
    std::vector<Line> wrapped;
    for (const Line &l : lines)
      for (Line &w : Wrap(l, boxWidth)) wrapped.push_back(std::move(w));
    lines.swap(wrapped);
  }
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
    for (Line &l : lines) Ellipsize(*font, l, boxWidth);

  int maxWidth = 0;
  for (const Line &l : lines) maxWidth = std::max(maxWidth, Width(l));
  const int total = lineHeight * static_cast<int>(lines.size());

  // Measuring changes only the right and bottom edges and returns before anything is recorded or
  // painted. Three lines of height 16 set the bottom 48 below the top.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + maxWidth;
    rect->bottom = rect->top + total;
    return total;
  }

  int top = rect->top;
  if (single && (format & DT_VCENTER))
    top = rect->top + DrawScope::Limit((int64_t{rect->bottom} - rect->top - lineHeight) / 2);
  else if (single && (format & DT_BOTTOM))
    top = rect->bottom - lineHeight;

  auto lineX = [&](const Line &l) {
    int w = Width(l);
    if (format & DT_CENTER) return rect->left + (boxWidth - w) / 2;
    if (format & DT_RIGHT) return rect->right - w;
    return rect->left;
  };

  // Recording does not depend on CanDraw, so a context without pixels still logs its texts.
  if (DrawRecorder *rec = ActiveRecorder(c)) {
    DrawRecord r;
    r.op = "DrawText";
    r.rect = *rect;
    r.text.assign(text ? text : "", static_cast<size_t>(length));
    r.flags = format;
    RECT box{0, 0, 0, 0};
    for (size_t i = 0; i < lines.size(); ++i) {
      int x = lineX(lines[i]), y = top + static_cast<int>(i) * lineHeight;
      RECT b{x, y, x + Width(lines[i]), y + lineHeight};
      if (i == 0)
        box = b;
      else
        box = RECT{std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
                   std::max(box.bottom, b.bottom)};
    }
    r.textBox = box;
    r.points = {POINT{box.left, box.top}};
    AddRecord(*rec, c, dc, std::move(r));
  }

  if (scope.CanDraw()) {
    Raster &base = scope.R();
    std::optional<Region> clipped;
    std::optional<Raster> limited;
    // Unless DT_NOCLIP is given, painting goes through a second raster whose clip is narrowed to
    // the rectangle. Both optionals are declared outside this block so that they last through the
    // painting.
    if (!(format & DT_NOCLIP)) {
      RECT area{scope.X(rect->left), scope.Y(rect->top), scope.X(rect->right), scope.Y(rect->bottom)};
      clipped = Region::Combine(base.Clip(), Region(area), RGN_AND);
      limited.emplace(base.Target(), *clipped);
    }
    Raster &ras = limited ? *limited : base;
    uint32_t ink = ColorToPixel(s.textColor & 0xFFFFFF), bk = ColorToPixel(s.bkColor & 0xFFFFFF);
    bool marksOnly = (format & DT_PREFIXONLY) != 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Line &l = lines[i];
      TextLayout layout;
      for (const Char &ch : l) {
        layout.chars.push_back(ch.c);
        layout.advances.push_back(ch.advance);
        layout.width += ch.advance;
      }
      int x = lineX(l), y = top + static_cast<int>(i) * lineHeight;
      // The frame's origin lies on the baseline, which is why the boxes below run from minus the
      // ascent to the descent.
      TextFrame frame(scope.X(x), scope.Y(y + m.ascent), 0);
      // The background goes down before the glyphs, which it would otherwise cover. With
      // DT_PREFIXONLY both are left out and only underlines are drawn.
      if (s.bkMode == OPAQUE && !marksOnly) PaintTextBox(ras, 0, -m.ascent, layout.width, m.descent, frame, bk);
      if (!marksOnly) PaintGlyphs(ras, *font, layout, 0, static_cast<int>(l.size()), 0, frame, ink);
      // Running offset from the line's start, so each mark spans exactly its character's advance.
      int u = 0;
      for (const Char &ch : l) {
        if (ch.underline || m.underline)
          PaintTextBox(ras, u, m.underlineOffset, u + ch.advance, m.underlineOffset + m.lineThickness, frame, ink);
        if (m.strikeOut && !marksOnly)
          PaintTextBox(ras, u, -m.strikeOffset, u + ch.advance, -m.strikeOffset + m.lineThickness, frame, ink);
        u += ch.advance;
      }
    }
  }
  // Measures from the rectangle's top to the foot of the placed line: in the centred example
  // above, 32 - 20 + 16 = 28.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + lineHeight;
  return total;
}
