// The positions list: its fill, the stop cells, the price and profit cells
// (the list fill's rules and the single row's), and one position record
// merged into the rows.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/CommonCalculator.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinProfile.h"
#include "tradelists/ListWords.h"
#include "tradelists/PositionBook.h"
#include "tradelists/TradingLists.h"
#include "trading/TradeCommon.h"
#include "trading/TraderApi.h"

namespace {

// Low byte of a key that has no market; such a key is not looked up.
constexpr uint32_t kNoMarket = 255;

// [Parameter] TaxRate: a number below 10 characters; one that is no
// finite rate above -100 counts as 0.
double TaxRate() {
  // Holds nine characters and the terminator. A rate of -100 must be refused because the tax
  // factor divides by rate + 100.
  char text[10] = {};
  GetPrivateProfileStringA("Parameter", "TaxRate", "0", text, sizeof text, "..\\cfg\\usersetting.ini");
  const double rate = std::strtof(text, nullptr);
  return std::isfinite(rate) && rate > -100 ? rate : 0;
}

// Read from the settings at each call; PriceCells asks only during a list fill.
bool AverageForFloatingProfit() {
  return GetPrivateProfileIntA("UI", "FudongyingkuiCMode", 0, "..\\cfg\\Consign.ini") != 0;
}

// DateKind is left out on purpose of the comparison, so today's row and the older row of one
// position both match; callers that need one of them test DateKind themselves.
bool SameRow(const InvestorPosition_Lite &row, const char *contract, char direction, char hedge) {
  return row.Direction == direction && row.HedgeFlag == hedge &&
         strncasecmp(row.ContractId, contract, sizeof row.ContractId) == 0;
}

// Two decimals stand in when the key has no market, the instrument is unknown or its decimals
// exceed 8.
int PriceDecimals(uint32_t key) {
  if ((key & 0xFF) == kNoMarket) return 2;
  const STKINFO *info = GetStockInfo(STKPTR(key));
  return info && info->decimals <= 8 ? info->decimals : 2;
}

// Builds the format first: 2 decimals give "%.2f/%i", so price 3500.5 with volume 3 shows
// 3500.50/3. A zero volume gives an empty cell.
std::string StopCell(double price, int32_t volume, int decimals) {
  if (volume == 0) return "";
  char format[16], text[96];
  std::snprintf(format, sizeof format, "%%.%df/%%i", decimals);
  std::snprintf(text, sizeof text, format, price, volume);
  return text;
}

}  // namespace

// Quote integers are divided by the instrument's scale, with 0 taken as 1: 35005 at scale 10
// becomes 3500.5. On false the quote is left untouched.
bool ReadPositionQuote(uint32_t key, PositionQuote &quote) {
  if ((key & 0xFF) == kNoMarket) return false;
  const STKINFO *info = GetStockInfo(STKPTR(key));
  const STKREAL *real = GetStockRealData(STKPTR(key));
  if (!info || !real) return false;
  const double scale = info->priceScale ? info->priceScale : 1;
  auto price = [&](int32_t v) { return CommonCalculator::ValidOrZero(v) / scale; };
  quote = {price(real->last), price(real->preClose), price(real->preSettle), price(real->settle),
           price(real->average)};
  return true;
}

// The list is cleared before the PositionsShown test, so it ends up empty when positions are not
// on display. An exception stops the fill with the rows added so far, which is why index users
// also check the item count.
void TradingLists::XPPushRadioButton1Click(TObject *) {
  if (!XPListView3) return;
  XPListView3->Items()->Clear();
  if (!PositionsShown()) return;
  try {
    for (int32_t i = 0; i < positions_.GetCount(); ++i) AddPositionRow(i);
  } catch (...) {
  }
}

// The order of the Add calls fixes the cell numbers that other methods write to: 4 to 7 prices and
// profits, 8 and 9 stops, 11 margin. A cell inserted earlier shifts them all.
void TradingLists::AddPositionRow(int32_t index) {
  const InvestorPosition_Lite &p = positions_.GetAt(index);
  TListItem *row = XPListView3->Items()->Add();
  TListSubItems *s = row->SubItems();
  row->SetCaption(FieldText(p.ContractId));
  s->Add(PositionDirectionWord(p.Direction));
  s->Add(DateKindWord(p.DateKind));
  s->Add(std::to_string(p.Volume));
  s->Add(std::to_string(p.Volume - p.FrozenVolume));
  std::string cells[4];
  PriceCells(p, true, cells);
  for (const std::string &c : cells) s->Add(c);
  // Appends two cells, so it must run between the price cells and the hedge cell. The row is
  // already in the list here, which the bound inside the call requires.
  ShowPositionStops(p, false, index);
  s->Add(HedgeFlagName(p.HedgeFlag));
  s->Add(PriceText(p.Margin));
  if (IsWxbxgSystem) {
    s->Add("");
    s->Add(std::to_string(p.TodayVolume));
  } else {
    s->Add(DetailMode ? FieldText(p.ExtraText) : "");
    s->Add(DetailMode ? std::string(p.ExtraText2, strnlen(p.ExtraText2, sizeof p.ExtraText2)) : "");
  }
}

