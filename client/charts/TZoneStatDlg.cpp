/*
 * Shows a modal dialog with statistics over a stretch of a chart's bars and lets its two ends be
 * moved bar by bar. The ends are kept as times in the reference zone; Compute turns them into
 * market time, looks for the nearest bars inside the stretch, posts the found range to the chart
 * and has the fields filled. The arrows find the current ends again by their bar times, shift one
 * of them and run Compute once more. Bar indexes hold only for the bars as they are at that
 * moment, so the bars are fetched from the chart at each use and never stored.
 */
#include "charts/TZoneStatDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "marketdata/FindBarByTime.h"
#include "charts/kline/KLineBars.h"
#include "foundation/CDateTime.h"
#include "marketdata/ReferMgr.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/login/PlaceControl.h"
#include "foundation/PackedDateSteps.h"
#include "views/ViewFrame.h"

using namespace vexon::controls;

// Set only while the dialog is up. It points to a local object of ShowZoneStatDialog, which uses
// it to refuse a second dialog.
TZoneStatDlg *TheZoneStatDlg = nullptr;

namespace {

// One minute or one calendar day later; minute 59 and hour 23 carry over.
void StepForward(PackedDateTime &t, bool byDay) {
  if (byDay) {
    PackedDateTimeNextDay(t);
    return;
  }
  uint32_t hour = PackedHour(t), minute = PackedMinute(t);
  if (minute < 59) {
    t = MakePackedDateTime(PackedYear(t), PackedMonth(t), PackedDay(t), hour, minute + 1);
    return;
  }
  if (hour < 23) {
    t = MakePackedDateTime(PackedYear(t), PackedMonth(t), PackedDay(t), hour + 1, 0);
    return;
  }
  // The clock is set to midnight first and the date moved afterwards, so the carry over a month's
  // end is left to the day step: 31 March 23:59 becomes 31 March 00:00, then 1 April 00:00.
  t = MakePackedDateTime(PackedYear(t), PackedMonth(t), PackedDay(t), 0, 0);
  PackedDateTimeNextDay(t);
}

// The mirror of StepForward: 00:00 becomes 23:59 of the same day, then the day before.
void StepBack(PackedDateTime &t, bool byDay) {
  if (byDay) {
    PackedDateTimePrevDay(t);
    return;
  }
  uint32_t hour = PackedHour(t), minute = PackedMinute(t);
  if (minute > 0) {
    t = MakePackedDateTime(PackedYear(t), PackedMonth(t), PackedDay(t), hour, minute - 1);
    return;
  }
  if (hour > 0) {
    t = MakePackedDateTime(PackedYear(t), PackedMonth(t), PackedDay(t), hour - 1, 59);
    return;
  }
  t = MakePackedDateTime(PackedYear(t), PackedMonth(t), PackedDay(t), 23, 59);
  PackedDateTimePrevDay(t);
}

// The bar at t, else at the first later step up to `limit`: a start in a
// pause moves on to the first bar after it. t holds the time found.
int FindFirstBar(const KLINEDATA *bars, int count, PackedDateTime &t, PackedDateTime limit, bool byDay) {
  // Each step costs one lookup, so by minutes a pause of two days takes 2880 of them. Minute steps
  // end exactly on `limit`, while a day step keeps the time of day and can land beyond it: from
  // 10:00 with a limit of 09:00 the next day it reaches 10:00 that day.
  int i = FindBarByTime(bars, count, t);
  while (i < 0 && t < limit) {
    StepForward(t, byDay);
    if (!IsValidPackedDateTime(t)) return -1;
    i = FindBarByTime(bars, count, t);
  }
  return i;
}

// The same backwards, down to `limit`.
int FindLastBar(const KLINEDATA *bars, int count, PackedDateTime &t, PackedDateTime limit, bool byDay) {
  int i = FindBarByTime(bars, count, t);
  while (i < 0 && t > limit) {
    StepBack(t, byDay);
    if (!IsValidPackedDateTime(t)) return -1;
    i = FindBarByTime(bars, count, t);
  }
  return i;
}

// Undoes MarketToRefer for the bar lookup, then applies the market's night hours with its weekend
// cutoff, or -1 when the market isn't found.
PackedDateTime ReferToMarket(int marketIndex, PackedDateTime t) {
  CDateTime value;
  value.FromPacked(t);
  value = CReferMgr::Instance()->ReferToMarketDateTime(marketIndex, value);
  const TMarketData *market = GetMarketData(marketIndex);
  return CDateTime::FromNightHours(value, market ? market->GetWeekendCutoff() : -1).ToPacked();
}

void FormatTime(char *out, size_t size, PackedDateTime t, bool withMinutes) {
  if (withMinutes)
    std::snprintf(out, size, "%04d-%02d-%02d %02d:%02d", PackedYear(t), PackedMonth(t), PackedDay(t), PackedHour(t),
                  PackedMinute(t));
  else
    std::snprintf(out, size, "%04d-%02d-%02d", PackedYear(t), PackedMonth(t), PackedDay(t));
}

// The unit follows the size: 1.5e12 prints as 1.50万亿, 2.5e8 as 2.50亿 and 12345 as 1.23万. Negative
// sums fall through to the plain form.
void FormatAmount(char *out, size_t size, double sum) {
  if (sum >= 1e12)
    std::snprintf(out, size, "%.2f万亿", sum * 1e-12);
  else if (sum >= 1e8)
    std::snprintf(out, size, "%.2f亿", sum * 1e-8);
  else if (sum >= 10000)
    std::snprintf(out, size, "%.2f万", sum * 1e-4);
  else
    std::snprintf(out, size, "%8.2f", sum);
}

// Calls come in pairs around ShowModal; a missing second call would leave the frame's hot keys
// suspended. Without a frame nothing happens.
void SetModalFlags(bool on) {
  if (CViewFrame *frame = ViewFrame()) {
    frame->SetHotKeysSuspended(on);
    frame->SetDialogShowing(on);
  }
}

}  // namespace

