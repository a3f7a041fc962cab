// The K-line chart's texts over its picture: the title line's links and
// latest-quote line, and the title strip of every pane.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "analytics/OptionsCalculator.h"
#include "foundation/ChartGraphics.h"
#include "marketdata/FindBarByTime.h"
#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "charts/TTechFormPaint.h"
#include "charts/kline/KLineSeriesSource.h"
#include "marketdata/ReferMgr.h"
#include "indicators/VxIndex.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/ExtCtrls.h"

using namespace kpaint;

namespace {

// The right and bottom edges lie outside, so the empty rectangle of a link or title that isn't
// drawn contains no point, not even (0, 0).
bool Contains(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Styles 4 to 7 and from 12 up stay out of a pane's title: DrawPaneTitles prints no value for such
// a line and doesn't let its name suppress the header.
bool CountedStyle(int style) { return !(style >= 4 && style <= 7) && style < 12; }

// The parameter a line's name carries between its first two underscores
// ("MA_N_"), or -1.
int UnderscoreParam(const CVxIndex &index, const char *name) {
  const char *first = std::strchr(name, '_');
  if (!first) return -1;
  const char *second = std::strchr(first + 1, '_');
  if (!second) return -1;
  const std::string param(first + 1, second);
  // The search runs from the last parameter down, so of two with the same name the later one wins.
  // Case is ignored, and the length test rejects a longer text that merely agrees over the width
  // of the name field.
  for (int i = index.paramCount - 1; i >= 0; --i)
    if (const CVxIndexParam *p = index.GetParam(i); p && strncasecmp(p->name, param.c_str(), sizeof p->name) == 0 &&
                                                    std::strlen(p->name) == param.size())
      return i;
  return -1;
}

// strnlen stops at the field's width, so a name that fills its field without a closing zero isn't
// read past the end.
std::string Terminated(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

// Draws texts left to right within a strip, clipped to it; nothing starts
// at or beyond its right end.
struct StripWriter {
  HDC dc;
  RECT strip;
  int x;
  bool Put(const std::string &text, COLORREF colour) {
    // A full strip refuses the text and leaves x alone, so a caller can end its loop on false.
    if (x >= strip.right) return false;
    SetTextColor(dc, colour);
    RECT clip{x, strip.top, strip.right, strip.bottom};
    ExtTextOutA(dc, x, strip.top, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    // x advances by the whole width even when the text was clipped, so it can pass strip.right: a
    // text 40 wide put at 290 in a strip ending at 300 leaves x at 330. Title rectangles are cut
    // back with min for this reason.
    x += TextSize(dc, text.c_str()).cx;
    return true;
  }
};

}  // namespace

// Both links ask this: without options the options link goes away and the overlay link moves right
// into its room.
bool TTechForm::HasOptionLink() const {
  return OptionsCalculator::Get() &&
         OptionsCalculator::Get()->HasOptions(STKPTR(Attr.stock.market, Attr.stock.cls, Attr.stock.index));
}

// `rect` is read before it is written. The hover colour is decided with the rectangle of the
// previous drawing, since the new one is known only once the text is measured; after an empty
// rectangle the first drawing never shows the hover colour.
void TTechForm::DrawTitleLink(HDC dc, int left, const char *text, RECT &rect) {
  LayerDC target(Handle(), dc);
  ThemeFont font(16, true);
  Selected f(target.get(), font.get());
  SetBkMode(target.get(), TRANSPARENT);
  const COLORREF colour = Contains(rect, lastMousePoint) ? RGB(255, 150, 63)
                          : DarkBackground()            ? RGB(127, 191, 255)
                                                        : RGB(11, 95, 135);
  SetTextColor(target.get(), colour);
  PutText(target.get(), left, 3, text);
  const SIZE size = TextSize(target.get(), text);
  rect = RECT{left, 3, left + size.cx, 3 + size.cy};
}

void TTechForm::DrawOverlayLink(HDC dc) {
  const bool panelAside = Panel1->Visible() && !(Attr.uiFlags & 0x04);
  // With plotRect.right at 1000 and no panel aside, the link starts at 735, or at 795 when there
  // is no options link to leave room for.
  int left = plotRect.right - (panelAside ? 225 : 265);
  if (!HasOptionLink()) left += 60;
  // titleWidth counts from 180 pixels right of plotRect.left, where the quote line starts, so this
  // sum is the quote line's end. A link that would begin before it is dropped, and its emptied
  // rectangle no longer counts as hovered.
  if (InArbitrage() || left < plotRect.left + titleWidth + 180) {
    overlayLinkRect = RECT{};
    return;
  }
  DrawTitleLink(dc, left, "商品叠加", overlayLinkRect);
}

void TTechForm::DrawOptionsLink(HDC dc) {
  const bool panelAside = Panel1->Visible() && !(Attr.uiFlags & 0x04);
  // A right edge of 1000 gives 815, which is 80 right of the overlay link, or 835 with the panel
  // aside, which is 60 right of it.
  const int left = plotRect.right - (panelAside ? 165 : 185);
  if (!HasOptionLink() || left < plotRect.left + titleWidth + 180) {
    optionsLinkRect = RECT{};
    return;
  }
  DrawTitleLink(dc, left, "查看期权", optionsLinkRect);
}

// Nothing is drawn before the load reaches 100, while the panel is visible, or without both the
// instrument's entry and its quote. Such a return leaves titleWidth and the link rectangles as
// they were.
void TTechForm::DrawQuoteLine(HDC dc) {
  if (loadProgress != 100 || Panel1->Visible()) return;
  const STKPTR key(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  const STKINFO *info = GetStockInfo(key);
  const STKREAL *real = GetStockRealData(key);
  if (!info || !real) return;
  LayerDC target(Handle(), dc);
  HDC out = target.get();
  const int start = plotRect.left + 180;
  const RECT band{start, plotRect.top, ClientWidth() - 1, plotRect.top + kTitleLine};
  // The text is drawn with a transparent background and may be narrower than the last one, so the
  // band has to be wiped first.
  FillRect(out, &band, Brush(Colour(1)).get());
  ThemeFont font(16);
  Selected f(out, font.get());
  SetBkMode(out, TRANSPARENT);

  // A price scale of 0 counts as 1, which keeps the divisions below defined.
  const double unit = info->priceScale ? info->priceScale : 1;
  const int decimals = info->decimals;
  // Change and colours are measured against the instrument's own reference
  // price: the previous settlement of a future, the previous close of a
  // stock (whose previous settlement is 0).
  const int32_t reference = GetReferencePrice(info);
  // The three bytes are joined lowest first and only the low 18 bits are kept: 0x12, 0x34, 0x07
  // join to 0x73412 and leave 0x33412.
  const PackedTickTime raw = (real->time[0] | real->time[1] << 8 | real->time[2] << 16) & 0x3FFFF;
  const CReferMgr *refer = CReferMgr::Instance();
  const PackedTickTime shown = refer ? refer->MarketToReferTickTime(Attr.stock.market, raw) : raw;

  int x = start;
  auto put = [&](const char *text, COLORREF colour) {
    SetTextColor(out, colour);
    PutText(out, x, 3, text);
    x += TextSize(out, text).cx;
  };
  auto price = [&](int32_t value) {
    char text[48];
    // A raw 12345 with scale 100 and two decimals prints as 123.45; a raw 0 means no price and
    // prints dashes.
    if (value) std::snprintf(text, sizeof text, "%.*f", decimals, value / unit);
    else std::snprintf(text, sizeof text, "---");
    put(text, ThemeColors[PriceColorIndex(value, reference)]);
  };
  char text[64];
  std::snprintf(text, sizeof text, "[%02d:%02d:%02d] 最新:", TickHour(shown), TickMinute(shown), TickSecond(shown));
  put(text, Colour(30));
  // The percentage is taken on the raw integers because the scale cancels out: 10250 against 10000
  // gives +2.50%. Without a reference there is nothing to divide by, so the price stands alone.
  if (real->last && reference)
    std::snprintf(text, sizeof text, "%.*f %+.2f%%", decimals, real->last / unit,
                  (real->last - reference) * 100.0 / reference);
  else if (real->last) std::snprintf(text, sizeof text, "%.*f", decimals, real->last / unit);
  else std::snprintf(text, sizeof text, "---");
  put(text, ThemeColors[PriceColorIndex(real->last, reference)]);

  TMarketData *market = GetMarketData(info->market);
  const MKTCLASS *cls = market ? market->GetClassInfo(info) : nullptr;
  // One flag picks both the caption and the number of the last item, so the two always agree. When
  // no class is found, the market's kind still decides.
  const bool settles = (cls && cls->code == 131) || (info->market < MarketCount && MarketInfo[info->market].kind == 1);
  const struct {
    const char *caption;
    int32_t value;
  } items[] = {{"今开:", real->open},
               {"最高:", real->high},
               {"最低:", real->low},
               {settles ? "昨结:" : "昨收:", settles ? real->preSettle : real->preClose}};
  for (const auto &item : items) {
    x += 8;
    put(item.caption, Colour(30));
    price(item.value);
  }
  // This has to be set before the links are drawn, as both test their room against it.
  titleWidth = x + 8 - start;
  DrawOverlayLink(out);
  DrawOptionsLink(out);
}

// Repaints the title strip of each pane and records where each title landed in its titleRect. With
// redrawCursor the cursor calls form a pair around the titles, labels with true before and false
// after, so a return added between them would leave the pair half done.
void TTechForm::DrawPaneTitles(HDC dc, bool redrawCursor) {
  LayerDC target(Handle(), dc);
  HDC out = target.get();
  if (redrawCursor) {
    DrawCursorLabels(out, true);
    DrawCursorLines(out);
  }
  const STKPTR key(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  const STKINFO *info = GetStockInfo(key);
  const KLINEDATA *bars = barCache.bars();
  const int barCount = static_cast<int>(barCache.barCount());
  const uint32_t timeCount = barCache.timeCount();
  const uint32_t *axis = barCache.timeAxis();
  int position = cursorBar;
  // Without a usable cursor position the newest one is taken. An empty axis gives -1, and the
  // tests for position >= 0 below then keep the axis from being read.
  if (position < 0 || static_cast<uint32_t>(position) >= timeCount) position = static_cast<int>(timeCount) - 1;
  const int bar = position >= 0 ? FindBarByTime(bars, barCount, axis[position]) : -1;
  const double unit = info && info->priceScale ? info->priceScale : 1;

  ThemeFont font(10);
  Selected f(out, font.get());
  SetBkMode(out, TRANSPARENT);
  Brush background(Colour(1));

  for (int p = 0; p < PaneCount(); ++p) {
    const RECT area = ValueArea(p);
    const RECT strip{area.left + 2, paneRect[p].top + 3, area.right - 1, paneRect[p].top + 17};
    FillRect(out, &strip, background.get());
    StripWriter w{out, strip, strip.left};
    CVxIndex *head = paneIndex[p];

    // In arbitrage the first pane shows one combined title for both instruments instead of its
    // indicator chain. The first overlay is the second leg and is used without a test, so
    // InArbitrage must hold only while there is one.
    if (p == 0 && InArbitrage()) {
      COverlappedStock *leg = overlays;
      static const char *const kItems[4] = {"开盘价", "最高价", "最低价", "收盘价"};
      const std::string mainName = info ? Terminated(info->name, sizeof info->name) : "";
      const std::string legName = leg->stockInfo ? Terminated(leg->stockInfo->name, sizeof leg->stockInfo->name) : "";
      char header[160];
      // Mode 0 joins the names as a quotient, "A/B", and the other modes as a difference, "A-B".
      // An item outside 0 to 3 leaves the brackets empty.
      std::snprintf(header, sizeof header, "%s(%s) %s%s%s", head ? head->name : "",
                    leg->dataItem >= 0 && leg->dataItem < 4 ? kItems[leg->dataItem] : "", mainName.c_str(),
                    leg->mode == 0 ? "/" : "-", legName.c_str());
      const int begin = w.x;
      w.Put(header, Colour(13));
      w.x += 10;
      int n = 0;
      const KLINEDATA *legBars = leg->barSlot == -1 ? nullptr : source_->Records(leg->barSlot, n);
      const int legBar = position >= 0 && legBars ? FindBarByTime(legBars, n, axis[position]) : -1;
      // The pane's lines are read at the leg's own bar index, not at `bar`, which counts in the
      // main instrument's bars. A missing line, a missing leg bar or one not yet computed reads as
      // 0.
      auto valueOf = [&](int line) {
        if (!head || static_cast<int>(head->vars.size()) <= line || legBar < 0) return 0.0;
        return static_cast<uint32_t>(legBar) < head->computed ? head->vars[line].GetValue(legBar) : 0.0;
      };
      if (head && !head->vars.empty()) {
        const double v = valueOf(0);
        int digits = std::clamp(GetDecimalDigits(v), 0, 4);
        // A difference is shown no finer than the coarser instrument: a value with 3 digits
        // between instruments of 2 and 1 decimals prints with 1.
        if (leg->mode != 0 && info && leg->stockInfo)
          digits = std::min<int>(digits, std::min(info->decimals, leg->stockInfo->decimals));
        char text[48];
        std::snprintf(text, sizeof text, "%.*f", digits, v);
        w.Put(text, head->vars[0].LineColour());
        w.x += 10;
      }
      if (leg->mode == 2 && head && head->vars.size() > 1) {
        char names[96];
        std::snprintf(names, sizeof names, "%s/%s", mainName.c_str(), legName.c_str());
        w.Put(names, Colour(13));
        const double v = valueOf(1);
        // The second line is held in the spread's scale and is mapped back to the ratio's range.
        // With spread 10 to 30 and ratio 1.2 to 1.6, a value of 20 gives 1.2 + 10 * 0.4 / 20 =
        // 1.4. A flat spread would divide by zero, so it gives ratioLow.
        const double ratio = spreadHigh != spreadLow
                                 ? ratioLow + (v - spreadLow) * (ratioHigh - ratioLow) / (spreadHigh - spreadLow)
                                 : ratioLow;
        char text[48];
        std::snprintf(text, sizeof text, "%.*f", std::clamp(GetDecimalDigits(ratio), 0, 4), ratio);
        w.Put(text, head->vars[1].LineColour());
      }
      leg->titleRect = RECT{begin, strip.top, std::min<LONG>(w.x, strip.right), strip.bottom};
      continue;
    }

    const bool withOverlays = p == 0 && overlays;
    for (CVxIndex *index = head; index; index = index->next) {
      // Titles that no longer fit get an empty rectangle, so that none keeps the place of an
      // earlier drawing.
      if (w.x >= strip.right) {
        index->titleRect = RECT{};
        continue;
      }
      const int begin = w.x;
      bool suppressed = false;
      // One line whose name carries a parameter is enough to drop the header, because the
      // parameter is then printed with the value itself, as in "MA5:".
      for (const CVxIndexVariable &v : index->vars)
        if (CountedStyle(v.style) && UnderscoreParam(*index, v.name) >= 0) suppressed = true;
      if (!suppressed) {
        std::string header = index->name;
        if (index->paramCount > 0) {
          header += "(";
          for (int i = 0; i < index->paramCount; ++i) {
            char value[32];
            std::snprintf(value, sizeof value, "%.0f,", index->GetParam(i)->value);
            header += value;
          }
          // Each parameter was added with a comma behind it, so the last comma becomes the
          // bracket: "(12,26,9," turns into "(12,26,9)".
          header.back() = ')';
        }
        if (withOverlays) header += "  叠加 ";
        w.Put(header, Colour(13));
        w.x += withOverlays ? 0 : 5;
      }
      if (!withOverlays)
        for (const CVxIndexVariable &v : index->vars) {
          if (!(v.flags & 1) || v.IsHiddenLine() || !CountedStyle(v.style)) continue;
          // A bar that wasn't found or lies beyond the computed part prints as 0 rather than
          // reading the line there.
          double value = bar >= 0 && static_cast<uint32_t>(bar) < index->computed ? v.GetValue(bar) : 0;
          int decimals = v.precision;
          // The display conversion applies to the first pane only; the other panes keep their own
          // values and precision.
          if (p == 0 && displayConverted) {
            value *= displayFactor;
            decimals = displayDecimals;
          }
          decimals = std::clamp(decimals, 0, 10);
          char text[96];
          if (v.name[0]) {
            std::string name = Terminated(v.name, sizeof v.name);
            if (const int param = UnderscoreParam(*index, name.c_str()); param >= 0) {
              char shown[32];
              // "MA_N_" with N at 5 becomes "MA5": the name is cut at its first underscore and the
              // number put behind it. The added 0.1 doesn't change how a whole number prints.
              std::snprintf(shown, sizeof shown, "%.0f", index->GetParam(param)->value + 0.1);
              name = name.substr(0, name.find('_')) + shown;
            }
            std::snprintf(text, sizeof text, "%s:%.*f ", name.c_str(), decimals, value);
          } else {
            std::snprintf(text, sizeof text, "%.*f ", decimals, value);
          }
          const bool own = v.style == 0 || v.style == 3 || v.style == 11;
          if (!w.Put(text, own ? v.LineColour() : Colour(13))) break;
        }
      // A title that wrote nothing, such as a suppressed header without visible lines, keeps a
      // rectangle of no width at its place.
      index->titleRect = w.x > begin ? RECT{begin, strip.top, std::min<LONG>(w.x, strip.right), strip.bottom}
                                     : RECT{begin, strip.top, begin, strip.bottom};
      w.x += 4;
      // With overlays only the first indicator's header is shown, which leaves the rest of the
      // strip to the price differences.
      if (withOverlays) break;
    }
    if (!withOverlays) continue;

    // The overlays' price differences: at the cursor in cursor mode when
    // both have a bar there, else at the last position.
    for (COverlappedStock *o = overlays; o; o = o->next) {
      if (w.x >= strip.right) {
        o->titleRect = RECT{};
        continue;
      }
      int n = 0;
      const KLINEDATA *series = o->barSlot == -1 ? nullptr : source_->Records(o->barSlot, n);
      // Both indexes are written even when the result is false, so the fallback call below
      // replaces whatever a half successful try at the cursor left behind.
      auto barsAt = [&](int at, int &mainBar, int &ownBar) {
        mainBar = at >= 0 ? FindBarByTime(bars, barCount, axis[at]) : -1;
        ownBar = at >= 0 && series ? FindBarByTime(series, n, axis[at]) : -1;
        return mainBar >= 0 && ownBar >= 0;
      };
      int mainBar = -1, ownBar = -1;
      if (!(cursorMode && cursorBar >= 0 && static_cast<uint32_t>(cursorBar) < timeCount &&
            barsAt(cursorBar, mainBar, ownBar)))
        barsAt(static_cast<int>(timeCount) - 1, mainBar, ownBar);
      auto *index = static_cast<CVxIndex *>(o->index);
      const COLORREF nameColour = index && !index->vars.empty() ? index->vars[0].LineColour() : Colour(13);
      const int begin = w.x;
      w.Put(o->stockInfo ? Terminated(o->stockInfo->name, sizeof o->stockInfo->name) : o->code, nameColour);
      w.x += 2;
      w.Put("价差:", Colour(13));
      w.x += 2;
      char text[48];
      COLORREF colour = Colour(19);
      if (mainBar >= 0 && ownBar >= 0) {
        const double ownUnit = o->stockInfo && o->stockInfo->priceScale ? o->stockInfo->priceScale : 1;
        // Each close is divided by its own scale before the subtraction: 12345 at scale 100 less
        // 1200 at scale 10 is 123.45 - 120 = 3.45. Zero, negative and missing differences share
        // one colour.
        const double difference = bars[mainBar].close / unit - series[ownBar].close / ownUnit;
        std::snprintf(text, sizeof text, "%.*f", info ? info->decimals : 2, difference);
        if (difference > 0) colour = Colour(21);
      } else {
        std::snprintf(text, sizeof text, "---");
      }
      w.Put(text, colour);
      o->titleRect = RECT{begin, strip.top, std::min<LONG>(w.x, strip.right), strip.bottom};
      w.x += 6;
    }
  }

  if (redrawCursor) {
    DrawCursorLabels(out, false);
    DrawCursorLines(out);
  }
}
