// The intraday chart view's small displays that follow the data and the
// cursor: the reading progress bar, the quote line of the title strip and
// the floating data window.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/CommonCalculator.h"
#include "foundation/CDateTime.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/ReferMgr.h"
#include "foundation/ThemeSettings.h"
#include "intraday/TRendForm.h"
#include "intraday/ViewStock.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

constexpr int kTitleHeight = 18;

// The data window's last row: the amount in these market kinds, else the
// open interest; its caption says which.
bool ShowsAmount(int kind) { return kind == 0 || kind == 2 || kind == 3 || kind == 6; }

// Writes text at (x, 3) in the colour and gives the x after it.
int Write(HDC dc, int x, const char *text, COLORREF colour) {
  // The text colour stays changed after the call; PaintQuoteTitle saves the first colour and puts
  // it back at its end.
  SetTextColor(dc, colour);
  const int n = static_cast<int>(std::strlen(text));
  TextOutA(dc, x, 3, text, n);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, n, &size);
  // The width is measured with the font selected in dc, so calls can be chained: each result is
  // the x of the next piece.
  return x + size.cx;
}

COLORREF PriceColour(int32_t price, int32_t reference) { return ThemeColors[PriceColorIndex(price, reference)]; }

// The format must hold exactly one conversion for a double. Text beyond 63 characters is cut off.
std::string Format(const char *format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "%.<d>f" for d decimals.
std::string PriceFormat(int decimals, const char *shape = "%%.%df") {
  // The shape is itself a format that yields a format: 2 decimals give "%.2f" by default, and
  // "%%-8.%df" gives "%-8.2f".
  char format[32];
  std::snprintf(format, sizeof format, shape, decimals);
  return format;
}

}  // namespace

// --- progress ---

void TRendForm::SetProgress(int percent) {
  // A repeated percentage returns at once, so frequent reports of the same value cause no
  // redrawing.
  if (percent == progress) return;
  progress = percent;
  // At 100 nothing is drawn here, and the last bar stays until the chart is next painted.
  if (progress != 100) PaintProgress(nullptr);
  if (Panel2->Visible()) SetDetailTitle(progress);
  if (Panel3->Visible()) SetDistributionTitle(progress);
}

void TRendForm::PaintProgress(HDC given) {
  if (progress == 100 || chartArea.right - chartArea.left < 4) return;
  // With a given context the bar goes into the caller's picture; with null it goes straight to the
  // window, whose context is fetched here and must be released below.
  HDC dc = given ? given : GetDC(Handle());
  // The filled width is the share of the chart's width: 25 percent of 400 pixels ends 100 pixels
  // from the left.
  const RECT bar{chartArea.left, chartArea.top,
                 chartArea.left + (chartArea.right - chartArea.left) * progress / 100, chartArea.top + kTitleHeight};
  HBRUSH fill = CreateSolidBrush(ThemeColors[32]);
  FillRect(dc, &bar, fill);
  DeleteObject(fill);
  HFONT font = ThemeFont(16);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, ThemeColors[0]);
  char text[16];
  std::snprintf(text, sizeof text, "%u%%", static_cast<unsigned>(progress));
  TextOutA(dc, chartArea.left + 2, chartArea.top + 3, text, static_cast<int>(std::strlen(text)));
  // A given context stays in use by the caller, so colour, background mode and font all go back to
  // what they were.
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  // Only a context fetched here is released; a given one belongs to the caller.
  if (!given) ReleaseDC(Handle(), dc);
}

// --- quote line ---

