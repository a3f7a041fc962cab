// The K-line chart's data window `Panel2`: date, change, prices, volume,
// amount or open interest and settlement of the cursor bar.
#include <algorithm>
#include <cstdio>

#include "marketdata/FindBarByTime.h"
#include "charts/TTechForm.h"
#include "charts/TTechFormPaint.h"
#include "marketdata/ReferMgr.h"
#include "marketdata/ContractExpiry.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

using namespace kpaint;

namespace {

// Stands in each value label until a bar is under the cursor, and stays in the settlement value
// for instruments that are not futures.
constexpr const char *kNoValue = "------";
constexpr int kRowHeight = 15;

// Caption labels 2-10 with the value label 9 numbers above each, under the
// date (11).
const char *const kCaptions[9] = {"涨    跌", "幅    度", "收    盘", "开    盘", "最    高",
                                  "最    低", "成 交 量", "成交金额", "结    算"};

}  // namespace

// Works in three steps: builds the labels once, adapts captions and height to the market kind,
// then fills labels 11 to 20 from the cursor bar or with dashes. Nothing is updated while the
// panel is hidden.
void TTechForm::UpdateDataWindow() {
  if (!Panel2 || !Panel2->Visible()) return;
  // Label 2 stands for the whole set, since all labels are made together in this block.
  if (!dataLabels[2]) {
    auto make = [this](int n, int top, const char *caption) {
      auto *label = new TLabel(this);
      label->SetParent(Panel2);
      label->SetBounds(2, top, Panel2->Width() - 4, kRowHeight - 1);
      label->SetCaption(caption);
      label->Transparent = true;
      dataLabels[n] = label;
    };
    make(11, 2, kNoValue);
    for (int i = 0; i < 9; ++i) {
      // Caption and value take alternate rows below the date: i = 0 puts label 2 at 17 and label
      // 12 at 32, i = 8 puts label 10 at 257 and label 20 at 272.
      make(2 + i, 2 + kRowHeight * (1 + 2 * i), kCaptions[i]);
      make(12 + i, 2 + kRowHeight * (2 + 2 * i), kNoValue);
    }
  }

  const STKPTR key(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  const STKINFO *info = GetStockInfo(key);
  // A market number outside the table gives -1, which matches none of the kinds tested below.
  const int kind = key.market < MarketCount ? MarketInfo[key.market].kind : -1;
  const bool futures = info && IsFuturesClass(info);
  const bool day = Attr.period == 8;
  dataLabels[9]->SetCaption(kind == 1 || kind == 4 ? "持    仓" : kind == 5 ? "订 货 量" : "成交金额");
  const bool settlement = kind == 1 && day && futures;
  dataLabels[10]->SetVisible(settlement);
  dataLabels[20]->SetVisible(settlement);
  // With settlement the panel ends 3 pixels under label 20, at 272 + 14 + 3 = 289. Without it the
  // height is 258, which cuts the panel off below the amount in label 19.
  Panel2->SetHeight(settlement ? dataLabels[20]->Top() + dataLabels[20]->Height() + 3 : dataLabels[10]->Top() + 1);
  Panel2->Font()->SetColor(Colour(31));

  auto set = [this](int n, const char *text, COLORREF colour) {
    dataLabels[n]->SetCaption(text);
    dataLabels[n]->Font()->SetColor(colour);
  };
  const KLINEDATA *bars = barCache.bars();
  const int count = static_cast<int>(barCache.barCount());
  // cursorBar is a position on the time axis, not in the bar array, so the bar is looked up by its
  // time. Without an instrument or a cursor on the axis the result is -1, so info is not null past
  // the next check.
  const int b = info && cursorBar >= 0 && static_cast<uint32_t>(cursorBar) < barCache.timeCount()
                    ? FindBarByTime(bars, count, barCache.timeAxis()[cursorBar])
                    : -1;
  if (b < 0) {
    for (int n = 11; n <= 20; ++n) set(n, kNoValue, Colour(31));
    return;
  }

  const KLINEDATA &bar = bars[b];
  int32_t reference = 0;
  // The oldest bar has no predecessor and keeps a reference of 0. Day bars derive it from the
  // previous bar through GetBarReferencePrice, other periods take the previous close.
  if (b > 0) reference = day ? GetBarReferencePrice(&bars[b - 1], info) : bars[b - 1].close;
  if (day) {
    TMarketData *market = GetMarketData(info->market);
    if (market) {
      const CDateTime today = market->GetSavedTradeDay();
      // A day bar dated on the market's saved trade day takes the instrument's current reference
      // price instead of the one derived from the bar before.
      if (PackedYear(bar.time) == static_cast<uint32_t>(today.year) &&
          PackedMonth(bar.time) == static_cast<uint32_t>(today.month) &&
          PackedDay(bar.time) == static_cast<uint32_t>(today.day))
        reference = GetReferencePrice(info);
    }
  }
  // Prices are stored as scaled integers: 12345 with a scale of 100 shows as 123.45. A scale of 0
  // counts as 1 to keep the divisions valid.
  const double unit = info->priceScale ? info->priceScale : 1;
  const int decimals = std::clamp(displayConverted ? displayDecimals : static_cast<int>(info->decimals), 0, 10);
  const double factor = displayConverted ? displayFactor : 1;
  // Compares the stored integers, so display conversion and rounding do not affect the colour.
  auto colourOf = [reference](int32_t price) { return ThemeColors[PriceColorIndex(price, reference)]; };
  char text[64];

  if (IsMinutePeriod(Attr.period)) {
    const CReferMgr *refer = CReferMgr::Instance();
    // Minute bars show the time converted by CReferMgr, or the market's own time without it. 5
    // March 14:30 reads 03051430.
    const PackedDateTime t = refer ? refer->MarketToRefer(key.market, bar.time) : bar.time;
    std::snprintf(text, sizeof text, "%02u%02u%02u%02u", PackedMonth(t), PackedDay(t), PackedHour(t),
                  PackedMinute(t));
  } else {
    std::snprintf(text, sizeof text, "%04u%02u%02u", PackedYear(bar.time), PackedMonth(bar.time), PackedDay(bar.time));
  }
  set(11, text, Colour(31));
  std::snprintf(text, sizeof text, "%+.*f", decimals, (bar.close - reference) / unit * factor);
  set(12, text, colourOf(bar.close));
  // A close of 1050 against a reference of 1000 gives +5.00%. A zero reference shows +0.00%
  // instead of dividing by zero.
  std::snprintf(text, sizeof text, "%+.2f%%", reference ? (bar.close - reference) * 100.0 / reference : 0.0);
  set(13, text, colourOf(bar.close));
  const struct {
    int label;
    int32_t price;
  } prices[] = {{14, bar.close}, {15, bar.open}, {16, bar.high}, {17, bar.low}};
  for (const auto &p : prices) {
    std::snprintf(text, sizeof text, "%.*f", decimals, p.price / unit * factor);
    set(p.label, text, colourOf(p.price));
  }
  std::snprintf(text, sizeof text, "%.0f", bar.volume);
  set(18, text, Colour(33));
  // These kinds must match the ones that get another caption for label 9 above.
  if (kind == 1 || kind == 4 || kind == 5) {
    std::snprintf(text, sizeof text, "%u", static_cast<uint32_t>(bar.openInterest));
  } else {
    const double amount = bar.amount;
    // Tested from the largest unit down: 250000000 gives 2.50亿 and 35000 gives 3.50万.
    if (amount >= 1e12) std::snprintf(text, sizeof text, "%.2f万亿", amount * 1e-12);
    else if (amount >= 1e8) std::snprintf(text, sizeof text, "%.2f亿", amount * 1e-8);
    else if (amount >= 10000) std::snprintf(text, sizeof text, "%.2f万", amount * 1e-4);
    else std::snprintf(text, sizeof text, "%8.2f", amount);
  }
  set(19, text, Colour(33));
  if (futures) {
    std::snprintf(text, sizeof text, "%.*f", decimals, bar.settle / unit * factor);
    set(20, text, colourOf(bar.settle));
  } else {
    set(20, kNoValue, Colour(33));
  }
}
