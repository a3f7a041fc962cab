// The chart base view: construction, the view interface it answers itself,
// its window messages and its close.
#include "charts/TDrawView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analytics/OptionsCalculator.h"
#include "charts/DrawViewDropTarget.h"
#include "foundation/ConfigureMgr.h"
#include "marketdata/DetailItems.h"
#include "foundation/FencedHeap.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/StockLookup.h"
#include "netclient/MarketRights.h"
#include "platform/vcl/DragDrop.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/win/WinProfile.h"
#include "views/TMVCmdBox.h"
#include "views/ViewMessages.h"

// One order for the whole process: CompareOptions reads it for each view's list, so a changed
// column shows in a view only after that view sorts again.
OptionSortOrder OptionSortState;

namespace {

// Bytes 276-283 of the attributes: the paging words of the file layout.
constexpr size_t kPagingWords = 276;

STKPTR ShownKey(const VIEW_ATTR_15 &attr) { return STKPTR(attr.stock.market, attr.stock.cls, attr.stock.index); }

bool Holds(const EArray<STKMS> &list, const STKMS &e) {
  for (int i = list.GetCount() - 1; i >= 0; --i)
    if (list.GetAt(i) == e) return true;
  return false;
}

// Lets the user settings replace the quote box's titles. An entry that is absent or empty keeps
// the title already in the table; a longer one is cut to 31 characters and its terminator.
void ReadQuoteTitles() {
  for (int i = 0; i < kQuoteTitleCount; ++i) {
    char key[16], value[32] = "";
    std::snprintf(key, sizeof key, "Title%d", i);
    GetPrivateProfileStringA("TDview", key, "", value, sizeof value, "..\\cfg\\usersetting.ini");
    if (value[0]) std::memcpy(QuoteTitleTable[i], value, sizeof value);
  }
}

}  // namespace

// The order of steps matters. The components must exist before their properties are set, the
// attributes must be copied before anything asks for the shown instrument, and the option list
// must be loaded before the tabs, since a tab depends on it. The resize and paint events stay
// unbound until Reload.
TDrawView::TDrawView(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
                     MVNODE *node, const PagingRef &paging)
    : TChildView(page, attr, data, history, node) {
  SetBorderStyle(bsNone);
  SetColor(clBlack);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  BuildComponents();
  BuildMenu();
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  OnContextPopup = [this](TObject *sender, POINT p, bool &handled) { FormContextPopup(sender, p, handled); };
  OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
  OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };

  ReadQuoteTitles();
  ReadBigOrderVolume();
  ConfigureMgr *settings = ConfigureMgr::Instance();
  // Bounded as the settings dialog bounds them: the window is stepped back
  // minute by minute at every paint. Times of mode 2 may run past midnight.
  pvVolLimit = std::clamp(settings->ReadInt(6, "PVStatistic", "VolLimit", 0), 0, 32767);
  pvTimeMode = settings->ReadInt(6, "PVStatistic", "TimeLimit", 0);
  if (pvTimeMode < 0 || pvTimeMode > 2) pvTimeMode = 0;
  // In minutes, 1440 is a full day, and 2879 is the last minute of a second day. The mode has to
  // be settled before this line because it picks the upper bound.
  pvTimeParam1 = std::clamp(settings->ReadInt(6, "PVStatistic", "TimeParam1", 0), 0, pvTimeMode == 1 ? 1440 : 2879);
  pvTimeParam2 = std::clamp(settings->ReadInt(6, "PVStatistic", "TimeParam2", 0), 0, 2879);

  tickRowMarks = static_cast<int32_t *>(MemAlloc(sizeof(int32_t) * kTickRowMarkCount));
  // A failed allocation leaves a capacity of 0, so the capacity says how many entries may be used.
  tickRowMarkCapacity = tickRowMarks ? kTickRowMarkCount : 0;

  // Reload attaches these.
  OnResize = nullptr;
  OnPaint = nullptr;
  MsgPage->OnPaint = nullptr;

  Panel1->SetVisible(Data && Data->infoPanel != 0);
  N5->Checked = Panel1->Visible();
  StringGrid1->SetRowCount(2);
  StringGrid1->SetRow(1);
  StringGrid2->SetRowCount(2);
  StringGrid2->SetFixedRows(1);
  StringGrid2->SetRow(1);

  handCursor = LoadCursorA(nullptr, IDC_HAND);
  chartRect = ClientRect();

  // The list comes beside the record; its words in the record are cleared.
  if (attr) {
    Paging = paging;
    Attr = *attr;
    std::memset(reinterpret_cast<uint8_t *>(&Attr) + kPagingWords, 0, 8);
  }
  Attr.LoadUiFlags();
  LoadDetailItems(ShownKey(Attr), reinterpret_cast<uint8_t *>(Attr.infoItems), 0);
  LoadTradeMarks();
  Panel1->SetAlign((Attr.uiFlags & 0x4) ? alLeft : alRight);
  LoadOptionList();
  BuildInfoTabs(1);
  ApplySettings();
}

