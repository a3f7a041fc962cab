// The main window as the panes' frame, and the start-up steps that serve
// the views: the page index and the finder by which replies reach a pane.
#include <cstring>
#include <filesystem>

#include "mainwindow/tests/FrameFixture.h"
#include "foundation/FencedHeap.h"
#include "netclient/RankingReply.h"
#include "netclient/TNormalClnt.h"
#include "platform/testing/TempDir.h"
#include "tools/mdserver/DataDesk.h"
#include "views/PageIndex.h"
#include "views/PaneRequests.h"
#include "views/TMultiViewChild.h"
#include "views/ViewFrame.h"
#include "views/tests/PageGenerators.h"

using namespace frametest;

namespace {

// A pane that counts the ranking replies its window gets.
class ReplyPane : public TMultiViewChild {
 public:
  ReplyPane() : TMultiViewChild(nullptr, nullptr, nullptr, nullptr) {}
  void WndProc(TMessage &message) override {
    if (message.Msg == WM_SORT_REPLY) ++replies;
    TMultiViewChild::WndProc(message);
  }
  int replies = 0;
};

}  // namespace

TEST_F(FrameTest, TheMainWindowIsThePanesFrameUntilItCloses) {
  TMFrame *frame = MakeFrame(1);
  CViewFrame *asked = ViewFrame();
  ASSERT_EQ(asked, static_cast<CViewFrame *>(frame));
  EXPECT_EQ(asked->FrameWindow(), frame->Handle());

  // The keyboard hook's two flags are the main window's and the login's.
  asked->SetHotKeysSuspended(true);
  EXPECT_EQ(HotKeysSuspended, 1);
  asked->SetDialogShowing(true);
  EXPECT_EQ(ModalDialogOpen, 1);
  asked->SetHotKeysSuspended(false);
  asked->SetDialogShowing(false);
  EXPECT_EQ(HotKeysSuspended, 0);
  EXPECT_EQ(ModalDialogOpen, 0);

  auto *page = new RecordingPage;  // the close deletes it
  auto *view = new RecordingView(kViewQuoteList, nullptr);
  page->views.push_back(view);
  frame->PageWindow = page;
  asked->NotifyViews(10, STKPTR(0, 0, 1), -2, 77);
  ASSERT_EQ(view->calls.size(), 1u);
  EXPECT_EQ(view->calls[0].code, 10);
  EXPECT_EQ(view->calls[0].key, static_cast<uint32_t>(STKPTR(0, 0, 1)));
  EXPECT_EQ(view->calls[0].a, -2);
  EXPECT_EQ(view->calls[0].b, 77);

  CloseFrame();
  EXPECT_EQ(ViewFrame(), nullptr);
}

TEST_F(FrameTest, TheStartUpLoadsThePageIndex) {
  platform::testing::TempDir::Write("../cfg/vxpage3.ppg", pagegen::TwoPanePage(16));
  Pages() = PageTable{};
  MakeFrame(1);
  EXPECT_EQ(Pages().count, 1);
  EXPECT_EQ(FindPage(SystemPagePath(3)), 0);
}

TEST_F(FrameTest, ARankingReplyReachesThePaneThatAskedOnceTheStartUpRan) {
  SetRankingViews(RankingViews{});
  MakeFrame(1);
  ASSERT_EQ(frame_->GetNetClientState(), 3);
  mdserver::DataDesk desk;
  mdserver::ScopedDataAnswerer answering(server_, [&desk](const mdserver::Frame &f) { return desk.Answer(f); });
  // The reply files inside the test's own folder.
  std::filesystem::create_directories("../tmp");
  std::strcpy(TempFolderPath, "..\\tmp\\");
  auto *pane = new ReplyPane;

  auto *list = static_cast<uint8_t *>(MemAlloc(4));
  const uint16_t one[2] = {0, 0};
  std::memcpy(list, one, sizeof one);
  // Routing 0: the requester is a pane's token, found by the finder.
  TNormalClnt::RequestSortData(5, 3, 1, list, PaneRequestToken(pane->RequestId()), 0);
  EXPECT_TRUE(PumpUntil([&] { return pane->replies == 1; }));
  delete pane;
  SetRankingViews(RankingViews{});
}
