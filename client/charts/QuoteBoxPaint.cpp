// The quote box's painting: heading, order book, item rows, the index
// layout and the unit row, drawn off screen and copied in one transfer.
#include <algorithm>
#include <cstring>

#include "charts/QuoteBox.h"
#include "charts/QuoteBoxPicture.h"
#include "charts/TDrawView.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/ExtCtrls.h"
#include "views/ViewFonts.h"

namespace {

constexpr int kMargin = 5;
constexpr size_t kTextRoom = 64;

COLORREF Colour(int index) { return ThemeColors[index]; }

SIZE Extent(HDC dc, HFONT font, const char *text) { return TextExtent(dc, text, font); }

// `from` counts from zero: 1 tests levels two to five, 3 only levels four and five. One price or
// volume on either side is enough to make it false.
bool LevelsTwoToFiveEmpty(const STKREAL &r, int from) {
  for (int i = from; i < 5; ++i)
    if (r.bid[i].price || r.bid[i].volume || r.ask[i].price || r.ask[i].volume) return false;
  return true;
}

// Gives -1 when the market or its class is not found, which matches none of the codes tested in
// DrawQuoteBox.
int ClassCodeOf(const STKINFO *entry) {
  TMarketData *market = GetMarketData(entry->market);
  const MKTCLASS *cls = market ? market->GetClassInfo(entry) : nullptr;
  return cls ? cls->code : -1;
}

}  // namespace

void TDrawView::MsgPagePaint(TObject *) {
  if (Panel1->Visible()) PaintQuoteBox();
}

void TDrawView::PaintQuoteBox() { DrawQuoteBox(true); }

void TDrawView::UpdateQuoteBox() { DrawQuoteBox(false); }

