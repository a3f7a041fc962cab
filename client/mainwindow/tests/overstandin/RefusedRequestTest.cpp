// A request of which no body can be made, met while a reply is being
// completed: fifteen requests in flight, a block ranking queued behind them
// that cannot be looked up, and the first answer arriving in two pieces.
// The ranking is dropped, the link stays and the requests behind it go out.
#include <cstring>
#include <thread>

#include "netclient/InfoRequestBody.h"
#include "netclient/InfoRequestQueue.h"
#include "tools/mdserver/SplitReply.h"
#include "mainwindow/tests/overstandin/LoginFixture.h"

namespace {

InfoRequest Trend(const std::string &code) {
  InfoRequest r{};
  r.kind = kReqTrend;
  std::strncpy(r.code, code.c_str(), sizeof r.code - 1);
  return r;
}

// A ranking of block 7, which the (missing) block table cannot find.
InfoRequest BlockRanking() {
  InfoRequest r{};
  r.kind = kReqRanking;
  r.parameter = 3;
  r.market = 2;
  r.w3 = 7;
  r.cookie = 41;
  r.requester = reinterpret_cast<void *>(0x5150);
  return r;
}

class RefusedRequestTest : public logintest::LoginTest {
 public:
  void SetUp() override {
    LoginTest::SetUp();
    SetRankBlockLookup(nullptr);
  }
  void TearDown() override {
    pNormalClnt = nullptr;
    std::memset(&InfoRequests, 0, sizeof InfoRequests);
    LoginTest::TearDown();
  }
  // The codes of the trend requests the stand-in received.
  std::vector<std::string> TrendsAsked() const {
    std::vector<std::string> out;
    for (const auto &r : server_.Received())
      if (r.frame.type == 10) out.push_back(r.frame.body.substr(2, r.frame.body.find('\0', 2) - 2));
    return out;
  }
  int RankingsAsked() const {
    int n = 0;
    for (const auto &r : server_.Received()) n += r.frame.type == 101;
    return n;
  }
};

TEST_F(RefusedRequestTest, ASplitReplyCompletingIntoARefusedRankingKeepsTheLink) {
  // The first piece ends inside the header, with the header, inside the body.
  for (size_t cut : {4u, 10u, 12u}) {
    SCOPED_TRACE(cut);
    TNormalClnt client;
    std::thread worker([&] {
      ASSERT_EQ(client.ConnectAndLogin(nullptr), 0);
      ASSERT_EQ(client.StartAsync(), 1);
    });
    worker.join();
    pNormalClnt = &client;
    ClearRequestQueue();
    Pump();  // the loss the previous client reported
    const int closedBefore = Got(main_, WM_CONNECTION_STATE, 0);
    const size_t askedBefore = TrendsAsked().size();
    const int rankingsBefore = RankingsAsked();

    server_.Queue(mdserver::SplitReply(mdserver::RefusalFrame(), cut));  // answers the first
    for (int i = 0; i < 15; ++i) PostInfoRequest(Trend("6000" + std::to_string(i)));
    PostInfoRequest(BlockRanking());
    PostInfoRequest(Trend("behind"));
    ASSERT_EQ(RequestsInFlight(), 15);
    ASSERT_EQ(RequestsQueued(), 2);

    EXPECT_TRUE(PumpUntil([&] { return TrendsAsked().size() == askedBefore + 16; }));
    Pump();
    EXPECT_TRUE(client.IsOpen());
    EXPECT_EQ(Got(main_, WM_CONNECTION_STATE, 0), closedBefore);
    EXPECT_EQ(TrendsAsked().back(), "behind");
    EXPECT_EQ(RankingsAsked(), rankingsBefore);
    EXPECT_EQ(RequestsInFlight(), 15);
    EXPECT_EQ(RequestsQueued(), 0);
    EXPECT_EQ(FindSortRequestInFlight(nullptr, nullptr), -1) << "the dropped ranking is not awaited";
    pNormalClnt = nullptr;
  }
}

}  // namespace
