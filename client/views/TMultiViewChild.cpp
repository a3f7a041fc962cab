/*
 * Forms the base of a pane in a multi-view page: a borderless child form that owns its data,
 * history and command strip. Construction registers the pane with the page and the pane list, and
 * destruction undoes this before freeing the data. Window messages drive the rest: a press
 * activates the pane and brings the frame's buttons in line with its kind, a first-load message
 * triggers the initial Reload, and size or move messages put the strip back in its corner. The
 * base paints only the hint of an empty pane.
 */
#include "views/TMultiViewChild.h"

#include "foundation/ThemeSettings.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"
#include "views/PaneRequests.h"
#include "views/TMVCmdBox.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"
#include "views/ViewPage.h"

const char kEmptyPaneHint[] = "点击鼠标右键，在弹出的菜单中指定窗口内容。";

namespace {

// Kinds whose instrument is passed to the frame when the pane becomes active.
bool FollowsFrameInstrument(int kind) {
  return kind == kViewIntraday || kind == kViewKLine || kind == kViewQuoteList || kind == kViewOptionBoard;
}

}  // namespace

TMultiViewChild::TMultiViewChild(CViewPage *page, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history, MVNODE *node)
    : TForm(page ? page->PageControl() : nullptr), Node(node), page_(page) {
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  BuildMenu();
  SetPopupMenu(MVCPM1);
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  OnResize = [this](TObject *sender) { FormResize(sender); };
  SetBounds(0, 0, 0, 0);

  // The pane takes ownership of both history and data and deletes them in its destructor, so the
  // caller must pass heap objects and not free them.
  History = history ? history : new EArray<VIEW_ATTR_15>(20);
  requestId_ = TakePaneRequestId();
  Data = data;
  // Data must be set when this returns, as the next line reads it.
  if (!Data) FillNewPaneData();
  Linked = Data->linked != 0;
  Attr.LoadUiFlags();
  Data->uiFlags = Attr.uiFlags;
  Attr.kind = kViewEmpty;

  if (page_) page_->AddPane(this);  // not listed when the list cannot grow
  ListPane(this);
  // A child window of the page, clipping its own children.
  if (page_) SetParent(page_->PageControl());
  Show();

  const int kinds[] = {1};
  // Created last: the strip becomes a child of the pane's window and needs its handle. PlaceCmdBox
  // copes with messages that arrive before this.
  cmdBox_ = new TMVCmdBox(this, kinds, 1);
  cmdBox_->UpdateColors();
  cmdBox_->Refresh();
}

TMultiViewChild::~TMultiViewChild() {
  // The strip goes first, while the window that is its parent and the pane it points to still
  // exist.
  DeleteCmdBox();
  UnlistPane(this);
  if (page_) page_->RemovePane(this);
  delete Data;
  delete History;
  ReleasePagingList(Paging.list);
}

HWND TMultiViewChild::PageWindow() const {
  if (!page_) return nullptr;
  TWinControl *control = page_->PageControl();
  return control && control->HandleAllocated() ? control->Handle() : nullptr;
}

void TMultiViewChild::TakePaging(const PagingRef &paging) {
  // Added before the release: if the new list is the one already held, releasing first could drop
  // its last reference.
  AddPagingReference(paging.list);
  ReleasePagingList(Paging.list);
  Paging = paging;
}

// Called from both FormClose and the destructor; the null makes the second call harmless and is
// what the other methods test.
void TMultiViewChild::DeleteCmdBox() {
  delete cmdBox_;
  cmdBox_ = nullptr;
}

// --- the view interface: base behaviour ----------------------------------

int TMultiViewChild::Notify(int, STKPTR, int, intptr_t) { return 0; }

void TMultiViewChild::ApplySettings() {
  if (cmdBox_) {
    cmdBox_->UpdateColors();
    cmdBox_->Refresh();
  }
  Invalidate();
}

void TMultiViewChild::SyncFrameInstrument() {
  if (CViewFrame *frame = ViewFrame()) frame->SetOrderContract(STKPTR(Attr.stock.market, Attr.stock.cls, Attr.stock.index), 1);
}

// The base shows no period of its own, so the view buttons and period buttons 1 to 14 are all
// released.
void TMultiViewChild::UpdateCycleButtons() {
  CViewFrame *frame = ViewFrame();
  if (!frame) return;
  frame->ReleaseViewButtons();
  for (int period = 1; period <= 14; ++period) frame->ReleasePeriodButton(period);
}

// --- activation -----------------------------------------------------------

