// The page window on a headless main window: panes placed, split, closed,
// zoomed, borders dragged by synthetic mouse messages, the drag lines and
// the frames by pixels, and the view factory.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/WinMessageBox.h"
#include "views/TMultiViewMain.h"
#include "views/TTranspWnd.h"
#include "views/ViewFactory.h"
#include "views/tests/PaneFixture.h"

using namespace panetest;

namespace {

// A view that records what it is told; registered for the kinds under test.
class RecordingView : public TMultiViewChild {
 public:
  RecordingView(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
                MVNODE *node)
      : TMultiViewChild(page, data, history, node) {
    // The view keeps the attributes it was made with, so tests can read back which kind the
    // factory was asked for.
    Attr = attr;
  }
  // An entry reads "notify", the view's request id, the code and the parameter, as in
  // "notify5,1,7" for view 5.
  int Notify(int code, STKPTR, int parameter, intptr_t) override {
    Log().push_back("notify" + std::to_string(RequestId()) + "," + std::to_string(code) + "," +
                    std::to_string(parameter));
    return 0;
  }
  void OnActivate() override { Log().push_back("activate" + std::to_string(RequestId())); }
  void OnDeactivate() override { Log().push_back("deactivate" + std::to_string(RequestId())); }
  // One log serves all views, so the entries show the order across panes. It outlives each test,
  // and a test that reads it clears it first.
  static std::vector<std::string> &Log() {
    static std::vector<std::string> log;
    return log;
  }
  static TMultiViewChild *Make(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                               EArray<VIEW_ATTR_15> *history, MVNODE *node) {
    return new RecordingView(page, attr, data, history, node);
  }
};

VIEW_ATTR_15 AttrOf(int kind) {
  VIEW_ATTR_15 attr{};
  attr.kind = static_cast<int16_t>(kind);
  return attr;
}

// Turns the pane's screen rectangle into page coordinates. A RECT is laid out as two points, hence
// the count of 2.
RECT WindowRectIn(TMultiViewChild *pane, HWND page) {
  RECT r{};
  GetWindowRect(pane->Handle(), &r);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&r), 2);
  return r;
}

class PageWindowTest : public PaneTest {
 public:
  void SetUp() override {
    PaneTest::SetUp();
    // The base fixture's page makes way for the one under test. The pointer is cleared so that
    // nothing deletes that page a second time.
    delete page_;
    page_ = nullptr;
    // The page's nodes come out one larger than this client size, 802 by 601; the widths in the
    // tests below start from there.
    main_->SetBounds(0, 0, 801, 600);
    // The registrations come before the window, since panes are made through them.
    RegisterViewKind(0x2001, &RecordingView::Make);
    RegisterViewKind(0x1002, &RecordingView::Make);
    RegisterViewKind(0x1001, &RecordingView::Make);
    RegisterViewKind(0x2004, &RecordingView::Make);
    platform::HeadlessMessageBoxes().Clear();
    // Mode 1 starts with a single empty pane.
    window_ = new TMultiViewMain(main_, 1, "");
    window_->Show();
    window_->RelayoutPanes();
  }
  void TearDown() override {
    // The registry outlives the fixture, so a null maker takes each kind out again before the next
    // test.
    RegisterViewKind(0x2001, nullptr);
    RegisterViewKind(0x1002, nullptr);
    RegisterViewKind(0x1001, nullptr);
    RegisterViewKind(0x2004, nullptr);
    PaneTest::TearDown();
  }
  HWND Page() const { return window_->Handle(); }
  void Send(UINT msg, WPARAM w, int x, int y) {
    // Packs x into the low word and y into the high word. The masks keep a negative coordinate
    // such as -40 within its own 16 bits.
    SendMessageA(Page(), msg, w, static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)));
  }
  // The press always carries the left button; keys applies to the move alone, which is where the
  // tests vary it.
  void Drag(int fromX, int fromY, int toX, int toY, WPARAM keys = MK_LBUTTON) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, fromX, fromY);
    Send(WM_MOUSEMOVE, keys, toX, toY);
    Send(WM_LBUTTONUP, 0, toX, toY);
  }
  TMultiViewChild *Top() const { return window_->Root()->first->pane; }

  TMultiViewMain *window_ = nullptr;
};

}  // namespace

