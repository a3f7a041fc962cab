// The chart base view: what the K-line chart and the intraday chart share.
// The information panel beside the chart (quote box, price-volume box, tick
// list, option list, bond and option page, their tabs), the view's command
// strip, its drop target, the data-agent slots of the tick and quote series,
// the trade marks, the display parameters, the paging list handed over by a
// quote list, the block names kept across block reloads and the context
// menu. Never made alone: the charts' constructors run this one first.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "charts/ChartPeriods.h"
#include "charts/QuoteBoxPicture.h"
#include "charts/TradeMarks.h"
#include "controls/TVexoTabSet.h"
#include "views/TChildView.h"

class TMVCmdBox;
class CDrawViewDropTarget;
class TPaintBox;
class TStringGrid;
class TPanel;
class TPopupMenu;
class TMenuItem;
class TPrinter;
struct TICKREC;

// Posted by the panel to itself once its pages were sized: the tick list
// and the option list scroll to where they belong.
constexpr UINT WM_LAYOUT_INFO_GRIDS = 2127;

// Rows of the tick list's row buffer.
constexpr int kTickRowMarkCount = 1024;

class TDrawView : public TChildView {
 public:
  // `paging` is the list handed over beside the attributes, with the
  // reference its giver counted for this view: the view takes it over.
  TDrawView(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
            MVNODE *node, const PagingRef &paging = {});
  ~TDrawView() override;

  // --- the view interface ---
  int Notify(int code, STKPTR instrument, int parameter, intptr_t data) override;
  void Print() override;
  void Reload() override;
  void ApplySettings() override;
  void CollectInstruments(EArray<STKMS> &list) override;
  void UpdateHotKeyCaptions() override;
  // The chart operations, in this order after the view interface.
  virtual void PopupContextMenu(int screenX, int screenY);
  virtual void SaveBlockNames();
  virtual void RestoreBlockNames();
  virtual void DrawCrossHair(int x, int y, bool keepPrevious);
  virtual void InfoPanelChanged() {}
  virtual void RefreshData() {}
  virtual void ShowDataPage(int pageCode) {}

  void WndProc(TMessage &message) override;

  // --- layout and panel ---
  void ResetGrids();
  void PlaceCmdBox();
  void N5Click(TObject *sender);
  void FormResize(TObject *sender);
  void FormPaint(TObject *sender);
  void Panel1Resize(TObject *sender);
  void Panel1Click(TObject *sender) { Activate(); }
  void FormMouseDown(TObject *, TMouseButton, TShiftState, int, int) {}
  void FormMouseMove(TObject *sender, TShiftState shift, int x, int y);
  void FormContextPopup(TObject *sender, POINT mouse, bool &handled);
  // Repaints the quote box; MsgPagePaint is its paint event (the box's
  // contents come with the quote box itself).
  virtual void PaintQuoteBox();
  // After a quote: draws again only the box's cells that changed, or the
  // whole box when its layout changed.
  void UpdateQuoteBox();
  virtual void MsgPagePaint(TObject *sender);
  // Message 2552: the instrument of the hand-over file `number`.
  void DropInstrument(uint32_t number);

  // --- the quote box (QuoteBox*.cpp) ---
  // Text (at least 64 bytes) and colour code of item `index` of the shown
  // instrument; the text is drawn in ThemeColors[colour].
  void FormatQuoteItem(char *text, size_t size, int &colour, int index);
  std::string GetQuoteItemTitle(int index);
  // The price of the hot cell under the mouse into the order panel.
  void PickQuotePrice();
  void MsgPageMouseMove(TObject *sender, TShiftState shift, int x, int y);
  void MsgPageMouseDown(TObject *sender, TMouseButton button, TShiftState shift, int x, int y);
  void MsgPageDblClick(TObject *sender);
  // --- printing (ChartPrint.cpp) ---
  // The print job onto `printer` once the dialog was confirmed; false when
  // it failed (the user was told).
  bool PrintTo(TPrinter &printer);

  // --- helpers of both charts ---
  void LoadDisplayParams();
  void LoadTradeMarks();
  void LoadOptionList();
  void BuildInfoTabs(int flag);
  void AddToBlock(int blockId);
  void EraseCrossHair();
  void MoveTickListRow(WORD key);
  static bool IsPointInRect(int x, int y, int left, int top, int right, int bottom);
  static void ClipCursorToArea(TControl *control, int x1, int y1, int x2, int y2);
  static void ClipCursorToRect(TControl *control, const RECT *rect);
  static void DrawGridText(HDC dc, const RECT &cell, const char *text, int alignment, int x);

