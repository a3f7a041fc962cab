// The floating and holding profit cells of the quoted instrument's rows of
// the positions list, rewritten on each of its quotes while the page is up.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "autoorders/ConditionOrders.h"
#include "autoorders/QuoteMonitor.h"
#include "platform/win/WinProfile.h"
#include "tradelists/PositionBook.h"
#include "tradelists/TradingLists.h"
#include "trading/TradeListWords.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"

namespace {

// [Parameter] TaxRate: a finite rate above -100, else 0.
double TaxRate() {
  char text[16] = {};
  GetPrivateProfileStringA("Parameter", "TaxRate", "0", text, sizeof text, "..\\cfg\\usersetting.ini");
  // Text that is not a number reads as 0. Keeping the rate above -100 keeps the divisor T + 100
  // positive in the caller.
  const double rate = std::strtod(text, nullptr);
  return std::isfinite(rate) && rate > -100 ? rate : 0;
}

}  // namespace

void RefreshFloatingProfits(TListView *list, uint32_t key, char settlementMode) {
  if (!list) return;
  const CContractInfo *entry = FindContractByKey(key);
  PositionQuote q;
  if (!entry || !ReadPositionQuote(key, q)) return;
  // The factor takes the tax out of a profit: a rate of 25 gives 100 / 125 = 0.8.
  const double T = TaxRate(), f = 100 / (T + 100);
  const bool average = GetPrivateProfileIntA("UI", "FudongyingkuiCMode", 0, "..\\cfg\\Consign.ini") != 0;
  // List items and position rows are paired by index, so only the rows present in both are
  // visited.
  const int32_t rows = std::min<int32_t>(list->Items()->Count(), PositionList.GetCount());
  for (int32_t i = 0; i < rows; ++i) {
    const InvestorPosition_Lite &row = PositionList.GetAt(i);
    if (row.Key != key || row.Volume <= 0) continue;
    TListSubItems *cells = list->Items()->Item(i)->SubItems();
    if (cells->Count() < 8) continue;
    std::string floating, holding;
    if (q.last != 0 || q.preClose != 0) {
      // Before the first trade the previous close stands in for the last price. With neither, both
      // cells are left blank.
      const double L = q.last != 0 ? q.last : q.preClose;
      // The sign turns a falling price into a gain for a short row. With r and f at 1, multiplier
      // 10, 2 lots, opened at 50 and now 48, it is 10 * -1 * -2 * 2 = 40.
      const double s = row.Direction == '2' ? 1 : -1, V = row.Volume, m = entry->VolumeMultiple, r = row.RefFactor;
      if (IsForlinkSystem) {
        const bool digit = settlementMode >= '1' && settlementMode <= '9';
        const bool any = digit || settlementMode == '0';
        // Modes '1' to '9' value the floating profit at the current price and the holding profit
        // at the previous settlement; mode '0' uses the settlement price for both. Any other
        // character shows "0".
        const double Y = digit ? L : q.settle, R = digit ? q.preSettle : q.settle;
        if (!any) floating = holding = "0";
        else {
          floating = row.DateKind == 1
                         ? PriceText(CalcProfitAfterTax(static_cast<int>(s), Y, q.preSettle, row.OpenAvgPrice, row.Volume,
                                                        m, T, r, std::atof(row.ExtraText)))
                         : PriceText(r * m * s * (Y - row.OpenAvgPrice) * V * f);
          holding = row.DateKind == 2 ? "-" : PriceText(r * m * s * (R - row.OpenAvgPrice) * V * f);
        }
      } else {
        const double P = average ? (q.average != 0 ? q.average : q.preClose) : L;
        floating = PriceText(r * m * s * (P - row.OpenAvgPrice) * V * f);
        holding = PriceText(r * m * s * (L - row.HoldAvgPrice) * V * f);
      }
      // Comes last so that it also blanks the "0" and "-" set above.
      if (row.HoldAvgPrice == 0) holding.clear();
    }
    // Sub-items count from 0, so 6 and 7 are columns 7 and 8; hence the test for at least eight
    // cells.
    cells->SetStrings(6, floating);
    cells->SetStrings(7, holding);
  }
}
