// The quote list: the content view of kind 0x2001. It lists the members of
// one block in a grid (values painted from the instruments' records at
// paint time), with the block tabs under it, highlights changed cells for
// about 1.6 s, follows real-time notifications, takes dropped instruments
// into user blocks and zooms its fonts.
#pragma once

#include <cstdint>
#include <string>

#include "controls/TMsgDrawGrid.h"
#include "controls/TVexoTabSet.h"
#include "quotelists/QuoteListPaint.h"
#include "quotelists/QuoteRows.h"
#include "views/PaneContent.h"
#include "views/TChildView.h"

constexpr int kReportViewKind = 0x2001;
constexpr int kMaxReportTabs = 64;
// Instruments a list contributes to the subscription from its visible rows.
constexpr int kMaxReportSubscribed = 256;

inline STKPTR KeyOf(const KeyBytes &k) { return STKPTR(k.market, k.cls, k.index); }
inline KeyBytes BytesOf(const STKPTR &k) { return KeyBytes{k.market, k.cls, k.index}; }

class TPrinter;

class TReport : public TChildView, public CInstrumentRows, private QuoteRowSource {
 public:
  TReport(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history, MVNODE *node);
  ~TReport() override;

  int Notify(int code, STKPTR instrument, int parameter, intptr_t data) override;
  void Print() override;
  void Reload() override;
  void ApplySettings() override;
  void CollectInstruments(EArray<STKMS> &list) override;
  void SyncFrameInstrument() override;
  void UpdateCycleButtons() override;
  void WndProc(TMessage &message) override;

  void TabsChange(TObject *sender, int newTab, bool &allowChange);
  void ApplyColumnScheme();
  void RedrawRow(int row, bool onlyVisible);
  void RedrawFastChangeColumn();
  int DropInstrument(uint32_t number, int x, int y);
  void Timer1Timer(TObject *sender);
  bool IsChangeFresh(int row);
  bool IsFieldChanged(int columnId, int row);
  // Orders the rows by the sort column (a server column asks the
  // information server); `keepPlace` 1 keeps the top row where it can.
  void SortRows(int keepPlace);
  // Steps of Print after the dialog; false when something failed (told).
  bool PrintTo(TPrinter &printer);
  void ReloadViewUiFlags() { Attr.LoadUiFlags(); }

  // The painting's picture of the view.
  QuoteListView PaintView(HDC dc) const;

  vexon::controls::TMsgDrawGrid *DrawGrid1 = nullptr;
  TPanel *ToolPanel = nullptr;
  vexon::controls::TVexoTabSet *Tabs = nullptr;
  TTimer *Timer1 = nullptr;

  QuoteRowBuffer &Rows() { return rows_; }
  // The rows' instruments, for the paging list a chart takes from the list.
  int RowInstrumentCount() const override { return rows_.Count(); }
  STKPTR RowInstrument(int index) const override { return RowKey(rows_.Rows()[index]); }
  int CurrentRowIndex() const override { return DrawGrid1 ? DrawGrid1->Row() - 1 : -1; }
  int GridTopRow() const override { return DrawGrid1 ? DrawGrid1->TopRow() : -1; }
  BLOCK *CurrentBlock() const { return currentBlock_; }
  int TabStripCount() const { return tabStripCount_; }
  const uint16_t *TabBlockIds() const { return tabIds_; }
  int CurrentTab() const { return currentTab_; }
  uint16_t Tick() const { return tick_; }
  void SetTick(uint16_t tick) { tick_ = tick; }
  int SortColumn() const { return static_cast<int>(Attr.sortColumn); }
  uint8_t SortDirection() const { return sortDirection_; }
  int32_t SortRequestNumber() const { return sortRequest_; }
  double RowFactor() const;

  // The pop-up of a market's sub-blocks: the chosen block id, 0 for none.
  // Tests stand in for the menu's tracking.
  using SubBlockChooser = int (*)(HMENU menu, int x, int y, HWND owner);
  static void SetSubBlockChooser(SubBlockChooser chooser);

 private:
  bool GetPaintRow(int record, QuotePaintRow &out) const override;
  void DrawGrid1DrawCell(TObject *sender, int col, int row, RECT rect, TGridDrawState state);
  void MakeFonts();
  void DeleteFonts();
  void SelectGridRow(int row);
  void PlaceCurrentRow(int p);
  void ReportFormClose(TObject *sender, TCloseAction &action);
  int ReceiveDrop(STKPTR key, int x, int y);
  void AfterDropSort();

  QuoteRowBuffer rows_;
  BLOCK *currentBlock_ = nullptr;
  int tabStripCount_ = 0;
  uint16_t tabIds_[kMaxReportTabs] = {};
  int currentTab_ = 0;
  uint16_t tick_ = 0;
  uint8_t sortDirection_ = 1;
  uint8_t selectFirst_ = 0;
  uint8_t gridLines_ = 0;
  int32_t invertDisplay_ = 0;
  HFONT nameFont_ = nullptr, numberFont_ = nullptr, titleFont_ = nullptr, enlargedFont_ = nullptr;
  int32_t sortRequest_ = 0;
  int columnIds_[128] = {};
  int columnWidths_[128] = {};
  QuoteListPens pens_;
};

// A tab's caption: the block's name without a "市场" ending, "^" before a
// sub-block's.
std::string ReportTabCaption(const BLOCK &block);

// Registers the quote list with the view factory and installs, for the
// ranking replies, the pane finder and the repaint of the fast-change
// column of the quote list whose request id the token carries.
void InstallReportHooks();
