// The order, trade and position lists of the trading area: their columns by
// the trade system and the settings, their fills from the trading arrays
// (every fill clears a list and builds it again), the owner-drawn rows, a
// row's selection, the stop cells and the positions' bookkeeping that
// rewrites cells in place. The trading panel owns the three list views; the
// main window makes one TradingLists over them and the arrays and forwards
// the trade events' calls to it. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/EArray.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "shared/TradeFields.h"
#include "trading/TradeRecords.h"

// A position's best stop-loss and take-profit with their volumes.
struct PositionStopSummary {
  double lossPrice = 0;
  int32_t lossVolume = 0;
  double profitPrice = 0;
  int32_t profitVolume = 0;
};

// The prices of an instrument's quote that the profits read, each already
// divided by the instrument's scale; 0 where the quote has none.
struct PositionQuote {
  double last = 0, preClose = 0, preSettle = 0, settle = 0, average = 0;
};

// What the lists ask of the floors above them; an empty hook does nothing.
struct TradingListsHooks {
  // The trading area's page code (12 the trade page, 13 today's orders).
  std::function<int()> pageCode;
  // The stops kept for a position; none without the stop store.
  std::function<PositionStopSummary(const InvestorPosition_Lite &)> stopSummary;
  // The exit handler of the order panel's contract box that a chosen row
  // filled (ComboBox1001, ComboBox1 or XPComboBoxF1).
  std::function<void(TWinControl *box)> contractExit;
  // The order panel's closable-volume hint.
  std::function<void()> updateOrderHint;
};

// The quote of an instrument key from the market data; false without one.
bool ReadPositionQuote(uint32_t key, PositionQuote &quote);

class TradingLists {
 public:
  TradingLists(EArray<CVexoOrderField> &orders, EArray<Trade_Lite> &trades, EArray<InvestorPosition_Lite> &positions);
  TradingLists(const TradingLists &) = delete;
  TradingLists &operator=(const TradingLists &) = delete;

  // Takes the list views and makes the display buttons ("可撤", "全部";
  // "成交明细", "按委托汇总", "按商品汇总"; "持仓", "套利") at the top of
  // the three pages; installs the row drawing and the selection handlers.
  void Attach(TListView *orders, TListView *trades, TListView *positions, TWinControl *orderPage,
              TWinControl *tradePage, TWinControl *positionPage);
  // Captions and widths by the trade system and the settings.
  void SetupColumns();

  // The fills.
  void OnOrderRadioClick(TObject *sender);
  void OnTradeRadioClick(TObject *sender);
  void XPPushRadioButton1Click(TObject *sender);

  // Rows: drawing and selection.
  void XPListView1CustomDrawItem(TObject *sender, TListItem *item, TCustomDrawState state, bool &defaultDraw);
  void XPListView2CustomDrawItem(TObject *sender, TListItem *item, TCustomDrawState state, bool &defaultDraw);
  void XPListView3CustomDrawItem(TObject *sender, TListItem *item, TCustomDrawState state, bool &defaultDraw);
  void XPListView1SelectItem(TObject *sender, TListItem *item, bool selected);
  void XPListView2SelectItem(TObject *sender, TListItem *item, bool selected);
  void XPListView3SelectItem(TObject *sender, TListItem *item, bool selected);

  // The stop cells (columns 9 and 10) of the rows of the position's
  // contract, direction and hedge: appended while filling (replace false),
  // else overwritten; row >= 0 restricts it to that row.
  void ShowPositionStops(const InvestorPosition_Lite &position, bool replace, int row = -1);
  // Scrolls every positions row of the instrument into view; the last wins.
  void RevealPositionRow(uint32_t key);

  // The bookkeeping, with the "可用" cells rewritten.
  void RecalcFrozenVolumes();
  void ApplyOrderToPositions(const CVexoOrderField &order);
  char *FindOrderNumber(const char *orderRef, char *out);
  void RebuildPositionList(const CVexoPositionField &record);
  void GetOpenTradeCost(const char *contractId, char direction, char hedgeFlag, int mode,
                        const InvestorPosition_Lite &row, int32_t *volume, double *averagePrice);
  bool HasPendingOpenOrders();

  // The words by the plug-in's short system name, into the caller's 8, 5
  // and 9 bytes.
  static void VolumeColumnCaption(char *out);
  static void AvailableVolumeCaption(char *out);
  static void AveragePriceCaption(char *out);

  // FORLINK's settlement-mode character (trade event 41).
  char SettlementMode = 0;
  // Detail positions ("按单子"): the open date and trade number columns.
  bool DetailMode = false;
  // What a selected position row of detail mode hands to the next order.
  char OpenDate[32] = {}, OpenTradeNumber[32] = {};
  TradingListsHooks Hooks;

  TListView *XPListView1 = nullptr, *XPListView2 = nullptr, *XPListView3 = nullptr;
  // "持仓", "套利"; "可撤", "全部"; "成交明细", "按委托汇总", "按商品汇总".
  TRadioButton *XPPushRadioButton1 = nullptr, *XPPushRadioButton2 = nullptr, *XPPushRadioButton3 = nullptr,
               *XPPushRadioButton4 = nullptr, *XPRadioButton3 = nullptr, *XPRadioButton4 = nullptr,
               *XPRadioButton5 = nullptr;

 private:
  enum class Kind { Orders, Trades, Positions };
  void DrawRow(Kind kind, TListView *list, TListItem *item, TCustomDrawState state);
  void SelectRow(Kind kind, TListItem *item, bool selected);
  void AddOrderRow(int32_t index);
  void AddTradeRow(int32_t index, int mode, bool profit, bool fee);
  void AddPositionRow(int32_t index);
  // Columns 5 to 8 of a position: the list fill's or the single row's rules.
  void PriceCells(const InvestorPosition_Lite &row, bool listFill, std::string cells[4]) const;
  void RewriteAvailable(int32_t index);
  // Columns 5 to 8 and 12 by the single row's rules; a today's price, when
  // given, stands in columns 5 and 6.
  void RewritePositionCells(int32_t index, const double *todayPrice = nullptr);
  bool PositionsShown() const;

  EArray<CVexoOrderField> &orders_;
  EArray<Trade_Lite> &trades_;
  EArray<InvestorPosition_Lite> &positions_;
};
