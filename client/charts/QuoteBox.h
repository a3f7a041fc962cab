// The quote box, the top page of a chart's information panel: what it asks
// of the main window, and the rules of its items that need no view.
#pragma once

#include "marketdata/StockKeys.h"

// The order panel and the shared tool tip, as the main window offers them to
// the quote box; the main window installs itself. Unset, a pick goes nowhere.
class QuoteBoxHost {
 public:
  virtual ~QuoteBoxHost() = default;
  // The instrument into the order panel and the price, formatted to the
  // contract's decimals, into its price field.
  virtual void SetOrderFromChartPrice(const STKPTR &instrument, double price) = 0;
  // Presses the buy or sell button that the order panel's offset allows.
  virtual void SubmitOrderFromChart() = 0;
  virtual void HideToolTip() = 0;
};
void SetQuoteBoxHost(QuoteBoxHost *host);
QuoteBoxHost *GetQuoteBoxHost();

// Items 0 to 51; an item's code in the item list is its index + 1.
constexpr int kQuoteItemCount = 52;
constexpr int kQuoteHotCells = 18;
constexpr int kUnitRowCell = 17;

// Separator groups of item codes: 1 asks, 2 bids, 3 the figures, 4 the
// average bid and ask, 0 the rest.
int InfoItemGroup(int code);

// "%.2f万亿", "%.2f亿", "%.2f万" or "%.2f" of an amount.
void FormatScaledAmount(char *out, size_t size, double value);

// The line under the hot cell the mouse is over, shared by every chart.
struct QuoteHoverLine {
  int x1 = 0, y = 0, x2 = 0;  // x1 0: none
  bool shown = false;
};
extern QuoteHoverLine QuoteHover;
