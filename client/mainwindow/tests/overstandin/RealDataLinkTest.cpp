// The real-time client against the stand-in over loopback: the login with
// the session id, subscriptions, pushed streams in every packing and
// segmentation, and the ways the link ends.
#include <cstring>

#include "foundation/FencedHeap.h"
#include "netclient/LoginInfo.h"
#include "netclient/RealDataClnt.h"
#include "tools/mdserver/RealServer.h"
#include "mainwindow/tests/overstandin/LoginFixture.h"

using mdserver::Packing;
using mdserver::RecordBytes;
using mdserver::StreamFrameBytes;

namespace {

constexpr uint32_t kSession = 0x0BADF00D;

// Replaces the handling of records with a plain list, so the tests see what the framing and
// unpacking deliver without any market tables being touched.
class CapturingClient : public TRealDataClnt {
 public:
  void HandleRecord(int type, const uint8_t *body, int length) override {
    // Kept as "type:body", for example "50:plain". The length is passed on because the body is not
    // assumed to end in a NUL.
    records.push_back(std::to_string(type) + ":" + std::string(reinterpret_cast<const char *>(body), length));
  }
  std::vector<std::string> records;
};

class RealDataLinkTest : public logintest::LoginTest {
 public:
  void SetUp() override {
    LoginTest::SetUp();
    ASSERT_TRUE(real_.Start());
    UseRealServer(real_.Port());
    LoginSessionId = kSession;
  }
  void TearDown() override {
    real_.Stop();
    LoginTest::TearDown();
  }
  // wParam 0 reports the loss of the link; 2 is the logoff notice, which must not count here.
  bool Closed() { return Got(main_, WM_CONNECTION_STATE, 0) > 0; }
  void Connect(CapturingClient &client) {
    ASSERT_EQ(client.ConnectAndLogin("alice"), 1);
    ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  }

