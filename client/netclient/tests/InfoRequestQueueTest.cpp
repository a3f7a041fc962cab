// The running rules of the request queue, without a connection: requests
// then count as sent when they leave the queue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "foundation/FencedHeap.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/NormalClntPtr.h"
#include "platform/win/WinTime.h"

namespace {

InfoRequest Make(uint8_t kind, const char *code, void *requester = nullptr, uint16_t market = 0) {
  InfoRequest r{};
  r.kind = kind;
  r.market = market;
  std::strncpy(r.code, code, sizeof r.code - 1);
  r.requester = requester;
  return r;
}

InfoFrameHeader Reply(uint8_t type) { return MakeRequestHeader(type, 0, 0); }

void *Token(int n) { return reinterpret_cast<void *>(static_cast<uintptr_t>(0x1000 + n)); }

class InfoRequestQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pNormalClnt, nullptr);
    ClearRequestQueue();
  }
  void TearDown() override {
    // Lists still queued belong to the queue; free them as a reset would.
    for (auto &e : InfoRequests.entries)
      if (e.kind == kReqRanking && e.value2) MemFree(reinterpret_cast<void *>(e.value2));
    std::memset(&InfoRequests, 0, sizeof InfoRequests);
  }

  platform::ManualClock clock_{100000};
  platform::ScopedClock scoped_{clock_};
};

TEST_F(InfoRequestQueueTest, FifteenInFlightAndTheNextAfterAReply) {
  for (int i = 0; i < 16; ++i) PostInfoRequest(Make(kReqTrend, ("60000" + std::to_string(i)).c_str(), Token(i)));
  EXPECT_EQ(RequestsInFlight(), 15);
  EXPECT_EQ(RequestsQueued(), 1);
  EXPECT_EQ(InfoRequests.live, 16);

  // A reply of another type leaves the oldest request in flight.
  CompleteInfoRequest(Reply(11));
  EXPECT_EQ(RequestsQueued(), 1);

  clock_.Advance(10);
  CompleteInfoRequest(Reply(10));
  EXPECT_EQ(RequestsInFlight(), 15);
  EXPECT_EQ(RequestsQueued(), 0);
  EXPECT_EQ(InfoRequests.live, 15);
  EXPECT_STREQ(InfoRequests.entries[15].code, "6000015");
  EXPECT_EQ(InfoRequests.entries[15].time, 100010u);

  // The refusal type completes whatever is oldest, whatever its kind.
  CompleteInfoRequest(Reply(2));
  EXPECT_EQ(InfoRequests.live, 14);
  EXPECT_EQ(InfoRequests.sent, 2);
}

TEST_F(InfoRequestQueueTest, OnlyQueueableKindsAreTaken) {
  for (uint8_t kind : {kReqMarketTable, kReqLogin, kReqFile, kReqClock}) PostInfoRequest(Make(kind, "600000"));
  EXPECT_EQ(InfoRequests.live, 0);
  EXPECT_EQ(InfoRequests.write, 0);
}