// `first` and `last` are in the reference zone, unlike the market times ShowZoneStatDialog is
// given. The chart is used as long as the dialog lives and so must outlast it.
TZoneStatDlg::TZoneStatDlg(TComponent *AOwner, ZoneStatOwner &chart, const STKPTR &instrument, int agentKind,
                           PackedDateTime first, PackedDateTime last)
    : TForm(AOwner), chart_(chart), instrument_(instrument), agentKind_(agentKind), startTime_(first), endTime_(last) {
  Name = "ZoneStatDlg";
  SetUpDialog(this, 308, 308);

  constexpr int kLeft = 16, kField = 96, kWidth = 196, kPitch = 22, kTop = 12;
  auto row = [](int i) { return kTop + i * kPitch; };
  Label1 = Put(new TLabel(this), this, kLeft, row(0) + 4, 72, 14, "起始时间");
  XPEdit1 = Put(new TXPEdit(this), this, kField, row(0), kWidth - 17, 20);
  XPUpDown1 = Put(new TXPUpDown(this), this, kField + kWidth - 17, row(0), 17, 20);
  Label2 = Put(new TLabel(this), this, kLeft, row(1) + 4, 72, 14, "结束时间");
  XPEdit2 = Put(new TXPEdit(this), this, kField, row(1), kWidth - 17, 20);
  XPUpDown2 = Put(new TXPUpDown(this), this, kField + kWidth - 17, row(1), 17, 20);
  // The times can't be typed, only moved with the arrows, so after the opening each end comes from
  // an existing bar.
  for (TXPEdit *edit : {XPEdit1, XPEdit2}) edit->SetReadOnly(true);
  // The handlers refuse every change of position, so it stays at 0 and, between -1 and 1, leaves
  // room for a click in either direction.
  for (TXPUpDown *arrows : {XPUpDown1, XPUpDown2}) {
    arrows->SetMin(-1);
    arrows->SetMax(1);
    arrows->SetPosition(0);
    arrows->SetWrap(false);
  }

  // Captions in the order of the fields beside them.
  Label3 = Put(new TLabel(this), this, kLeft, row(2) + 4, 72, 14, "期初价");
  Label5 = Put(new TLabel(this), this, kLeft, row(3) + 4, 72, 14, "最高价");
  Label4 = Put(new TLabel(this), this, kLeft, row(4) + 4, 72, 14, "最低价");
  Label6 = Put(new TLabel(this), this, kLeft, row(5) + 4, 72, 14, "期末价");
  Label7 = Put(new TLabel(this), this, kLeft, row(6) + 4, 72, 14, "成交量");
  Label8 = Put(new TLabel(this), this, kLeft, row(7) + 4, 72, 14, "成交额");
  Label9 = Put(new TLabel(this), this, kLeft, row(8) + 4, 72, 14, "加权均价");
  Label10 = Put(new TLabel(this), this, kLeft, row(9) + 4, 72, 14, "区间涨幅");
  Label11 = Put(new TLabel(this), this, kLeft, row(10) + 4, 72, 14, "区间振幅");
  Label12 = Put(new TLabel(this), this, kLeft, row(11) + 4, 72, 14, "区间换手");
  TXPPriceEdit **fields[] = {&XPPriceEdit1, &XPPriceEdit2, &XPPriceEdit3, &XPPriceEdit4, &XPPriceEdit5,
                             &XPPriceEdit6, &XPPriceEdit7, &XPPriceEdit8, &XPPriceEdit9, &XPPriceEdit10};
  for (int i = 0; i < 10; ++i) {
    *fields[i] = Put(new TXPPriceEdit(this), this, kField, row(i + 2), kWidth, 20);
    (*fields[i])->SetReadOnly(true);
  }
  Label13 = Put(new TLabel(this), this, kLeft, row(12) + 14, 72, 14, "分析周期");
  Label14 = Put(new TLabel(this), this, kField, row(12) + 14, 100, 14, "共0个");
  XPButton1 = Put(new TXPButton(this), this, 224, row(12) + 8, 68, 25, "关闭");
  XPButton1->Cancel = true;
  XPButton1->ModalResult = mrCancel;

  XPUpDown1->OnChangingEx = [this](TObject *s, bool &allow, int value, TUpDownDirection d) {
    XPUpDown1ChangingEx(s, allow, value, d);
  };
  XPUpDown2->OnChangingEx = [this](TObject *s, bool &allow, int value, TUpDownDirection d) {
    XPUpDown2ChangingEx(s, allow, value, d);
  };

  const STKINFO *entry = GetStockInfo(instrument_);
  char caption[64];
  // The precision limits the name to 21 bytes, so it needs no closing zero within them; without an
  // entry it is 0 and the caption starts with a space.
  std::snprintf(caption, sizeof caption, "%.*s 区间统计", entry ? static_cast<int>(strnlen(entry->name, 21)) : 0,
                entry ? entry->name : "");
  SetCaption(caption);
  // Turnover needs the company figures only the stock markets keep.
  const TMarketData *market = entry ? GetMarketData(instrument_.market) : nullptr;
  const bool turnover = market && market->finance;
  Label12->SetVisible(turnover);
  XPPriceEdit10->SetVisible(turnover);

  // Comes last, as it writes into the controls created above.
  Compute();
}