void TRendForm::PaintQuoteTitle(int x, HDC given) {
  if (progress != 100 || Panel1->Visible()) return;  // the panel's quote box shows the same
  const STKPTR key = ViewStock(Attr);
  const STKINFO *entry = GetStockInfo(key);
  const STKREAL *real = entry ? GetStockRealData(key) : nullptr;
  if (!real) return;
  HDC dc = given ? given : GetDC(Handle());
  const RECT strip{x, 0, ClientWidth() - 1, kTitleHeight};
  // The strip is cleared from x to the window's right end first, because a new quote can be
  // shorter than the one it replaces.
  HBRUSH fill = CreateSolidBrush(ThemeColors[0]);
  FillRect(dc, &strip, fill);
  DeleteObject(fill);
  HFONT font = ThemeFont(16);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = GetTextColor(dc);
  const COLORREF caption = ThemeColors[29];

  // The quote keeps its time in three bytes, lowest first, which are put together into one packed
  // value.
  PackedTickTime time = static_cast<PackedTickTime>(real->time[0] | real->time[1] << 8 | real->time[2] << 16);
  uint32_t hour = TickHour(time);
  // Night trading can carry hours past 23, so 25 becomes 1. This comes before the zone conversion,
  // which thus gets an ordinary hour.
  if (hour > 23) hour -= 24;
  time = MakePackedTickTime(TickMonth(time), TickDay(time), hour, TickMinute(time), TickSecond(time));
  if (CReferMgr *refer = CReferMgr::Instance()) time = refer->MarketToReferTickTime(key.market, time);
  char text[96];
  std::snprintf(text, sizeof text, "[%02u:%02u:%02u] 最新:", TickHour(time), TickMinute(time), TickSecond(time));
  x = Write(dc, x, text, caption);

  const int decimals = entry->decimals;
  const double unit = entry->priceScale ? entry->priceScale : 1;
  const int32_t reference = GetReferencePrice(entry);
  std::string value;
  // Without a trade there is no price to show, and without a reference price no percentage, which
  // would divide by zero.
  if (real->last == 0) value = "---";
  else if (reference == 0) value = Format(PriceFormat(decimals).c_str(), real->last / unit);
  else {
    // The percent sign is written as "%%" so that it reaches the text.
    char text2[64];
    // With 2 decimals the inner call yields "%.2f %+.2f%%". A last price of 1250 against 1200 at a
    // unit of 100 then reads "12.50 +4.17%".
    std::snprintf(text2, sizeof text2, PriceFormat(decimals, "%%.%df %%+.2f%%%%").c_str(), real->last / unit,
                  (real->last - reference) * 100.0 / reference);
    value = text2;
  }
  x = Write(dc, x, value.c_str(), PriceColour(real->last, reference));

  const struct {
    const char *caption;
    int32_t value;
  } pairs[] = {{"今开:", real->open}, {"最高:", real->high}, {"最低:", real->low}};
  // Each field starts 8 pixels after the previous one, and a price of 0 is shown as dashes.
  for (const auto &p : pairs) {
    x = Write(dc, x + 8, p.caption, caption);
    const std::string shown = p.value ? Format(PriceFormat(decimals).c_str(), p.value / unit) : "---";
    x = Write(dc, x, shown.c_str(), PriceColour(p.value, reference));
  }
  const TMarketData *market = GetMarketData(key.market);
  const MKTCLASS *cls = market ? const_cast<TMarketData *>(market)->GetClassInfo(entry) : nullptr;
  const int code = cls ? cls->code : 0;
  // Class codes from 100 to 199, except 130, have their reference price captioned as the previous
  // settlement, all others as the previous close. A missing class counts as code 0 and so takes
  // the close.
  x = Write(dc, x + 8, code >= 100 && code <= 199 && code != 130 ? "昨结:" : "昨收:", caption);
  const std::string ref = reference ? Format(PriceFormat(decimals).c_str(), reference / unit) : "---";
  x = Write(dc, x, ref.c_str(), ThemeColors[kColorUnchanged]);

  // The legend's width is not added to x, so titleSpace and the two link tests below measure the
  // quote line alone.
  if (HasOverlays()) DrawOverlayLegend(dc, x + 8, 3);
  titleSpace = x - chartArea.left - 143;
  // Filling the strip may have wiped the links. One still clear of the text is drawn again; one
  // that the text has reached gets an empty rectangle, so it no longer claims a place in the
  // strip.
  if (x < overlayLinkRect.left) DrawOverlayLink(dc);
  else overlayLinkRect = {};
  if (x < optionLinkRect.left) DrawOptionLink(dc);
  else optionLinkRect = {};

  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  if (!given) ReleaseDC(Handle(), dc);
}

// --- data window ---

void TRendForm::BuildDataWindow() {
  // Makes one label of the window. WatchPage is both its owner and its parent, so the form keeps
  // only plain pointers and never deletes the labels here.
  auto make = [this](const char *name, const char *caption, int top) {
    auto *label = new TLabel(WatchPage);
    label->Name = name;
    label->SetParent(WatchPage);
    label->SetBounds(2, top, 56, 13);
    label->SetCaption(caption);
    label->Transparent = true;
    return label;
  };
  // Captions and values alternate down the page, each value 13 pixels under its caption, as with
  // 44 and 57. The tops from Label4 on are set again by PrepareDataWindow.
  Label1 = make("Label1", "时间", 2);
  Label6 = make("Label6", "", 15);
  Label13 = make("Label13", "", 28);
  Label2 = make("Label2", "价位", 44);
  Label7 = make("Label7", "", 57);
  Label3 = make("Label3", "涨跌", 73);
  Label8 = make("Label8", "", 86);
  Label16 = make("Label16", "幅度", 102);
  Label17 = make("Label17", "", 115);
  Label4 = make("Label4", "成交", 132);
  Label9 = make("Label9", "", 145);
  Label5 = make("Label5", "均价", 161);
  Label10 = make("Label10", "", 174);
  Label11 = make("Label11", "额/仓", 190);
  Label12 = make("Label12", "", 203);
  // Only the value labels get this font; the captions keep the one they have. A negative height
  // asks for the character height without the extra leading.
  for (TLabel *value : {Label6, Label13, Label7, Label8, Label17, Label9, Label10, Label12})
    value->Font()->SetName("Arial"), value->Font()->SetHeight(-11), value->Font()->SetColor(clWhite);
}