// A row of 0 or more limits the work to that row; a negative one visits all rows of the position,
// which then show the same stop totals. Without replace the cells are appended, as the fill needs;
// with it they are overwritten.
void TradingLists::ShowPositionStops(const InvestorPosition_Lite &position, bool replace, int row) {
  if (!XPListView3) return;
  const PositionStopSummary stops = Hooks.stopSummary ? Hooks.stopSummary(position) : PositionStopSummary{};
  const int decimals = PriceDecimals(position.Key);
  const std::string loss = StopCell(stops.lossPrice, stops.lossVolume, decimals);
  const std::string profit = StopCell(stops.profitPrice, stops.profitVolume, decimals);
  const int rows = std::min(XPListView3->Items()->Count(), static_cast<int>(positions_.GetCount()));
  for (int i = row >= 0 ? row : 0; i < rows && (row < 0 || i == row); ++i) {
    if (!SameRow(positions_.GetAt(i), position.ContractId, position.Direction, position.HedgeFlag)) continue;
    TListSubItems *s = XPListView3->Items()->Item(i)->SubItems();
    if (!replace) {
      s->Add(loss);
      s->Add(profit);
    } else if (s->Count() >= 10) {
      s->SetStrings(8, loss);
      s->SetStrings(9, profit);
    }
  }
}

// Fills open average, holding average, floating profit and holding profit. An unknown contract, a
// volume below 1 or another direction leaves all four empty; a missing quote leaves just the
// profits empty.
void TradingLists::PriceCells(const InvestorPosition_Lite &row, bool listFill, std::string cells[4]) const {
  for (int i = 0; i < 4; ++i) cells[i].clear();
  const CContractInfo *contract = FindContractInfo(row.ContractId);
  const bool isLong = row.Direction == trader::kLong;
  if (!contract || row.Volume < 1 || (!isLong && row.Direction != trader::kShort)) return;
  cells[0] = PriceText(row.OpenAvgPrice);
  if (row.HoldAvgPrice != 0) cells[1] = PriceText(row.HoldAvgPrice);
  PositionQuote q;
  if (!ReadPositionQuote(row.Key, q)) return;
  // Stands in for a missing last price: the previous settlement in a list fill, the previous close
  // when a single row is rewritten.
  const double fallback = listFill ? q.preSettle : q.preClose;
  if (q.last == 0 && fallback == 0) return;
  const double P = q.last != 0 ? q.last : fallback;
  const double s = isLong ? 1 : -1, V = row.Volume, m = contract->VolumeMultiple, r = row.RefFactor;
  // The factor f takes the tax out of a profit: rate 25 gives 100 / 125 = 0.8, rate 0 gives 1.
  const double T = TaxRate(), f = 100 / (T + 100);
  const bool hold = row.HoldAvgPrice != 0;
  if (IsForlinkSystem) {
    const char mode = SettlementMode;
    const bool digit = mode >= '1' && mode <= '9';
    const bool any = digit || mode == '0';
    // Y prices the floating profit and Z the holding profit. Modes '1' to '9' use the current
    // price and the previous settlement, mode '0' the settlement for both, and other modes show 0.
    const double Y = digit ? P : q.settle, Z = digit ? q.preSettle : q.settle;
    if (!any) cells[2] = "0";
    else if (row.DateKind == 1)
      cells[2] = PriceText(CalcProfitAfterTax(static_cast<int>(s), Y, q.preSettle, row.OpenAvgPrice, row.Volume, m, T,
                                              r, std::atof(row.ExtraText)));
    else cells[2] = PriceText(r * s * (Y - row.OpenAvgPrice) * V * m * f);
    if (hold) cells[3] = row.DateKind == 2 ? "-" : any ? PriceText(r * s * (Z - row.OpenAvgPrice) * V * m * f) : "0";
    return;
  }
  double X = P;
  // The average price replaces the current one for the floating profit only; the holding profit
  // below keeps P.
  if (listFill && AverageForFloatingProfit()) X = q.average != 0 ? q.average : q.preSettle;
  // Long 2 lots opened at 3500, X 3520, multiplier 10, r 1 and f 0.8 give 20 x 2 x 10 x 0.8 = 320;
  // a short row gives -320.
  cells[2] = PriceText(r * s * (X - row.OpenAvgPrice) * V * m * f);
  if (hold) cells[3] = PriceText(r * s * (P - row.HoldAvgPrice) * V * m * f);
}

// Refreshes the price, profit and margin cells of one displayed row. A todayPrice overrides the
// shown averages without being stored in the row; the profits still come from the stored averages.
void TradingLists::RewritePositionCells(int32_t index, const double *todayPrice) {
  if (!XPListView3 || !PositionsShown() || index >= XPListView3->Items()->Count()) return;
  TListSubItems *s = XPListView3->Items()->Item(index)->SubItems();
  // Cell 11 is written below, so a row with fewer than 12 cells is left alone.
  if (s->Count() < 12) return;
  const InvestorPosition_Lite &p = positions_.GetAt(index);
  std::string cells[4];
  PriceCells(p, false, cells);
  if (todayPrice) {
    cells[0] = PriceText(*todayPrice);
    cells[1] = p.HoldAvgPrice != 0 ? cells[0] : "";
  }
  for (int i = 0; i < 4; ++i) s->SetStrings(4 + i, cells[i]);
  s->SetStrings(11, PlainNumber(p.Margin));
}

