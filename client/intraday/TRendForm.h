// The intraday chart view (view kind 0x1001): the minute trend of today or
// of several days with overlays, the tick chart, and the trade-detail and
// price-volume pages, over the chart base view. It owns the series models
// and the off-screen picture of its chart area; the series arrive by the
// data agents' message 2559 and are painted by the 250 ms timer.
#pragma once

#include <cstdint>

#include "charts/TDrawView.h"
#include "intraday/IntradayOwner.h"
#include "intraday/MultiTrend.h"
#include "charts/PriceVolumeDistribution.h"
#include "intraday/TickChart.h"
#include "views/PaneContent.h"
#include "views/ViewCommands.h"

class COverlappedStock;
class TDrawGrid;
namespace rendpaint {
struct PaintTools;
}
class TLabel;
class TTimer;
class TMarketData;

// Display modes in the low bits of the attributes' flags.
constexpr int32_t ModeDetailPage = 2;
constexpr int32_t ModeDistributionPage = 4;
constexpr int32_t ModeTickChart = 8;
constexpr int32_t ModeTickPending = 16;

constexpr int kMaxIntradayOverlays = 7;

class TRendForm : public TDrawView,
                  public IntradayOwner,
                  public ChartCommands,
                  public ChartMenuCommands,
                  public CChartPane {
 public:
  TRendForm(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
            MVNODE *node, const PagingRef &paging = {});
  ~TRendForm() override;

  // --- the view interface ---
  int Notify(int code, STKPTR instrument, int parameter, intptr_t data) override;
  void Reload() override;
  void ApplySettings() override;
  void CollectInstruments(EArray<STKMS> &list) override;
  void RefreshData() override;
  void ShowDataPage(int pageCode) override;
  void WndProc(TMessage &message) override;

  // --- the main window's chart commands ---
  void ChangePeriod(int) override {}
  void RunCommand(ChartCommand command) override;
  bool AdjustChecked(ChartAdjust) override { return false; }
  void SelectAdjust(ChartAdjust) override {}
  void AddToBlock(int blockId) override { TDrawView::AddToBlock(blockId); }
  void RefreshQuoteBox() override;
  void DeleteAllLines() override {}
  void CheckDrawingTools(bool) override {}
  void SetSpiralCalendar(bool) override {}

  // --- IntradayOwner ---
  AverageMode GetAverageMode() const override;

  // --- series, layout and overlays ---
  void SubscribeSeries(int mode);
  bool LayoutTrend();
  // The data side of a minute-trend redraw: the agents' changed minutes
  // into the days, then the layout.
  bool TakeMinutesAndLayout();
  bool AddOverlay(const STKPTR &key, bool reload);
  bool HasOverlays() const { return overlays != nullptr && overlaysActive; }
  int OverlayCount() const;

  // --- painting (the dispatcher and its painters) ---
  virtual bool Redraw(bool full);
  void PaintTrend();
  void PaintTickChart();
  // Title-strip links, legend and cursor layers; a null context is the
  // window's own.
  void DrawOverlayLegend(HDC dc, int x, int y);
  void DrawOverlayLink(HDC dc);
  void DrawOptionLink(HDC dc);
  // The XOR cross at (x, y), then its value and time labels.
  void MoveCrossHair(int x, int y, const char *valueText, const char *timeText, int right, int labelRow);
  void DrawCursorLabels(int x, int y, const char *valueText, const char *timeText, int right, int labelRow);
  void EraseCrossHair();
  void DrawDragLines(POINT a1, POINT a2, POINT b1, POINT b2);
  void Timer1Timer(TObject *sender);

  // --- progress, quote line and data window ---
  void SetProgress(int percent);
  void PaintProgress(HDC dc);
  void PaintQuoteTitle(int x, HDC dc);
  // A point of a minute line, or of the tick chart; null empties the window.
  void UpdateDataWindow(int x, const MinutePoint *point, bool history);
  void UpdateDataWindow(int x, const TICKREC *tick);

  // --- CChartPane ---
  void ToggleTickMode() override { N16Click(nullptr); }
  bool GetChartState(ChartPaneState &out) const override {
    out.infoPanel = InfoPanelShown();
    return true;
  }
  void LoadHistoryDay(uint32_t day) override;
  void ChartKeyDown(WORD key, bool shift) override;

  // --- keyboard and mouse (TRendFormKeys.cpp, TRendFormMouse.cpp) ---
  void FormKeyDown(TObject *sender, WORD &key, TShiftState shift);
  void FormKeyUp(TObject *sender, WORD &key, TShiftState shift);
  void FormMouseDown(TObject *sender, TMouseButton button, TShiftState shift, int x, int y);
  void FormMouseMove(TObject *sender, TShiftState shift, int x, int y);
  void FormMouseUp(TObject *sender, TMouseButton button, TShiftState shift, int x, int y);

  // --- keys, mouse and the two pages (TRendFormKeys.cpp, TRendFormMouse.cpp,
  // TRendFormPages*.cpp) ---
  void FormDblClick(TObject *sender);
  void TrackTrendCursor(int x, int y, const MinutePoint *point, bool history);
  void TrackTickCursor(int x, int y, const TICKREC *record, bool fromCursor);
  // Items of one market's instruments of a class from `position` (1-based)
  // on, each key at keys[position - 1]; the next position.
  int AddMarketOverlayItems(int marketId, int cls, int position, HMENU menu, std::vector<STKPTR> &keys);
  void ShowOverlayMenu();
  // The trade-detail list's paging keys; false for keys it leaves alone.
  bool DetailPageKey(WORD key);
  void SetDetailTitle(int progress);
  void SetDistributionTitle(int progress);
  void ShowDetailPage();
  void BuildDistributionPage();
  void OwnerDrawPanel1Draw(TObject *sender, HDC dc, const RECT &rect);
  void OwnerDrawPanel1MouseDown(TObject *sender, TMouseButton button, TShiftState shift, int x, int y);
  void DrawGrid2DrawCell(TObject *sender, int col, int row, RECT rect, uint8_t state);
  void DrawGrid3DrawCell(TObject *sender, int col, int row, RECT rect, uint8_t state);
  void DrawDistributionCell(HDC dc, int col, int row, const RECT &rect);
  void DrawNatureCell(HDC dc, int col, int row, const RECT &rect);
  void BindPages();
  // Where the view puts the mouse pointer from a key, in client coordinates.
  void MovePointer(int x, int y);
  void PageInstrument(bool forward);
  void TrendCursorKey(bool right);
  void TickCursorKey(bool right, TShiftState shift);
  void ZoomTicks(bool in);
  void StepTrendDays(bool up);
  // The market kind of the shown instrument, -1 when it is gone.
  int ShownInstrumentKind() const;

  // --- view commands (TRendFormCommands.cpp) ---
  void CursorToFirst();
  void CursorToLast();

  // --- menus, history recall and view commands (TRendFormMenu.cpp,
  // TRendFormRecall.cpp, TRendFormCommands.cpp) ---
  void PopupMenu1Popup(TObject *sender);
  void HistoryRecall(TObject *sender);
  // The main window's recall items: the tag of the view's own item.
  void HistoryRecall(int tag) override;
  void SetTickZoom(int level);
  void RestoreBlockNames() override;
  void UpdateHotKeyCaptions() override;
  void NPropertyClick(TObject *sender);
  void DrawGrid2MouseDown(TObject *sender, TMouseButton button, TShiftState shift, int x, int y);
  void UpdateCycleButtons() override;
  void N13Click(TObject *sender);
  // Display options changed: what they touch is laid out or redrawn; true
  // when the position and order lines made a full redraw that succeeded.
  bool ApplyViewAttributes();
  TMenuItem *H1 = nullptr, *C1 = nullptr, *D1 = nullptr;
  TMenuItem *RecallItems[9] = {};  // N21, N31, N41, N551 .. N991, N101: 2 .. 10 days

  // --- form events and menu handlers ---
  void FormCreate(TObject *sender);
  void FormResize(TObject *sender);
  void FormPaint(TObject *sender);
  void FormClose(TObject *sender, TCloseAction &action);
  void N16Click(TObject *sender);
  void N7Click(TObject *sender);
  void N5Click(TObject *sender);
  void N15Click(TObject *sender);

  // --- components ---
  TPanel *Panel2 = nullptr;  // trade-detail page
  TPanel *Panel3 = nullptr;  // price-volume page
  TPanel *Panel4 = nullptr, *Panel5 = nullptr;
  TPanel *OwnerDrawPanel1 = nullptr;
  TDrawGrid *DrawGrid2 = nullptr, *DrawGrid3 = nullptr;
  TTimer *Timer1 = nullptr;
  TMenuItem *N13 = nullptr, *N14 = nullptr, *N15 = nullptr;
  // Captions: time, price, change, ratio, volume, average, amount / interest.
  TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label16 = nullptr, *Label4 = nullptr,
         *Label5 = nullptr, *Label11 = nullptr;
  // Values: date, time, price, change, ratio, volume, average, amount.
  TLabel *Label6 = nullptr, *Label13 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label17 = nullptr,
         *Label9 = nullptr, *Label10 = nullptr, *Label12 = nullptr;

  // --- members ---
  char stockCode[21] = {};
  HCURSOR cursors[4] = {};
  int32_t cursorIndex = 0;
  RECT chartArea = {};
  RECT paneRects[2] = {};
  double paneRatios[2] = {1.0, 0};
  int32_t splitterMoved = 0;
  uint8_t crossHairOn = 0;
  uint8_t mouseTracked = 0;
  int32_t lastMouseX = -1, lastMouseY = -1;
  COverlappedStock *overlays = nullptr;
  int32_t legendX = 0, legendY = 0;
  HBITMAP backBuffer = nullptr;
  int32_t progress = 100;
  int32_t redrawPending = 0;
  int32_t reloading = 0;
  uint8_t overlaysActive = 0;
  RECT overlayLinkRect = {}, optionLinkRect = {};
  int32_t titleSpace = 0;
  // Declared in this order so that they go in the reverse one: the
  // distribution first, then the tick chart, then the days.
  CMultiTrend trend;
  _Tick tick;
  CDistributePrice distribution;
  HBITMAP valueLabelBitmap = nullptr, timeLabelBitmap = nullptr;
  int32_t rightAxisWidth = 0, rightAxisTextHeight = 0;
  int32_t crossHairX = 0, crossHairY = 0;
  int32_t splitterY = 0;
  uint8_t ignoreMouseMove = 0;
  AverageMode averageMode = AverageMode::Server;

 protected:
  // Where the view's own posts and sends go; tests look at them there.
  virtual HWND MainWindow() const;
  // Deletes one cached data file (RefreshData).
  virtual void DeleteDataFile(const char *path);
  // Whether the information-server client exists.
  virtual bool HasInfoClient() const;

 private:
  static bool IsIndexInstrument(const STKPTR &key);
  // A theme font by its key (FONT01..FONT17); the caller deletes it.
  static HFONT ThemeFont(int key);
  void BuildIntradayComponents();
  void BuildDataWindow();
  // The chart area and the panes' extent from the client and the panel;
  // true when its size changed.
  bool ComputeChartArea();
  void PrepareDataWindow(bool history);
  void FillDataValues(int32_t rawPrice, double volume, double amount, uint32_t openInterest, double average,
                      bool history);
  bool DropOverlays();
  void RecreateBackBuffer();
  void ReloadTickSeries(bool toEnd);
  void SubscribeAllTicks();
  int SubscribeTrend(const STKPTR &key);
  void ReleaseOverlays();
  void ImportMinutes();
  void BlitBackBuffer();
  void ChangeInstrument(const STKPTR &key, int block, const VIEW_ATTR_15 *sender);
  void ReloadHistoryDay(intptr_t packedDate);
  // A day not of the live series reads its history (TRendFormRecall.cpp);
  // the count read, or -1.
  int LoadHistoryTrendDay(_TickData *day, int requester);
  int LoadOverlayHistoryDay(_TickData *day, int slot, int requester);
  void MarkEarlierDaysForReload(bool single);
  // History recall's steps (TRendFormRecall.cpp, TRendFormMenu.cpp).
  void BuildRecallMenu();
  void PickHistoryDay();
  // Today's minutes from the agents into the one live day.
  void TakeTodayMinutes(bool withOverlays);
  void ReadRecalledDay(_TickData *day);
  // The one day held made today again; false when it already was.
  bool ReturnToToday();
  void CursorToEnd(bool last);
  void SetPaneLayout(int count);

  // --- painting steps (TRendFormPaint*.cpp, TRendFormCursor.cpp) ---
  void PaintTrendDay(HDC dc, const rendpaint::PaintTools &tools, size_t index);
  void PaintTimeLines(HDC dc, const rendpaint::PaintTools &tools, const _TickData &day, bool volumePane);
  void PaintVolumePane(HDC dc, const rendpaint::PaintTools &tools, size_t index);
  // The segment rule of the minute lines: the last flat step one pixel
  // longer; with gapTest a missing minute makes a horizontal step first.
  static void DrawMinuteLine(HDC dc, const MinutePoint *points, int count, COLORREF colour, bool gapTest);
  void PaintTradeMarks(HDC dc, const _TickData &day);
  void PaintMarkBox(HDC dc, int y, const char *text, COLORREF colour, const char *tail, COLORREF tailColour,
                    int lastX);
  void PaintDeliveryPrice(HDC dc, const _TickData &day);
  void PaintTrendTitles(HDC dc, const rendpaint::PaintTools &tools, const _TickData &day);
  // A title-strip link at x, or none when it is not shown there.
  void DrawLink(HDC given, RECT &rect, int x, const char *text, bool shown);
  // The cursor's information follows a new picture: the mouse-move
  // handler at where the mouse is.
  void FollowMouse();
  // The back buffer's rectangle to the window.
  void CopyToWindow(HDC window, HDC memory, const RECT &area) const;
  // The labels DrawCursorLabels last put on the window, to be restored.
  bool labelShown_ = false;
  int32_t labelX_ = 0, labelY_ = 0, labelTimeWidth_ = 0;

  // What the minute series were last copied at (DataAgentChangedSince).
  uint32_t trendRevision_ = 0;
  uint32_t overlayRevision_[kMaxIntradayOverlays] = {};
  // The overlay list or the instrument changed since the days last took
  // their overlay keys: the next redraw clears the days' overlay records.
  bool overlaysDirty_ = true;
  bool inputEnabled_ = false;
};

// The basis of the day series' average price, from the main window's menu:
// the market's own setting while the server's is preferred.
int GetAveragePriceMode(const _TickData *day, const TMarketData *market);

TMultiViewChild *MakeRendForm(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                              EArray<VIEW_ATTR_15> *history, MVNODE *node);