void TRendForm::PrepareDataWindow(bool history) {
  const STKPTR key = ViewStock(Attr);
  const TMarketData *market = GetMarketData(key.market);
  const int kind = market ? market->info.kind : 0;
  Label5->SetCaption("均价");
  // ShowsAmount also steers FillDataValues, so the caption and the value under it follow the same
  // rule.
  Label11->SetCaption(ShowsAmount(kind) ? "金额" : "持仓");
  // A history day shows no change or percentage, so both captions and both values are hidden.
  for (TLabel *change : {Label3, Label8, Label16, Label17}) change->SetVisible(!history);
  // The first number of each pair is the top for a history day, the second for today. They differ
  // by 58 pixels, the room of the hidden change rows.
  static const int kTops[6][2] = {{74, 132}, {87, 145}, {103, 161}, {116, 174}, {132, 190}, {145, 203}};
  TLabel *lower[6] = {Label4, Label9, Label5, Label10, Label11, Label12};
  for (int i = 0; i < 6; ++i) lower[i]->SetTop(kTops[i][history ? 0 : 1]);
  // Taken after the labels have moved, because the page ends 2 pixels below the last one.
  WatchPage->SetHeight(Label12->Top() + Label12->Height() + 2);
  // FillDataValues colours several of these by rise or fall, so each update starts again from the
  // plain colours.
  for (TLabel *value : {Label6, Label13, Label7, Label8, Label17, Label10})
    value->Font()->SetColor(static_cast<TColor>(ThemeColors[30]));
  for (TLabel *value : {Label9, Label12}) value->Font()->SetColor(static_cast<TColor>(ThemeColors[32]));
}

void TRendForm::UpdateDataWindow(int x, const MinutePoint *point, bool history) {
  PrepareDataWindow(history);
  const STKPTR key = ViewStock(Attr);
  const STKINFO *entry = GetStockInfo(key);
  TMarketData *market = entry ? GetMarketData(key.market) : nullptr;
  // Without a point or a market the rows show dashes. The overload for ticks also comes here, with
  // a null point, for the same result.
  if (!point || !market) {
    for (TLabel *value : {Label6, Label7, Label8, Label17, Label9, Label10, Label12}) value->SetCaption("------");
    Label13->SetCaption("");
    return;
  }
  char text[64];
  // Date and time of the point on the cursor's day, in the reference zone.
  const std::vector<_TickData *> &days = trend.Days();
  // A cursor day outside the list falls back to the newest day; with no days at all, the market's
  // trade day serves instead.
  const _TickData *day = trend.cursorDay >= 0 && trend.cursorDay < static_cast<int>(days.size())
                             ? days[static_cast<size_t>(trend.cursorDay)]
                             : (days.empty() ? nullptr : days.back());
  // The date of the session's start is used, as a session can begin on an earlier date than the
  // trade day it belongs to.
  CDateTime when = day ? market->SessionStartDateOf(day->tradeDay) : market->GetTradeDay();
  int hour = point->hour;
  // A night shift of -1 takes a whole day off the hour, so 33 becomes 9, before the night hours
  // are worked out below.
  if (day && day->overlayNightShift == -1) hour -= 24;
  when = CDateTime(when.year, when.month, when.day, hour, point->minute, 0);
  when = CDateTime::FromNightHours(when, market->GetWeekendCutoff());
  if (CReferMgr *refer = CReferMgr::Instance()) when = refer->MarketToReferDateTime(key.market, when);
  std::snprintf(text, sizeof text, "%d%02d%02d", when.year, when.month, when.day);
  Label6->SetCaption(text);
  std::snprintf(text, sizeof text, "%02d:%02d", when.hour, when.minute);
  Label13->SetCaption(text);

  // The average is looked up by the cursor's x, while the other values come from the point itself.
  FillDataValues(point->rawPrice, point->volume, point->amount, static_cast<uint32_t>(point->openInterest),
                 trend.AvgValueAtX(x), history);
}