TEST_F(PageWindowTest, OnePaneSplitInTwoAndEachNewPaneGetsItsFirstLoad) {
  ASSERT_EQ(window_->PaneCount(), 1);
  TMultiViewChild *one = window_->PaneAt(0);
  EXPECT_EQ(window_->ActivePane(), one);
  MVNODE *top = window_->Root()->first;
  EXPECT_EQ(top->width, 802);
  EXPECT_EQ(top->height, 601);
  const RECT r = WindowRectIn(one, Page());
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right - r.left, 802 - 5);
  EXPECT_EQ(r.bottom - r.top, 601 - 5);
  // A pane gets its first load as a posted message and not as a direct call.
  EXPECT_FALSE(Posted(one->Handle(), kPaneMsgFirstLoad, kPaneMsgFirstLoad).empty());

  // The pane to split is named by its pointer in lParam.
  SendMessageA(Page(), kPaneMsgSplitVertical, 0, reinterpret_cast<LPARAM>(one));
  ASSERT_EQ(window_->PaneCount(), 2);
  TMultiViewChild *two = window_->PaneAt(1);
  EXPECT_EQ(window_->ActivePane(), one) << "the old pane active again";
  EXPECT_EQ(top->first->width, 401);
  EXPECT_EQ(top->second->width, 401);
  EXPECT_EQ(top->second->left, 401);
  // The second node starts at 401, and its pane sits 2 pixels inside.
  EXPECT_EQ(WindowRectIn(two, Page()).left, 403);
  EXPECT_EQ(two->Node, top->second);
  EXPECT_EQ(one->Node, top->first);
  EXPECT_FALSE(Posted(two->Handle(), kPaneMsgFirstLoad, kPaneMsgFirstLoad).empty());
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
}

TEST_F(PageWindowTest, SplittingTooSmallAPaneIsRefusedWithTheMessage) {
  TMultiViewChild *one = window_->PaneAt(0);
  // 802 → 401 → 200 → 100: the pane of 100 cannot be halved.
  for (int i = 0; i < 3; ++i)
    SendMessageA(Page(), kPaneMsgSplitVertical, 0, reinterpret_cast<LPARAM>(one));
  // Each accepted split adds one pane, so three of them make 4.
  EXPECT_EQ(window_->PaneCount(), 4);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
  EXPECT_LT(one->Node->width, 200);
  SendMessageA(Page(), kPaneMsgSplitVertical, 0, reinterpret_cast<LPARAM>(one));
  EXPECT_EQ(window_->PaneCount(), 4);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "已有窗口太小，无法切分。  ");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);

  // Upper and lower: 601 → 301 → 151 → 76, which is refused.
  platform::HeadlessMessageBoxes().Clear();
  for (int i = 0; i < 4; ++i)
    SendMessageA(Page(), kPaneMsgSplitHorizontal, 0, reinterpret_cast<LPARAM>(one));
  // Three of the four splits go through, 4 + 3 = 7, and the fourth shows the box: 76 cannot be
  // halved into two parts of at least 50.
  EXPECT_EQ(window_->PaneCount(), 7);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  EXPECT_LT(one->Node->height, 100);
}

