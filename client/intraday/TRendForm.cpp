// The intraday chart view: construction, first load, layout of the chart
// area, the window messages, the notifications and the close.
#include "intraday/TRendForm.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "charts/OverlappedStock.h"
#include "marketdata/DetailItems.h"
#include "foundation/ThemeSettings.h"
#include "intraday/ViewStock.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/MarketRights.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TTimer.h"
#include "views/TMVCmdBox.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

namespace {

constexpr int kTitleStrip = 18;
constexpr int kTimeStrip = 16;

// Theme keys count from 1, the colour table from 0.
TColor Theme(int key) { return static_cast<TColor>(ThemeColors[key - 1]); }

}  // namespace

// False also for an instrument or a market that cannot be found, so callers treat those as
// ordinary instruments.
bool TRendForm::IsIndexInstrument(const STKPTR &key) {
  const TMarketData *market = GetStockInfo(key) ? GetMarketData(key.market) : nullptr;
  return market && market->IsIndexClass(key.cls);
}

TMultiViewChild *MakeRendForm(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                              EArray<VIEW_ATTR_15> *history, MVNODE *node) {
  return new TRendForm(page, &attr, data, history, node);
}

TRendForm::TRendForm(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
                     MVNODE *node, const PagingRef &paging)
    : TDrawView(page, attr, data, history, node, paging), trend(this) {
  trend.SetOwner(this);
  cursors[0] = LoadCursorA(nullptr, IDC_ARROW);
  cursors[1] = LoadCursorA(nullptr, IDC_SIZENS);
  cursors[2] = LoadCursorA(nullptr, IDC_SIZEWE);
  cursors[3] = LoadCursorA(nullptr, IDC_HAND);
  BuildIntradayComponents();
  BindPages();
  WatchPage->Font()->SetColor(Theme(31));
  WatchPage->SetWidth(60);

  const uint32_t saved = Data ? Data->intradayPanes : 0;
  // Without saved data, or with 0 or 2 saved, the view has two panes; any other value gives one.
  SetPaneLayout(saved == 0 || saved == 2 ? 2 : 1);

  const STKPTR shown = ViewStock(Attr);
  if (IsIndexInstrument(shown)) Attr.flags = 0;  // indexes have the minute trend only
  // The tick chart cannot open before the first load, so its bit is exchanged for the pending one,
  // which Reload turns into a posted message.
  if (Attr.flags & ModeTickChart) Attr.flags = (Attr.flags & ~ModeTickChart) | ModeTickPending;
  if (Attr.flags & ModeDetailPage) {
    Panel2->Show();
    if (OwnerDrawPanel1->CanFocus()) OwnerDrawPanel1->SetFocus();
  }
  tick.showAverage = (Attr.uiFlags & 0x400) ? 0 : 1;
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  // Runs after BuildIntradayComponents because it colours those controls. FormCreate follows, so
  // construction ends with no input handlers set.
  ApplySettings();
  FormCreate(this);
}

TRendForm::~TRendForm() {
  // A view freed without its close still gives back what it holds.
  ReleaseOverlays();
  for (HBITMAP *b : {&backBuffer, &valueLabelBitmap, &timeLabelBitmap})
    if (*b) {
      DeleteObject(*b);
      *b = nullptr;
    }
}