  mdserver::RealServer real_{kSession};
};

TEST_F(RealDataLinkTest, SubscribedStreamsArriveInEveryPackingAndCut) {
  CapturingClient client;
  Connect(client);
  EXPECT_EQ(real_.LoginUser(), "alice");
  auto *keys = new EArray<STKMS>(0);
  keys->Add(STKMS(2, 5));
  ASSERT_EQ(client.Subscribe(keys, 1), 0);
  ASSERT_TRUE(real_.WaitFor(2, 3000));
  const auto sub = real_.LastSubscription();
  ASSERT_EQ(sub.keys.size(), 1u);
  // The key went in with the market's index 2 and arrives with its id 7000; the instrument's index
  // 5 is sent as it is.
  EXPECT_EQ(sub.keys[0], (std::pair<uint16_t, uint16_t>{7000, 5}));
  EXPECT_EQ(sub.newKeys, 1);

  // Refused because instrument 6 was not subscribed, so "other" must be missing from the records
  // below.
  EXPECT_FALSE(real_.PushFor(7000, 6, RecordBytes(50, "other")));
  ASSERT_TRUE(real_.PushFor(7000, 5, RecordBytes(50, "plain")));
  ASSERT_TRUE(real_.PushFor(7000, 5, RecordBytes(50, "zlib"), Packing::Zlib));
  ASSERT_TRUE(real_.PushFor(7000, 5, RecordBytes(50, "lzw"), Packing::Lzw));
  // Two frames in one segment, then one frame split inside header and body.
  const std::string split = StreamFrameBytes(RecordBytes(50, "split-body"));
  real_.Push(StreamFrameBytes(RecordBytes(50, "a")) + StreamFrameBytes(RecordBytes(50, "b"), Packing::Zlib));
  // The cut at 4 falls inside the 10-byte header, so the client has to keep a partial header until
  // the rest arrives.
  real_.Push(split, {4, 14});
  // Waits for at least six, so that a surplus record fails the comparison with its contents shown
  // instead of timing out.
  ASSERT_TRUE(PumpUntil([&] { return client.records.size() >= 6; }));
  EXPECT_EQ(client.records,
            (std::vector<std::string>{"50:plain", "50:zlib", "50:lzw", "50:a", "50:b", "50:split-body"}));
  EXPECT_FALSE(Closed());

  ASSERT_EQ(client.SendHeartbeat(), 1);
  // The heartbeat is the third frame, after the login and the subscription.
  ASSERT_TRUE(real_.WaitFor(3, 3000));
  EXPECT_EQ(real_.Received().back().type, 1);
  EXPECT_TRUE(real_.Received().back().body.empty());
}

// The flag follows the latest frame: '#' sets it and an ordinary frame clears it. Each check waits
// for the record first, or it could read the state left by the frame before.
TEST_F(RealDataLinkTest, SlowNetworkFrameSetsTheFlag) {
  CapturingClient client;
  Connect(client);
  real_.Push(StreamFrameBytes(RecordBytes(50, "slow"), Packing::Plain, '#'));
  ASSERT_TRUE(PumpUntil([&] { return client.records.size() == 1; }));
  EXPECT_TRUE(client.IsSlowNetwork());
  real_.Push(StreamFrameBytes(RecordBytes(50, "fast")));
  ASSERT_TRUE(PumpUntil([&] { return client.records.size() == 2; }));
  EXPECT_FALSE(client.IsSlowNetwork());
}

TEST_F(RealDataLinkTest, WrongSessionIsClosedByTheServer) {
  // Overrides the number from SetUp and has to do so before the login sends it. The refusal shows
  // only as a closed link, since the call itself still returns 1.
  LoginSessionId = kSession + 1;
  CapturingClient client;
  ASSERT_EQ(client.ConnectAndLogin("alice"), 1);  // no reply is awaited
  ASSERT_TRUE(PumpUntil([&] { return Closed(); }));
  EXPECT_FALSE(real_.LoggedIn());
  EXPECT_FALSE(client.IsOpen());
}

TEST_F(RealDataLinkTest, ForcedLogoffPostsTheNoticeThenTheLoss) {
  CapturingClient client;
  Connect(client);
  // A notice for another session must be ignored; the record pushed after it proves that the link
  // is still being read.
  real_.Push(mdserver::LogoffFrameBytes(kSession + 1, "not ours"));
  real_.Push(StreamFrameBytes(RecordBytes(50, "still open")));
  ASSERT_TRUE(PumpUntil([&] { return client.records.size() == 1; }));
  // The notice is 148 bytes, its text from offset 20; a longest text (127
  // characters and the NUL) arrives whole.
  const std::string text(127, 'x');
  const std::string notice = mdserver::LogoffFrameBytes(kSession, text);
  // 10 bytes of header and 148 of notice. The text field takes 148 - 20 = 128 bytes, that is 127
  // characters and the NUL; a shorter text leaves the size unchanged and a longer one is cut.
  ASSERT_EQ(notice.size(), 10u + 148u);
  EXPECT_EQ(notice.substr(10 + 20, 11), std::string(11, 'x'));
  EXPECT_EQ(mdserver::LogoffFrameBytes(kSession, "displaced").size(), 10u + 148u);
  EXPECT_EQ(mdserver::LogoffFrameBytes(kSession, text + "cut").substr(10 + 20), text + std::string(1, '\0'));
  real_.Push(notice);
  ASSERT_TRUE(PumpUntil([&] { return Closed(); }));
  EXPECT_EQ(Got(main_, WM_CONNECTION_STATE, 2), 1);
  EXPECT_FALSE(client.IsOpen());
  std::vector<WPARAM> order;
  for (const wintest::Logged &l : wintest::Log())
    if (l.hwnd == main_ && l.message == WM_CONNECTION_STATE) order.push_back(l.wParam);
  // The notice has to come first, so that the main window knows the reason when the loss arrives.
  EXPECT_EQ(order, (std::vector<WPARAM>{2, 0}));
  for (const wintest::Logged &l : wintest::Log())
    if (l.message == WM_CONNECTION_STATE && l.wParam == 2) {
      // lParam is a heap copy of the notice without the frame header, so the text again starts at
      // 20. The receiver has to free it with MemFree, and no real main window does so here.
      auto *copy = reinterpret_cast<char *>(l.lParam);
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(std::string(copy + 20), text);
      MemFree(copy);  // the main window's part
    }
}

TEST_F(RealDataLinkTest, DestroyingAConnectedClientReportsTheLoss) {
  {
    // The inner scope destroys the client while it is connected; the loss must still reach the
    // main window, which is pumped only afterwards.
    CapturingClient client;
    Connect(client);
  }
  ASSERT_TRUE(PumpUntil([&] { return Closed(); }));
}

}  // namespace