// FormClose sets each pointer to null after giving it back, so after a normal close the checks
// here find nothing left to free twice.
TDrawView::~TDrawView() {
  // A view freed without its close still gives back what it holds.
  if (dropTarget) {
    // Asking for Handle() would create a window that does not exist yet, hence the test before it.
    if (HandleAllocated()) RevokeDragDrop(Handle());
    dropTarget->Release();
    dropTarget = nullptr;
  }
  if (tickRowMarks) MemFree(tickRowMarks);
  tickRowMarks = nullptr;
  if (quoteBoxBitmap_) DeleteObject(quoteBoxBitmap_);
  quoteBoxBitmap_ = nullptr;
  delete cmdBox;
  cmdBox = nullptr;
}

// Leaves 0 when the feature is switched off, and the configured volume otherwise; the first read
// serves only as the switch.
void TDrawView::ReadBigOrderVolume() {
  ConfigureMgr *settings = ConfigureMgr::Instance();
  bigOrderVolume = settings->ReadInt(6, "UI", "BVEnabled", 0);
  if (bigOrderVolume) bigOrderVolume = settings->ReadInt(6, "UI", "BigVol", 0);
}

// May run more than once: the drop target and the command strip are made only when absent, while
// the colours, the placing and the event bindings are renewed each time.
void TDrawView::Reload() {
  if (!dropTarget) {
    dropTarget = new CDrawViewDropTarget(Handle());
    // Without the registration the chart simply takes no drops.
    if (RegisterDragDrop(Handle(), dropTarget) != S_OK) {
      // Gives back the reference taken by `new`. The null pointer also lets the next Reload try
      // the registration again.
      dropTarget->Release();
      dropTarget = nullptr;
    }
  }
  if (!cmdBox) {
    static const int kKLineButtons[] = {8, -1, 5, 6, 7};
    static const int kButtons[] = {5, 6, 7};
    cmdBox = Attr.kind == kViewKLine ? new TMVCmdBox(this, kKLineButtons, 5) : new TMVCmdBox(this, kButtons, 3);
  }
  cmdBox->UpdateColors();
  PlaceCmdBox();
  cmdBox->Refresh();
  OnResize = [this](TObject *sender) { FormResize(sender); };
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  MsgPage->OnPaint = [this](TObject *sender) { MsgPagePaint(sender); };
  StringGrid1->Invalidate();
  StringGrid2->Invalidate();
}

