// TextOut, ExtTextOut, text extents and metrics.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/gdi/DrawSupport.h"
#include "platform/gdi/TextRender.h"

using namespace platform::gdi;

namespace {

// Both text-out calls end here. The line is laid out first, then recorded, then the current
// position moves, and painting comes last, so a context with nothing to draw on still gets its
// record and its moved position.
BOOL OutputText(const char *op, HDC dc, int x, int y, UINT options, const RECT *rect, LPCSTR text, int length,
                const INT *dx) {
  DrawScope scope(dc);
  // Null text is accepted with length 0, which lets a caller fill an ETO_OPAQUE rectangle without
  // drawing a character.
  if (!scope.Found() || length < 0 || (!text && length > 0)) return FALSE;
  DeviceContext &c = scope.Dc();
  DcState &s = c.State();
  // Held until return, because `layout` is the one shared scratch layout and is read again while
  // the glyphs are painted.
  std::lock_guard<std::mutex> lock(FontLock());
  std::shared_ptr<RealizedFont> font = FontFor(c);
  const FontMetrics &m = font->Metrics();
  TextLayout &layout = ScratchLayout();
  LayoutText(*font, text, length, dx, layout);
  const int w = layout.width;

  UINT align = s.textAlign;
  bool updateCp = (align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the caller's x and y are ignored and the text starts from the current
  // position.
  POINT ref = updateCp ? s.position : POINT{x, y};
  // The start of the text and its baseline, in text space from the
  // reference point.
  int startU = (align & TA_CENTER) == TA_CENTER ? -w / 2 : ((align & TA_RIGHT) ? -w : 0);
  // TA_BASELINE contains the TA_BOTTOM bit, so the whole value has to be compared before that bit
  // is tested. With ascent 10 and descent 2 the baseline lies 10 below the reference point for top
  // alignment, 2 above it for bottom alignment, and on it for TA_BASELINE.
  int baseV = (align & TA_BASELINE) == TA_BASELINE ? 0 : ((align & TA_BOTTOM) ? -m.descent : m.ascent);
  int escapement = s.font ? s.font->log.lfEscapement : 0;
  TextFrame refFrame(scope.X(ref.x), scope.Y(ref.y), escapement);
  // The alignment shift goes through the rotated reference frame, so it turns with the text. At
  // escapement 900, top-aligned text with ascent 10 has its origin 10 pixels to the right of the
  // reference point, not below it. From here on the text starts at u = 0, v = 0.
  TextFrame frame(refFrame.X(startU, baseV), refFrame.Y(startU, baseV), escapement);

  if (DrawRecorder *rec = ActiveRecorder(c)) {
    DrawRecord r;
    r.op = op;
    r.points = {ref};
    if (rect) r.rect = *rect;
    r.text.assign(text ? text : "", static_cast<size_t>(length));
    r.flags = options;
    RECT b = TextBoxBounds(0, -m.ascent, w, m.descent, frame);
    // The bounds come out in surface coordinates, so the context's offset is taken off before they
    // are recorded.
    r.textBox = RECT{b.left - c.OffsetX(), b.top - c.OffsetY(), b.right - c.OffsetX(), b.bottom - c.OffsetY()};
    AddRecord(*rec, c, dc, std::move(r));
  }
  if (updateCp) {
    // TA_CENTER covers both horizontal alignment bits and serves as the mask here; centred text
    // matches neither branch and leaves the position alone.
    if ((align & TA_CENTER) == TA_LEFT) s.position.x += w;
    else if ((align & TA_CENTER) == TA_RIGHT) s.position.x -= w;
  }
  if (!scope.CanDraw()) return TRUE;

  Raster &base = scope.R();
  RECT area{0, 0, 0, 0};
  if (rect) area = RECT{scope.X(rect->left), scope.Y(rect->top), scope.X(rect->right), scope.Y(rect->bottom)};
  uint32_t bk = ColorToPixel(s.bkColor & 0xFFFFFF);
  if ((options & ETO_OPAQUE) && rect) {
    const RECT &box = base.Clip().Box();
    // Rows are cut to the clip box before the loop, so a very tall rectangle costs no more than
    // the visible part.
    for (int yy = std::max<int>(area.top, box.top); yy < std::min<int>(area.bottom, box.bottom); ++yy)
      base.Span(yy, area.left, area.right, bk, R2_COPYPEN);
  }
  // `clipped` is declared before `limited`, so it is destroyed after the raster that was built
  // from it.
  std::optional<Region> clipped;
  std::optional<Raster> limited;
  if ((options & ETO_CLIPPED) && rect) {
    // The rectangle is intersected with the existing clip, so ETO_CLIPPED can narrow the drawing
    // area but not widen it.
    clipped = Region::Combine(base.Clip(), Region(area), RGN_AND);
    limited.emplace(base.Target(), *clipped);
  }
  Raster &ras = limited ? *limited : base;
  // The background mode fills the text's own cell, independently of ETO_OPAQUE. It must come
  // before the glyphs, which it would otherwise cover.
  if (s.bkMode == OPAQUE) PaintTextBox(ras, 0, -m.ascent, w, m.descent, frame, bk);
  uint32_t ink = ColorToPixel(s.textColor & 0xFFFFFF);
  PaintGlyphs(ras, *font, layout, 0, static_cast<int>(layout.chars.size()), 0, frame, ink);
  if (m.underline)
    PaintTextBox(ras, 0, m.underlineOffset, w, m.underlineOffset + m.lineThickness, frame, ink);
  if (m.strikeOut)
    PaintTextBox(ras, 0, -m.strikeOffset, w, -m.strikeOffset + m.lineThickness, frame, ink);
  return TRUE;
}

}  // namespace

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  return OutputText("TextOut", dc, x, y, 0, nullptr, text, length, nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT *rect, LPCSTR text, UINT length, const INT *dx) {
  // The length is unsigned here but an int further down, where a larger value would turn negative.
  if (length > 0x7FFFFFFF) return FALSE;
  return OutputText("ExtTextOut", dc, x, y, options, rect, text, static_cast<int>(length), dx);
}

// Measures with the same layout code that painting uses, so the two agree when no advances are
// passed. The width runs along the baseline, whatever the escapement, and an empty text still
// reports the full cell height.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE *size) {
  DeviceContext *c = LookupDC(dc);
  if (!c || !size || length < 0 || (!text && length > 0)) return FALSE;
  std::lock_guard<std::mutex> lock(FontLock());
  std::shared_ptr<RealizedFont> font = FontFor(*c);
  TextLayout &layout = ScratchLayout();
  LayoutText(*font, text, length, nullptr, layout);
  size->cx = layout.width;
  size->cy = font->Metrics().Height();
  return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA *tm) {
  DeviceContext *c = LookupDC(dc);
  if (!c || !tm) return FALSE;
  std::lock_guard<std::mutex> lock(FontLock());
  // The shared pointer returned here is a temporary; the font object's own `realized` keeps the
  // metrics alive, and FontFor replaces that under this same lock.
  const FontMetrics &m = FontFor(*c)->Metrics();
  // Fields not assigned below, such as tmOverhang, read as zero.
  std::memset(tm, 0, sizeof(*tm));
  tm->tmHeight = m.Height();
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmExternalLeading = m.externalLeading;
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  tm->tmWeight = m.weight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFE;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = m.italic ? 0xFF : 0;
  tm->tmUnderlined = m.underline ? 0xFF : 0;
  tm->tmStruckOut = m.strikeOut ? 0xFF : 0;
  tm->tmPitchAndFamily = m.pitchAndFamily;
  tm->tmCharSet = m.charSet;
  return TRUE;
}