// Merges one position record into the existing rows without adding or removing any. RefFactor, and
// Margin where it applies, are stored in the first pass even if the averages are then left
// unchanged.
void TradingLists::RebuildPositionList(const CVexoPositionField &record) {
  // One byte longer than the field, so the text ends even when the field is full.
  char contract[sizeof record.ContractID + 1] = {};
  std::memcpy(contract, record.ContractID, sizeof record.ContractID);
  const char direction = record.PosDirection, hedge = record.HedgeFlag;
  const bool gnnt = TradeSystemShortName() == "GNNT";
  // Rows of 3 and 2 lots accept a record of 5; a record of 6 stops before the averages. The
  // positive volume required there also keeps the divisions by V valid.
  int64_t sum = 0;
  for (int32_t i = 0; i < positions_.GetCount(); ++i) {
    InvestorPosition_Lite &row = positions_.GetAt(i);
    if (!SameRow(row, contract, direction, hedge)) continue;
    sum += row.Volume;
    row.RefFactor = record.RefPrice;
    if (gnnt) row.Margin = record.ExtraAmount2;
  }
  // The rows change only with the next full positions query.
  if (record.Volume != sum || record.Volume <= 0) return;
  const CContractInfo *info = FindContractInfo(contract);
  if (!info) return;

  InvestorPosition_Lite w(record);
  const double V = w.Volume, m = info->VolumeMultiple;
  // In mode 1 the averages arrive as amounts: 70000 for 2 lots at multiplier 10 is 70000 / 2 / 10
  // = 3500.
  if (record.AmountMode == 1 && m != 0) {
    w.OpenAvgPrice = w.OpenAvgPrice / V / m;
    w.HoldAvgPrice = w.HoldAvgPrice / V / m;
  } else if (record.AmountMode == 2 && m != 0) {
    // In mode 2 the amount becomes a distance from RefPrice: 400 for 2 lots at multiplier 10 is
    // 20, so a RefPrice of 3520 gives 3500 for a long position and 3540 for a short one.
    const double x = record.HoldAvgPrice / V / m;
    w.HoldAvgPrice = direction == trader::kLong ? record.RefPrice - x : record.RefPrice + x;
  }
  auto firstOfKind = [&](char kind) -> int32_t {
    for (int32_t i = 0; i < positions_.GetCount(); ++i)
      if (positions_.GetAt(i).DateKind == kind && SameRow(positions_.GetAt(i), contract, direction, hedge)) return i;
    return -1;
  };
  // Stores the averages before redrawing, because RewritePositionCells reads them from the row;
  // index -1 from firstOfKind is ignored.
  auto take = [&](int32_t i, double open, double hold, double olderOpen, double olderHold) {
    if (i < 0) return;
    InvestorPosition_Lite &row = positions_.GetAt(i);
    row.OpenAvgPrice = open;
    row.HoldAvgPrice = hold;
    row.OlderOpenAvgPrice = olderOpen;
    row.OlderHoldAvgPrice = olderHold;
    row.UpdatedMark = 0;
    RewritePositionCells(i);
  };
  int32_t q = 0;
  double c = 0;
  const bool split = (direction == trader::kLong || direction == trader::kShort) && NeedsCloseToday(info->ExchangeId);
  if (!split) {
    ::GetOpenTradeCost(trades_, contract, direction, hedge, 0, w, &q, &c);
    // Takes today's q lots at price c out of the average: 5 lots averaging 100 with 2 at 103 leave
    // (500 - 206) / 3 = 98. When q covers the whole volume the average is kept, which avoids
    // dividing by zero.
    auto older = [&](double average) { return q < w.Volume ? (V * average - q * c) / (V - q) : average; };
    take(firstOfKind(0), w.OpenAvgPrice, w.HoldAvgPrice, older(w.OpenAvgPrice), older(w.HoldAvgPrice));
    return;
  }
  // With this setting at 1 today's lots and price come from the record itself; otherwise they are
  // worked out from today's fills after close-today trades.
  if (GetPrivateProfileIntA("QueryInvestorPosition", "QueryTodayOpen", 0, "..\\cfg\\consign.ini") == 1) {
    q = std::max(0, record.ExtraInt);
    c = record.ExtraAmount;
  } else {
    ::GetOpenTradeCost(trades_, contract, direction, hedge, 1, w, &q, &c);
  }
  // Lots from earlier days; at 0 there is no older average to compute and that row is not touched.
  const double older = V - q;
  if (older > 0) {
    const double open = (V * w.OpenAvgPrice - q * c) / older, hold = (V * w.HoldAvgPrice - q * c) / older;
    take(firstOfKind(1), open, hold, open, hold);
  }
  if (q > 0)
    if (const int32_t today = firstOfKind(2); today >= 0) RewritePositionCells(today, &c);
}
