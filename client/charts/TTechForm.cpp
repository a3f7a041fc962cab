// The K-line chart: construction from the pane data, its life (Reload,
// close), the view interface it answers itself and the layout on resize.
#include "charts/TTechForm.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "charts/OverlappedStock.h"
#include "charts/kline/KLineSeriesSource.h"
#include "drawing/TLine.h"
#include "foundation/ConfigureMgr.h"
#include "marketdata/DetailItems.h"
#include "foundation/ThemeSettings.h"
#include "indicators/IndexEditRules.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexManager.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "netclient/LoginInfo.h"
#include "netclient/MarketRights.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/win/WinLibrary.h"
#include "quotelists/PagingKey.h"
#include "views/FrameMessages.h"
#include "views/TMVCmdBox.h"
#include "views/ViewFrame.h"

// The value -1 means the settings have not been read yet. The first chart to be built reads them,
// and later charts share the result; ApplySettings reads all but ReverseSub again.
int KLineMode = -1;
int MaOnK = 1;
int AntiAlias = 1;
bool ReverseSub = true;
const int IncrementalCalc = 1;

namespace {

// LayoutPanes takes the title band off the top of the plot and the date axis off the bottom. The
// pane title only moves the data window down.
constexpr int kTitleBand = 18;
constexpr int kDateAxis = 16;
constexpr int kPaneTitle = 17;

}  // namespace

// The steps depend on one another: the menu comes before its layout item is checked, the pane
// count before the indicators and ratios, and the indicators before ApplySettings colours them.
// OnResize is still null here, so ApplySettings does no layout; that waits for Reload.
TTechForm::TTechForm(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
                     MVNODE *node, KLineSeriesSource *source, KLineAgentSlots *slots)
    : TDrawView(page, attr, data, history, node),
      barCache(source),
      source_(source ? source : &DataAgentSeries()),
      slots_(slots ? slots : &DataAgentSlots()) {
  BuildKLineMenu();
  FormCreate();
  BindMouse();
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  barCache.SetHost(this);
  barCache.SetOwnerWindow(Handle());
  barCache.SetRequester(this);

  cursors[0] = LoadCursorA(nullptr, IDC_ARROW);
  LoadProgramCursors(cursors);
  cursors[4] = LoadCursorA(nullptr, IDC_SIZENS);
  cursors[7] = LoadCursorA(nullptr, IDC_SIZEWE);
  cursors[8] = LoadCursorA(nullptr, IDC_ICON);

  // A stored level outside the tables gives the default.
  zoomLevel = ReadZoomLevel();
  ConfigureMgr *settings = ConfigureMgr::Instance();
  if (KLineMode == -1) {
    ReverseSub = settings->ReadInt(5, "Parameter", "ReverseSub", 1) != 0;
    KLineMode = settings->ReadInt(5, "Parameter", "KLineMode", 0);
    MaOnK = settings->ReadInt(5, "Parameter", "MaOnK", 1);
    AntiAlias = settings->ReadInt(5, "Parameter", "AntiAlias", 1);
  }

  // A first bar of -1 means that no scroll position has been chosen yet.
  firstBar = -1;
  // Six pane slots: a saved count beyond them is clamped.
  uint32_t panes = Data ? Data->chartPanes : 0;
  // Without pane data, or with a saved count of 0, the chart has one pane.
  if (panes == 0) panes = 1;
  if (panes > kMaxChartPanes) panes = kMaxChartPanes;
  Attr.paneCount = panes;
  if (Data) std::memcpy(Attr.paneIndicators, Data->paneIndicators, sizeof Attr.paneIndicators);
  // A saved name may have no closing zero, so the last byte is forced to one before the name is
  // used as a string.
  for (auto &name : Attr.paneIndicators) name[15] = 0;
  // The last pane starts selected: index 2 of three panes, or 0 when there is only one.
  selectedPane = panes > 1 ? static_cast<int>(panes) - 1 : 0;
  if (Attr.period < 1 || Attr.period > kChartPeriodCount) Attr.period = kPeriodDay;
  // The N of the any-minute and any-day periods is kept at byte 396.
  if (Attr.topRow < 1) Attr.topRow = 1;
  periodN = Attr.topRow;

  LoadPaneIndicators();
  // Has to follow LoadPaneIndicators, since it looks at the main pane's loaded indicator. Only the
  // plain "K" is replaced; another saved choice stays.
  if (MaOnK && IndexNameIs(paneIndex[0], "K")) SetIndicator("MA", 0);
  LoadSavedOverlays();

  axisWidth = (Panel2 ? Panel2->Width() : 0) + 1;
  loadProgress = 100;

  SetDefaultPaneRatios(PaneCount());
  // A first ratio of 0 means nothing was saved. The defaults are already in place, so unusable
  // ratios need no further handling.
  if (Data && Data->ratios[0] != 0.0f && SavedPaneRatiosSound(Data->ratios, PaneCount())) {
    double rest = 1.0;
    for (int i = 0; i < PaneCount() - 1; ++i) {
      paneRatio[i] = static_cast<double>(Data->ratios[i]);
      rest -= paneRatio[i];
    }
    // The last pane takes what is left, so the shares add up to 1: saved shares of 0.6 and 0.16
    // leave 0.24.
    paneRatio[PaneCount() - 1] = rest;
  }
  CheckLayoutItem(PaneCount());
  std::memcpy(savedPaneRatio, paneRatio, sizeof paneRatio);

  if ((Attr.flags & 0x2) && DrawGrid1 && !DrawGrid1->Visible()) DrawGrid1->SetVisible(true);

  ApplySettings();
  UpdateHotKeyCaptions();
}

