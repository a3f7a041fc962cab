// The K-line chart: the bars of one instrument in one of the periods 1-14,
// one to six panes each holding an indicator (the main pane's chained ones
// drawn over it), overlaid instruments or an arbitrage leg, ex-rights
// adjustment and the drawn lines; the view of kind 0x1002.
#pragma once

#include <cstdint>
#include <vector>

#include "charts/TDrawView.h"
#include "charts/TZoneStatDlg.h"
#include "charts/kline/KLineAgentSlots.h"
#include "charts/kline/KLineBars.h"
#include "foundation/EDibBitmap.h"
#include "views/PaneContent.h"
#include "views/ViewCommands.h"

class CVxIndex;
class COverlappedStock;
class TLine;
class KLineSeriesSource;
class TLabel;
struct CVxIndexView;
struct KLINEDATA;
struct STKINFO;

constexpr int kMaxDrawnLines = 128;

// The process-wide chart options of [Parameter] in "clrfont.ini"; the first
// chart made reads them (KLineMode -1 until then).
extern int KLineMode;
extern int MaOnK;
extern int AntiAlias;
extern bool ReverseSub;
extern const int IncrementalCalc;

// The cursors of mouse states 1, 2, 3, 5 and 6: the program's pictures, or
// the nearest system cursor where one is not shipped.
void LoadProgramCursors(HCURSOR (&cursors)[9]);

// The pane shares saved in a page's pane data are taken only when each of
// the first `count` - 1 is a number inside (0, 1) and they sum below 1.
bool SavedPaneRatiosSound(const float (&saved)[5], int count);

