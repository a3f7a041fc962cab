// The main window's side of the application hooks: the host the hook asks,
// over the main window's own operations and its page, and the two hook
// entries FormCreate installs. The hooks reach the main window through
// MFrame, so a hook left installed after the window went does nothing.
#include "mainwindow/AppHook.h"
#include "mainwindow/IndicatorLibraryLink.h"
#include "mainwindow/MainPage.h"
#include "mainwindow/TMFrame.h"
#include "platform/vcl/Forms.h"
#include "platform/win/windows.h"
#include "quotelists/TReport.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/TSmartKB.h"
#include "views/ViewMessages.h"

namespace {

constexpr int kFullScreenCommand = 59;

// Null when there is no page or the page is not a MainPage. Callers use that to choose between
// TMultiViewChild panes and the general FrameView interface.
TMultiViewMain *PageWindowOf(TMFrame *frame) {
  auto *page = frame ? dynamic_cast<MainPage *>(frame->PageWindow) : nullptr;
  return page ? page->Window() : nullptr;
}

class FrameHookHost : public AppHookHost {
 public:
  // Tests for an existing handle first, so that merely asking does not create the window.
  HWND MainWindow() override { return MFrame && MFrame->HandleAllocated() ? MFrame->Handle() : nullptr; }
  void ExecCommand(int code) override {
    if (MFrame) MFrame->ExecCommand(code);
  }
  bool TradePanelLocked() override { return MFrame && MFrame->TradePanelLocked; }
  TSmartKB *SearchWindow() override { return MFrame ? MFrame->SmartKB : nullptr; }

  // Fills the view from the active pane, and returns false before writing anything if there is
  // none. What id points to depends on the page: a TMultiViewChild on a MainPage, otherwise a
  // FrameView.
  bool ActiveView(HookView &view) override {
    if (!MFrame || !MFrame->PageWindow) return false;
    if (TMultiViewMain *window = PageWindowOf(MFrame)) {
      TMultiViewChild *pane = window->ActivePane();
      if (!pane) return false;
      view.kind = pane->Attr.kind;
      view.window = pane->Handle();
      view.uiFlags = pane->Attr.uiFlags;
      // Only a TReport with a grid sets grid; the wheel otherwise sends its keys to the pane
      // window.
      if (auto *list = dynamic_cast<TReport *>(pane); list && list->DrawGrid1) view.grid = list->DrawGrid1->Handle();
      view.id = pane;
      return true;
    }
    FrameView *active = MFrame->PageWindow->ActivePane();
    if (!active) return false;
    view.kind = active->Kind();
    view.window = active->Handle();
    view.id = active;
    return true;
  }
  int PaneCount() override { return MFrame && MFrame->PageWindow ? MFrame->PageWindow->PaneCount() : 0; }
  HWND PaneWindow(int index) override {
    FrameView *pane = MFrame && MFrame->PageWindow ? MFrame->PageWindow->Pane(index) : nullptr;
    return pane ? pane->Handle() : nullptr;
  }
  void WheelScrolled(const HookView &, uint32_t stamp) override {
    if (!MFrame) return;
    MFrame->SubscriptionStamp = stamp;
    // The lists' scrolling mark, which Timer2 clears with the stamp.
    TReport::SetScrollInProgress(true);
  }
  bool FullScreenChecked() override { return MFrame && MFrame->FullScreen; }
  void LeaveFullScreen() override { ExecCommand(kFullScreenCommand); }
  bool TrendFirst() override { return MFrame && MFrame->TrendFirstItem && MFrame->TrendFirstItem->Checked; }

  // The view must come from ActiveView with the same kind of page still open, because id is cast
  // back without a check.
  void ShowInActiveView(const HookView &view, const STKPTR &instrument, int blockId) override {
    if (!MFrame) return;
    if (PageWindowOf(MFrame)) {
      auto *pane = static_cast<TMultiViewChild *>(view.id);
      // Set before Notify, so the pane already holds the new block when it is told of the
      // instrument.
      pane->Attr.currentBlock = blockId;
      pane->Notify(1, instrument, blockId, 0);
      return;
    }
    static_cast<FrameView *>(view.id)->Notify(1, instrument, blockId, 0);
  }
  void ShowChart(const VIEW_ATTR_15 &attr) override {
    TMultiViewMain *window = PageWindowOf(MFrame);
    if (!window) return;
    // Read before the linked views are updated, so the comparison below uses the pane that was
    // zoomed at the start.
    TMultiViewChild *zoomed = window->ZoomedPane();
    window->ShowInLinkedViews(attr, zoomed != nullptr);
    if (TMultiViewChild *found = window->FindViewByKind(attr.kind, false)) {
      found->Activate();
      // Posted rather than sent, so the zoom moves after the current message is finished. It is
      // needed only if a different pane was zoomed.
      if (zoomed && zoomed != found) PostMessageA(window->Handle(), kPaneMsgZoom, 0, reinterpret_cast<LPARAM>(found));
      return;
    }
    // Without a pane of that kind, the active pane is switched to it instead.
    if (TMultiViewChild *active = window->ActivePane()) window->SwitchView(active->Node, attr, true, true, true);
  }
  void OpenPage(int pageIndex) override {
    if (!MFrame) return;
    // OpenPageClick gets no index, only a null sender, so the index has to be stored first.
    MFrame->SearchPageIndex = pageIndex;
    MFrame->OpenPageClick(nullptr);
  }
  void SetIndicator(const char *name) override {
    if (TMultiViewMain *window = PageWindowOf(MFrame)) ShowIndicatorInChart(window->ActivePane(), name);
  }
};

AppHook &FrameHook() {
  // Kept to the end of the process: the hooks may see messages until then.
  static FrameHookHost *host = new FrameHookHost;
  // Created on the first call and shared by later ones, so the hook keeps its hint window between
  // messages. The host must exist first, as the hook is built on it.
  static AppHook *hook = new AppHook(*host);
  return *hook;
}

}  // namespace

void TMFrame::AppMessageHook(MSG &message, bool &handled) { FrameHook().Message(message, handled); }

// The sender is not used; the text comes from Application.
void TMFrame::AppHint(TObject *) { FrameHook().Hint(Application->Hint()); }

void TMFrame::InstallAppHooks() {
  // The lambda captures nothing and looks up MFrame for each message, so it holds no pointer to
  // this window.
  Application->OnMessage = [](MSG &message, bool &handled) {
    if (MFrame) MFrame->AppMessageHook(message, handled);
  };
  Application->OnHint = [](TObject *sender) {
    if (MFrame) MFrame->AppHint(sender);
  };
}

void TMFrame::CreateKeyboardSearch() {
  // A second call keeps the search window already made.
  if (SmartKB) return;
  SmartKB = new TSmartKB(this);
  SmartKB->search.indicators = &LibraryIndicatorCatalog();
}