TEST_F(PageWindowTest, BorderDragsStopAtTheMinimumAndNeedExactlyTheLeftButton) {
  TMultiViewChild *one = window_->PaneAt(0);
  SendMessageA(Page(), kPaneMsgSplitVertical, 0, reinterpret_cast<LPARAM>(one));
  MVNODE *top = window_->Root()->first;
  // With the shift key held the button state is not exactly MK_LBUTTON, so the move must not take
  // a step.
  Drag(400, 300, 10, 300, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(top->first->width, 401) << "only with MK_LBUTTON alone";
  EXPECT_FALSE(window_->Dragging());
  Drag(400, 300, 10, 300);
  EXPECT_EQ(top->first->width, 100);
  // The pane follows its node during the drag: 100 - 5 = 95.
  EXPECT_EQ(WindowRectIn(one, Page()).right - WindowRectIn(one, Page()).left, 95);
  // The window that shows the drag lines has to be hidden again once the button is released.
  EXPECT_FALSE(IsWindowVisible(TranspWnd()->Handle()));
}

TEST_F(PageWindowTest, DraggingInFromTheLeftEdgeInsertsAPane) {
  // The move arrives without a button, so the press alone inserts nothing.
  Drag(0, 300, 10, 300, 0);
  EXPECT_EQ(window_->PaneCount(), 1);
  Drag(1, 300, -40, 300);
  EXPECT_EQ(window_->PaneCount(), 1) << "outwards";
  Drag(0, 300, 150, 300);
  ASSERT_EQ(window_->PaneCount(), 2);
  MVNODE *inner = window_->Root()->first;
  EXPECT_FLOAT_EQ(inner->first->ratio, 150.0f / 802);
  // Panes are listed in the order they were made. The new one stands first in the tree but second
  // in the list.
  EXPECT_EQ(inner->first->pane, window_->PaneAt(1));
  EXPECT_EQ(inner->first->width, 150);
}

TEST_F(PageWindowTest, DragLinesInXorLeaveTheSurfaceAsItWas) {
  Send(WM_LBUTTONDOWN, MK_LBUTTON, 0, 300);  // shows the line window
  TTranspWnd *lines = TranspWnd();
  ASSERT_NE(lines, nullptr);
  ASSERT_TRUE(IsWindowVisible(lines->Handle()));
  HDC dc = GetDC(lines->Handle());
  // Reads 20 columns, x 90 to 109, in every third row from 0 to 57. Index i within the first row
  // is therefore x 90 + i.
  auto snapshot = [dc] {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 60; y += 3)
      for (int x = 90; x < 110; ++x) pixels.push_back(GetPixel(dc, x, y));
    return pixels;
  };
  const std::vector<COLORREF> before = snapshot();
  // The lines invert what lies under them, so drawing them a second time at the same place
  // restores the surface. Erasing depends on this.
  lines->DrawLines(true, 100, 0, 60);
  const std::vector<COLORREF> drawn = snapshot();
  EXPECT_NE(drawn, before);
  const COLORREF under = before[20 * 0 + 9];  // x 99
  // Inverting also sets the top byte, which is zero in a COLORREF, so it is masked off. The old
  // colour comes from row 0 and is compared at row 30, which works because the surface has one
  // colour along a column.
  EXPECT_EQ(GetPixel(dc, 99, 30), (~under) & 0xFFFFFF);
  EXPECT_EQ(GetPixel(dc, 101, 30), (~before[11]) & 0xFFFFFF);
  // The line ends at x 101; the next column keeps its colour.
  EXPECT_EQ(GetPixel(dc, 102, 30), before[12]);
  lines->DrawLines(true, 100, 0, 60);
  EXPECT_EQ(snapshot(), before);

  // A drag step moves the lines from the edge to x 100: drawn there once
  // more, they are gone and nothing of them stays at the edge.
  Send(WM_MOUSEMOVE, MK_LBUTTON, 100, 300);
  EXPECT_EQ(GetPixel(dc, 99, 30), (~before[9]) & 0xFFFFFF);
  // The drag step drew over the whole page height, so the erasing call must cover 0 to 601 as
  // well. A shorter one would leave the lower part inverted.
  lines->DrawLines(true, 100, 0, 601);
  EXPECT_EQ(snapshot(), before);
  // Had the step not erased the old line at the edge, x 0 would differ from x 5.
  EXPECT_EQ(GetPixel(dc, 0, 30), GetPixel(dc, 5, 30));
  ReleaseDC(lines->Handle(), dc);
  // Ends the drag that the test began with its first message.
  Send(WM_LBUTTONUP, 0, 0, 300);
}

