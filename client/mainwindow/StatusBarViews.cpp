// The status bar's views through the page window: an instrument into the
// linked views and an intraday chart, a headline into the news view.
#include "mainwindow/StatusBarViews.h"

#include "mainwindow/TMFrame.h"
#include "marketdata/BlockTables.h"
#include "marketdata/NewsIndex.h"
#include "views/DefaultViewAttr.h"
#include "views/PaneContent.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/ViewAttr.h"
#include "views/ViewMessages.h"

namespace {

// Bit 3 of the flags, value 8, tells whether the chart is in tick mode.
bool TickMode(const VIEW_ATTR_15 &attr) { return (attr.flags & 8) != 0; }

// Flips the mode rather than setting it, so callers compare with TickMode first. A view that is
// not a chart pane is left alone.
void ToggleTick(TMultiViewChild *view) {
  if (auto *chart = dynamic_cast<CChartPane *>(view)) chart->ToggleTickMode();
}

class PageViews : public StatusBarViews {
 public:
  explicit PageViews(TMFrame *frame) : frame_(frame) {}

  // The linked views get the instrument first. An intraday view already on the page is then
  // activated; otherwise the active pane is switched to one. With no page or no active pane
  // nothing opens.
  void ShowIntraday(const STKPTR &instrument) override {
    TMultiViewMain *page = Page();
    if (!page) return;
    VIEW_ATTR_15 attr{};
    SetDefaultViewAttr(kViewIntraday, attr);
    attr.stock = KeyBytes{instrument.market, instrument.cls, instrument.index};
    attr.currentBlock = FindBlockOfStock(instrument);
    page->ShowInLinkedViews(attr, page->ZoomedPane() != nullptr);
    const bool tickFirst = frame_->TickFirstItem->Checked;
    if (TMultiViewChild *view = page->FindViewByKind(kViewIntraday, false)) {
      Activate(page, view);
      if (tickFirst != TickMode(view->Attr)) ToggleTick(view);
      return;
    }
    TMultiViewChild *active = page->ActivePane();
    TMultiViewChild *view = active ? page->SwitchView(active->Node, attr, true, true, true) : nullptr;
    // After a switch the toggle is used only to leave tick mode when the menu item is unchecked.
    if (view && !tickFirst && TickMode(view->Attr)) ToggleTick(view);
  }

  // Reuses a news view if the page has one, else switches the active pane. A headline the index
  // doesn't find still opens the view, but no item is posted to it.
  void ShowNews(const char *headline) override {
    TMultiViewMain *page = Page();
    if (!page) return;
    VIEW_ATTR_15 attr{};
    SetDefaultViewAttr(kViewNews, attr);
    TMultiViewChild *view = page->FindViewByKind(kViewNews, true);
    if (view) {
      Activate(page, view);
    } else if (TMultiViewChild *active = page->ActivePane()) {
      view = page->SwitchView(active->Node, attr, true, true, true);
    }
    NEWSITEM item{};
    if (view && NewsIndex && NewsIndex->Find(0, headline, &item))
      PostMessageA(view->Handle(), 1025, NewsType(item), item.id);
  }

  void NewsButton() override {
    frame_->ExecCommand(kNewsCommand);
  }

 private:
  static constexpr int kNewsCommand = 44;  // the news tool button "新闻"

  TMultiViewMain *Page() const {
    return frame_->PageWindow ? frame_->PageWindow->Window() : nullptr;
  }
  // If another pane is zoomed, the zoom is also moved to this view, by a posted message that runs
  // after the caller has returned.
  static void Activate(TMultiViewMain *page, TMultiViewChild *view) {
    view->Activate();
    if (page->ZoomedPane() && page->ZoomedPane() != view)
      PostMessageA(page->Handle(), kPaneMsgZoom, 0, reinterpret_cast<LPARAM>(view));
  }

  // Borrowed from the caller and not deleted here, so it must outlive this object.
  TMFrame *frame_;
};

}  // namespace

StatusBarViews *MakePageStatusViews(TMFrame *frame) { return new PageViews(frame); }