  // --- the context menu ---
  void PopupMenu1Popup(TObject *sender);
  void BackClick(TObject *sender);
  void RepfmClick(TObject *sender);
  void TstlReptfmClick(TObject *sender);
  void TickfmClick(TObject *sender);
  void MinfmClick(TObject *sender);
  void KeckfmClick(TObject *sender);
  void NewsfmClick(TObject *sender);
  void DetailfmClick(TObject *sender) { ShowDataPage(28); }
  void BarfmClick(TObject *sender) { ShowDataPage(30); }
  void N2Click(TObject *sender);
  void AddToUserBlock(TObject *item);
  void AddBkClick(TObject *sender);
  void A2Click(TObject *sender);
  void NSyncClick(TObject *sender);
  void prtClick(TObject *sender) { Print(); }

  // --- the panel's tabs, the option list, the bond and option page ---
  // Binds the tab strip's, the option grid's and the details box's events.
  void PlugInfoPages();
  void TabChooserDrawBackGround(TObject *sender, HDC dc, RECT *rect);
  void TabChooserDrawItem(TObject *sender, HDC dc, RECT *rect, const std::string &caption, bool selected, bool hot);
  void TabChooserDrawTab(TObject *) {}
  static void TabChooserMeasureTab(const std::string &caption, int &width);
  bool TabChooserLButtonDown(TObject *sender, int item, int offset);
  void TabChooserChange(TObject *sender, int newTab, bool &allowChange);
  void LayoutOptionList();
  void StringGrid2DrawCell(TObject *sender, int col, int row, RECT rect, uint8_t state);
  void StringGrid2MouseDown(TObject *sender, TMouseButton button, TShiftState shift, int x, int y);
  void StringGrid2DblClick(TObject *sender);
  void StringGrid2SelectCell(TObject *sender, int col, int row, bool &canSelect);
  void StringGrid2TopLeftChanged(TObject *sender);
  void PaintBox1Paint(TObject *sender);
  void PaintBondDetails(HDC dc);
  void PaintOptionDetails(HDC dc);
  int DrawDetailRow(HDC dc, int y, const char *label, const char *value, int rowHeight, bool number);
  // The record the option list hands the main window with 2026 (kind 0).
  static VIEW_ATTR_15 &OptionChartRecord();

  // How the view's modal dialogs are shown (tests stand in); unset, ShowModal.
  static void SetModalRunner(int (*run)(TForm &dialog));

  // --- components ---
  // The information panel is shown (the pane data keeps it).
  bool InfoPanelShown() const { return Panel1 && Panel1->Visible(); }
  TPanel *Panel1 = nullptr;
  TPaintBox *MsgPage = nullptr;
  TPaintBox *PriceVolume = nullptr;
  TPaintBox *PaintBox1 = nullptr;
  TStringGrid *StringGrid1 = nullptr;
  TStringGrid *StringGrid2 = nullptr;
  vexon::controls::TVexoTabSet *TabChooser = nullptr;
  TPanel *WatchPage = nullptr;
  TPopupMenu *PopupMenu1 = nullptr;
  TMenuItem *Back = nullptr, *Changeform = nullptr, *Repfm = nullptr, *TstlReptfm1 = nullptr, *Tickfm = nullptr,
            *Minfm = nullptr, *Keckfm = nullptr, *Newsfm = nullptr, *Detailfm = nullptr, *Barfm = nullptr,
            *N2 = nullptr, *AddBk = nullptr, *A2 = nullptr, *Nanaly = nullptr, *N3 = nullptr, *N6 = nullptr,
            *N7 = nullptr, *N8 = nullptr, *N9 = nullptr, *N10 = nullptr, *N5 = nullptr, *dadantiqu = nullptr,
            *NSync = nullptr, *prt = nullptr, *NProperty = nullptr;

  // --- members ---
  RECT chartRect{};
  int32_t *tickRowMarks = nullptr;
  int tickRowMarkCapacity = 0;
  double displayFactor = 1.0;
  int displayDecimals = 0;
  char displayUnit[32] = {};
  char displayUnit2[32] = {};
  bool displayConverted = false;
  LinkPosition positionMarks[kTradeMarkCount] = {};
  LinkPosition orderMarks[kTradeMarkCount] = {};
  TMVCmdBox *cmdBox = nullptr;
  CDrawViewDropTarget *dropTarget = nullptr;
  int tickSlot = -1, latestTickSlot = -1, quoteSlot = -1;
  // The price-volume box's settings of [PVStatistic].
  int32_t pvVolLimit = 0, pvTimeMode = 0, pvTimeParam1 = 0, pvTimeParam2 = 0;
  uint32_t printMode = 0;
  RECT hotRects[18] = {};
  HCURSOR handCursor = nullptr;
  int tabFlag = 0;
  std::vector<STKPTR> optionList;
  bool pagingMoved = false;
  std::vector<std::string> savedBlockNames;
  std::string savedCurrentBlockName;
  bool tickListBrowsing = false;
  int bigOrderVolume = 0;
  int crossX = 0, crossY = 0;
  int mouseX = 5, mouseY = 5;
  int quoteBoxHeight = 0;
  bool crossHairEnabled = false, crossHairShown = false, crossHairReady = false;
  bool chartRectFixed = false;
  const RECT *chartRectSource = nullptr;