TEST_F(PageWindowTest, ClosingPanes) {
  TMultiViewChild *one = window_->PaneAt(0);
  SendMessageA(Page(), kPaneMsgClose, 0, reinterpret_cast<LPARAM>(one));
  EXPECT_EQ(window_->PaneCount(), 1) << "the only pane stays";

  SendMessageA(Page(), kPaneMsgSplitVertical, 0, reinterpret_cast<LPARAM>(one));
  TMultiViewChild *two = window_->PaneAt(1);
  SendMessageA(Page(), kPaneMsgZoom, 0, reinterpret_cast<LPARAM>(two));
  EXPECT_EQ(window_->ZoomedPane(), two);
  // Zooming a pane also makes it the active one.
  EXPECT_EQ(window_->ActivePane(), two);
  SendMessageA(Page(), kPaneMsgClose, 0, reinterpret_cast<LPARAM>(two));
  EXPECT_EQ(window_->PaneCount(), 2) << "the zoomed pane stays";
  // The zoom has to be undone first, because a close is refused while the pane is zoomed.
  SendMessageA(Page(), kPaneMsgRestore, 0, reinterpret_cast<LPARAM>(two));
  EXPECT_EQ(window_->ZoomedPane(), nullptr);

  // Closing the active second pane activates the first listed; closing the
  // active first activates the second.
  SendMessageA(Page(), kPaneMsgSplitHorizontal, 0, reinterpret_cast<LPARAM>(two));
  TMultiViewChild *three = window_->PaneAt(2);
  two->Activate();
  SendMessageA(Page(), kPaneMsgClose, 0, reinterpret_cast<LPARAM>(two));
  EXPECT_EQ(window_->ActivePane(), one);
  EXPECT_EQ(window_->PaneCount(), 2);
  // three takes over the node that held both, and with it the full 401 of the right side.
  EXPECT_EQ(three->Node, window_->Root()->first->second);
  EXPECT_EQ(three->Node->width, 401);
  SendMessageA(Page(), kPaneMsgClose, 0, reinterpret_cast<LPARAM>(one));
  EXPECT_EQ(window_->ActivePane(), three);
  // With one gone only a single pane is left: it moves up to the top node and gets all 802.
  EXPECT_EQ(three->Node, window_->Root()->first);
  EXPECT_EQ(three->Node->width, 802);
  // A message naming a pane that is gone does nothing.
  SendMessageA(Page(), kPaneMsgClose, 0, reinterpret_cast<LPARAM>(one));
  SendMessageA(Page(), kPaneMsgZoom, 0, reinterpret_cast<LPARAM>(one));
  EXPECT_EQ(window_->ZoomedPane(), nullptr);
}

TEST_F(PageWindowTest, FactoryMakesRegisteredKindsAndEmptyPanesOtherwise) {
  TMultiViewChild *one = window_->PaneAt(0);
  // The log is shared and may hold entries from the panes of earlier tests.
  RecordingView::Log().clear();
  TMultiViewChild *list = window_->SplitPane(one->Node, AttrOf(0x2001), 0.5f, 2);
  EXPECT_NE(dynamic_cast<RecordingView *>(list), nullptr);
  EXPECT_EQ(list->Attr.kind, kViewQuoteList);
  TMultiViewChild *unknown = window_->SplitPane(one->Node, AttrOf(0x7777), 0.5f, 1);
  // No maker is registered for this kind. The page still gets a pane, and its kind is set to
  // empty, so the unknown number does not stay in the attributes.
  EXPECT_EQ(dynamic_cast<RecordingView *>(unknown), nullptr);
  EXPECT_EQ(unknown->Attr.kind, kViewEmpty);
  list->Activate();
  EXPECT_EQ(RecordingView::Log(), std::vector<std::string>{"activate" + std::to_string(list->RequestId())});
}

TEST_F(PageWindowTest, FramesInTheThreeColoursByPixels) {
  // Three different colours, so that each pixel tells which frame it belongs to.
  window_->BorderColor = RGB(10, 20, 30);
  window_->InnerBorderColor = RGB(40, 50, 60);
  window_->ActiveBorderColor = RGB(200, 0, 0);
  TMultiViewChild *one = window_->PaneAt(0);
  TMultiViewChild *list = window_->SplitPane(one->Node, AttrOf(0x2001), 0.5f, 2);
  TMultiViewChild *chart = window_->SplitPane(one->Node, AttrOf(0x1002), 0.5f, 1);
  // The nodes need their final rectangles before pixels are looked up through them.
  window_->RelayoutPanes();
  one->Activate();
  UpdateWindow(main_->Handle());
  // Pending messages are handled first; then the whole page is invalidated and painted at once, so
  // the pixels read next are up to date.
  Pump();
  InvalidateRect(Page(), nullptr, TRUE);
  UpdateWindow(Page());
  HDC dc = GetDC(Page());
  // Samples a node's left edge at half its height: inset 0 is the outer column of the frame and
  // inset 1 the inner one.
  auto at = [dc](const MVNODE *n, int inset) { return GetPixel(dc, n->left + inset, n->top + n->height / 2); };
  EXPECT_EQ(at(one->Node, 0), RGB(200, 0, 0));
  // The active pane's frame is two pixels wide in one colour. An inactive one has only the outer
  // pixel in BorderColor, and the inner pixel shows the background unless the pane is a quote
  // list.
  EXPECT_EQ(at(one->Node, 1), RGB(200, 0, 0));
  EXPECT_EQ(at(list->Node, 0), RGB(10, 20, 30));
  EXPECT_EQ(at(list->Node, 1), RGB(40, 50, 60)) << "the inner frame of a quote list";
  EXPECT_EQ(at(chart->Node, 0), RGB(10, 20, 30));
  EXPECT_EQ(at(chart->Node, 1), ThemeColors[0]);
  // The far edges: a frame ends one pixel inside the node.
  const MVNODE *n = one->Node;
  // The frame's last column is width - 2. The column after it keeps the background colour and
  // separates the pane from its neighbour.
  EXPECT_EQ(GetPixel(dc, n->left + n->width - 2, n->top + 10), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(dc, n->left + n->width - 1, n->top + 10), ThemeColors[0]);

  // Another pane active: the old one repainted inactive, the new framed.
  list->Activate();
  // No paint is requested here: Activate itself must have repainted both frames.
  EXPECT_EQ(at(one->Node, 0), RGB(10, 20, 30));
  EXPECT_EQ(at(one->Node, 1), ThemeColors[0]);
  EXPECT_EQ(at(list->Node, 0), RGB(200, 0, 0));
  EXPECT_EQ(at(list->Node, 1), RGB(200, 0, 0));
  chart->Activate();
  // On losing the activity the quote list gets its inner frame back, where the empty pane showed
  // plain background.
  EXPECT_EQ(at(list->Node, 1), RGB(40, 50, 60));
  ReleaseDC(Page(), dc);
}