// Builds the two page panels, the timer and the menu items. Panel2 and Panel3 both fill the client
// area and start hidden, so at most one may be shown at a time.
void TRendForm::BuildIntradayComponents() {
  Panel2 = new TPanel(this);
  Panel2->Name = "Panel2";
  Panel2->SetParent(this);
  Panel2->SetAlign(alClient);
  Panel2->SetVisible(false);
  Panel5 = new TPanel(Panel2);
  Panel5->Name = "Panel5";
  Panel5->SetParent(Panel2);
  Panel5->SetAlign(alTop);
  Panel5->SetHeight(kTitleStrip);
  OwnerDrawPanel1 = new TPanel(Panel2);
  OwnerDrawPanel1->Name = "OwnerDrawPanel1";
  OwnerDrawPanel1->SetParent(Panel2);
  OwnerDrawPanel1->SetAlign(alClient);
  OwnerDrawPanel1->Tag = -1;

  Panel3 = new TPanel(this);
  Panel3->Name = "Panel3";
  Panel3->SetParent(this);
  Panel3->SetAlign(alClient);
  Panel3->SetVisible(false);
  Panel4 = new TPanel(Panel3);
  Panel4->Name = "Panel4";
  Panel4->SetParent(Panel3);
  Panel4->SetAlign(alTop);
  Panel4->SetHeight(kTitleStrip);
  DrawGrid2 = new TDrawGrid(Panel3);
  DrawGrid2->Name = "DrawGrid2";
  DrawGrid2->SetParent(Panel3);
  DrawGrid2->SetAlign(alClient);
  DrawGrid3 = new TDrawGrid(Panel3);
  DrawGrid3->Name = "DrawGrid3";
  DrawGrid3->SetParent(Panel3);
  DrawGrid3->SetAlign(alBottom);

  Timer1 = new TTimer(this);
  Timer1->SetInterval(250);
  Timer1->OnTimer = [this](TObject *sender) { Timer1Timer(sender); };

  TMenuItem *root = PopupMenu1->Items();
  auto add = [&](const char *name, const char *caption, void (TRendForm::*handler)(TObject *)) {
    auto *item = new TMenuItem(this);
    item->Name = name;
    item->Caption = caption;
    if (handler) item->OnClick = [this, handler](TObject *s) { (this->*handler)(s); };
    root->Add(item);
    return item;
  };
  N13 = add("N13", "商品叠加      Ctrl+O", nullptr);
  N14 = add("N14", "-", nullptr);
  N15 = add("N15", "删除叠加商品(&D)", &TRendForm::N15Click);
  Tickfm->OnClick = [this](TObject *s) { N16Click(s); };
  Minfm->OnClick = [this](TObject *s) { N16Click(s); };
  // N7Click reads these tags as the number of panes.
  N7->Tag = 1;
  N8->Tag = 2;
  N7->OnClick = [this](TObject *s) { N7Click(s); };
  N8->OnClick = [this](TObject *s) { N7Click(s); };
  N9->Visible = false;
  N10->Visible = false;
  Nanaly->Visible = false;
  prt->Visible = true;
  N5->OnClick = [this](TObject *s) { N5Click(s); };
  BuildRecallMenu();
  BuildDataWindow();
}

// Keeps one split in step in every place that holds it: the attributes, paneRatios, the menu
// checks, the trend, the price-volume box and the tick chart. Two panes share the height 0.7 to
// 0.3; any other count gives the price pane all of it.
void TRendForm::SetPaneLayout(int count) {
  Attr.paneCount = static_cast<uint32_t>(count);
  const float share = count == 2 ? 0.7f : 1.0f;
  paneRatios[0] = count == 2 ? 0.7 : 1.0;
  paneRatios[1] = count == 2 ? 0.3 : 0.0;
  N8->Checked = count == 2;
  N7->Checked = count != 2;
  trend.SetPaneRatio(share);
  ResetPriceVolumeBox(share);
  tick.paneRatio = share;
}

// Clears the paint, resize, key and mouse handlers, so no event reaches a view whose series are
// not loaded; Reload puts them back.
void TRendForm::FormCreate(TObject *) {
  OnResize = nullptr;
  OnPaint = nullptr;
  OnKeyDown = nullptr;
  OnKeyUp = nullptr;
  OnMouseDown = nullptr;
  OnMouseMove = nullptr;
  OnMouseUp = nullptr;
  OnDblClick = nullptr;
  inputEnabled_ = false;
}

// Loads in a fixed order: paint handler, subscription, resize handler, layout, first picture, then
// input. A failed layout returns before the input handlers are set and leaves the pending tick bit
// in place for a later call.
void TRendForm::Reload() {
  TDrawView::Reload();
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  Update();
  SubscribeSeries(0);
  OnResize = [this](TObject *sender) { FormResize(sender); };
  FormResize(this);
  if (!LayoutTrend()) return;  // no input and no first paint
  Redraw(true);
  PaintQuoteBox();
  PriceVolume->Invalidate();
  // The key and mouse handlers of the chart, silent before the first load.
  KeyPreview = true;
  OnKeyDown = [this](TObject *s, WORD &k, TShiftState sh) { FormKeyDown(s, k, sh); };
  OnKeyUp = [this](TObject *s, WORD &k, TShiftState sh) { FormKeyUp(s, k, sh); };
  OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
  OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
  OnMouseUp = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseUp(s, b, sh, x, y); };
  OnDblClick = [this](TObject *s) { FormDblClick(s); };
  inputEnabled_ = true;
  if (Attr.flags & ModeTickPending) {
    // The bit is cleared first so that the next Reload does not ask again. The message is posted,
    // so the switch happens after this call has returned.
    Attr.flags &= ~ModeTickPending;
    if (HWND pageWindow = PageWindow())
      PostMessageA(pageWindow, kPaneMsgShowTickChart, 0, reinterpret_cast<LPARAM>(this));
  }
}