class TTechForm : public TDrawView,
                  public KLineBarsHost,
                  public ZoneStatOwner,
                  public ChartCommands,
                  public ChartMenuCommands,
                  public CChartPane {
 public:
  // `source` is where the bars come from and `slots` how the agents are
  // asked for; null: the data agents.
  TTechForm(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
            MVNODE *node, KLineSeriesSource *source = nullptr, KLineAgentSlots *slots = nullptr);
  ~TTechForm() override;

  // --- the view interface ---
  int Notify(int code, STKPTR instrument, int parameter, intptr_t data) override;
  void Reload() override;
  void ApplySettings() override;
  void CollectInstruments(EArray<STKMS> &list) override;
  void UpdateHotKeyCaptions() override;
  void PopupContextMenu(int screenX, int screenY) override;
  void RestoreBlockNames() override;
  void WndProc(TMessage &message) override;

  // --- construction and layout ---
  void FormCreate();
  void FormResize(TObject *sender);
  void LayoutPanes();
  void RecomputePaneRatios();
  // Up to five shares for the page writer; the count written.
  int GetPaneRatio(float *out, int size) const;
  int PaneCount() const { return static_cast<int>(Attr.paneCount); }

  // --- data ---
  void SubscribeData(int mode, bool withOverlays);
  void ReloadAllData();
  bool LoadBars(bool lines, bool resetView, int historyMode);
  bool LoadWeights() { return barCache.LoadWeights(); }
  void ComputeIndicators(const STKPTR *instrument, bool incremental);
  // Notify(8, key, 3): the work deferred from incremental updates; whether
  // anything ran.
  bool RunDeferredCalc();
  void OnIndicatorRedefined(const char *name);
  void SetLoadProgress(int percent);
  // WM_MOUSEHOVER at a client point.
  void HoverAt(POINT point);

  // --- painting (TTechFormPaint*.cpp, TTechFormTitles.cpp, TTechFormDataWindow.cpp) ---
  // The off-screen picture of everything that changes with data, layout
  // and settings.
  virtual void PaintChart();
  // The screen from the off-screen picture and the layers that follow the
  // mouse; `now` composes at once, else the window is invalidated.
  virtual void UpdateScreen(bool now);
  void FormPaint(TObject *sender);
  // The screen layers; a null context is the window's own (for the
  // splitter line: the off-screen picture).
  void DrawSplitterLine(HDC dc);
  void DrawCursorLines(HDC dc);
  // The pane titles drawn again into the off-screen picture.
  void RepaintPaneTitles();
  void DrawSelectionRect(HDC dc);
  void DrawCursorLabels(HDC dc, bool erase);
  void PaintLuoli(HDC dc);
  void DrawLoadProgress(HDC dc);
  // The title line's links, the latest-quote line and the pane titles.
  void DrawOverlayLink(HDC dc);
  void DrawOptionsLink(HDC dc);
  // One title-line link at x `left`; `rect` is where it was drawn (its
  // hover look follows the mouse in it).
  void DrawTitleLink(HDC dc, int left, const char *text, RECT &rect);
  bool HasOptionLink() const;
  void DrawQuoteLine(HDC dc);
  void DrawPaneTitles(HDC dc, bool redrawCursor);
  void UpdateDataWindow();
  // Geometry: the value axis's offsets, a position's centre, the position
  // under x (-1 none), the price area, a pane's value area.
  int AxisLeft() const;
  int AxisRight() const;
  int BarCentre(uint32_t position) const;
  int PositionAt(int x) const;
  bool InPriceArea(POINT point) const;
  RECT ValueArea(int pane) const;
  // A pane's value area under its title strip, the bottom 3 pixels left
  // out, over the visible positions and `series`.
  CVxIndexView PaneView(int pane, const KLINEDATA *series, uint32_t count) const;
  void PaintPanes(HDC dc, const STKINFO *info);
  void PaintMainPane(HDC dc, const STKINFO *info);
  void PaintZoneBand(HDC dc);
  // The time axis with its visible positions [first, end), end within the
  // axis; `days` for the day, week, month, quarter and year periods.
  struct VisibleAxis {
    const uint32_t *axis;
    uint32_t first, end;
    bool days;
  };
  VisibleAxis VisibleTimeAxis() const;
  void PaintExRightsMarks(HDC dc);
  void PaintTimeLabels(HDC dc);
  // Composes the screen into `target` (the window's context or the paint
  // handler's), objects painted selected as their own flag says or not.
  void ComposeScreen(HDC target, bool ownSelection);
  bool luoliShown = false;
  int32_t titleWidth = 0;
  RECT valueLabelRect{}, dateLabelRect{}, overlayLinkRect{}, optionsLinkRect{};
  // The data window's Label2 .. Label20 at their numbers.
  TLabel *dataLabels[21] = {};

  // --- keyboard (TTechFormKeys.cpp) ---
  void FormKeyDown(TObject *sender, WORD &key, TShiftState shift);
  void FormKeyUp(TObject *sender, WORD &key, TShiftState shift);
  void ChartKeyDown(WORD key, bool shift) override;

  // --- mouse (TTechFormMouse*.cpp) ---
  void FormMouseDown(TObject *sender, TMouseButton button, TShiftState shift, int x, int y);
  void FormMouseMove(TObject *sender, TShiftState shift, int x, int y);
  void FormMouseUp(TObject *sender, TMouseButton button, TShiftState shift, int x, int y);
  void FormDblClick(TObject *sender);
  void DoubleClickAt(int x, int y);
  void FormContextPopup(TObject *sender, POINT mouse, bool &handled);
  // The line menu DelPopMenu: 删除画线, 全部删除, 画线属性; the line's
  // index travels in DelLine's Tag.
  void DelLineClick(TObject *sender);
  void A1Click(TObject *sender);
  void N35Click(TObject *sender);
  // The class-0 instruments of the market with that id into the overlay
  // menu, each item's key appended to `keys` (item i + 1 is entry i).
  void AddMarketToOverlayMenu(HMENU menu, int marketId, std::vector<STKPTR> &keys);
  TPopupMenu *DelPopMenu = nullptr;
  TMenuItem *DelLine = nullptr, *A1 = nullptr, *N35 = nullptr;
  int32_t editLine = 0;       // the line drawn or edited; lineCount when none
  int32_t lineEditState = 0;  // 0 none, 1 drawing a new line, 2 moving a grabbed one
  // What a drawing tool makes (CreateLineByKind; tests stand in).
  static TLine *(*LineMaker)(int kind);
  // Where a point lies: bar pitch, plot left, the axis's width, the end
  // position of the time axis, the bar at x, the time axis, the pane, its
  // plot (ValueArea is the painting's).
  double Pitch() const;
  int PlotLeft() const;
  int AxisSpan() const;  // a: the axis width, 0 when it is hidden
  int32_t EndPosition() const;
  uint32_t BarAtX(int x) const;
  bool OnTimeAxis(int x, int y) const;
  int PaneAt(int x, int y) const;
  bool InValueArea(int pane, int x) const;
  bool OnBorderZone(int pane, int x, int y) const;
  RECT PanePlot(int pane) const;

  // --- zone statistics (TTechFormZone.cpp) ---
  // The zone dialog over the stretch between two positions of the time axis.
  virtual void OpenZoneStatistics(int firstIndex, int lastIndex);

  // --- bar data grid, menu commands, refresh, close and the zone dialog's
  // chart side (TTechFormGrid.cpp, TTechFormRefresh.cpp, TTechFormZone.cpp) ---
  void SetUpBarGrid();
  // Column 6's header follows the market kind.
  const char *GridHeader(int column) const;
  // The text of a grid cell and its ThemeColors index; false for a row
  // without a bar.
  bool FormatGridCell(int column, int row, char *text, size_t size, int &colour) const;
  void DrawGrid1DrawCell(TObject *sender, int column, int row, RECT rect, uint8_t state);
  void DrawGrid1MouseDown(TObject *sender, TMouseButton button, TShiftState shift, int x, int y);
  void PopupMenu1Popup(TObject *sender);
  void N5Click(TObject *sender);
  void NLineClick(TObject *sender);
  void V1Click(TObject *sender);
  void NZoneStatClick(TObject *sender);
  void FormClose(TObject *sender, TCloseAction &action);
  // The pane's height share as the page stores it: while a sub-pane is
  // maximised, the share from before.
  double GetPaneRatio(int pane) const;
  // What the page keeps of the chart: its panes' indicators and shares,
  // its overlays or arbitrage leg, the indicators over the main pane.
  bool GetChartState(ChartPaneState &out) const override;
  // ZoneStatOwner
  HWND ZoneWindow() override { return Handle(); }
  const KLineBars &ZoneBars() override { return barCache; }
  uint32_t zoneRange[2] = {};
  // What the refresh deletes and whether the information client exists.
  virtual void DeleteDataFile(const char *path);
  virtual bool HasInfoClient() const;

  // --- panes and lines ---
  void N7Click(TObject *sender);
  void EraseIdxClick(TObject *sender);
  void DeleteLinesOfPane(int pane);
  void UpdateLineContexts();
  // The object's pane context from the chart's bars, view and pane `c`.
  void AssignLineContext(TLine &line, int c);
  void DeleteAllLines() override;
  // The drawn-line and reference-line stores (TTechFormLines.cpp): the
  // chart's instrument and period in "linerec.dat" and "RefLine.dat" of the
  // user folder.
  virtual void SaveLines();
  void LoadLines();
  void SaveRefLines();
  void LoadRefLines();

  // --- commands ---
  void SetIndicator(const char *name, int compute);
  void SetZoomLevel(int level);
  void N37Click(TObject *sender);
  void N36Click(TObject *sender);
  void N39Click(TObject *sender);
  void N30Click(TObject *sender);
  void RefreshIndex(TObject *sender);
  // The context menu's indicator rules: 删除指标 for a selected indicator
  // that may go, and the library's indicators by group under 技术分析.
  void ShowEraseIdx();
  void BuildIndicatorList();
  void NPropertyClick(TObject *sender);
  void ApplyViewAttributes();

  // --- overlays and arbitrage ---
  bool AddOverlay(const STKPTR &key, bool relative, bool redraw);
  bool StartArbitrage(const STKPTR &key, int dataItem, int mode, bool redraw);
  bool InArbitrage() const;
  void ComputeArbitrage();
  void EndArbitrage();
  // The new firstBar: the first shown bar's time found again, or -1.
  int RemoveAllOverlays();
  void N29Click(TObject *) { PickInstrument(false); }
  void N20Click(TObject *) { PickInstrument(true); }
  void R1Click(TObject *sender);

  // ChartCommands, ChartMenuCommands
  void ShowDataPage(int code) override;
  void ChangePeriod(int periodCode) override;
  void RunCommand(ChartCommand command) override;
  bool AdjustChecked(ChartAdjust adjust) override;
  void SelectAdjust(ChartAdjust adjust) override;
  // The ex-rights items of the chart's own menu: the item's Tag is the mode.
  void N25Click(TObject *sender);
  void AddToBlock(int blockId) override { TDrawView::AddToBlock(blockId); }
  void RefreshData() override;
  void RefreshQuoteBox() override { PaintQuoteBox(); }
  void CheckDrawingTools(bool checked) override;
  void SetSpiralCalendar(bool on) override;
  bool GetMenuState(ChartMenuState &state) const override;

  // KLineBarsHost
  void ResetBarPositions() override;
  void ForgetBarPositionsFrom(uint32_t timeCount) override;
  void ReloadLines() override;

  KLineViewport Viewport() const;
  int PeriodCode() const { return Attr.period; }

  // --- components added to the base view's ---
  TPopupMenu *PopupMenu2 = nullptr;
  TMenuItem *D2 = nullptr, *P2 = nullptr, *F1 = nullptr;
  TMenuItem *N29 = nullptr, *D1 = nullptr, *R1 = nullptr, *R2 = nullptr, *N20 = nullptr, *NZoneStat = nullptr,
            *NLine = nullptr, *C1 = nullptr, *V1 = nullptr, *P1 = nullptr, *L1 = nullptr, *N36 = nullptr,
            *N37 = nullptr, *N39 = nullptr, *EraseIdx = nullptr, *R3 = nullptr, *N30 = nullptr, *N1 = nullptr,
            *N12 = nullptr, *N13 = nullptr, *N14 = nullptr, *N17 = nullptr, *N21 = nullptr, *N16 = nullptr,
            *N31 = nullptr, *N51 = nullptr, *N151 = nullptr, *N301 = nullptr, *N601 = nullptr, *N1201 = nullptr,
            *N2401 = nullptr, *N22 = nullptr, *NWeight = nullptr, *N25 = nullptr, *N27 = nullptr, *N28 = nullptr,
            *N18 = nullptr, *N19 = nullptr;
  TMenuItem *layoutItems[6] = {};
  TPanel *Panel2 = nullptr;
  TStringGrid *DrawGrid1 = nullptr;

  // --- members ---
  char instrumentCode[32] = {};
  char tableCode[32] = {};
  STKINFO *stockInfo = nullptr;
  HCURSOR cursors[9] = {};
  int32_t mouseState = 0;
  int32_t selectedPane = 0;
  CVxIndex *paneIndex[kMaxChartPanes] = {};
  int32_t barSlot = -1;
  // The day bars that weeks, months, quarters and N days are grouped from
  // while adjusted for ex-rights (instruments with ex-rights records only).
  int32_t daySlot = -1;
  KLineBars barCache;
  int32_t cursorBar = -1;
  COverlappedStock *overlays = nullptr;
  bool arbitrage = false;
  uint8_t paneMaximised = 0;
  RECT plotRect{};
  RECT paneRect[kMaxChartPanes] = {};
  double paneRange[kMaxChartPanes][2] = {};
  double paneRatio[kMaxChartPanes] = {};
  double savedPaneRatio[kMaxChartPanes] = {};
  int32_t axisWidth = 0;
  int32_t zoomLevel = kDefaultZoomLevel;
  int32_t firstBar = -1;
  int32_t draggedBorder = -1;
  uint8_t timeAxisDrag = 0;
  // The zone band's first and last bar times; null while no zone is shown.
  // They point into zoneRange, the chart's own copy of the dialog's times.
  const uint32_t *zoneFirstTime = nullptr, *zoneLastTime = nullptr;
  uint8_t rangeSelecting = 0, rubberBandDrawn = 0;
  POINT rangeStart{-1, -1}, rangeEnd{-1, -1};
  uint8_t cursorMode = 0;
  uint8_t mouseTracking = 0, hoverPending = 0;
  uint8_t pendingCalc = 0, pendingFullCalc = 0;
  POINT cursorPoint{-1, -1}, lastMousePoint{-1, -1}, tipPoint{-1, -1};
  TLine *lines[kMaxDrawnLines] = {};
  uint32_t lineCount = 0;
  int32_t lineTool = -1;
  EDibBitmap offscreen;
  int32_t loadProgress = 100;
  double spreadLow = 0, spreadHigh = 0, ratioLow = 0, ratioHigh = 0;
  // How many drawn objects the last LoadLines restored.
  uint32_t loadedLineCount = 0;
  // The N of the any-minute and any-day periods.
  int32_t periodN = 1;

 protected:
  // One data-agent subscription of this window.
  int SubscribeSlot(const STKPTR &key, int kind, uint32_t period);
  void UnsubscribeSlot(int slot) override;
  void ReloadSlot(int slot);
  void CalcIndex(CVxIndex *index, bool withChain, bool incremental);
  void CalcOverlay(COverlappedStock *overlay, bool withChain, bool incremental);
  bool IsShown(const STKPTR &key) const;
  void PostRebuild();
  void ReleaseOverlaySlots(COverlappedStock *record);
  void FillOverlay(COverlappedStock *record, const STKPTR &key);
  // Reloads after the overlay set changed, keeping the first shown bar.
  void ReloadKeepingView();
  void ShowHoverTip(POINT mouse, const char *text);
  // The picker for an overlay or the arbitrage leg.
  void PickInstrument(bool arbitrage);
  // --- mouse (TTechFormMouse*.cpp) ---
  void BindMouse();
  void LeaveCursorMode();
  void StartBorderDrag(int pane, int x, int y);
  void DragTimeAxis(int x);
  void EndBorderDrag(int y);
  bool SelectAt(int pane, int x, int y);
  void EndRangeSelection(int x, int y);
  void ZoomIntoRange(int left, double bars);
  bool EditLineAt(int x, int y);
  void DrawWithTool(int pane, int x, int y);
  void MoveEditedLine(int x, int y);
  void DeriveMouseState(bool realEvent, int x, int y);
  void RemoveLine(uint32_t index);
  void ReleaseDrawingTool();
  void OverlayMenu();
  void ToggleOverlay(const STKPTR &key);

 private:
  void BuildKLineMenu();
  void LoadPaneIndicators();
  void LoadSavedOverlays();
  void SetDefaultPaneRatios(int count);
  void CheckLayoutItem(int count);
  void OnAgentData(WPARAM change, int slot);
  void OnParamsChanged(WPARAM from, LPARAM period);
  void RebuildPlotRect();
  void SyncBarCacheOverlays();
  void PlaceDataWindow();
  // The cached files of one instrument that a refresh deletes.
  void DeleteCachedFiles(const STKPTR &key, bool withTrendAndTicks);
  int AgentKind(uint32_t &period) const;

  KLineSeriesSource *source_;
  KLineAgentSlots *slots_;

  // --- keys, periods and indicator commands (TTechFormKeys.cpp, TTechFormPeriod.cpp) ---
 public:
  void UpdateCycleButtons() override;
  void N12Click(TObject *sender);
  void PrevSubIndicator();
  void NextSubIndicator();
  void N3Click(TObject *sender);
  void R3Click(TObject *sender);
  void F1Click(TObject *sender);

 private:
  bool ChartIdle() const;
  // Screen capacity s: the bars the plot holds.
  int ScreenCapacity() const;
  // The keyboard cursor's point on bar b: its centre, at its value's height.
  POINT KeyCursorPoint(int bar) const;
  // The pointer moved to the point, the mouse-move handler run there.
  void PlaceKeyCursor(POINT point, TShiftState shift);
  void EnterKey();
  void EscapeKey();
  void PageInstrument(bool previous);
  void HomeEndKey(bool home, bool scroll, TShiftState shift);
  void ScrollByKey(bool left, bool ctrl);
  void MoveCursorByKey(bool left, TShiftState shift);
  void ZoomByKey(bool in);
  void DeleteByKey();
  bool DeleteSubPaneIndicator(int pane);
  // The indicator a parameter or formula command acts on; null after its message.
  CVxIndex *SelectedIndicator(const char *noneMessage, const char *arbitrageMessage);
  // The any-minute or any-day prompt; false when refused.
  bool AskPeriodN(int code);
  // The formula password asked until it matches; false when cancelled.
  bool AskFormulaPassword(const CVxIndex &library);
};

namespace vexon::controls {
class EToolTip;
}
// The charts' shared hover tip, null until first shown.
vexon::controls::EToolTip *ChartHoverTip();

// The factory's constructor of kind 0x1002.
TMultiViewChild *MakeTechForm(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                              EArray<VIEW_ATTR_15> *history, MVNODE *node);
