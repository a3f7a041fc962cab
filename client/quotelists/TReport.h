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
#include "views/AddToUserBlock.h"
#include "views/TChildView.h"

constexpr int kReportViewKind = 0x2001;
constexpr int kMaxReportTabs = 64;
// Instruments a list contributes to the subscription from its visible rows.
constexpr int kMaxReportSubscribed = 256;

inline STKPTR KeyOf(const KeyBytes &k) { return STKPTR(k.market, k.cls, k.index); }
inline KeyBytes BytesOf(const STKPTR &k) { return KeyBytes{k.market, k.cls, k.index}; }

class TPrinter;
class TReportScrollBar;
class CReportViewDropTarget;
struct PagingList;
class TPopupMenu;
class TMenuItem;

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
  // information server, whose reply finishes the sort); then selects the
  // view's instrument (the first row after a title's double click or
  // 2532), tells the order panel when `notify` is 1, and has the
  // subscriptions rebuilt.
  void SortRows(int notify);
  // Message 2529: a reply of the current request orders the rows and is
  // finished as a local sort; the order panel is told when the selected
  // instrument changed.
  void ApplySortReply(uintptr_t number, intptr_t requestNumber);
  // Steps of Print after the dialog; false when something failed (told).
  bool PrintTo(TPrinter &printer);
  void ReloadViewUiFlags() { Attr.LoadUiFlags(); }
  // The grid-lines flag of "报价网格(&G)", the grid repainted.
  void SetGridLines(bool on) {
    gridLines_ = on ? 1 : 0;
    if (DrawGrid1) DrawGrid1->Invalidate();
  }
  bool GridLines() const { return gridLines_ != 0; }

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

  // --- Block tabs, the tab strip and the pop-up menu's commands ---
  // Shows a block in a tab: the tab of its group, else a new one; false
  // only with 64 tabs open and no leave to replace the last.
  bool AddBlockTab(int blockId, bool replaceLast);
  // A block was deleted: its tab goes, or the default block takes the only one.
  void RemoveBlockTab(int blockId);
  // Selects the instrument's row, switching to (or adding) a tab that holds it.
  void LocateInstrument(const STKPTR &instrument);
  void N1Click(TObject *sender);  // add a block tab
  void N3Click(TObject *sender);  // close the current tab
  // Appends the current row's instrument to the block and tells the views.
  void AddCurrentToBlock(int blockId);
  // The click of an item of the user-block sub-menu (its tag the block id).
  void AddToUserBlock(TObject *item);
  static void AddToUserBlock(TComponent *owner, const STKPTR &instrument) { ::AddToUserBlock(owner, instrument); }
  void UpdateHotKeyCaptions() override;
  void PopupMenu1Popup(TObject *sender);
  void RPToO1Click(TObject *sender);
  void T1Click(TObject *sender);
  void M1Click(TObject *sender);
  void KK1Click(TObject *sender);
  void N6Click(TObject *sender);
  void N12Click(TObject *sender);
  void N8Click(TObject *sender);   // price alert
  void N9Click(TObject *sender);   // remove the row's instrument from the user block
  void H1Click(TObject *sender);   // hide the row's code
  void W1Click(TObject *sender);   // show the hidden codes again
  void N10Click(TObject *sender);  // column schemes
  void NSyncClick(TObject *sender);
  void N11Click(TObject *sender);
  void O1Click(TObject *sender);
  // The tab strip's events.
  int TabsMeasureTab(int index);
  void TabsDrawBackGround(TObject *sender, HDC dc, RECT *rect);
  void TabsDrawItem(TObject *sender, HDC dc, RECT *rect, const std::string &caption, bool selected, bool hot);
  void TabsDrawTab(TObject *) {}
  bool TabsLButtonDown(TObject *sender, int index, int offset);
  // The tab cursor (the tab set's selection) moved by Left and Right without
  // loading; put back on the current tab; Enter loads the tab under it.
  void MoveTabCursor(int step);
  void RestoreTabCursor();
  void LoadTabUnderCursor();
  // The selected tab's colour: the button face, teal while the cursor is off
  // the current tab.
  TColor TabCursorColor() const { return tabCursorColor_; }

  TPopupMenu *PopupMenu1 = nullptr;
  TMenuItem *P1 = nullptr, *RPToO1 = nullptr, *T1 = nullptr, *M1 = nullptr, *KK1 = nullptr, *N6 = nullptr,
            *N1 = nullptr, *N3 = nullptr, *N12 = nullptr, *A1 = nullptr, *N8 = nullptr, *N9 = nullptr, *H1 = nullptr,
            *W1 = nullptr, *N10 = nullptr, *NSync = nullptr, *N11 = nullptr, *O1 = nullptr;
  // --- end of the block tabs and commands ---

 private:
  bool GetPaintRow(int record, QuotePaintRow &out) const override;
  void DrawGrid1DrawCell(TObject *sender, int col, int row, RECT rect, TGridDrawState state);
  void MakeFonts();
  void DeleteFonts();
  void SelectGridRow(int row);
  void PlaceCurrentRow(int p);
  void SelectAfterSort();
  void FinishSort(bool tellOrderPanel);
  void ReportFormClose(TObject *sender, TCloseAction &action);
  int ReceiveDrop(STKPTR key, int x, int y);
  void AfterDropSort();

  // --- keys, mouse, scroll bars and drag ---------------------------------
 public:
  void DrawGrid1KeyDown(TObject *sender, WORD &key, TShiftState shift);
  void DrawGrid1KeyUp(TObject *sender, WORD &key, TShiftState shift) {}
  void DrawGrid1KeyDown2(TObject *sender, DWORD key, bool *handled);
  void DrawGrid1KeyUp2(TObject *sender, DWORD key, bool *handled);
  void DrawGrid1LButtonDown(TObject *sender, int x, int y, bool *handled);
  void DrawGrid1LButtonUp(TObject *sender, int x, int y, bool *handled);
  void DrawGrid1RButtonDown(TObject *sender, int x, int y, bool *handled);
  void DrawGrid1RButtonUp(TObject *sender, int x, int y, bool *handled) { *handled = false; }
  void DrawGrid1MouseMove(TObject *sender, TShiftState shift, int x, int y);
  void DrawGrid1DblClick(TObject *sender);
  void DrawGrid1ColumnMoved(TObject *sender, int from, int to);
  void DrawGrid1TopLeftChanged(TObject *sender);
  void ScrollBar1Scroll(TObject *sender, TScrollCode code, int &position);
  void ScrollBar2Scroll(TObject *sender, TScrollCode code, int &position);
  void ReportFormResize(TObject *sender);
  void FormMouseDown(TObject *sender, TMouseButton button, TShiftState shift, int x, int y) { Activate(); }
  void FormActivate(TObject *sender);
  void TabsMouseDown(TObject *sender, TMouseButton button, TShiftState shift, int x, int y) { Activate(); }
  void RedrawRowPair(int row, int previous);
  void A1Click(TObject *sender);
  void UpdateVertScrollBar();
  void UpdateHorzScrollBar();
  int ScrollColumnsWidth() const;
  int FixedColumnsWidth() const;
  int VisibleRowsHeight() const;
  int FixedRowsHeight() const;

  TPanel *Panel1 = nullptr;
  TPanel *Panel2 = nullptr;
  TPanel *Panel3 = nullptr;
  TReportScrollBar *ScrollBar1 = nullptr;
  TReportScrollBar *ScrollBar2 = nullptr;

  // Set while a list scrolls by key or by a held vertical bar; the
  // subscription waits until it ends.
  static bool ScrollInProgress();
  static void SetScrollInProgress(bool on);
  // Where the drop target writes; registered by Reload, revoked on close.
  void RegisterDropTarget();
  void RevokeDropTarget();

 private:
  // Builds the scroll bars and binds the grid's key and mouse events.
  void BuildInputControls();
  void OpenChart();
  // The grid row Page Up / Down selects in a futures list, or -1 when the
  // jump by commodity does not apply.
  int CommodityPageRow(bool down, int &newTop) const;
  void SelectRowKeepingLeft(int row);
  void StartDrag();

  CReportViewDropTarget *dropTarget_ = nullptr;
  // --- end of keys, mouse, scroll bars and drag ---------------------------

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

  // --- Block tabs and commands ---
  void BuildCommands();
  // The view's tab count and ids copied into the attributes and pane data.
  void StoreTabs();
  // Selects tab i so that its block loads without the sub-block pop-up.
  void SelectTabQuietly(int index);
  // Selects tab i with the change event detached, then loads it.
  void SelectAndLoad(int index);
  void SelectInstrumentRow(const STKPTR &instrument);
  // Shows a modal dialog with the dialog flags set.
  int RunModal(TForm &dialog);
  TColor tabCursorColor_ = clBtnFace;
  // --- end of the block tabs and commands ---
};

// The record Enter posts to the main window (2026, word parameter 0): the
// attributes of the chart to open, with the paging list and position kept
// beside them. One for the process, refilled by every Enter; a list nobody
// took (no reference) is freed at the refill.
struct ReportChartRequest {
  VIEW_ATTR_15 attr;
  int32_t pagingPosition = 0;
  PagingList *pagingList = nullptr;
};
ReportChartRequest &ReportOpenChartRecord();

// The top row that shows grid row `row` after a sort: a third of the
// visible rows above it, within the rows; a saved top row that still
// shows it is kept.
int SortedTopRow(int row, int visible, int rows, int32_t savedTop);

// A tab's caption: the block's name without a "市场" ending, "^" before a
// sub-block's.
std::string ReportTabCaption(const BLOCK &block);

// Registers the quote list with the view factory and installs, for the
// ranking replies, the pane finder and the repaint of the fast-change
// column of the quote list whose request id the token carries.
void InstallReportHooks();