TEST_F(PageWindowTest, PanesGoToThePageTreeAndComeBack) {
  TMultiViewChild *one = window_->PaneAt(0);
  TMultiViewChild *list = window_->SplitPane(one->Node, AttrOf(0x2001), 0.25f, 2);
  // list takes the right quarter. This split then halves the left part, so the chart becomes the
  // lower one there, with side 4.
  TMultiViewChild *chart = window_->SplitPane(one->Node, AttrOf(0x1002), 0.5f, 1);
  list->Linked = true;  // the page collects it into the pane data
  std::strcpy(chart->Attr.url, "http://a");
  window_->RelayoutPanes();

  std::unique_ptr<PaneNode> top = window_->CollectPaneTree();
  ASSERT_NE(top, nullptr);
  ASSERT_TRUE(top->first && top->second);
  EXPECT_FALSE(top->leaf());
  EXPECT_EQ(top->second->side, 2);
  EXPECT_FLOAT_EQ(top->second->ratio, 0.25f);
  ASSERT_TRUE(top->second->leaf());
  EXPECT_EQ(top->second->pane->attr.kind, kViewQuoteList);
  EXPECT_EQ(top->second->pane->data.linked, 1);
  ASSERT_TRUE(top->first->second && top->first->second->leaf());
  EXPECT_EQ(top->first->second->side, 4);
  // Taken before the tree is handed over below, which leaves top null.
  const std::string body = PageBody(*top, DefaultRecordContext());

  // Shown again: the same tree with new panes, the first listed active, and
  // collected again the same page bytes.
  window_->ShowPaneTree(std::move(top));
  ASSERT_EQ(window_->PaneCount(), 3);
  EXPECT_EQ(window_->ActivePane(), window_->PaneAt(0));
  MVNODE *root = window_->Root()->first;
  ASSERT_NE(root->second->pane, nullptr);
  EXPECT_EQ(root->second->pane->Attr.kind, kViewQuoteList);
  // The flag went into the pane data as 1 and has to come back from there into the new pane.
  EXPECT_TRUE(root->second->pane->Linked);
  // 802 * 0.25 = 200.5, which rounds up to 201.
  EXPECT_EQ(root->second->width, 201);
  EXPECT_EQ(root->second->pane->Node, root->second);
  EXPECT_EQ(root->first->second->pane->Attr.kind, kViewKLine);
  EXPECT_STREQ(root->first->second->pane->Attr.url, "http://a");
  // Panes made from a tree need their first load just as split ones do; without it they would stay
  // unfilled.
  for (int i = 0; i < window_->PaneCount(); ++i)
    EXPECT_FALSE(Posted(window_->PaneAt(i)->Handle(), kPaneMsgFirstLoad, kPaneMsgFirstLoad).empty());
  std::unique_ptr<PaneNode> again = window_->CollectPaneTree();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(PageBody(*again, DefaultRecordContext()), body);

  // A node with neither records nor children becomes an empty pane; no tree
  // leaves no pane.
  window_->ShowPaneTree(std::make_unique<PaneNode>());
  ASSERT_EQ(window_->PaneCount(), 1);
  EXPECT_EQ(window_->PaneAt(0)->Attr.kind, kViewEmpty);
  window_->ShowPaneTree(nullptr);
  EXPECT_EQ(window_->PaneCount(), 0);
  // A page without panes gives no tree at all, rather than a tree with an empty node.
  EXPECT_EQ(window_->CollectPaneTree(), nullptr);
}