  // --- the tick list (page "笔") and its big orders ---
  void LoadTickList(bool force);
  void StringGrid1DrawCell(TObject *sender, int col, int row, RECT rect, uint8_t state);
  void StringGrid1SelectCell(TObject *sender, int col, int row, bool &canSelect);
  void StringGrid1TopLeftChanged(TObject *sender);
  void StringGrid1MouseDown(TObject *sender, TMouseButton button, TShiftState shift, int x, int y);
  void StringGrid1DblClick(TObject *sender);
  void dadantiquClick(TObject *sender);

  // --- the price-volume box (page "价") ---
  void PriceVolumePaint(TObject *sender);
  void PriceVolumeMouseMove(TObject *sender, TShiftState shift, int x, int y);
  void PriceVolumeMouseDown(TObject *sender, TMouseButton button, TShiftState shift, int x, int y);
  void ResetPriceVolumeBox(float priceFraction);
  void ComputePriceVolume();
  void DrawPriceVolumeCursor(HDC dc);
  void DrawTradeNatures(HDC dc, int &y);
  void DrawAveragePrices(HDC dc, int &y);
  std::map<int32_t, int32_t> pvBuyVolumes, pvSellVolumes, pvVolumes;
  int32_t pvSideMax = 0, pvMax = 0;
  bool pvCompare = true;
  float pvCursor = -1;
  int32_t pvCursorLevel = -1;
  float pvNaturePercent[8] = {};
  float pvOpenExchangePercent[4] = {};
  double pvBuyAverage = 0, pvSellAverage = 0, pvBuyVolume = 0, pvSellVolume = 0;
  float pvPriceFraction = 0;
  int32_t pvPriceHigh = 0, pvPriceLow = 0;
  // The tick list's and the price-volume box's events, bound once.
  void BindTickList();
  void BindPriceVolumeBox();
  // The list's series: all ticks when subscribed, else the latest ones.
  const TICKREC *TickListSeries(int &count) const;
  // The series position of data row `row`; -1 when none.
  int TickAtRow(int row) const;
  void ScrollTickListToNewest();
  // The all-ticks series subscribed when it is not yet.
  void SubscribeAllTicks();
  // The level of pvVolumes nearest the cursor's price.
  int32_t NearestPriceLevel() const;
  int PriceVolumeBottom() const;
  int PriceLevelY(int32_t price) const;
  int tickListShown = 0;

  // The paging list and position, kept beside the attributes.
  PagingList *PagingListOf() const { return Paging.list; }
  int PagingPos() const { return Paging.position; }

 protected:
  void FormClose(TObject *sender, TCloseAction &action);
  // Releases one data-agent slot of this window.
  virtual void UnsubscribeSlot(int slot);
  // The grid's current and top row set without its OnTopLeftChanged
  // taking it for the user's scrolling.
  static void PlaceGridRows(TStringGrid *grid, int topRow, int row);
  void LayoutInfoGrids();
  void RefreshCmdBoxes();
  int RunModal(TForm &dialog);
  void BuildComponents();
  void BuildMenu();
  void DrawQuoteBox(bool whole);
  // The quote box's picture and the steps that drew it.
  HBITMAP quoteBoxBitmap_ = nullptr;
  SIZE quoteBoxBitmapSize_{};
  std::vector<QuoteBoxStep> quoteBoxSteps_;
  void ReadBigOrderVolume();
  void PostToPage(UINT message);
};

// Whether option a goes before option b in the option list, by the
// process-wide sort state: options without a price go last both ways.
bool CompareOptions(const STKPTR &a, const STKPTR &b);

struct OptionSortOrder {
  int column = 0;  // 0 name, 1 last price, 2 change, 3 change ratio
  bool ascending = true;
};
extern OptionSortOrder OptionSortState;

// The quote box's titles: 52 of 32 bytes; the settings' "Title%d" of
// [TDview] replace entries.
constexpr int kQuoteTitleCount = 52;
extern char QuoteTitleTable[kQuoteTitleCount][32];