// The slots are given back first, while the window and the overlay list still exist; then the
// overlays, indicators and lines are freed.
TTechForm::~TTechForm() {
  // A chart freed without its close still gives its agents back.
  if (HandleAllocated()) {
    for (COverlappedStock *o = overlays; o; o = o->next) ReleaseOverlaySlots(o);
    if (barSlot != -1) UnsubscribeSlot(barSlot);
    if (daySlot != -1) UnsubscribeSlot(daySlot);
  }
  barSlot = daySlot = -1;
  // The callback is empty on purpose: a real one would give back the same slots a second time.
  ClearOverlays(overlays, nullptr, [](int, intptr_t, int) {});  // slots given back above
  for (CVxIndex *&i : paneIndex) {
    delete i;
    i = nullptr;
  }
  for (uint32_t i = 0; i < lineCount; ++i) delete lines[i];
  lineCount = 0;
  offscreen.Delete();
}

// Clears the resize, paint and mouse handlers that may already be set. Reload puts back OnPaint at
// its start and OnResize after the indicators are computed. BindMouse must run after this method,
// or the mouse handlers it sets here would be lost.
void TTechForm::FormCreate() {
  OnResize = nullptr;
  OnPaint = nullptr;
  // The chart sees every key before its focused control.
  KeyPreview = true;
  OnKeyDown = [this](TObject *sender, WORD &key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  OnKeyUp = [this](TObject *sender, WORD &key, TShiftState shift) { FormKeyUp(sender, key, shift); };
  OnMouseDown = nullptr;
  OnMouseMove = nullptr;
  OnMouseUp = nullptr;
}

// Each pane gets an indicator object even if nothing can be loaded into it, so paneIndex is not
// null for a pane in use. A restricted indicator without the right for it is replaced before
// loading.
void TTechForm::LoadPaneIndicators() {
  const bool right = HasIndicatorRight();
  for (int i = 0; i < PaneCount(); ++i) {
    char *name = Attr.paneIndicators[i];
    const char *fallback = i == 0 ? "K" : "VOL";
    auto *index = new CVxIndex;
    paneIndex[i] = index;
    if (IsRestrictedIndex(name) && !right) SetIndexName(Attr.paneIndicators[i], fallback);
    bool loaded = IndexManager.CopyIndex(name, index);
    // The second try works because name points into the same Attr entry that SetIndexName has just
    // overwritten. If the fallback fails as well, the pane keeps its empty object.
    if (!loaded) {
      SetIndexName(Attr.paneIndicators[i], fallback);
      loaded = IndexManager.CopyIndex(name, index);
    }
    if (!loaded) continue;
    index->LoadParamValues(Attr.period);
    if (i == 0) {
      // In the main pane the saved reference lines replace those that came with the indicator, so
      // the count starts again at 0.
      index->refLineCount = 0;
      if (Data) {
        const auto *saved = reinterpret_cast<const CVxIndexRefLine *>(Data->refLines[0]);
        for (int r = 0; r < kIndexMaxRefLines; ++r) {
          CVxIndexRefLine line;
          std::memcpy(&line, saved + r, sizeof line);
          // A value that is not a number ends the saved list. Each line is copied out first, so
          // the raw bytes are not read in place as floating point.
          if (std::isnan(line.value)) break;
          index->ApplyRefLine(line);
        }
      }
      // Chained main indicators were saved only when no overlay was.
      if (Data && Data->overlays[0].market >= MarketCount) {
        CVxIndex *tail = index;
        // The chain ends at the first empty name or after eight.
        for (int m = 0; m < 8 && Data->mainIndicators[m][0]; ++m) {
          char chained[16];
          std::memcpy(chained, Data->mainIndicators[m], 15);
          chained[15] = 0;
          auto *more = new CVxIndex;
          if (!IndexManager.CopyIndex(chained, more)) {
            // A name that cannot be loaded is dropped and the chain goes on with the next one;
            // tail moves only after a success.
            delete more;
            continue;
          }
          more->LoadParamValues(Attr.period);
          tail->next = more;
          tail = more;
        }
      }
    }
    int colour = 3;
    // Each call returns the colour at which the next indicator starts, so chained indicators in
    // one pane continue the sequence. It starts again at 3 for every pane.
    for (CVxIndex *c = index; c; c = c->next) colour = c->AssignDefaultColors(colour);
  }
}

namespace {

// A saved key names an instrument only within the market table.
bool NamesInstrument(const STKPTR &key) { return key.market < MarketCount && key.cls != 255 && GetStockInfo(key); }

}  // namespace

void TTechForm::LoadSavedOverlays() {
  // A market of 255 in the first entry means that no overlay was saved.
  if (!Data || Data->overlays[0].market == 255) return;
  const KeyBytes first = Data->overlays[0];
  const STKPTR firstKey(first.market, first.cls, first.index);
  // The byte at 3872 marks an arbitrage chart; the one after it is the
  // arbitrage type or the overlays' coordinate mode.
  if (Data->arbitrageMode) {
    // An arbitrage chart uses only the first saved key. If that names no instrument, nothing is
    // started, and the entries are not read as ordinary overlays either.
    if (NamesInstrument(firstKey)) StartArbitrage(firstKey, static_cast<int>(Data->arbitrageSetting), Data->overlayShown, false);
    return;
  }
  for (int i = 0; i < kMaxOverlays && !Data->overlays[i].IsEnd(); ++i) {
    const KeyBytes k = Data->overlays[i];
    const STKPTR key(k.market, k.cls, k.index);
    // An instrument that no longer exists is skipped without ending the list.
    if (!NamesInstrument(key)) continue;
    AddOverlay(key, Data->overlayShown != 0, false);
  }
}

// Fills states 1, 2, 3, 5 and 6 only. The constructor sets 0, 4, 7 and 8 from the system's
// cursors.
void LoadProgramCursors(HCURSOR (&cursors)[9]) {
  // The program's own pictures (drawn at start-up, or ".\res\<name>.cur");
  // without them the system's cursor of the nearest look stands in, so that
  // every state still shows what the mouse would do.
  struct Own {
    int state;
    const char *name;
    LPCSTR fallback;
  };
  static const Own own[] = {{1, "IDC_CROSS", IDC_CROSS},
                            {2, "IDC_HAND", IDC_HAND},
                            {3, "IDC_HAND2", IDC_SIZEALL},
                            {5, "IDC_RUBBER", IDC_NO},
                            {6, "IDC_DRAG", IDC_SIZEALL}};
  HINSTANCE program = GetModuleHandleA(nullptr);
  for (const Own &o : own) {
    HCURSOR c = program ? LoadCursorA(program, o.name) : nullptr;
    cursors[o.state] = c ? c : LoadCursorA(nullptr, o.fallback);
  }
}

// Only the shares before the last pane are tested, as the last one is computed from the rest.
// Shares of 0.6 and 0.5 for three panes add up to 1.1 and are refused; a single pane has nothing
// to test and passes.
bool SavedPaneRatiosSound(const float (&saved)[5], int count) {
  // A page file may hold anything: a share that is no number, not inside
  // (0, 1), or shares leaving nothing for the last pane would put panes
  // outside the plot.
  double sum = 0;
  for (int i = 0; i < count - 1 && i < 5; ++i) {
    const double share = saved[i];
    if (!std::isfinite(share) || share <= 0 || share >= 1) return false;
    sum += share;
  }
  return sum < 1;
}

// The row for the count gives the shares of all panes but the last, which takes the remainder. For
// three panes that is 0.6, 0.16 and 0.24. Entries beyond the count are zeroed, and a count out of
// range is brought to the nearest valid one.
void TTechForm::SetDefaultPaneRatios(int count) {
  static const double kShares[6][6] = {{1.0},
                                       {0.7, 0.3},
                                       {0.6, 0.16, 0.24},
                                       {0.52, 0.16, 0.16, 0.16},
                                       {0.44, 0.14, 0.14, 0.14, 0.14},
                                       {0.4, 0.12, 0.12, 0.12, 0.12, 0.12}};
  if (count < 1) count = 1;
  if (count > kMaxChartPanes) count = kMaxChartPanes;
  std::memset(paneRatio, 0, sizeof paneRatio);
  double rest = 1.0;
  for (int i = 0; i < count - 1; ++i) {
    paneRatio[i] = kShares[count - 1][i];
    rest -= paneRatio[i];
  }
  paneRatio[count - 1] = rest;
}

// A count out of range marks the first item. Missing items are skipped.
void TTechForm::CheckLayoutItem(int count) {
  const int at = count >= 1 && count <= kMaxChartPanes ? count - 1 : 0;
  for (int i = 0; i < kMaxChartPanes; ++i)
    if (layoutItems[i]) layoutItems[i]->Checked = i == at;
}

// The order matters: the pending paint is done before the slower loading, and the indicators are
// computed only once the bars are there. Resizes up to this point had no handler here, so
// FormResize is called by hand to make the first layout.
void TTechForm::Reload() {
  TDrawView::Reload();
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  Update();
  LoadWeights();
  SubscribeData(0, true);
  LoadBars(true, true, 0);
  ComputeIndicators(nullptr, false);
  OnResize = [this](TObject *sender) { FormResize(sender); };
  FormResize(this);
  PaintQuoteBox();
}

// Market and index decide; the class is not compared.
bool TTechForm::IsShown(const STKPTR &key) const {
  return key.market == Attr.stock.market && key.index == Attr.stock.index;
}

void TTechForm::PostRebuild() {
  if (CViewFrame *frame = ViewFrame()) PostMessageA(frame->FrameWindow(), WM_REBUILD_SUBSCRIPTIONS, 0, 0);
}

// Takes the numbered events sent to the view; codes without a case are ignored and the result is 0
// throughout. Code 1 changes the instrument, 14 redraws, 17 reloads the bars and computes again,
// and 8 and 15 turn into key presses.
int TTechForm::Notify(int code, STKPTR instrument, int parameter, intptr_t data) {
  switch (code) {
    case 0: TDrawView::Notify(code, instrument, parameter, data); break;
    case 1: {
      // A request for the instrument already shown ends here, before anything is released or
      // reloaded.
      if (IsShown(instrument)) break;
      // The list a quote list hands over comes beside its attributes (the
      // page puts it, or none, in Paging before this call): with attributes
      // it is the one to page through; without, the chart's reference is
      // given up.
      if (!data) {
        if (Paging.list) ReleasePagingList(Paging.list);
        Paging = PagingRef{};
      }
      Attr.stock = KeyBytes{instrument.market, instrument.cls, instrument.index};
      Attr.currentBlock = parameter;
      if (Active)
        if (CViewFrame *frame = ViewFrame()) frame->SetOrderContract(instrument, 1);
      // The quote box shows the items of the new instrument's kind.
      std::memset(Attr.infoItems, 0, sizeof Attr.infoItems);
      LoadDetailItems(instrument, reinterpret_cast<uint8_t *>(Attr.infoItems), 0);
      // The cache must know the new instrument before the data is subscribed and the bars are
      // loaded. The indicators follow the bars, and the painting follows both.
      barCache.SetInstrument(instrument);
      LoadWeights();
      SubscribeData(0, true);
      LoadBars(true, true, 0);
      ComputeIndicators(&instrument, false);
      PaintChart();
      UpdateScreen(true);
      ResetGrids();
      PaintQuoteBox();
      UpdateDataWindow();
      if (CViewFrame *frame = ViewFrame()) {
        // Sent, not posted, so that the frame has handled the switch before the subscription
        // rebuild is queued.
        SendMessageA(frame->FrameWindow(), WM_LINKED_SWITCH, 0, reinterpret_cast<LPARAM>(this));
        // While PageUp or PageDown pages through instruments, its release rebuilds.
        if (!PagingKeyHeld) PostRebuild();
      }
      break;
    }
    case 8:
      if (parameter == 0) {
        // Moving on is done as a Page Down press, so it takes the same path as the keyboard. The
        // release is posted as well, since a held paging key puts off the subscription rebuild.
        PostMessageA(Handle(), WM_KEYDOWN, VK_NEXT, 0);
        PostMessageA(Handle(), WM_KEYUP, VK_NEXT, 0);
      } else if (parameter == 3 && RunDeferredCalc()) {
        PaintChart();
        UpdateScreen(true);
      }
      break;
    case 14:
      if (IsShown(instrument)) {
        PaintChart();
        UpdateScreen(true);
      }
      break;
    case 15: {
      const WPARAM key = parameter == 1 ? VK_UP : VK_DOWN;
      PostMessageA(Handle(), WM_KEYDOWN, key, 0);
      PostMessageA(Handle(), WM_KEYUP, key, 0);
      break;
    }
    case 17:
      if (IsShown(instrument)) {
        LoadWeights();
        LoadBars(false, false, 2);
        ComputeIndicators(nullptr, false);
        PaintChart();
        UpdateScreen(true);
        UpdateDataWindow();
      }
      break;
    default: break;
  }
  return 0;
}

void TTechForm::ApplySettings() {
  ConfigureMgr *settings = ConfigureMgr::Instance();
  KLineMode = settings->ReadInt(5, "Parameter", "KLineMode", 0);
  MaOnK = settings->ReadInt(5, "Parameter", "MaOnK", 1);
  AntiAlias = settings->ReadInt(5, "Parameter", "AntiAlias", 1);
  TDrawView::ApplySettings();
  if (Panel2) {
    Panel2->Font()->SetColor(ThemeColors[30]);
    Panel2->SetColor(ThemeColors[0]);
    // The value labels in the panel's colour turned over, until a cursor
    // bar colours them.
    const TColor inverse = static_cast<TColor>(static_cast<uint32_t>(Panel2->Color()) ^ 0xFFFFFFu);
    // The labels contrast with any panel colour that is not near middle grey: 0x202020 gives
    // 0xDFDFDF.
    for (int n = 11; n <= 20; ++n)
      if (dataLabels[n]) dataLabels[n]->Font()->SetColor(inverse);
  }
  if (DrawGrid1) {
    DrawGrid1->SetColor(ThemeColors[0]);
    DrawGrid1->FixedColor = ThemeColors[33];
  }
  for (CVxIndex *pane : paneIndex) {
    int colour = 3;
    for (CVxIndex *c = pane; c; c = c->next) colour = c->AssignDefaultColors(colour);
  }
  if (!InArbitrage()) {
    int k = 0;
    // Overlay colours go round through seven theme entries, 4 to 10, so an eighth overlay gets
    // entry 4 again. The counter also advances past an overlay without an indicator, which keeps
    // the colours tied to the position in the list.
    for (COverlappedStock *o = overlays; o; o = o->next, k = (k + 1) % 7) {
      auto *index = static_cast<CVxIndex *>(o->index);
      if (!index) continue;
      index->SetLineColours(ThemeColors[4 + k]);
    }
  }
  // Null until Reload sets it, so the call from the constructor skips the layout.
  if (OnResize) OnResize(this);
  UpdateScreen(true);
}

void TTechForm::CollectInstruments(EArray<STKMS> &list) {
  TDrawView::CollectInstruments(list);
  auto add = [&list](const STKPTR &key) {
    // Instruments the user has no right to are left out, and nothing is added to a list that
    // already holds 256.
    if (list.GetCount() >= 256 || !HasMarketRight(key.market, key.cls)) return;
    const STKMS e(key);
    // The base class may have put the same instrument in the list, and an overlay may repeat it,
    // so each key is looked for before it is added.
    for (int i = list.GetCount() - 1; i >= 0; --i)
      if (list.GetAt(i) == e) return;
    list.Add(e);
  };
  add(STKPTR(Attr.stock.market, Attr.stock.cls, Attr.stock.index));
  for (COverlappedStock *o = overlays; o; o = o->next) add(o->stkptr);
}

void TTechForm::FormResize(TObject *sender) {
  TDrawView::FormResize(sender);
  if (DrawGrid1 && DrawGrid1->Visible() && cmdBox && cmdBox->GetHandle()) ShowWindow(cmdBox->GetHandle(), SW_HIDE);
  const int panel = Panel1->Visible() ? Panel1->Width() : 0;
  const int w = ClientWidth() - panel;
  // With an unchanged plot size only the picture is redrawn; the panes and the offscreen bitmap
  // are kept.
  if (w == plotRect.right - plotRect.left && ClientHeight() == plotRect.bottom - plotRect.top) {
    PaintChart();
    UpdateScreen(true);
    return;
  }
  RebuildPlotRect();
  LayoutPanes();
  // The bitmap reaches to the plot's right edge, not just its width, so the plot's coordinates can
  // be used in it unchanged even when a panel on the left shifts the plot.
  offscreen.Create(nullptr, plotRect.right, plotRect.bottom);
  PlaceDataWindow();
  PaintChart();
  UpdateScreen(true);
}

// Bit 0x40 puts the data window over the axis strip at the right, otherwise it stands at the left
// edge. It sits below the title band and the pane title, 35 pixels down.
void TTechForm::PlaceDataWindow() {
  if (Panel2)
    Panel2->SetBounds((Attr.uiFlags & 0x40) ? plotRect.right - axisWidth + 1 : plotRect.left + 1,
                      plotRect.top + kTitleBand + kPaneTitle, Panel2->Width(), Panel2->Height());
}

// The panel narrows the plot and, when on the left, shifts it too: a client width of 1000 and a
// panel of 240 give 240 to 1000 with the panel on the left and 0 to 760 with it on the right.
void TTechForm::RebuildPlotRect() {
  const bool panel = Panel1->Visible();
  const int left = panel && Panel1->Align() == alLeft ? Panel1->Width() : 0;
  const int w = ClientWidth() - (panel ? Panel1->Width() : 0);
  plotRect = RECT{left, 0, w + left, ClientHeight()};
}

// Each pane starts where the one above ends, with no gap. A plot 534 high leaves 500 for the
// panes, so shares of 0.6, 0.16 and 0.24 give edges at 18, 318, 398 and 518. The last pane runs to
// the date axis and so takes up what truncation left over.
void TTechForm::LayoutPanes() {
  const int count = PaneCount();
  const double h = plotRect.bottom - plotRect.top - kTitleBand - kDateAxis;
  double y = plotRect.top + kTitleBand;
  for (int i = 0; i < count - 1; ++i) {
    const double next = std::trunc(y + h * paneRatio[i]);
    paneRect[i] = RECT{plotRect.left, static_cast<LONG>(y), plotRect.right, static_cast<LONG>(next)};
    y = next;
  }
  paneRect[count - 1] = RECT{plotRect.left, static_cast<LONG>(y), plotRect.right, plotRect.bottom - kDateAxis};
  // Slots not in use get an empty rectangle, so no old pane area stays behind.
  for (int i = count; i < kMaxChartPanes; ++i) paneRect[i] = RECT{};
}

// The reverse of LayoutPanes: heights of 300, 80 and 120 give back 0.6, 0.16 and 0.24. Panes
// without height leave the ratios alone, which also avoids dividing by zero.
void TTechForm::RecomputePaneRatios() {
  double sum = 0;
  for (int i = 0; i < PaneCount(); ++i) sum += paneRect[i].bottom - paneRect[i].top;
  if (sum <= 0) return;
  for (int i = 0; i < PaneCount(); ++i) paneRatio[i] = (paneRect[i].bottom - paneRect[i].top) / sum;
}

// A copy of the values at the time of the call; later scrolling or zooming does not change it, so
// it must be asked for again.
KLineViewport TTechForm::Viewport() const {
  KLineViewport v;
  v.plotWidth = plotRect.right - plotRect.left;
  v.axisWidth = axisWidth;
  v.noPriceAxis = (Attr.uiFlags & 0x20) != 0;
  v.zoomLevel = zoomLevel;
  v.firstBar = firstBar;
  return v;
}

void TTechForm::ResetBarPositions() {
  firstBar = -1;
  cursorBar = -1;
}

// Drops positions that a shorter series no longer has: with 100 bars, position 99 stays and 100
// becomes -1. The sign is tested before the cast, because -1 as an unsigned number would look like
// a huge position.
void TTechForm::ForgetBarPositionsFrom(uint32_t count) {
  if (firstBar >= 0 && static_cast<uint32_t>(firstBar) >= count) firstBar = -1;
  if (cursorBar >= 0 && static_cast<uint32_t>(cursorBar) >= count) cursorBar = -1;
}

TMultiViewChild *MakeTechForm(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                              EArray<VIEW_ATTR_15> *history, MVNODE *node) {
  // No series source or slots are passed here, so the constructor's declared defaults apply.
  return new TTechForm(page, &attr, data, history, node);
}