void TRendForm::UpdateDataWindow(int x, const TICKREC *record) {
  PrepareDataWindow(false);
  const STKPTR key = ViewStock(Attr);
  TMarketData *market = GetStockInfo(key) ? GetMarketData(key.market) : nullptr;
  if (!record || !market) {
    UpdateDataWindow(x, static_cast<const MinutePoint *>(nullptr), false);
    return;
  }
  const PackedTickTime t = record->time;
  const CDateTime day = market->GetTradeDay();
  // The record's time has no year, so the trade day supplies it. Seconds are set to 0, as the
  // window shows only hours and minutes.
  PackedDateTime when = CDateTime(day.year, static_cast<int32_t>(TickMonth(t)), static_cast<int32_t>(TickDay(t)),
                                  static_cast<int32_t>(TickHour(t)), static_cast<int32_t>(TickMinute(t)), 0)
                            .ToPacked();
  if (CReferMgr *refer = CReferMgr::Instance()) when = refer->MarketToRefer(key.market, when);
  const CDateTime shown = CDateTime().FromPacked(when);
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d", shown.month, shown.day);
  Label6->SetCaption(text);
  std::snprintf(text, sizeof text, "%02d:%02d", shown.hour, shown.minute);
  Label13->SetCaption(text);
  // The tick overload passes no amount, hence the 0; in the tick chart FillDataValues shows dashes
  // where an amount would stand.
  FillDataValues(record->price, record->volume, 0, record->openInterest, tick.AvgValueAtX(x), false);
}

void TRendForm::FillDataValues(int32_t rawPrice, double volume, double amount, uint32_t openInterest, double average,
                               bool history) {
  const STKPTR key = ViewStock(Attr);
  const STKINFO *entry = GetStockInfo(key);
  const TMarketData *market = entry ? GetMarketData(key.market) : nullptr;
  if (!market) return;
  const int decimals = displayConverted ? displayDecimals : entry->decimals;
  const double factor = displayConverted ? displayFactor : 1.0;
  const double unit = entry->priceScale ? entry->priceScale : 1;
  // The minus sign and the width of 8 align the number to the left, so 2 decimals give "%-8.2f".
  const std::string format = PriceFormat(decimals, "%%-8.%df");
  const int32_t reference = GetReferencePrice(entry);

  const int32_t price = static_cast<int32_t>(CommonCalculator::ValidOrZero(rawPrice));
  Label7->SetCaption(Format(format.c_str(), price * factor / unit));
  // A history day is not compared with today's reference price, so its price keeps the neutral
  // colour.
  Label7->Font()->SetColor(
      static_cast<TColor>(ThemeColors[history ? kColorUnchanged : PriceColorIndex(price, reference)]));
  // The change is cut to whole price units after the conversion factor, so a fraction of a unit
  // counts as no change and takes the neutral colour.
  const int32_t change = static_cast<int32_t>((price - reference) * factor);
  Label8->SetCaption(Format(format.c_str(), change / unit));
  const COLORREF changeColour = ThemeColors[change > 0 ? kColorRising : change < 0 ? kColorFalling : kColorUnchanged];
  Label8->Font()->SetColor(static_cast<TColor>(changeColour));
  Label17->Font()->SetColor(static_cast<TColor>(changeColour));
  // The factor is already in the change, so the reference is multiplied by it too and it cancels
  // out. From 1200 to 1250 with a factor of 2, the change is 100, and 100 * 100 / 2400 gives
  // +4.17%. A reference of 0 shows dashes.
  Label17->SetCaption(reference ? Format("%+.2f%%", change * 100.0 / (reference * factor)) : std::string("------"));

  const double volumeUnit = entry->volumeMultiplier ? entry->volumeMultiplier : 1;
  Label9->SetCaption(Format("%-.0f", volume / volumeUnit));
  Label10->SetCaption(Format(format.c_str(), average * factor / unit));
  Label10->Font()->SetColor(
      static_cast<TColor>(ThemeColors[PriceColorIndex(static_cast<int32_t>(average), reference)]));

  const int kind = market->info.kind;
  char text[32];
  if (ShowsAmount(kind)) {
    // Kinds that show an amount have none per tick, so the tick chart gets dashes. In the minute
    // chart, kind 3 gets a fixed "0" whatever amount was passed.
    if (Attr.flags & ModeTickChart) Label12->SetCaption("------");
    else if (kind == 3) Label12->SetCaption("0");
    else Label12->SetCaption(Format("%-.0f", amount));
  } else {
    std::snprintf(text, sizeof text, "%u", openInterest);
    Label12->SetCaption(text);
  }
}