// The panel's width counts only while it is visible. With a client 800 wide and a panel of 200,
// the chart runs from 200 to 800 when the panel is on the left and from 0 to 600 otherwise. The
// old size must be compared before the fields are overwritten.
bool TRendForm::ComputeChartArea() {
  const RECT client = ClientRect();
  const bool panel = Panel1->Visible();
  const int w = client.right - (panel ? Panel1->Width() : 0);
  const int h = client.bottom;
  const bool changed = w != chartArea.right - chartArea.left || h != chartArea.bottom - chartArea.top;
  chartArea.left = panel && Panel1->Align() == alLeft ? Panel1->Width() : 0;
  chartArea.top = 0;
  chartArea.right = chartArea.left + w;
  chartArea.bottom = h;
  return changed;
}

void TRendForm::RecreateBackBuffer() {
  if (backBuffer) DeleteObject(backBuffer);
  HDC screen = GetDC(Handle());
  // The bitmap spans from the window's origin to the chart's right and bottom edges, so window and
  // bitmap coordinates are equal and FormPaint copies without an offset. The minimum of 1 covers a
  // client shrunk to nothing.
  backBuffer = CreateCompatibleBitmap(screen, std::max<int>(1, chartArea.right), std::max<int>(1, chartArea.bottom));
  ReleaseDC(Handle(), screen);
  WatchPage->SetLeft(chartArea.left + 1);
}

void TRendForm::FormResize(TObject *sender) {
  TDrawView::FormResize(sender);
  if ((Attr.flags & (ModeDetailPage | ModeDistributionPage)) && cmdBox) ShowWindow(cmdBox->GetHandle(), SW_HIDE);
  // A missing buffer forces the layout even when the size is unchanged.
  if (ComputeChartArea() || !backBuffer) {
    const int count = Attr.paneCount == 2 ? 2 : 1;
    const int height = chartArea.bottom - kTitleStrip - kTimeStrip;
    int y = chartArea.top + kTitleStrip;
    for (int i = 0; i < count; ++i) {
      // The last pane takes what is left, so rounding leaves no gap above the time strip. A chart
      // 435 high has 401 for panes: the first runs from 18 to 298, the second from 298 to 419.
      const int bottom = i + 1 < count ? y + static_cast<int>(height * paneRatios[i]) : chartArea.bottom - kTimeStrip;
      paneRects[i] = {chartArea.left, y, chartArea.right, bottom};
      y = bottom;
    }
    RecreateBackBuffer();
  }
  if (tick.followEnd) tick.firstTick = -1;
  Redraw(false);
}

// Only copies the picture that Redraw prepared; before the first buffer exists there is nothing to
// copy.
void TRendForm::FormPaint(TObject *) {
  if (!backBuffer) return;
  HDC memory = CreateCompatibleDC(Canvas()->Handle());
  HGDIOBJ old = SelectObject(memory, backBuffer);
  BitBlt(Canvas()->Handle(), chartArea.left, chartArea.top, chartArea.right - chartArea.left,
         chartArea.bottom - chartArea.top, memory, chartArea.left, chartArea.top, SRCCOPY);
  // The bitmap must leave the memory context before that is deleted, as a selected bitmap can be
  // neither deleted nor selected into another context.
  SelectObject(memory, old);
  DeleteDC(memory);
}

void TRendForm::FormClose(TObject *sender, TCloseAction &action) {
  TDrawView::FormClose(sender, action);
  // Set after the base handler so that its choice is overridden and the form is freed.
  action = caFree;
  ReleaseOverlays();
  Timer1->SetEnabled(false);
  for (HBITMAP *b : {&backBuffer, &valueLabelBitmap, &timeLabelBitmap})
    if (*b) {
      // The handles are set to null as well, so the destructor does not delete them a second time.
      DeleteObject(*b);
      *b = nullptr;
    }
}