void TZoneStatDlg::ClearValues() {
  for (TXPPriceEdit *field : {XPPriceEdit1, XPPriceEdit2, XPPriceEdit3, XPPriceEdit4, XPPriceEdit5, XPPriceEdit6,
                              XPPriceEdit7, XPPriceEdit8, XPPriceEdit9, XPPriceEdit10})
    field->SetText("");
}

// Works from startTime_ and endTime_ alone and sets the indexes anew, so it can follow any change
// of the two times. They are shown before the search, so the requested stretch stays readable even
// when it holds no bar.
void TZoneStatDlg::Compute() {
  // Agent kinds above 6 are searched by calendar days and shown without a clock time, the others
  // by minutes.
  const bool byDay = agentKind_ > 6;
  char text[64];
  FormatTime(text, sizeof text, startTime_, !byDay);
  XPEdit1->SetText(text);
  FormatTime(text, sizeof text, endTime_, !byDay);
  XPEdit2->SetText(text);

  PackedDateTime start = ReferToMarket(instrument_.market, startTime_);
  PackedDateTime end = ReferToMarket(instrument_.market, endTime_);
  const KLineBars &cache = chart_.ZoneBars();
  const KLINEDATA *bars = cache.bars();
  const int count = bars ? static_cast<int>(cache.barCount()) : 0;
  // The order matters: the first search moves `start` to the bar it found, and the second then
  // looks back no further than that.
  startIndex_ = FindFirstBar(bars, count, start, end, byDay);
  endIndex_ = FindLastBar(bars, count, end, start, byDay);
  // A day step can overshoot the other end: such a stretch holds no bar.
  if (startIndex_ < 0 || endIndex_ < 0 || startIndex_ > endIndex_) {
    // Negative indexes also switch the arrows off, because LocateEnds refuses them.
    startIndex_ = endIndex_ = -1;
    Label14->SetCaption("共0个");
    ClearValues();
    return;
  }
  // The found bars' market times are kept because they still identify the ends after a reload has
  // shifted the indexes.
  foundStart_ = start;
  foundEnd_ = end;
  // The message is posted, not sent, so the chart takes up the range later from its message queue,
  // after the fields are filled.
  PostMessageA(chart_.ZoneWindow(), WM_ZONE_RANGE, foundStart_, foundEnd_);
  FillValues();
}