TEST_F(InfoRequestQueueTest, RepeatsAreDroppedOrReplaced) {
  // Fill the flight so that later requests stay queued.
  for (int i = 0; i < 15; ++i) PostInfoRequest(Make(kReqTicks, ("F" + std::to_string(i)).c_str(), Token(99)));
  ASSERT_EQ(RequestsInFlight(), 15);

  struct Case {
    const char *what;
    InfoRequest first, second;
    int queued;
    const char *kept;  // code of the newest queued entry
  };
  InfoRequest bars5 = Make(kReqBars, "A", Token(1));
  bars5.parameter = 5;
  InfoRequest bars8 = bars5;
  bars8.parameter = 8;
  InfoRequest bars8other = bars8;
  bars8other.requester = Token(2);
  InfoRequest th1 = Make(kReqTickHistory, "A", Token(1));
  th1.value1 = 1;
  InfoRequest th2 = th1;
  th2.value1 = 2;
  th2.requester = Token(2);
  const Case cases[] = {
      {"equal trend dropped", Make(kReqTrend, "A", Token(1)), Make(kReqTrend, "A", Token(2)), 1, "A"},
      {"same requester replaces", Make(kReqTrend, "A", Token(1)), Make(kReqTrend, "B", Token(1)), 1, "B"},
      {"other requester appends", Make(kReqTrend, "A", Token(1)), Make(kReqTrend, "B", Token(2)), 2, "B"},
      {"other market is not equal", Make(kReqTrend, "A", Token(1)), Make(kReqTrend, "A", Token(2), 1), 2, "A"},
      {"another kind is not compared", Make(kReqTrend, "A", Token(1)), Make(kReqTicks, "B", Token(1)), 2, "B"},
      {"bars of the same requester replace", bars5, bars8, 1, "A"},
      {"bars of another kind append", bars5, bars8other, 2, "A"},
      {"tick history of another day appends", th1, th2, 2, "A"},
      {"messages always append", Make(kReqSystemMessages, "", Token(1)), Make(kReqSystemMessages, "", Token(1)), 2, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    InfoRequests.write = InfoRequests.next;
    InfoRequests.live = RequestsInFlight();
    PostInfoRequest(c.first);
    PostInfoRequest(c.second);
    EXPECT_EQ(RequestsQueued(), c.queued);
    EXPECT_STREQ(InfoRequests.entries[static_cast<uint8_t>(InfoRequests.write - 1)].code, c.kept);
  }
  // The replacement carries the new bar kind.
  InfoRequests.write = InfoRequests.next;
  InfoRequests.live = RequestsInFlight();
  PostInfoRequest(bars5);
  PostInfoRequest(bars8);
  EXPECT_EQ(InfoRequests.entries[InfoRequests.next].parameter, 8u);
  EXPECT_EQ(IsBarRequestPending("A", 0, 8), 1);
  EXPECT_EQ(IsBarRequestPending("A", 0, 5), 0);

  // An equal request in flight drops the new one.
  PostInfoRequest(Make(kReqTicks, "F3", Token(7)));
  EXPECT_EQ(RequestsQueued(), 1);
  EXPECT_EQ(IsTicksPending("F3", 0), 1);
}

TEST_F(InfoRequestQueueTest, AnsweredTrendAndTickHistoryWaitASecond) {
  InfoRequest th = Make(kReqTickHistory, "T", Token(2));
  th.value1 = 7;
  for (const InfoRequest &r : {Make(kReqTrend, "T", Token(1)), th}) {
    SCOPED_TRACE(static_cast<int>(r.kind));
    ClearRequestQueue();
    PostInfoRequest(r);
    EXPECT_EQ(r.kind == kReqTrend ? IsTrendPending("T", 0) : IsTickHistoryPending("T", 0, 7), 1);
    CompleteInfoRequest(Reply(2));
    ASSERT_EQ(InfoRequests.live, 0);

    clock_.Advance(999);
    PostInfoRequest(r);
    EXPECT_EQ(InfoRequests.live, 0) << "answered 999 ms ago";
    EXPECT_EQ(r.kind == kReqTrend ? IsTrendPending("T", 0) : IsTickHistoryPending("T", 0, 7), 1);
    clock_.Advance(1);
    EXPECT_EQ(r.kind == kReqTrend ? IsTrendPending("T", 0) : IsTickHistoryPending("T", 0, 7), 0);
    PostInfoRequest(r);
    EXPECT_EQ(InfoRequests.live, 1) << "answered 1000 ms ago";
  }

  // Ticks and bars have no such rule; weights are never asked twice while
  // their answer is kept.
  ClearRequestQueue();
  PostInfoRequest(Make(kReqTicks, "T"));
  CompleteInfoRequest(Reply(11));
  PostInfoRequest(Make(kReqTicks, "T"));
  EXPECT_EQ(InfoRequests.live, 1);
  ClearRequestQueue();
  PostInfoRequest(Make(kReqWeights, "W"));
  CompleteInfoRequest(Reply(18));
  clock_.Advance(3600 * 1000);
  PostInfoRequest(Make(kReqWeights, "W"));
  EXPECT_EQ(InfoRequests.live, 0);
}

TEST_F(InfoRequestQueueTest, UnansweredRequestsExpireAfterTwentySeconds) {
  PostInfoRequest(Make(kReqTrend, "A", Token(1)));
  clock_.Advance(19999);
  PostInfoRequest(Make(kReqTrend, "B", Token(2)));
  EXPECT_EQ(InfoRequests.live, 2);
  clock_.Advance(1);
  PostInfoRequest(Make(kReqTrend, "C", Token(3)));
  EXPECT_EQ(InfoRequests.live, 2);
  EXPECT_EQ(InfoRequests.sent, 1);
  // The expired request is history now, but as an expiry, not an answer.
  EXPECT_EQ(IsTrendPending("A", 0), 0);
}

TEST_F(InfoRequestQueueTest, AFullRingNeverLetsTheWritePositionPassTheFirstInFlight) {
  // No answers kept: H = S, and the ring fills to 256 live entries.
  for (int i = 0; i < 300; ++i) PostInfoRequest(Make(kReqSystemMessages, "", Token(i)));
  EXPECT_EQ(InfoRequests.live, 256);
  EXPECT_EQ(InfoRequests.history, 0);
  EXPECT_EQ(InfoRequests.sent, 0);
  EXPECT_EQ(InfoRequests.write, 0);
  EXPECT_EQ(RequestsInFlight(), 15);
  EXPECT_EQ(RequestsQueued(), 241);

  // One answer: it becomes the only history entry and the next append
  // overwrites it.
  CompleteInfoRequest(Reply(120));
  EXPECT_EQ(InfoRequests.live, 255);
  PostInfoRequest(Make(kReqSystemMessages, "", Token(1)));
  EXPECT_EQ(InfoRequests.live, 256);
  EXPECT_EQ(InfoRequests.history, 1);
  EXPECT_EQ(InfoRequests.sent, 1);
  EXPECT_EQ(InfoRequests.write, 1);
}

TEST_F(InfoRequestQueueTest, RankingListsAreOwnedByTheQueue) {
  // Keep the flight full so that rankings stay queued.
  for (int i = 0; i < 15; ++i) PostInfoRequest(Make(kReqSystemMessages, "", Token(99)));
  auto ranking = [](void *window, uint32_t cookie) {
    InfoRequest r = Make(kReqRanking, "", window, 2);
    r.parameter = 3;
    r.cookie = cookie;
    r.w3 = 1;
    r.value2 = reinterpret_cast<uintptr_t>(MemAlloc(4));
    return r;
  };
  PostInfoRequest(ranking(Token(1), 1));
  PostInfoRequest(ranking(Token(2), 2));
  PostInfoRequest(ranking(Token(1), 3));  // replaces the first, whose list is freed
  ASSERT_EQ(RequestsQueued(), 2);
  EXPECT_EQ(InfoRequests.entries[15].cookie, 3u);
  EXPECT_EQ(FindSortRequestInFlight(nullptr, nullptr), -1);

  // Sent (as if: there is no connection): the list is freed and cleared.
  for (int i = 0; i < 2; ++i) CompleteInfoRequest(Reply(120));
  EXPECT_EQ(InfoRequests.entries[15].value2, 0u);
  void *window = nullptr;
  uint32_t cookie = 0;
  EXPECT_EQ(FindSortRequestInFlight(&window, &cookie), 2);
  EXPECT_EQ(window, Token(1));
  EXPECT_EQ(cookie, 3u);

  // A full queue drops the request and frees its list.
  InfoRequests.live = 256;
  PostInfoRequest(ranking(Token(5), 5));
  EXPECT_EQ(InfoRequests.live, 256);
}

// A login or re-login thread clears the ring while this thread posts,
// completes and expires: at every moment the live count and the in-flight
// part agree with the positions.
TEST_F(InfoRequestQueueTest, ARacingClearKeepsTheLiveCountRight) {
  std::atomic<bool> done{false};
  std::thread relogin([&] {
    for (long i = 0; i < 1000000000L && !done; ++i) ClearRequestQueue();
  });
  int torn = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (int i = 0; i < 200000 && torn == 0 && std::chrono::steady_clock::now() < end; ++i) {
    PostInfoRequest(Make(kReqSystemMessages, ""));
    if (i % 3 == 0) CompleteInfoRequest(Reply(120));
    if (i % 7 == 0) clock_.Advance(kRequestExpiryMs);
    ClientsLock lock;
    const InfoRequestRing &q = InfoRequests;
    const int positions = static_cast<uint8_t>(q.write - q.sent);
    const int inFlight = static_cast<uint8_t>(q.next - q.sent);
    torn += q.live < 0 || q.live > 256 || q.live % 256 != positions || inFlight > kMaxRequestsInFlight ||
            inFlight > q.live;
  }
  done = true;
  relogin.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
