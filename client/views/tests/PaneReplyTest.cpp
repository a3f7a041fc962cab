// A ranking reply asked for by a pane comes back to that pane's window
// through the pane finder.
#include <cstring>
#include <filesystem>

#include "netclient/RankingReply.h"
#include "netclient/tests/InfoReplyFixture.h"
#include "views/PaneRequests.h"
#include "views/tests/PaneFixture.h"

namespace {

class PaneReplyTest : public replytest::InfoReplyTest {
 public:
  void SetUp() override {
    InfoReplyTest::SetUp();
    std::filesystem::create_directories("../tmp");
    std::strcpy(TempFolderPath, "..\\tmp\\");
    saved_ = Application;
    Application = new TApplication(nullptr);
    page_ = new panetest::PageStandIn(Application);
    page_->Show();
  }
  void TearDown() override {
    SetRankingViews(RankingViews{});
    delete Application;
    Application = saved_;
    TempFolderPath[0] = '\0';
    InfoReplyTest::TearDown();
  }
  // A ranking request of routing 0 for the pane of `requestId`, answered.
  void AskAndAnswer(int32_t requestId) {
    InfoRequest r{};
    r.kind = kReqRanking;
    r.parameter = 3;
    r.market = 0;
    r.requester = PaneRequestToken(requestId);
    r.cookie = ++cookie_;
    PostInfoRequest(r);
    EXPECT_EQ(client_.Frame(101, 0, 1, "xAB"), 0);
  }
  static int Replies(HWND hwnd) {
    int n = 0;
    MSG msg;
    while (PeekMessageA(&msg, hwnd, WM_SORT_REPLY, WM_SORT_REPLY, PM_REMOVE)) ++n;
    return n;
  }

  TApplication *saved_ = nullptr;
  panetest::PageStandIn *page_ = nullptr;
  uint32_t cookie_ = 0;
};

}  // namespace

TEST_F(PaneReplyTest, ReachesThePaneOfItsRequestIdOnlyWithTheFinderInstalled) {
  TMultiViewChild *a = page_->NewPane({0, 0, 100, 100});
  TMultiViewChild *b = page_->NewPane({100, 0, 100, 100});
  HWND pageWindow = page_->Handle();

  AskAndAnswer(b->RequestId());
  EXPECT_EQ(Replies(b->Handle()), 0) << "no finder, the reply is dropped";

  InstallPaneFinder();
  AskAndAnswer(b->RequestId());
  EXPECT_EQ(Replies(b->Handle()), 1);
  EXPECT_EQ(Replies(a->Handle()), 0);
  AskAndAnswer(a->RequestId());
  EXPECT_EQ(Replies(a->Handle()), 1);
  EXPECT_EQ(Replies(b->Handle()), 0);

  // A pane that is gone is told nothing, and nobody else is either.
  const int gone = b->RequestId();
  delete b;
  AskAndAnswer(gone);
  EXPECT_EQ(Replies(nullptr), 0);
  EXPECT_EQ(Replies(pageWindow), 0);
}
