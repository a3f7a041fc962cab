// The pane: its request ids, the deferred first load, the pane menu,
// activation, the empty-pane hint and closing.
#include <algorithm>

#include "views/PaneRequests.h"
#include "views/TMVCmdBox.h"
#include "views/tests/PaneFixture.h"

using namespace panetest;

namespace {

// Counts its loads and paints into a shared log.
class CountingPane : public TMultiViewChild {
 public:
  // Takes the same four arguments as the base class because NewPane builds any pane type that way.
  // The request id in the text tells which pane painted.
  CountingPane(CViewPage *page, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history, MVNODE *node)
      : TMultiViewChild(page, data, history, node) {
    OnPaint = [this](TObject *) { Events().push_back("paint" + std::to_string(RequestId())); };
  }
  // Does not call the base class, so a load is counted without loading anything.
  void Reload() override { ++reloads; }
  // One list for all panes of the process; it outlives a test, so clear it before reading.
  static std::vector<std::string> &Events() {
    static std::vector<std::string> events;
    return events;
  }
  int reloads = 0;
};

// Searches depth first, each item before its own submenu, and gives null when no item has the
// name. The root itself is not compared.
TMenuItem *Item(TMenuItem *root, const std::string &name) {
  for (int i = 0; i < root->Count(); ++i) {
    if (root->Items(i)->Name == name) return root->Items(i);
    if (TMenuItem *found = Item(root->Items(i), name)) return found;
  }
  return nullptr;
}

}  // namespace

TEST_F(PaneTest, RequestIdsStepBySixteenFromOne) {
  // The counter is global and keeps what earlier tests left, so it is set back before the ids are
  // compared.
  NextPaneRequestId = 1;
  std::vector<int> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(page_->NewPane({0, 0, 10, 10})->RequestId());
  EXPECT_EQ(ids, (std::vector<int>{1, 17, 33}));
  EXPECT_EQ(page_->PaneCount(), 3);
}

// Sends the first load to b by hand while the posted ones still wait, then repeats it, then lets
// the queue run, to show that each pane loads just once.
TEST_F(PaneTest, FirstLoadRedrawsUpdatesOthersReloadsOnceAndAsksForSubscriptions) {
  auto *a = page_->NewPane<CountingPane>({0, 0, 100, 100});
  auto *b = page_->NewPane<CountingPane>({100, 0, 200, 100});
  auto *c = page_->NewPane<CountingPane>({200, 0, 300, 100});
  // The page's own 2547s wait in the queue; the panes' first paints are
  // done by hand so that only the first load's updates are seen.
  for (TMultiViewChild *p : {static_cast<TMultiViewChild *>(a), static_cast<TMultiViewChild *>(b),
                             static_cast<TMultiViewChild *>(c)})
    ValidateRect(p->Handle(), nullptr);
  // Only a and c get a pending paint; b stays valid.
  InvalidateRect(a->Handle(), nullptr, TRUE);
  InvalidateRect(c->Handle(), nullptr, TRUE);
  const int frames = page_->FramePaints;
  CountingPane::Events().clear();
  // Discards requests already queued, so the count further down holds only those of the load.
  Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS);

  EXPECT_EQ(SendMessageA(b->Handle(), kPaneMsgFirstLoad, 0, 0), 0);
  EXPECT_TRUE(b->Loaded);
  EXPECT_EQ(b->reloads, 1);
  EXPECT_GT(page_->FramePaints, frames) << "the page's frame drawn at once";
  // The other panes' pending paints are done before the load.
  const auto &events = CountingPane::Events();
  for (CountingPane *p : {a, c}) {
    RECT pending{};
    // No update region may be left, and the log must show the paint: validating alone would clear
    // the region without drawing.
    EXPECT_FALSE(GetUpdateRect(p->Handle(), &pending, FALSE));
    EXPECT_NE(std::find(events.begin(), events.end(), "paint" + std::to_string(p->RequestId())), events.end());
  }
  EXPECT_EQ(Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS).size(), 1u);

  // A second one is consumed.
  EXPECT_EQ(SendMessageA(b->Handle(), kPaneMsgFirstLoad, 0, 0), 0);
  // Neither a reload nor another subscription request may come from the repeat.
  EXPECT_EQ(b->reloads, 1);
  EXPECT_TRUE(Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS).empty());

  // The page's posted ones load the others once each.
  Pump();
  // The queue held a 2547 for each of the three panes; b's is ignored because b is already loaded.
  EXPECT_EQ(a->reloads, 1);
  EXPECT_EQ(c->reloads, 1);
  EXPECT_EQ(b->reloads, 1);
}