// Needs both indexes valid for the present bars and in order, which Compute makes sure of just
// before the call.
void TZoneStatDlg::FillValues() {
  const KLineBars &cache = chart_.ZoneBars();
  const KLINEDATA *bars = cache.bars();
  const STKINFO *entry = GetStockInfo(instrument_);
  const TMarketData *market = entry ? GetMarketData(instrument_.market) : nullptr;
  const int kind = market ? market->info.kind : 0;
  const double unit = entry && entry->priceScale ? entry->priceScale : 1.0;
  char priceFormat[16];
  // Builds the format for prices from the instrument's decimals: 3 gives "%.3f", and an unknown
  // instrument gets 2.
  std::snprintf(priceFormat, sizeof priceFormat, "%%.%df", entry ? entry->decimals : 2);

  const int i = startIndex_, e = endIndex_;
  const KLINEDATA &first = bars[i], &last = bars[e];
  int32_t high = first.high, low = first.low;
  double volume = 0, amount = 0, weighted = 0;
  for (int k = i; k <= e; ++k) {
    high = std::max(high, bars[k].high);
    low = std::min(low, bars[k].low);
    volume += bars[k].volume;
    amount += bars[k].amount;
    // The average weighs each bar's close by its volume and doesn't use the amount: closes of 10
    // and 12 with volumes of 100 and 300 give (1000 + 3600) / 400 = 11.5.
    weighted += bars[k].close / unit * bars[k].volume;
  }
  // Futures day bars are measured from their first settlement.
  const bool settled = (kind == 1 || kind == 5) && agentKind_ == 7 && first.settle != 0;
  // Without a settlement the first bar's close is the base, not its open, so a stretch of one bar
  // then shows a change of +0.00%.
  const double reference = settled ? first.settle : first.close;

  char text[64];
  std::snprintf(text, sizeof text, "共%u个", static_cast<unsigned>(e - i + 1));
  Label14->SetCaption(text);
  auto price = [&](TXPPriceEdit *field, double value) {
    std::snprintf(text, sizeof text, priceFormat, value);
    field->SetText(text);
  };
  price(XPPriceEdit1, first.open / unit);
  price(XPPriceEdit2, high / unit);
  price(XPPriceEdit3, low / unit);
  price(XPPriceEdit4, last.close / unit);

  std::snprintf(text, sizeof text, "%.0f", volume);
  XPPriceEdit5->SetText(kind == 2 ? "" : text);

  // These kinds show the change of open interest in place of the amount, and the label is renamed
  // to match. It is worked out in double and may be negative: from 5000 to 4800 gives -200.
  if (kind == 1 || kind == 4) {
    Label8->SetCaption("仓差");
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(last.openInterest) - first.openInterest);
  } else if (kind == 5) {
    std::snprintf(text, sizeof text, "%.0f", amount);
  } else if (kind == 2) {
    text[0] = 0;
  } else {
    FormatAmount(text, sizeof text, amount);
  }
  XPPriceEdit6->SetText(text);

  // Without volume there is no weight to divide by, so the average stays blank.
  if (kind == 2 || volume == 0)
    XPPriceEdit7->SetText("");
  else
    price(XPPriceEdit7, weighted / volume);

  // Raw prices are enough here because the scale cancels out: 105 against 100 gives +5.00%. A
  // reference of 0 shows +0.00% instead of dividing.
  std::snprintf(text, sizeof text, "%+.2f%%", reference != 0 ? (last.close - reference) * 100 / reference : 0.0);
  XPPriceEdit8->SetText(text);
  // No reference price, no amplitude: a quotient of 0 would read as infinite.
  if (reference != 0) {
    // The cast makes the subtraction run in double, where two 32-bit prices can't overflow. A high
    // of 110 and a low of 95 against 100 give 15.00%.
    std::snprintf(text, sizeof text, "%.2f%%", (static_cast<double>(high) - low) * 100 / reference);
    XPPriceEdit9->SetText(text);
  } else {
    XPPriceEdit9->SetText("");
  }

  // Blanked first, so that a figure from an earlier stretch doesn't remain when a test below
  // fails. The index is checked against loadedCount before it reaches into the finance table.
  XPPriceEdit10->SetText("");
  if (market && market->finance && instrument_.index < market->loadedCount) {
    const float base = market->finance[instrument_.index].tradableShares;
    if (base != 0) {
      std::snprintf(text, sizeof text, "%.2f%%", volume / base);
      XPPriceEdit10->SetText(text);
    }
  }
}

