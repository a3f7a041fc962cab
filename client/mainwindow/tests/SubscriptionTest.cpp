// The subscription list: the send against the last list (new entries
// first, nothing when the set is the same), the cap of 256 in source order,
// the status-bar slots appended unchanged before the cut.
#include "mainwindow/SubscriptionPlan.h"
#include "mainwindow/tests/FrameFixture.h"
#include "netclient/RealDataClnt.h"

using namespace frametest;

namespace {

std::vector<STKMS> Keys(const EArray<STKMS> &list) {
  return std::vector<STKMS>(list.GetItems(), list.GetItems() + list.GetCount());
}

void Fill(EArray<STKMS> &list, std::initializer_list<uint16_t> indexes) {
  list.SetCount(0);
  for (uint16_t i : indexes) list.Add(STKMS(0, i));
}

std::vector<STKMS> Of(std::initializer_list<uint16_t> indexes) {
  std::vector<STKMS> v;
  for (uint16_t i : indexes) v.push_back(STKMS(0, i));
  return v;
}

}  // namespace

TEST(SubscriptionPlan, NewEntriesGoFirstAndAnUnchangedSetSendsNothing) {
  EArray<STKMS> previous(0);
  Fill(previous, {1, 2, 3});
  struct Case {
    const char *name;
    std::initializer_list<uint16_t> list;
    bool incremental;
    bool send;
    std::vector<STKMS> sent;
    int16_t fresh;
  };
  const Case cases[] = {
      {"same set, other order", {3, 1, 2}, true, false, {}, 0},
      {"only removed", {2, 3}, true, true, Of({2, 3}), 0},
      {"one new", {1, 4, 3}, true, true, Of({4, 1, 3}), 1},
      {"full", {3, 1, 2}, false, true, Of({3, 1, 2}), 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EArray<STKMS> list(0);
    Fill(list, c.list);
    int16_t fresh = -1;
    EXPECT_EQ(PlanSubscription(&previous, list, c.incremental, fresh), c.send);
    if (!c.send) continue;
    EXPECT_EQ(Keys(list), c.sent);
    EXPECT_EQ(fresh, c.fresh);
  }
  // Without a previous list everything is new.
  EArray<STKMS> list(0);
  Fill(list, {5, 6});
  int16_t fresh = 0;
  EXPECT_TRUE(PlanSubscription(nullptr, list, true, fresh));
  EXPECT_EQ(fresh, 2);
}

class Subscriptions : public LiveFrame {
 public:
  void BeforeLogin() override {
    // One status-bar slot on 600036 (market 0, index 1).
    platform::testing::TempDir::Write("../cfg/Setting.ini", "[StatusBar]\r\nStock1=沪,1000,600036,0\r\nStock2=x\r\nStock3=x\r\n");
  }
  // The views' instruments: (0, 1000), (0, 1001), ...
  void ViewsHold(int n) {
    view_->instruments.clear();
    for (int i = 0; i < n; ++i) view_->instruments.push_back(STKMS(0, static_cast<uint16_t>(1000 + i)));
  }
  // The timers' heartbeats and rebuilds stay out of the count.
  void SetUp() override {
    LiveFrame::SetUp();
    frame_->Timer1->SetEnabled(false);
    frame_->Timer2->SetEnabled(false);
  }
  mdserver::RealServer::Subscription Sent(size_t frames) {
    EXPECT_TRUE(PumpUntil([&] { return Frames() >= frames; }));
    return real_.LastSubscription();
  }
  size_t Frames() {
    size_t n = 0;
    for (const auto &f : real_.Received()) n += f.type == kRealSubscribeType;
    return n;
  }
};

TEST_F(Subscriptions, TheCapKeepsSourceOrderAndTheSlotsGoInBeforeTheCut) {
  ViewsHold(300);
  const size_t before = Frames();
  frame_->RebuildSubscriptions(false);
  auto sent = Sent(before + 1);
  ASSERT_EQ(sent.keys.size(), 256u);
  EXPECT_EQ(sent.keys[0], (std::pair<uint16_t, uint16_t>{1000, 1000}));
  EXPECT_EQ(sent.keys[255], (std::pair<uint16_t, uint16_t>{1000, 1255}));

  // 255 from the views: the slot is the 256th, even when a view holds it too.
  ViewsHold(254);
  view_->instruments.push_back(STKMS(0, 1));
  frame_->RebuildSubscriptions(false);
  sent = Sent(before + 2);
  ASSERT_EQ(sent.keys.size(), 256u);
  EXPECT_EQ(sent.keys[254], (std::pair<uint16_t, uint16_t>{1000, 1}));
  EXPECT_EQ(sent.keys[255], (std::pair<uint16_t, uint16_t>{1000, 1}));

  // The same set again, incremental: nothing goes out.
  frame_->RebuildSubscriptions(true);
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(Frames(), before + 2);
}