TEST_F(PaneTest, MenuItemsPostTheirMessagesToThePage) {
  TMultiViewChild *pane = page_->NewPane({0, 0, 200, 100});
  Pump();
  // Empties the page's queue after the first load, so that what is found later comes from the
  // clicks.
  Posted(page_->Handle(), 0, 0xFFFF);
  struct Case {
    const char *item;
    UINT message;
  } cases[] = {{"NMVCReport", 2539}, {"N1TStlReport", 2849}, {"NMVCTick", 2540},  {"NMVCMin", 2541},
               {"NMVCDay", 2542},    {"NMVCBG", 2543},       {"NMVCNEWS", 2544},  {"NMVCWeb", 2545},
               {"NHMVCSplit", 2536}, {"NVMVCSplit", 2537},   {"NMVCClose", 2538}, {"NMVCZoom", 2534}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.item);
    TMenuItem *item = Item(pane->MVCPM1->Items(), c.item);
    ASSERT_NE(item, nullptr);
    item->Click();
    // The range is wider than the messages listed, so an extra one within it would break the count
    // of one.
    const auto got = Posted(page_->Handle(), 2500, 2900);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, c.message);
    // The page learns which pane is meant from lParam alone, which carries the pane's pointer.
    EXPECT_EQ(got[0].wParam, 0u);
    EXPECT_EQ(got[0].lParam, reinterpret_cast<LPARAM>(pane));
  }

  // Zoomed, the hidden zoom item restores and says so.
  pane->Zoomed = true;
  // The handler is called directly, without showing a menu; it sets the captions from the pane's
  // current state.
  pane->MVCPM1->OnPopup(pane->MVCPM1);
  TMenuItem *zoom = Item(pane->MVCPM1->Items(), "NMVCZoom");
  EXPECT_EQ(zoom->Caption, "还原");
  EXPECT_FALSE(zoom->Visible);
  // Click works on the hidden item too, and now posts 2535 where the unzoomed pane posted 2534.
  zoom->Click();
  const auto got = Posted(page_->Handle(), 2500, 2900);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, 2535u);
  pane->Zoomed = false;
  pane->MVCPM1->OnPopup(pane->MVCPM1);
  EXPECT_EQ(zoom->Caption, "放大");
}

TEST_F(PaneTest, WebPageItemOnlyWithEnableCreateWebPageOne) {
  TMultiViewChild *pane = page_->NewPane({0, 0, 200, 100});
  TMenuItem *web = Item(pane->MVCPM1->Items(), "NMVCWeb");
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->Caption, "Web页面(&W)");
  struct Case {
    const char *setting;  // null: no file
    bool shown;
  } cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"2", false}, {"1", true}};
  // Row order matters: the row without a file must come first, since a file once written stays.
  // The last "1" shows that the item comes back after being hidden.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "none");
    if (c.setting) Shipped("Setting.ini", std::string("[Option]\r\nEnableCreateWebPage=") + c.setting + "\r\n");
    pane->MVCPM1->OnPopup(pane->MVCPM1);  // read afresh each time
    EXPECT_EQ(web->Visible, c.shown);
    EXPECT_EQ(web->Enabled, c.shown);
  }
}