void TRendForm::ApplySettings() {
  TDrawView::ApplySettings();
  if (!Panel2) return;  // the base constructor's call, before the view's controls
  WatchPage->SetColor(Theme(1));
  WatchPage->Font()->SetColor(Theme(31));
  for (TWinControl *c : std::initializer_list<TWinControl *>{OwnerDrawPanel1, DrawGrid2, DrawGrid3, Panel2})
    c->SetColor(Theme(1));
  // The size may be negative, hence the absolute value: 12 or -12 gives rows of 16. A size of 0
  // leaves the grids' row height alone.
  const int rowHeight = static_cast<int>(std::abs(ThemeFonts[15].size) * 1.4);
  for (TDrawGrid *g : {DrawGrid2, DrawGrid3}) {
    g->FixedColor = Theme(34);
    if (rowHeight > 0) g->SetDefaultRowHeight(rowHeight);
  }
  Panel5->SetColor(Theme(34));
  Panel5->Font()->SetColor(Theme(22));
  if (OnResize) OnResize(this);
}

// Adds the shown instrument to the base view's list, unless the list already has 256 entries, the
// user has no right to the market, or the instrument is in it already.
void TRendForm::CollectInstruments(EArray<STKMS> &list) {
  TDrawView::CollectInstruments(list);
  if (list.GetCount() >= 256) return;
  const STKPTR shown = ViewStock(Attr);
  if (!HasMarketRight(shown.market, shown.cls)) return;
  const STKMS e(shown);
  for (int i = list.GetCount() - 1; i >= 0; --i)
    if (list.GetAt(i) == e) return;
  list.Add(e);
}

HWND TRendForm::MainWindow() const {
  CViewFrame *frame = ViewFrame();
  return frame ? frame->FrameWindow() : nullptr;
}

// Cases that return keep the message from the base view; those that break pass it on after their
// own work.
void TRendForm::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(message.WParam) == Handle()) {
        // An index outside the four cursors falls back to the arrow.
        SetCursor(cursors[cursorIndex >= 0 && cursorIndex < 4 ? cursorIndex : 0]);
        message.Result = 1;
        return;
      }
      break;
    case WM_MOUSELEAVE:
      if (mouseTracked) {
        mouseTracked = 0;
        if (crossHairOn) {
          EraseCrossHair();
          UpdateDataWindow(0, static_cast<const MinutePoint *>(nullptr), false);
        }
      }
      message.Result = 0;
      return;
    case kPaneMsgChartCommand: N5Click(nullptr); break;
    case WM_AGENT_DATA: {
      const int change = static_cast<int>(message.WParam);
      const int slot = static_cast<int>(message.LParam);
      // Values other than 0 and 100 only move the progress display; no data is taken and no redraw
      // is requested.
      if (change != 0 && change != 100) {
        SetProgress(change);
        return;
      }
      progress = 100;
      // While no full tick series is subscribed (tickSlot is -1), the list is fed from the
      // latest-ticks slot.
      if (slot == tickSlot || (tickSlot == -1 && slot == latestTickSlot)) {
        StringGrid1->Invalidate();
        LoadTickList(change == 100);
        StringGrid1->Update();
        PriceVolume->Invalidate();
      }
      if (change == 100 && slot == tickSlot) tick.firstTick = -1;  // follow the end again
      if (slot == quoteSlot) {
        UpdateQuoteBox();
        PriceVolume->Invalidate();
      }
      // The detail page is redrawn at once. Otherwise only a mark is set, so a burst of messages
      // costs one redraw at the next timer tick.
      if (Attr.flags & ModeDetailPage) Redraw(true);
      else redrawPending = 1;
      return;
    }
    default: break;
  }
  TDrawView::WndProc(message);
}

void TRendForm::Timer1Timer(TObject *) {
  // While a reload runs the mark stays set, so the redraw is delayed and not lost. It is cleared
  // before drawing, so a request made during the redraw survives.
  if (!redrawPending || reloading) return;
  redrawPending = 0;
  Redraw(true);
}

// --- menu handlers that switch modes ---