// Lays the box out from top to bottom with Y as the running offset, recording steps and hot cells
// without drawing. Only then are the steps compared with the last ones and the needed rectangles
// drawn into the bitmap and copied to the target. An update thus costs a full layout but little
// drawing.
void TDrawView::DrawQuoteBox(bool whole) {
  const int tab = TabChooser->TabIndex();
  const std::string caption =
      tab >= 0 && tab < TabChooser->Tabs()->Count() ? TabChooser->Tabs()->Strings(tab) : std::string();
  if (caption == "价") return;
  if (caption == "资") PaintBox1->Invalidate();

  // Inside the box's own paint its canvas has the context; otherwise the
  // panel's, where the box lies.
  HDC target = MsgPage->Canvas()->Handle();
  // Added to each copy to the target: zero on the box's own canvas, the box's place in the panel
  // on the panel's context.
  int originX = 0, originY = 0;
  HDC panelDc = nullptr;
  if (!target) {
    if (!Panel1->HandleAllocated() || !Panel1->Visible()) return;
    panelDc = GetDC(Panel1->Handle());
    target = panelDc;
    originX = MsgPage->Left();
    originY = MsgPage->Top();
  }
  // The layout fills these again row by row. Clearing them first keeps a row that is no longer
  // shown from answering the mouse.
  std::memset(hotRects, 0, sizeof hotRects);
  const int W = MsgPage->Width(), H = MsgPage->Height();
  const STKPTR key(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  const STKINFO *entry = GetStockInfo(key);
  const STKREAL *real = GetStockRealData(key);
  if (!entry || !real || entry->market >= MarketCount) {
    HBRUSH fill = CreateSolidBrush(Colour(0));
    const RECT box{originX, originY, originX + W, originY + H};
    FillRect(target, &box, fill);
    DeleteObject(fill);
    // With no steps kept, the next update finds a different step count and draws the whole box
    // over this blank.
    quoteBoxSteps_.clear();
    if (panelDc) ReleaseDC(Panel1->Handle(), panelDc);
    return;
  }

  // Used first to measure the texts, later to draw into the bitmap.
  HDC dc = CreateCompatibleDC(target);
  if (!dc) {
    if (panelDc) ReleaseDC(Panel1->Handle(), panelDc);
    return;
  }
  HFONT label = ViewFonts.font04, value = ViewFonts.font05, big = ViewFonts.zoomedList, heading = ViewFonts.font03;
  if (!big) big = value;
  const int m = kMargin;
  const SIZE labelSize = Extent(dc, label, "卖一");
  const int Lw = labelSize.cx, Lh = labelSize.cy;
  const SIZE digit = Extent(dc, value, "0");
  const int D10 = 10 * digit.cx, Vh = digit.cy;
  const int Bh = Extent(dc, big, "0").cy;
  QuoteBoxSteps paint(dc, W, Colour(13));

  // Heading.
  char code[sizeof entry->code + 1] = {};
  const STKEXINFO *extra = GetStockExInfo(key);
  if (extra && extra->code[0]) std::memcpy(code, extra->code, strnlen(extra->code, sizeof extra->code));
  else std::memcpy(code, entry->code, strnlen(entry->code, sizeof entry->code));
  const int classCode = ClassCodeOf(entry);
  char title[80];
  if ((classCode >= 110 && classCode <= 112) || classCode == 211) {
    std::snprintf(title, sizeof title, "%s", code);
  } else {
    char name[sizeof entry->name + 1] = {};
    std::memcpy(name, entry->name, strnlen(entry->name, sizeof entry->name));
    std::snprintf(title, sizeof title, "%s(%s)", name, code);
  }
  const SIZE titleSize = Extent(dc, heading, title);
  paint.Text(heading, Colour(23), (W - titleSize.cx) / 2, 2, title, true, titleSize.cx);
  int Y = titleSize.cy + 4;
  paint.Across(Y);
  Y += 1;

  // R is the height of a normal row, R1 of a row in the big font. Heights of 16 and 14 give R =
  // 20.
  const int R = std::max(Vh, Lh) + 4, R1 = std::max(Bh, Lh) + 4;
  // Base for the right edge of the left value column: margin, label and ten digits. With Lw 28 and
  // D10 80 it is 5 + 28 + 80 = 113.
  const int E = m + Lw + D10;
  const COLORREF labelColour = Colour(30);
  const int kind = MarketInfo[entry->market].kind;
  char text[kTextRoom];
  int colour = 19;
  // Each call overwrites the one shared text buffer, so a text must be recorded before the next
  // call. The step keeps its own copy.
  auto item = [&](int index) {
    FormatQuoteItem(text, sizeof text, colour, index);
    return text;
  };

  const bool indexLayout = (classCode == 10 || classCode == 40 || classCode == 120) && (kind == 0 || kind == 6);
  if (indexLayout) {
    static const char *const kLabels[] = {"最新指数", "指数涨跌", "涨跌幅度", "昨日收盘", "今日开盘",
                                          "今日最高", "今日最低", "总成交量", "总成交额"};
    // Paired with kLabels by position, so both lists must change together.
    static const int kItems[] = {0, 2, 4, 3, 5, 7, 9, 6, 10};
    for (int row = 0; row < 9; ++row) {
      paint.Text(label, labelColour, m, Y + (R - Lh) / 2, kLabels[row]);
      item(kItems[row]);
      paint.TextRight(value, Colour(colour), 2 * Lw + 2 * m + D10, Y + (R - Vh) / 2, text);
      Y += R;
    }
  } else {
    // Five levels are shown only for these kinds, and only if something stands beyond level one.
    const bool deep = (kind == 0 || kind == 1 || kind == 4 || kind == 5 || kind == 6) && !LevelsTwoToFiveEmpty(*real, 1);
    const bool shallow = LevelsTwoToFiveEmpty(*real, 3);
    const uint8_t *codes = reinterpret_cast<const uint8_t *>(Attr.infoItems);
    const int listSize = static_cast<int>(sizeof Attr.infoItems);
    bool left = true;
    int previous = 0;
    // The list ends at a zero code or at the end of the array, whichever comes first.
    for (int i = 0; i < listSize && codes[i]; ++i) {
      const int c = codes[i];
      // Needed to close the row when the last item stands alone in the left column.
      const bool lastCode = i + 1 >= listSize || codes[i + 1] == 0;
      if (previous != 0 && InfoItemGroup(previous) != InfoItemGroup(c)) {
        // A left item without a partner has not moved Y yet, so its row is closed before the rule
        // is drawn.
        if (!left) Y += R;
        paint.Across(Y);
        Y += 1;
        left = true;
      }
      if (c == 17 || c == 27) {
        const char *caption1 = c == 17 ? (deep ? "买一" : "买入") : (deep ? "卖一" : "卖出");
        paint.Text(label, labelColour, m, Y + (R1 - Lh) / 2, caption1);
        const int y = Y + (R1 - Bh) / 2;
        item(c - 1);
        const int pw = Extent(dc, big, text).cx;
        int P = E;
        // A wide price moves right to keep clear of the label. With m 5, Lw 28 and E 113, a price
        // 90 wide would start at 23 before the shift of 10, so P becomes 38 + 90 = 128 and the
        // text starts at 48.
        if (m + Lw + m > E - pw) P = m + Lw + m + pw;
        paint.Text(big, Colour(colour), P - pw + 10, y, text, false, pw);
        // Cells 5 and 4 are level one of the buy and sell sides, as PickQuotePrice reads them.
        hotRects[c == 17 ? 5 : 4] = RECT{P - pw + 10, y, P + 10, y + Bh};
        item(c + 4);
        paint.Text(big, Colour(colour), P == E ? W - P - 10 : P + m + 20, y, text);
        Y += R1;
        left = true;
      } else if ((c >= 18 && c <= 21) || (c >= 28 && c <= 31)) {
        const int level = c <= 21 ? c - 16 : c - 26;  // 2 to 5
        // A skipped level takes no row and leaves its cell empty. When levels four and five are
        // empty, two and three still show.
        if (deep && (!shallow || level <= 3)) {
          static const char *const kBids[] = {"买二", "买三", "买四", "买五"};
          static const char *const kAsks[] = {"卖二", "卖三", "卖四", "卖五"};
          paint.Text(label, labelColour, m, Y + (R - Lh) / 2, c <= 21 ? kBids[level - 2] : kAsks[level - 2]);
          const int y = Y + (R - Vh) / 2;
          item(c - 1);
          const int pw = paint.TextRight(value, Colour(colour), E + 10, y, text);
          // Code 18 gives cell 6 and bid[1]; code 28 gives cell 3 and ask[1], both level two. Code
          // 31 gives cell 0, the fifth sell level.
          hotRects[c <= 21 ? c - 12 : 31 - c] = RECT{E + 10 - pw, y, E + 10, y + Vh};
          item(c + 4);
          paint.Text(value, Colour(colour), W - E - 10, y, text);
          Y += R;
          left = true;
        }
      } else if (c == 39 || c == 40) {
        paint.Text(label, labelColour, m, Y + (R - Lh) / 2, GetQuoteItemTitle(c - 1).c_str());
        const int y = Y + (R - Vh) / 2;
        item(c - 1);
        paint.TextRight(value, Colour(colour), E + 10, y, text);
        item(c + 1);
        paint.TextRight(value, Colour(colour), W - m - 10, y, text);
        Y += R;
        left = true;
      } else {
        const std::string itemTitle = GetQuoteItemTitle(c - 1);
        item(c - 1);
        const int y = Y + (R - Vh) / 2;
        int cell = -1;
        // Only these items can be picked as prices; the others keep -1 and get no cell.
        switch (c) {
          case 4: cell = 10; break;
          case 6: cell = 12; break;
          case 8: cell = 13; break;
          case 10: cell = 11; break;
          case 37: cell = 14; break;
          case 38: cell = 15; break;
          case 43: cell = 16; break;
          default: break;
        }
        // Items fill the row in pairs. Y moves on after the right one, or after a left one that
        // ends the list.
        if (left) {
          paint.Text(label, labelColour, m, Y + (R - Lh) / 2, itemTitle.c_str());
          const int w = paint.TextRight(value, Colour(colour), E + 10, y, text);
          if (cell >= 0) hotRects[cell] = RECT{E + 10 - w, Y, E + 10, Y + R};
          if (lastCode) Y += R;
        } else {
          paint.Text(label, labelColour, W - m - Lw - D10 - 10, Y + (R - Lh) / 2, itemTitle.c_str());
          const int w = paint.TextRight(value, Colour(colour), W - m, y, text);
          if (cell >= 0) hotRects[cell] = RECT{W - m - w, Y, W - m, Y + R};
          Y += R;
        }
        left = !left;
      }
      previous = c;
    }
    // The picture would cover the underline, so it is recorded as a step too. When it appears,
    // goes or moves, the next comparison fails and the whole box is drawn.
    if (QuoteHover.x1 != 0) paint.Line(Colour(32), QuoteHover.x1, QuoteHover.y, QuoteHover.x2, QuoteHover.y);
  }
  paint.Across(Y);
  Y += 1;

  if (kind == 4 && displayUnit[0]) {
    paint.Fill(Colour(63), RECT{0, Y, W, Y + R});
    const int y = Y + (R - Lh) / 2;
    paint.Text(label, labelColour, m, y, "单位");
    const int unitWidth = paint.TextRight(label, labelColour, W - m, y, displayUnit);
    const int unit2Width = paint.TextRight(label, labelColour, E, y, displayUnit2);
    // The tick stands 14 pixels before the unit in use: displayUnit2 in the left column when
    // converted, otherwise displayUnit at the right edge.
    const int x0 = displayConverted ? E - unit2Width - 14 : W - m - unitWidth - 14;
    const int y0 = Y + R / 2 - 1;
    // Offsets for seven columns of the tick, down two pixels and then up four. Each column is
    // three pixels tall, as a line leaves out its end point.
    static const int kTick[] = {0, 1, 2, 1, 0, -1, -2};
    for (int k = 0; k < 7; ++k) paint.Line(Colour(23), x0 + k, y0 + kTick[k], x0 + k, y0 + kTick[k] + 3);
    // The whole row between the margins switches the unit, not just the two texts.
    hotRects[kUnitRowCell] = RECT{m, Y, W - m, Y + R};
    Y += R;
    paint.Across(Y);
    Y += 1;
  }

  quoteBoxHeight = Y;
  // The picture is kept between paints and made again when the box's size
  // changed; an update draws only the cells that changed in place.
  if (!quoteBoxBitmap_ || quoteBoxBitmapSize_.cx != W || quoteBoxBitmapSize_.cy != H) {
    if (quoteBoxBitmap_) DeleteObject(quoteBoxBitmap_);
    // Made from the target, because a new memory context would give a monochrome bitmap. The size
    // is at least 1 by 1.
    quoteBoxBitmap_ = CreateCompatibleBitmap(target, std::max(W, 1), std::max(H, 1));
    quoteBoxBitmapSize_ = SIZE{W, H};
    whole = true;
  }
  std::vector<RECT> dirty;
  if (!whole && !ChangedQuoteBoxCells(quoteBoxSteps_, paint.steps, dirty)) whole = true;
  if (whole) dirty.assign(1, RECT{0, 0, W, H});
  if (quoteBoxBitmap_) {
    HGDIOBJ oldBitmap = SelectObject(dc, quoteBoxBitmap_);
    HBRUSH fill = CreateSolidBrush(Colour(0));
    for (RECT r : dirty) {
      // Cut to the box, since a long right-aligned text can start left of zero. A rectangle with
      // nothing left is skipped.
      r = RECT{std::max(0, static_cast<int>(r.left)), std::max(0, static_cast<int>(r.top)),
               std::min(W, static_cast<int>(r.right)), std::min(H, static_cast<int>(r.bottom))};
      if (r.left >= r.right || r.top >= r.bottom) continue;
      // Texts are drawn with a transparent background, so the old ones must be wiped first.
      FillRect(dc, &r, fill);
      DrawQuoteBoxSteps(dc, paint.steps, whole ? nullptr : &r);
      BitBlt(target, originX + r.left, originY + r.top, r.right - r.left, r.bottom - r.top, dc, r.left, r.top,
             SRCCOPY);
    }
    DeleteObject(fill);
    // The bitmap outlives this context and must be out of it before a later paint can delete it.
    SelectObject(dc, oldBitmap);
    // Kept only when the picture was drawn, so the next update compares with what was last copied
    // out.
    quoteBoxSteps_ = std::move(paint.steps);
  }
  DeleteDC(dc);
  if (panelDc) ReleaseDC(Panel1->Handle(), panelDc);
  // Resizing lays out the pages below; the paint it brings draws the
  // box whole at its new height.
  if (MsgPage->Height() != Y) {
    MsgPage->SetHeight(Y);
    Panel1Resize(Panel1);
  }
}