void TMultiViewChild::Activate() {
  CViewFrame *frame = ViewFrame();
  const int kind = Attr.kind;
  // Becoming active adjusts the frame's whole set of tools to the kind. A press on a pane already
  // active only renews the instrument and takes the keyboard focus, for fewer kinds; a ranking
  // pane takes focus without touching the instrument.
  if (!Active) {
    if (page_) page_->SetActiveChild(this);
    if (frame) {
      frame->UpdatePeriodButtons(kind == kViewKLine, 0);
      frame->UpdatePeriodButtons(kind == kViewQuoteList, 3);
      frame->SetDrawingToolItemVisible(kind == kViewKLine);
      frame->AdaptLineToolBox(kind == kViewKLine);
      frame->UpdatePeriodButtons(FollowsFrameInstrument(kind), 2);
    }
    UpdateCycleButtons();
    if (FollowsFrameInstrument(kind)) SyncFrameInstrument();
  } else {
    if (kind == kViewIntraday || kind == kViewKLine) SyncFrameInstrument();
    if ((kind == kViewIntraday || kind == kViewKLine || kind == kViewRanking) && HandleAllocated())
      ::SetFocus(Handle());
  }
  // Done on both paths, so any press in a pane gives the hot keys back.
  if (frame) frame->SetHotKeysSuspended(false);
}

// --- messages ---------------------------------------------------------------

void TMultiViewChild::PlaceCmdBox() {
  if (!cmdBox_ || !HandleAllocated()) return;
  RECT client{};
  GetClientRect(Handle(), &client);
  // The window is one pixel narrower than Width(): with a client width of 400 and a strip width of
  // 17 it starts at 383 and ends at 399, leaving a one-pixel margin.
  cmdBox_->MoveTo(client.right - cmdBox_->Width(), client.top + 1);
}

void TMultiViewChild::FirstLoad() {
  if (Loaded) return;
  // Set before any work, because the synchronous painting below can run other handlers, and a
  // second first-load message must find it set.
  Loaded = true;
  if (HWND pageWindow = PageWindow()) {
    // The empty rectangle adds no area to repaint; RDW_UPDATENOW makes the page carry out what is
    // already pending.
    RECT none{0, 0, 0, 0};
    RedrawWindow(pageWindow, &none, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  }
  // A pane's paint may close panes: the list is read afresh at each step.
  for (int i = page_ ? page_->PaneCount() - 1 : -1; i >= 0; --i) {
    // If panes closed meanwhile, the index may lie past the end; it is skipped until it fits the
    // shorter list.
    if (!page_ || i >= page_->PaneCount()) continue;
    TMultiViewChild *other = page_->PaneAt(i);
    if (other != this && other->HandleAllocated()) UpdateWindow(other->Handle());
  }
  Reload();
  if (CViewFrame *frame = ViewFrame())
    if (HWND main = frame->FrameWindow()) PostMessageA(main, WM_REBUILD_SUBSCRIPTIONS, 0, 0);
}

void TMultiViewChild::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_MOUSEMOVE:
      if (!mouseTracked_) {
        mouseTracked_ = true;
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Handle(), HOVER_DEFAULT};
        TrackMouseEvent(&track);
      }
      break;
    case WM_LBUTTONDOWN: Activate(); break;
    case WM_MOUSELEAVE: mouseTracked_ = false; break;
    case kPaneMsgFirstLoad:
      FirstLoad();
      message.Result = 0;
      // Handled here completely, so the form's own processing is skipped.
      return;
    default: break;
  }
  TForm::WndProc(message);
  // Placed after the form has processed the message, so that the strip follows the form's finished
  // layout.
  if (message.Msg == WM_SIZE || message.Msg == WM_MOVE) PlaceCmdBox();
}

// --- form events ----------------------------------------------------------

void TMultiViewChild::FormClose(TObject *, TCloseAction &action) {
  DeleteCmdBox();
  // caFree has the form delete itself after closing, which runs the destructor.
  action = caFree;
}

void TMultiViewChild::FormResize(TObject *) { Invalidate(); }

void TMultiViewChild::FormPaint(TObject *) {
  if (Attr.kind != 0) return;
  HDC dc = Canvas()->Handle();
  RECT client{};
  GetClientRect(Handle(), &client);
  const COLORREF background = ThemeColors[0];
  HBRUSH fill = CreateSolidBrush(background);
  FillRect(dc, &client, fill);
  DeleteObject(fill);

  // Inverting the background gives a contrasting ink for dark and light themes: black yields
  // white.
  const COLORREF ink = ~background & 0xFFFFFF;
  HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
  SetTextColor(dc, ink);
  SetBkMode(dc, TRANSPARENT);
  // The right edge stops at 150 and shrinks in narrow panes: a client width of 100 gives 70, and
  // at 180 both rules give 150.
  RECT text{15, 15, client.right <= 180 ? client.right - 30 : 150, 40};
  // This first call draws nothing; it replaces the provisional height with the wrapped text's real
  // one, which the frame needs as well.
  DrawTextA(dc, kEmptyPaneHint, -1, &text, DT_WORDBREAK | DT_CALCRECT);
  DrawTextA(dc, kEmptyPaneHint, -1, &text, DT_WORDBREAK);
  SelectObject(dc, oldFont);
  text = RECT{text.left - 5, text.top - 5, text.right + 5, text.bottom + 5};
  HBRUSH frame = CreateSolidBrush(ink);
  FrameRect(dc, &text, frame);
  DeleteObject(frame);
}