void TRendForm::N16Click(TObject *sender) {
  if (IsIndexInstrument(ViewStock(Attr))) return;
  trend.KeepTodayOnly();
  // The sender's tag picks the mode, 1 for the minute trend and anything else for the tick chart.
  // Without a sender, as from ToggleTickMode, the current mode is reversed.
  const int target = sender ? static_cast<TComponent *>(sender)->Tag : ((Attr.flags & ModeTickChart) ? 1 : 0);
  if (target == 1) {
    BuildInfoTabs(1);
    // Clears the detail, distribution and tick bits together but keeps ModeTickPending, which lies
    // above the mask: 0x18 becomes 0x10.
    Attr.flags &= ~0xF;
    if (!trend.Days().empty()) {
      _TickData *day = trend.Days().back();
      // The day that is left is stamped with the market's current trade day and marked as live,
      // since it may have held a recalled one.
      if (TMarketData *market = GetMarketData(ViewStock(Attr).market)) day->tradeDay = market->TradeDayOf(market->marketTime);
      day->isHistory = 0;
    }
  } else {
    BuildInfoTabs(0);
    if (tickSlot == -1) SubscribeAllTicks();
    Attr.flags = (Attr.flags & ~0xF) | ModeTickChart;
    tick.firstTick = -1;
  }
  if (TabChooser->Tabs()->Count() > 0) TabChooser->SetTabIndex(0);
  ReleaseOverlays();
  crossHairOn = 0;
  Redraw(true);
  UpdateCycleButtons();
  const bool minuteTrend = !(Attr.flags & ModeTickChart);
  N13->Visible = minuteTrend;
  N14->Visible = minuteTrend;
  N15->Visible = minuteTrend;
}

void TRendForm::N7Click(TObject *sender) {
  auto *item = static_cast<TMenuItem *>(sender);
  if (item) item->Checked = true;
  // A null sender or a tag other than 1 selects two panes.
  SetPaneLayout(item && item->Tag == 1 ? 1 : 2);
  Redraw(false);
}

void TRendForm::N5Click(TObject *sender) {
  // The base handler comes first because the chart area is computed from the state of Panel1 that
  // it leaves. Only the panes' left and right edges follow, as the panel does not affect their
  // heights.
  TDrawView::N5Click(sender);
  if (!ComputeChartArea()) return;
  for (RECT &pane : paneRects) {
    pane.left = chartArea.left;
    pane.right = chartArea.right;
  }
  RecreateBackBuffer();
  Redraw(false);
}

// Empties the overlay list but keeps the object for reuse. The dirty mark makes the next redraw
// clear the overlay records held by the days. HandleAllocated is asked first because Handle()
// would create a window for a form that has none.
void TRendForm::ReleaseOverlays() {
  overlaysActive = 0;
  if (!overlays) return;
  ::ClearOverlays(overlays, HandleAllocated() ? Handle() : nullptr);
  overlaysDirty_ = true;
}

void TRendForm::N15Click(TObject *) { DropOverlays(); }

// The overlays go before the series are subscribed again, so the new subscription no longer
// includes them. The main window rebuilds its own subscriptions later, from the posted message.
// Returns whether the redraw succeeded.
bool TRendForm::DropOverlays() {
  ReleaseOverlays();
  SubscribeSeries(0);
  const bool drawn = Redraw(true);
  if (HWND main = MainWindow()) PostMessageA(main, WM_REBUILD_SUBSCRIPTIONS, 0, 0);
  return drawn;
}

void TRendForm::RunCommand(ChartCommand command) {
  if (command == ChartCommand::InfoWindow) N5Click(N5);
  else if (command == ChartCommand::PriceVolume) ShowDataPage(30);
  else if (command == ChartCommand::Overlay) N13Click(N13);
}

void TRendForm::RefreshQuoteBox() {
  PaintQuoteBox();
  PriceVolume->Invalidate();
}

// Codes 28 and 29 open the trade-detail page, 30 and 31 the price-volume page; other codes and
// index instruments are ignored. The two page bits exclude each other, while the tick chart's bit
// is left as it was.
void TRendForm::ShowDataPage(int pageCode) {
  const bool detail = pageCode == 28 || pageCode == 29;
  if (!detail && pageCode != 30 && pageCode != 31) return;
  if (IsIndexInstrument(ViewStock(Attr))) return;
  // Both pages need the full tick series, which is subscribed once and then kept.
  if (tickSlot == -1) SubscribeAllTicks();
  if (detail) {
    Attr.flags = (Attr.flags & ~ModeDistributionPage) | ModeDetailPage;
    OwnerDrawPanel1->Tag = -1;
    Panel3->Hide();
  } else {
    Attr.flags = (Attr.flags & ~ModeDetailPage) | ModeDistributionPage;
    Panel2->Hide();
  }
  WatchPage->Hide();
  crossHairOn = 0;
  EraseCrossHair();
  Redraw(false);
  TWinControl *focus = detail ? static_cast<TWinControl *>(OwnerDrawPanel1) : DrawGrid2;
  // Focus is given only if the control can take it, because focusing a hidden or disabled control
  // raises an error in VCL.
  if (focus->CanFocus()) focus->SetFocus();
  if (cmdBox) ShowWindow(cmdBox->GetHandle(), SW_HIDE);
}