// Turns the bars' market times into the reference zone, the form Compute expects. Both indexes
// must be valid for the present bars.
void TZoneStatDlg::TakeBarTimes() {
  const KLINEDATA *bars = chart_.ZoneBars().bars();
  const CReferMgr *zones = CReferMgr::Instance();
  startTime_ = zones->MarketToRefer(instrument_.market, bars[startIndex_].time);
  endTime_ = zones->MarketToRefer(instrument_.market, bars[endIndex_].time);
}

// The indexes are stored first because TakeBarTimes reads the new times through them; Compute then
// finds the same stretch again from those times.
void TZoneStatDlg::MoveEnds(int start, int end) {
  startIndex_ = start;
  endIndex_ = end;
  TakeBarTimes();
  Compute();
}

namespace {

// The stretch's ends in the bars as they are now (a reload may have moved
// them); false when there is no stretch to move.
bool LocateEnds(const KLineBars &cache, PackedDateTime foundStart, PackedDateTime foundEnd, int &start, int &end) {
  // `start` and `end` come in as the stored indexes, where a negative one means no stretch, and go
  // out as the present ones. If a reload put 50 bars in front, index 10 becomes 60. A bar that is
  // gone makes the result false.
  if (start < 0 || end < 0 || !cache.bars()) return false;
  const int count = static_cast<int>(cache.barCount());
  start = FindBarByTime(cache.bars(), count, foundStart);
  end = FindBarByTime(cache.bars(), count, foundEnd);
  return start >= 0 && end >= start;
}

}  // namespace

// Up moves the start one bar later and down one bar earlier. The control's own change is refused
// at once, so each return below leaves the arrows as they were.
void TZoneStatDlg::XPUpDown1ChangingEx(TObject *, bool &AllowChange, int, TUpDownDirection Direction) {
  AllowChange = false;
  int start = startIndex_, end = endIndex_;
  if (!LocateEnds(chart_.ZoneBars(), foundStart_, foundEnd_, start, end)) return;
  if (Direction == updUp) {
    // The start may not reach the end: with the end at 7 it can go from 5 to 6 but no further.
    if (start + 1 >= end) return;
    ++start;
  } else if (Direction == updDown) {
    if (start <= 0) return;
    --start;
  } else {
    return;
  }
  MoveEnds(start, end);
}

void TZoneStatDlg::XPUpDown2ChangingEx(TObject *, bool &AllowChange, int, TUpDownDirection Direction) {
  AllowChange = false;
  int start = startIndex_, end = endIndex_;
  const KLineBars &cache = chart_.ZoneBars();
  if (!LocateEnds(cache, foundStart_, foundEnd_, start, end)) return;
  if (Direction == updUp) {
    // The end stops at the newest bar there is now, as the count is read from the present bars.
    if (end + 1 >= static_cast<int>(cache.barCount())) return;
    ++end;
  } else if (Direction == updDown) {
    // Keeps the end above the start, as the other pair of arrows does: with the start at 6 an end
    // at 7 stays. A stretch that opened on a single bar can therefore be widened but not narrowed.
    if (start >= end - 1) return;
    --end;
  } else {
    return;
  }
  MoveEnds(start, end);
}

// Returns only after the dialog has closed, with true, or at once with false when one is already
// open. `first` and `last` are bar times in the market's zone.
bool ShowZoneStatDialog(TComponent *owner, ZoneStatOwner &chart, const STKPTR &instrument, int agentKind,
                        PackedDateTime first, PackedDateTime last) {
  if (TheZoneStatDlg) return false;
  const CReferMgr *zones = CReferMgr::Instance();
  TZoneStatDlg dialog(owner, chart, instrument, agentKind, zones->MarketToRefer(instrument.market, first),
                      zones->MarketToRefer(instrument.market, last));
  // Set before the modal loop, because messages handled during it can lead back here, and cleared
  // before the local dialog is destroyed on return.
  TheZoneStatDlg = &dialog;
  SetModalFlags(true);
  dialog.ShowModal();
  SetModalFlags(false);
  TheZoneStatDlg = nullptr;
  return true;
}