TEST_F(PaneTest, ActivateAdaptsTheMainWindowInOrderAndClearsHotKeysSuspended) {
  TMultiViewChild *pane = page_->NewPane({0, 0, 200, 100});
  struct Case {
    int kind;
    std::vector<std::string> log;
  } cases[] = {
      {0, {"Group0-", "Group3-", "DrawTool-", "LineBox-", "Group2-", "ViewButtons", "Suspend-"}},
      {0x1002,
       {"Group0+", "Group3-", "DrawTool+", "LineBox+", "Group2+", "ViewButtons", "Contract1", "Suspend-"}},
      {0x2001,
       {"Group0-", "Group3+", "DrawTool-", "LineBox-", "Group2+", "ViewButtons", "Contract1", "Suspend-"}},
      {0x2003, {"Group0-", "Group3-", "DrawTool-", "LineBox-", "Group2-", "ViewButtons", "Suspend-"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    // Without this the pane would still be active from the row before, and Activate would take the
    // short path tested below. It comes before the logs are cleared so its own calls are not
    // counted.
    page_->SetActiveChild(nullptr);
    pane->Attr.kind = static_cast<int16_t>(c.kind);
    frame_.Log.clear();
    frame_.periodsReleased = 0;
    frame_.hotKeysSuspended = true;
    page_->Log.clear();
    pane->Activate();
    EXPECT_EQ(frame_.Log, c.log);
    // The same number of period buttons is released whatever the kind.
    EXPECT_EQ(frame_.periodsReleased, 14);
    EXPECT_FALSE(frame_.hotKeysSuspended);
    EXPECT_EQ(page_->Log, std::vector<std::string>{"SetActiveChild"});
    EXPECT_TRUE(pane->Active);
  }

  // Already active: an intraday view only hands its instrument on and
  // takes the focus.
  pane->Attr.kind = kViewIntraday;
  frame_.Log.clear();
  page_->Log.clear();
  pane->Activate();
  EXPECT_EQ(frame_.Log, (std::vector<std::string>{"Contract1", "Suspend-"}));
  EXPECT_TRUE(page_->Log.empty());
  EXPECT_EQ(GetFocus(), pane->Handle());
}

TEST_F(PaneTest, LeftClickActivates) {
  TMultiViewChild *pane = page_->NewPane({0, 0, 200, 100});
  // Sent straight to the window, so the pane has handled the click when the call returns.
  SendMessageA(pane->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  EXPECT_TRUE(pane->Active);
}

TEST_F(PaneTest, EmptyPaneHintInTheComplementFramedFivePixelsOut) {
  struct Case {
    COLORREF background;
    int width;
  } cases[] = {{RGB(0, 0, 0), 300}, {RGB(255, 255, 255), 300}, {RGB(10, 100, 200), 170}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width);
    // Set before the pane is created and painted, so the first paint already uses it.
    ThemeColors[0] = c.background;
    TMultiViewChild *pane = page_->NewPane({0, 0, c.width, 120});
    Pump();
    HDC dc = GetDC(pane->Handle());
    // The mask clears the top byte, which a colour read back by GetPixel does not have: RGB(10,
    // 100, 200) gives RGB(245, 155, 55).
    const COLORREF ink = ~c.background & 0xFFFFFF;
    // Where the text and its frame go, measured as the pane does.
    HGDIOBJ old = SelectObject(dc, pane->Font()->Handle());
    // Width 300 gives a right edge of 150; width 170 gives 140, leaving 30 pixels free.
    // DT_CALCRECT only adjusts the rectangle and draws nothing.
    RECT text{15, 15, c.width <= 180 ? c.width - 30 : 150, 40};
    DrawTextA(dc, kEmptyPaneHint, -1, &text, DT_WORDBREAK | DT_CALCRECT);
    SelectObject(dc, old);
    // Right and bottom are exclusive, so the last framed pixel is at right - 1 and background
    // begins at right.
    const RECT frame{text.left - 5, text.top - 5, text.right + 5, text.bottom + 5};
    EXPECT_EQ(frame.left, 10);
    EXPECT_EQ(frame.top, 10);
    EXPECT_EQ(GetPixel(dc, 5, 60), c.background);
    EXPECT_EQ(GetPixel(dc, frame.left, 30), ink);
    EXPECT_EQ(GetPixel(dc, frame.left + 1, 30), c.background);
    EXPECT_EQ(GetPixel(dc, frame.right - 1, 30), ink);
    EXPECT_EQ(GetPixel(dc, frame.right, 30), c.background);
    EXPECT_EQ(GetPixel(dc, 30, frame.top), ink);
    EXPECT_EQ(GetPixel(dc, 30, frame.bottom - 1), ink);
    EXPECT_EQ(GetPixel(dc, 30, frame.bottom), c.background);
    // Counts only pixels of exactly the ink colour, so blended edges of smoothed text do not add
    // to it.
    int inked = 0;
    for (int y = text.top; y < text.bottom; ++y)
      for (int x = text.left; x < text.right; ++x) inked += GetPixel(dc, x, y) == ink;
    EXPECT_GT(inked, 20) << "the hint's text";
    ReleaseDC(pane->Handle(), dc);
    pane->Close();
    Pump();
  }
}

TEST_F(PaneTest, ClosingFreesThePaneAndTakesItOffThePage) {
  TMultiViewChild *keep = page_->NewPane({0, 0, 100, 100});
  TMultiViewChild *pane = page_->NewPane({100, 0, 100, 100});
  Pump();
  // Id and handles are taken before Close, because the pane object is gone by the time they are
  // checked.
  const int id = pane->RequestId();
  HWND strip = pane->CmdBox()->GetHandle();
  HWND window = pane->Handle();
  pane->Close();
  // Close removes the command strip at once, while the pane itself lives on until the messages are
  // pumped.
  EXPECT_EQ(pane->CmdBox(), nullptr);
  EXPECT_FALSE(IsWindow(strip));
  Pump();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(page_->PaneCount(), 1);
  EXPECT_EQ(page_->PaneAt(0), keep);
  EXPECT_EQ(FindPaneByRequestId(id), nullptr);
}

TEST_F(PaneTest, ThePaneFinderGivesTheWindowOfARequestId) {
  TMultiViewChild *a = page_->NewPane({0, 0, 100, 100});
  TMultiViewChild *b = page_->NewPane({100, 0, 100, 100});
  EXPECT_EQ(FindPaneWindow(PaneRequestToken(a->RequestId())), a->Handle());
  EXPECT_EQ(FindPaneWindow(PaneRequestToken(b->RequestId())), b->Handle());
  // Ids step by sixteen, so the next number belongs to no pane; the finder must match the whole
  // id, not the nearest.
  EXPECT_EQ(FindPaneWindow(PaneRequestToken(b->RequestId() + 1)), nullptr);
  EXPECT_EQ(FindPaneWindow(nullptr), nullptr);
  EXPECT_EQ(FindPaneWindow(reinterpret_cast<void *>(static_cast<intptr_t>(-1))), nullptr);
}

TEST_F(PaneTest, NewPaneDataTakesTheInformationPanelSetting) {
  struct Case {
    const char *setting;
    uint8_t shown;
  } cases[] = {{nullptr, 1}, {"0", 0}, {"5", 1}};
  // The row without a file comes first and shows the default of 1. The setting counts as on or
  // off: 5 is stored as 1.
  for (const Case &c : cases) {
    if (c.setting) Shipped("defui.ini", std::string("[UI]\r\nInfoVisible=") + c.setting + "\r\n");
    // A new pane for each row, since the setting is taken up when the pane's data is made.
    TMultiViewChild *pane = page_->NewPane({0, 0, 10, 10});
    EXPECT_EQ(pane->Data->infoPanel, c.shown);
    EXPECT_EQ(pane->Data->linked, 0);
    EXPECT_FALSE(pane->Linked);
    EXPECT_EQ(uint32_t{pane->Data->intradayPanes}, 2u);
    EXPECT_EQ(pane->Attr.kind, kViewEmpty);
    EXPECT_EQ(pane->History->GetCount(), 0);
  }
}

TEST_F(PaneTest, NewPaneDataIsTheRealRecordWithItsMarkersUiFlagsAndDefaultColumns) {
  // 4660 is 0x1234, which must arrive in both the pane's attributes and its data record.
  Shipped("defui.ini", "[UI]\r\nProperty=4660\r\n");
  TMultiViewChild *pane = page_->NewPane({0, 0, 10, 10});
  const MVCDATA_16 &d = *pane->Data;
  EXPECT_EQ(uint32_t{pane->Attr.uiFlags}, 0x1234u);
  EXPECT_EQ(uint32_t{d.uiFlags}, 0x1234u);
  // The first overlay has all bits set, which marks an empty list.
  const KeyBytes end = d.overlays[0];
  EXPECT_TRUE(end.market == 255 && end.cls == 255 && end.index == 0xFFFF);
  for (int p = 0; p < kMaxChartPanes; ++p)
    for (int b = 0; b < 8; ++b) {
      // In the reference lines the marker is in bytes 8 to 15 of the first entry; in the
      // parameters it is in bytes 0 to 7.
      EXPECT_EQ(d.refLines[p][0][8 + b], 0xFF) << p;
      EXPECT_EQ(d.paneParams[p][0][b], 0xFF) << p;
    }
  for (int m = 0; m < kMaxOverlays; ++m)
    for (int b = 0; b < 8; ++b) EXPECT_EQ(d.mainParams[m][0][b], 0xFF) << m;
  // Copies just columnCount entries, so the comparison checks the count of 16 as well as the
  // order.
  const std::vector<uint8_t> columns(d.columns, d.columns + uint32_t{d.columnCount});
  EXPECT_EQ(columns, (std::vector<uint8_t>{0, 1, 6, 24, 25, 26, 28, 29, 7, 10, 59, 30, 3, 4, 5, 11}));
}