TEST_F(PageWindowTest, ViewsByKindAndLinkedViews) {
  TMultiViewChild *one = window_->PaneAt(0);
  TMultiViewChild *kline = window_->SplitPane(one->Node, AttrOf(0x1002), 0.5f, 2);
  TMultiViewChild *info = window_->SplitPane(one->Node, AttrOf(0x2004), 0.5f, 1);
  TMultiViewChild *linkedKline = window_->SplitPane(info->Node, AttrOf(0x1002), 0.5f, 2);
  TMultiViewChild *list = window_->SplitPane(kline->Node, AttrOf(0x2001), 0.5f, 1);
  window_->RelayoutPanes();
  linkedKline->Linked = info->Linked = true;

  kline->Activate();
  // With false only linked views count, so the active but unlinked chart is passed over. With true
  // an unlinked one may be returned too.
  EXPECT_EQ(window_->FindViewByKind(0x1002, false), linkedKline) << "the active one is not linked";
  EXPECT_EQ(window_->FindViewByKind(0x1002, true), kline);
  linkedKline->Activate();
  EXPECT_EQ(window_->FindViewByKind(0x1002, false), linkedKline);
  // The quote list exists but is not linked, so it is found only with true, as the next check
  // shows.
  EXPECT_EQ(window_->FindViewByKind(0x2001, false), nullptr);
  EXPECT_EQ(window_->FindViewByKind(0x2001, true), list);
  // The kind is registered, but no pane on the page has it.
  EXPECT_EQ(window_->FindViewByKind(0x1001, true), nullptr);

  VIEW_ATTR_15 attr = AttrOf(0x2001);
  // This number travels as the notify parameter and appears as the 7 at the end of the log
  // entries.
  attr.currentBlock = 7;
  RecordingView::Log().clear();
  // Reading the messages takes them off the queue, so the count below covers only what
  // ShowInLinkedViews posts.
  Posted(Page(), kPaneMsgZoom, kPaneMsgZoom);
  // Listed: one, kline, info, linkedKline, list. The last one told is the
  // chart.
  EXPECT_EQ(window_->ShowInLinkedViews(attr, true), 1);
  const std::vector<std::string> told{"notify" + std::to_string(info->RequestId()) + ",1,7",
                                      "notify" + std::to_string(linkedKline->RequestId()) + ",1,7"};
  // Only the two linked views are told, in list order. The quote list is not, although attr is of
  // its own kind.
  EXPECT_EQ(RecordingView::Log(), told);
  const auto zooms = Posted(Page(), kPaneMsgZoom, kPaneMsgZoom);
  ASSERT_EQ(zooms.size(), 1u);
  // The zoom is requested by a posted message, and for the company information pane only, not for
  // the chart.
  EXPECT_EQ(zooms[0].lParam, reinterpret_cast<LPARAM>(info));

  // The zoomed one is passed over; company information last gives 0.
  window_->ZoomPane(info, true);
  // info is now the only linked view, and it is already zoomed, so no further zoom message may
  // appear.
  linkedKline->Linked = false;
  EXPECT_EQ(window_->ShowInLinkedViews(attr, true), 0);
  EXPECT_TRUE(Posted(Page(), kPaneMsgZoom, kPaneMsgZoom).empty());
  info->Linked = false;
  // With no linked view left the result is 0 as well.
  EXPECT_EQ(window_->ShowInLinkedViews(attr, false), 0);
}

TEST_F(PageWindowTest, TheDefaultPageComesThroughThePageSession) {
  // No "Default.ppg" in the run folder: the page "Default" with one quote list.
  auto *page = new TMultiViewMain(main_, kPageDefault, "ignored");
  page->Show();
  EXPECT_EQ(page->Mode(), kPageDefault);
  EXPECT_EQ(page->Path(), "Default");
  ASSERT_EQ(page->PaneCount(), 1);
  EXPECT_EQ(page->PaneAt(0)->Attr.kind, kViewQuoteList);
  EXPECT_EQ(page->ActivePane(), page->PaneAt(0));
  // The test made this window itself and removes it before the fixture takes the main window down.
  delete page;
}