// Only code 0, a quote update, is handled here, with `data` holding the change bits. The details
// page is repainted in two cases: the shown option itself changed (0x10000), or the instrument is
// the underlying of the shown option (0x1). Instruments are matched by market and index, without
// the class.
int TDrawView::Notify(int code, STKPTR instrument, int parameter, intptr_t data) {
  if (code != 0) return 1;
  const uint32_t changes = static_cast<uint32_t>(data);
  const STKPTR shown = ShownKey(Attr);
  const bool isShown = instrument.market == shown.market && instrument.index == shown.index;
  OptionsCalculator *options = OptionsCalculator::Get();
  if (options && options->IsOption(instrument) && isShown && (changes & 0x10000)) {
    PaintBox1->Invalidate();
  } else if (options && options->HasOptions(instrument) && options->IsOption(shown) && (changes & 0x1)) {
    const STKINFO *underlying = options->GetUnderlyingRecord(shown);
    if (underlying && underlying->market == instrument.market && underlying->index == instrument.index)
      PaintBox1->Invalidate();
  }
  // Sorting costs on every quote: only while the option grid shows.
  if (StringGrid2->Visible() && !optionList.empty()) {
    // The comparison reads live prices, so the order may go stale with a quote. The stable sort
    // keeps equal options in place, which stops rows from swapping needlessly.
    std::stable_sort(optionList.begin(), optionList.end(), CompareOptions);
    if (changes & 0x801)
      for (const STKPTR &o : optionList)
        if (o.market == instrument.market && o.index == instrument.index) {
          StringGrid2->Invalidate();
          break;
        }
  }
  return 1;
}

// Adds the listed options and, when an option is shown, its underlying. Each is added only if the
// user has the right to its market and the list does not hold it yet, so lists filled by several
// views get no duplicates from here.
void TDrawView::CollectInstruments(EArray<STKMS> &list) {
  if (list.GetCount() >= 256) return;
  for (const STKPTR &o : optionList) {
    const STKMS e(o);
    if (HasMarketRight(o.market, o.cls) && !Holds(list, e)) list.Add(e);
  }
  const STKPTR shown = ShownKey(Attr);
  OptionsCalculator *options = OptionsCalculator::Get();
  if (options && options->IsOption(shown))
    if (const STKINFO *u = options->GetUnderlyingRecord(shown)) {
      const STKPTR k(u);
      const STKMS e(k);
      if (HasMarketRight(k.market, k.cls) && !Holds(list, e)) list.Add(e);
    }
}

void TDrawView::UnsubscribeSlot(int slot) { UnsubscribeDataAgent(slot, reinterpret_cast<intptr_t>(Handle()), 0); }

// Gives back what the view holds while its window can still be named: both the drop registration
// and the data-agent slots are released by window handle. Each released member is reset, because
// the destructor runs later, caused by caFree, and looks at the same members.
void TDrawView::FormClose(TObject *sender, TCloseAction &action) {
  if (dropTarget) {
    if (HandleAllocated()) RevokeDragDrop(Handle());
    dropTarget->Release();
    dropTarget = nullptr;
  }
  ChildViewClose(sender, action);
  if (Paging.list) {
    // Holders count one reference each; the last one frees the block.
    ReleasePagingList(Paging.list);
    Paging = PagingRef{};
  }
  // A slot of -1 is not subscribed; the reset keeps a second close from releasing it again.
  for (int *slot : {&quoteSlot, &latestTickSlot, &tickSlot})
    if (*slot != -1) {
      UnsubscribeSlot(*slot);
      *slot = -1;
    }
  tickRowMarkCapacity = 0;
  MemFree(tickRowMarks);
  tickRowMarks = nullptr;
  delete cmdBox;
  cmdBox = nullptr;
  action = caFree;
  displayConverted = false;
}

// Keeps the cross-hair in step with the window before the base class handles the message. The two
// private messages are finished here and do not reach the base class.
void TDrawView::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_SIZE:
      // Until this is set again, FormMouseMove draws no cross-hair, so no lines are placed by the
      // old size.
      crossHairReady = false;
      PostMessageA(Handle(), WM_PAINT, 0, 0);
      break;
    case WM_PAINT:
      // The cross-hair is XORed straight onto the window. A paint limited to part of it would wipe
      // only part of the lines, and the next XOR would draw the missing pieces instead of erasing
      // them; the whole client area is therefore marked for painting.
      if (crossHairShown) InvalidateRect(Handle(), nullptr, TRUE);
      break;
    case WM_NCPAINT:
    case WM_NCMOUSEMOVE: EraseCrossHair(); break;
    case WM_LAYOUT_INFO_GRIDS: LayoutInfoGrids(); return;
    case WM_DROP_INSTRUMENT: DropInstrument(static_cast<uint32_t>(message.WParam)); return;
    default: break;
  }
  TChildView::WndProc(message);
}
