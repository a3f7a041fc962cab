// The real-time client's frames and records without a server: bytes go
// straight into its receive buffer, messages to a recording window.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "analytics/OptionsDataCenter.h"
#include "client/marketdata/tests/DataFixtures.h"
#include "foundation/MarketClock.h"
#include "marketdata/ReferMgr.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/LatencyLog.h"
#include "netclient/LoginInfo.h"
#include "netclient/ProgramArgs.h"
#include "netclient/TimeRecorder.h"
#include "platform/win/Path.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NetMessages.h"
#include "netclient/QuoteNotify.h"
#include "netclient/RealDataClnt.h"
#include "netclient/RealDataRecords.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinWindow.h"

using namespace fixtures;
using platform::testing::TempDir;

namespace {

// The length is passed separately from any body, so a test can announce a size that does not match
// what follows. Count 1 and index 0 describe a frame that comes in one part.
std::string Header(uint8_t type, uint16_t length, uint8_t marker = '&', uint8_t flags = 0, uint8_t count = 1,
                   uint8_t index = 0) {
  const InfoFrameHeader h{marker, type, count, index, length, 0, flags, 0};
  return std::string(reinterpret_cast<const char *>(&h), sizeof h);
}
std::string Frame(uint8_t type, const std::string &body, uint8_t marker = '&', uint8_t flags = 0) {
  return Header(type, static_cast<uint16_t>(body.size()), marker, flags) + body;
}
// The two-byte prefix holds the type in its low 6 bits and the body size in the 10 above. For type
// 50 and "first" it is 5 << 6 | 50 = 370, stored as 72 01. So a type must stay below 64 and a body
// below 1024 bytes.
std::string Record(int type, const std::string &body) {
  const uint16_t prefix = static_cast<uint16_t>(body.size() << 6 | type);
  return std::string(reinterpret_cast<const char *>(&prefix), 2) + body;
}
// Copies bytes because most record fields lie at unaligned offsets. The type named at the call
// fixes how many bytes are written, and the string must already be long enough.
template <typename T>
void Put(std::string &s, size_t at, T v) {
  std::memcpy(&s[at], &v, sizeof v);
}

// A "WMC15" body of 9-bit literal codes and the end code.
std::string LzwLiterals(const std::string &data) {
  std::string out = "WMC15";
  uint32_t acc = 0;
  int bits = 0;
  // Packs codes with the highest bit first. 'A' is 001000001 in nine bits: the byte 0x20 goes out
  // and one bit stays behind. At most 7 bits are left after the loop, so the older bits shifted
  // off the top of acc are ones already written.
  auto put = [&](uint32_t code) {
    acc = acc << 9 | code;
    bits += 9;
    while (bits >= 8) {
      out.push_back(static_cast<char>(acc >> (bits - 8)));
      bits -= 8;
    }
  };
  for (unsigned char c : data) put(c);
  put(256);
  // The bits left over are moved to the top of a last byte and padded with zeros.
  if (bits) out.push_back(static_cast<char>(acc << (8 - bits)));
  return out;
}
std::string Zlib(const std::string &data) {
  // compressBound gives the room needed in the worst case; compress then sets n to the size really
  // used, and the string is cut to it.
  uLongf n = compressBound(data.size());
  std::string out(n, '\0');
  compress(reinterpret_cast<Bytef *>(&out[0]), &n, reinterpret_cast<const Bytef *>(data.data()), data.size());
  out.resize(n);
  return out;
}

// Stands in for the connection: it fills the protected receive buffer directly, keeps a copy of
// each record handed out, and replaces the hooks that would ask other parts of the client for
// something. With passOn unset the records are only collected; with it set the real handler also
// runs and changes the market tables.
class TestClient : public TRealDataClnt {
 public:
  struct Got {
    int type;
    std::string body;
  };
  // Appends to the receive buffer as a receive call would.
  bool Feed(const std::string &bytes) {
    std::memcpy(m_RecvBuf + m_nRecvCount, bytes.data(), bytes.size());
    m_nRecvCount += static_cast<int32_t>(bytes.size());
    // False means the stream is broken and the connection cannot go on; a frame that is merely
    // incomplete gives true.
    return MakeFrame();
  }
  void HandleRecord(int type, const uint8_t *body, int length) override {
    // Copied, so that the checks can look at it after the receive buffer has been reused.
    got.push_back({type, std::string(reinterpret_cast<const char *>(body), length)});
    if (passOn) TRealDataClnt::HandleRecord(type, body, length);
  }
  void TraceRealDataClient(const char *text) override { traces.push_back(text); }
  void RequestSlowNetworkNotice() override { ++slowRequests; }
  void RequestPushedMessages() override { ++messageRequests; }
  int32_t NetworkBlockedDate() override { return blockedDate; }
  // Nonzero once a header has been taken out of the buffer while its body is still awaited.
  int Pending() const { return m_nHeaderPending; }
  // Sets only the count of queued bytes, which is enough to make the send buffer look full.
  void Queue(int bytes) { m_nSendCount = bytes; }
  int Buffered() const { return m_nRecvCount; }

  std::vector<Got> got;
  std::vector<std::string> traces;
  bool passOn = false;
  int slowRequests = 0;
  int messageRequests = 0;
  int32_t blockedDate = 0;
};

class RealDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unpack method and the message log outlive a test, so both are reset to keep the tests
    // independent of their order.
    RealUnpackMethod = 0;
    ReceivedMessages().clear();
    SetMainWindowHandle(MakeSubscriberWindow());
  }
  void TearDown() override { SetMainWindowHandle(nullptr); }
  // Posted messages arrive at the recording window.
  void Pump() {
    // Bounded, so that a handler which keeps posting new messages cannot hang the test.
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&msg);
  }
  // Filters the whole log and does not empty it: a second call returns the earlier messages again.
  // Tests that look at one step at a time clear ReceivedMessages() in between.
  std::vector<Received> Messages(UINT message) {
    Pump();
    std::vector<Received> out;
    for (const Received &r : ReceivedMessages())
      if (r.message == message) out.push_back(r);
    return out;
  }

  TempDir dir_;
  TestClient client_;
};

TEST(RealDataFrames, LoginFrameIsByteExact) {
  uint8_t frame[kRealLoginFrameSize];
  BuildRealLoginFrame(frame, 0x11223344, "a-user-name-longer-than-16");
  // The 86 bytes of body are 6 for the leading fields, 16 for the name and 64 of zeros.
  std::string want = Header(103, 86);
  // The session number goes out with its low byte first. The explicit length is needed because the
  // text contains a zero byte.
  want += std::string("\x01\x00\x44\x33\x22\x11", 6);
  // Exactly 16 characters: a longer name is cut and gets no terminator.
  want += "a-user-name-long";
  want += std::string(64, '\0');
  EXPECT_EQ(std::string(reinterpret_cast<char *>(frame), sizeof frame), want);
}

TEST(RealDataFrames, SubscriptionFrameMapsMarketIndexToId) {
  TempDir dir;
  MarketTableScope scope;
  LoadMarkets({MakeMarket(2000, 1, "SQ", 8, 4, 900, 1500, {{100, "A", {{900, 1500}}}}),
               MakeMarket(3000, 1, "DQ", 8, 4, 900, 1500, {{100, "A", {{900, 1500}}}})});
  // Only the low 8 bits of the stored market index count.
  const STKMS keys[] = {STKMS(0x0101, 7), STKMS(0, 0x1234)};
  uint8_t frame[kSubscribeFrameSize];
  BuildSubscribeFrame(frame, keys, 2, 1);
  // The body has a fixed size whatever the number of keys: room for 256 pairs of 4 bytes, then the
  // count at 1024 and the request's own number at 1026. Unused pairs stay zero.
  std::string want = Header(100, 1030);
  std::string body(1030, '\0');
  // The stored index 0x0101 is cut to 1, the second market loaded, whose id is 3000.
  Put<uint16_t>(body, 0, 3000);
  Put<uint16_t>(body, 2, 7);
  Put<uint16_t>(body, 4, 2000);
  Put<uint16_t>(body, 6, 0x1234);
  Put<uint16_t>(body, 1024, 2);
  Put<int16_t>(body, 1026, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(frame), sizeof frame), want + body);
}

TEST_F(RealDataTest, FullSendBufferRefusesFramesAndKeepsNoList) {
  // Leaves room for one byte less than a subscription frame, the tightest case that must be
  // refused.
  client_.Queue(kSendBufferSize - kSubscribeFrameSize + 1);
  // Allocated on the heap because Subscribe takes the list over even when it fails; the test must
  // not delete it.
  auto *keys = new EArray<STKMS>(0);
  keys->Add(STKMS(0, 1));
  EXPECT_EQ(client_.Subscribe(keys, 1), -1);  // the list is freed, not leaked
  client_.Queue(kSendBufferSize - kFrameHeaderSize + 1);
  // A refused heartbeat reports 0, where a refused subscription reports -1.
  EXPECT_EQ(client_.SendHeartbeat(), 0);
}

TEST_F(RealDataTest, FramesSplitAndPackedAreEachHandledOnce) {
  const std::string one = Frame(8, Record(50, "first"));
  const std::string two = Frame(100, Record(7, "x") + Record(50, "yz"));
  const std::string three = Frame(8, Record(50, "third"));
  // Header split, then body split.
  ASSERT_TRUE(client_.Feed(one.substr(0, 4)));
  // Now 13 bytes have arrived: the 10 of the header and 3 of the body. No record may be handed out
  // before the body is complete.
  ASSERT_TRUE(client_.Feed(one.substr(4, 9)));
  EXPECT_TRUE(client_.got.empty());
  ASSERT_TRUE(client_.Feed(one.substr(13)));
  ASSERT_EQ(client_.got.size(), 1u);
  EXPECT_EQ(client_.got[0].body, "first");
  // Two whole frames and the head of a third in one call.
  client_.got.clear();
  ASSERT_TRUE(client_.Feed(two + one + three.substr(0, 12)));
  ASSERT_EQ(client_.got.size(), 3u);
  EXPECT_EQ(client_.got[0].type, 7);
  EXPECT_EQ(client_.got[1].body, "yz");
  EXPECT_EQ(client_.got[2].body, "first");
  // Of the 12 bytes of the third frame the 10 of the header are already consumed, so 2 bytes of
  // body remain in the buffer.
  EXPECT_EQ(client_.Pending(), 1);
  EXPECT_EQ(client_.Buffered(), 2);
  ASSERT_TRUE(client_.Feed(three.substr(12)));
  ASSERT_EQ(client_.got.size(), 4u);
  EXPECT_EQ(client_.got[3].body, "third");
  EXPECT_EQ(client_.Pending(), 0);
  EXPECT_EQ(client_.Buffered(), 0);
}

TEST_F(RealDataTest, BrokenHeadersBreakTheStream) {
  // One fault each: a length of 8193, a start marker that is neither '&' nor '#', and part index 2
  // where a count of 2 allows only 0 and 1.
  const std::string bad[] = {Header(8, 8193), Header(8, 0, '$'), Header(8, 0, '&', 0, 2, 2)};
  for (const std::string &h : bad) {
    // A fresh client each time, because the one before has a broken stream.
    TestClient c;
    EXPECT_FALSE(c.Feed(h));
    ASSERT_FALSE(c.traces.empty());
    EXPECT_EQ(c.traces.back(), "收到错误的包头 (MakeFrame)");
  }
  // Behind a good frame the check is the body reader's.
  TestClient c;
  EXPECT_FALSE(c.Feed(Frame(8, Record(50, "a")) + Header(8, 0, '!')));
  EXPECT_EQ(c.traces.back(), "收到错误的包头 (MakeData)");
}

TEST_F(RealDataTest, RecordRunningPastTheBodyEndsTheWalk) {
  std::string body = Record(50, "ab") + Record(50, "cd");
  // The frame length is taken from the shortened body, so the frame itself is sound and Feed still
  // succeeds; only the record inside overruns. Its prefix says 2 bytes and 1 is left.
  body.resize(body.size() - 1);  // the second record claims a byte that is not there
  ASSERT_TRUE(client_.Feed(Frame(8, body)));
  ASSERT_EQ(client_.got.size(), 1u);
  EXPECT_EQ(client_.got[0].body, "ab");
}

TEST_F(RealDataTest, UnpackTriesTheMethodThatLastWorkedFirst) {
  const std::string records = Record(50, "packed");
  // The method starts at 0, so nothing has worked yet; zlib data sets it to 2. The LZW frame after
  // it fails with method 2, is unpacked by the other one and sets 1.
  ASSERT_TRUE(client_.Feed(Frame(8, Zlib(records), '&', kFrameCompressed)));
  EXPECT_EQ(RealUnpackMethod, 2);
  ASSERT_TRUE(client_.Feed(Frame(8, LzwLiterals(records), '&', kFrameCompressed)));
  EXPECT_EQ(RealUnpackMethod, 1);
  ASSERT_EQ(client_.got.size(), 2u);
  EXPECT_EQ(client_.got[0].body, "packed");
  EXPECT_EQ(client_.got[1].body, "packed");
  // The method belongs to the process: a new client starts with it.
  TestClient next;
  ASSERT_TRUE(next.Feed(Frame(8, Zlib(records), '&', kFrameCompressed)));
  EXPECT_EQ(RealUnpackMethod, 2);
  // Neither method can unpack this, and a body that cannot be unpacked breaks the stream.
  EXPECT_FALSE(next.Feed(Frame(8, "garbage", '&', kFrameCompressed)));
  EXPECT_EQ(next.traces.back(), "解压失败3 (MakeData)");
}

TEST_F(RealDataTest, SlowNetworkNoticeAskedAtMostOnceIn45Minutes) {
  platform::ManualClock clock(1000);
  platform::ScopedClock scoped(clock);
  // The '#' marker in place of '&' is how a frame reports a slow network; the body may be empty.
  ASSERT_TRUE(client_.Feed(Frame(8, "", '#')));
  EXPECT_TRUE(client_.IsSlowNetwork());
  EXPECT_EQ(client_.slowRequests, 1);
  clock.Advance(kSlowNoticeInterval - 1);
  ASSERT_TRUE(client_.Feed(Frame(8, "", '#')));
  EXPECT_EQ(client_.slowRequests, 1);
  // An ordinary frame clears the slow state but does not restart the wait.
  ASSERT_TRUE(client_.Feed(Frame(8, "")));
  EXPECT_FALSE(client_.IsSlowNetwork());
  // Now exactly one interval has passed since the request, so one would be due if the block were
  // not set.
  clock.Advance(1);
  client_.blockedDate = 99991231;  // blocked: the wait restarts without a request
  ASSERT_TRUE(client_.Feed(Frame(8, "", '#')));
  EXPECT_EQ(client_.slowRequests, 1);
  client_.blockedDate = 0;
  // The wait is counted from the blocked attempt, so a whole further interval is needed before the
  // second request.
  clock.Advance(kSlowNoticeInterval);
  ASSERT_TRUE(client_.Feed(Frame(8, "", '#')));
  EXPECT_EQ(client_.slowRequests, 2);
}

TEST_F(RealDataTest, ForcedLogoffWithOwnSessionPostsAPaddedCopy) {
  LoginSessionId = 77;
  std::string notice(30, '\0');
  // The session number fills the first four bytes of the notice; the text starts at byte 20.
  Put<uint32_t>(notice, 0, 78);
  EXPECT_TRUE(client_.Feed(Frame(52, notice)));  // another session's: ignored
  EXPECT_TRUE(Messages(WM_CONNECTION_STATE).empty());
  Put<uint32_t>(notice, 0, 77);
  std::memcpy(&notice[20], "bye!", 4);
  notice.resize(24);  // shorter than a whole notice
  // A notice for the own session stops the stream, unlike the one before it, which left the
  // connection running.
  EXPECT_FALSE(client_.Feed(Frame(52, notice)));
  const std::vector<Received> got = Messages(WM_CONNECTION_STATE);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 2u);
  // The message carries a heap copy that belongs to the receiver, which is why the test frees it.
  // The zeros behind the 24 bytes received also terminate the text.
  auto *copy = reinterpret_cast<uint8_t *>(got[0].lParam);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(reinterpret_cast<char *>(copy + 20), "bye!");
  EXPECT_EQ(std::string(reinterpret_cast<char *>(copy) + 24, kLogoffNoticeSize - 24),
            std::string(kLogoffNoticeSize - 24, '\0'));
  MemFree(copy);
}

TEST_F(RealDataTest, NoticesAskTheInformationClientsQueue) {
  // The profile call creates a missing file but not a missing directory.
  std::filesystem::create_directories("../cfg");
  ASSERT_TRUE(WritePrivateProfileStringA("Parameter", "EnableWebMsg", "1", "..\\cfg\\Setting.ini"));
  ClearRequestQueue();
  // The plain class, because TestClient replaces the two hooks under test with counters.
  TRealDataClnt plain;
  plain.RequestSlowNetworkNotice();  // no information client: nothing is asked
  EXPECT_EQ(InfoRequests.live, 0);
  plain.RequestPushedMessages();  // queued for whichever client comes
  ASSERT_EQ(InfoRequests.live, 1);
  // The cast to 8 bits lets the index wrap: with write at 0 the newest entry is the one at 255.
  const InfoRequest &r = InfoRequests.entries[static_cast<uint8_t>(InfoRequests.write - 1)];
  EXPECT_EQ(r.kind, kReqSystemMessages);
  EXPECT_EQ(r.mode, 2);
  EXPECT_EQ(r.market, 2);  // only those after the last one held
  ClearRequestQueue();
}

TEST_F(RealDataTest, HeartbeatIsDueAfterTenIdleSeconds) {
  platform::ManualClock clock(5000);
  platform::ScopedClock scoped(clock);
  // Made after the manual clock is in place, so that its idle time counts from 5000; client_ was
  // built before that.
  TestClient c;
  clock.Advance(kRealHeartbeatIdle - 1);
  EXPECT_FALSE(c.HeartbeatDue());
  clock.Advance(1);
  EXPECT_TRUE(c.HeartbeatDue());
  c.OnSend(0);  // nothing queued: no activity
  EXPECT_TRUE(c.HeartbeatDue());
}

// Quote records against a futures market holding "cu1005".
class RealRecordTest : public RealDataTest {
 protected:
  void SetUp() override {
    RealDataTest::SetUp();
    market_ = LoadFuturesMarket();
    ASSERT_NE(market_, nullptr);
    client_.passOn = true;
    QuoteNotifyIndex = 0;
    // The stored quote that each record is compared with: last price 3500 between bids from 3499
    // down to 3490 and asks from 3501 up to 3510, with volumes 10 to 19 and 20 to 29.
    STKREAL &s = market_->realData[0];
    s.last = 3500;
    s.volume = 100;
    s.openInterest = 9;
    s.lastVolume = 2;
    for (int i = 0; i < 10; ++i) {
      s.bid[i] = {3499 - i, 10u + i};
      s.ask[i] = {3501 + i, 20u + i};
    }
  }
  void TearDown() override {
    MarketTableScope::DeleteMarkets();
    RealDataTest::TearDown();
  }
  // A quote record of n levels carrying the stored values, changed by the test.
  std::string Quote(int levels, const char *code = "cu1005") {
    const STKREAL &s = market_->realData[0];
    // A head of 67 bytes is followed by all bids and then all asks, 8 bytes each, so one level
    // makes 83 bytes and ten make 227.
    std::string r(67 + 16 * levels, '\0');
    Put<uint16_t>(r, 0, 2000);
    Put<uint32_t>(r, 2, 93300);
    Put<int32_t>(r, 6, s.high);
    Put<int32_t>(r, 10, s.low);
    Put<int32_t>(r, 14, s.last);
    Put<double>(r, 18, s.volume);
    Put<uint32_t>(r, 26, s.openInterest);
    Put<float>(r, 38, s.lastVolume);
    // Copied without the terminator; the zeros already in the record end the code.
    std::memcpy(&r[42], code, std::strlen(code));
    for (int i = 0; i < levels; ++i) {
      Put<PRICEVOLUME>(r, 67 + 8 * i, s.bid[i]);
      // The asks start behind the n bids, so their offset depends on the number of levels.
      Put<PRICEVOLUME>(r, 67 + 8 * (levels + i), s.ask[i]);
    }
    return r;
  }
  std::vector<uint32_t> SentFlags() {
    std::vector<uint32_t> out;
    for (const Received &r : Messages(WM_QUOTE_NOTIFY)) {
      EXPECT_EQ(r.wParam, WPARAM{1} << 16 | 5);
      // The parameter points into the notification ring, so there is nothing to free, but the
      // entry is overwritten once the ring comes round.
      out.push_back(reinterpret_cast<QuoteNotifyEntry *>(r.lParam)->flags);
    }
    return out;
  }

  TMarketData *market_ = nullptr;
};

TEST_F(RealRecordTest, ChangeFlagsFollowTheRecord) {
  struct Case {
    const char *what;
    void (*change)(std::string &r, int levels);
    uint32_t flags;
  };
  // The two trades differ only in price: 3501 meets the stored best ask and gives 0x200, 3499
  // meets the stored best bid and gives 0x400. Both raise the total volume from 100 to 105.
  const Case cases[] = {
      {"unchanged", [](std::string &, int) {}, 0x4},
      {"trade at the ask",
       [](std::string &r, int) {
         Put<int32_t>(r, 14, 3501);
         Put<double>(r, 18, 105.0);
       },
       0x1 | 0x80 | 0x100 | 0x200},
      {"trade at the bid",
       [](std::string &r, int) {
         Put<int32_t>(r, 14, 3499);
         Put<double>(r, 18, 105.0);
       },
       0x1 | 0x80 | 0x100 | 0x400},
      {"book only",
       [](std::string &r, int n) {
         // Changes the best bid's price, the best ask's volume and the deepest ask's price, one
         // for each of the three flags. With one level the deepest ask is also the best one, so
         // the flags would differ.
         Put<int32_t>(r, 67, 3498);
         Put<uint32_t>(r, 67 + 8 * n + 4, 99);
         Put<int32_t>(r, 67 + 8 * (2 * n - 1), 3600);
       },
       0x8 | 0x40 | 0x2000},
      {"last volume only", [](std::string &r, int) { Put<float>(r, 38, 3.0f); }, 0x2 | 0x4},
  };
  // Record types 1, 4, 2 and 3 carry 1, 3, 5 and 10 levels; the book case
  // needs a deeper level than the first.
  const struct {
    int type, levels;
  } kinds[] = {{1, 1}, {4, 3}, {2, 5}, {3, 10}};
  for (const Case &c : cases)
    for (const auto &k : kinds) {
      if (k.levels == 1 && c.flags & kQuoteAsksChanged) continue;
      SCOPED_TRACE(std::string(c.what) + ", type " + std::to_string(k.type));
      // Each handled record changes the stored quote, so the market is loaded anew for every
      // combination and dropped at the end of the round. The framework's own SetUp and TearDown
      // calls wrap around these.
      SetUp();
      std::string r = Quote(k.levels);
      c.change(r, k.levels);
      ASSERT_TRUE(client_.Feed(Frame(8, Record(k.type, r))));
      const std::vector<uint32_t> flags = SentFlags();
      ASSERT_EQ(flags.size(), 1u);
      EXPECT_EQ(flags[0], c.flags);
      TearDown();
    }
}

TEST_F(RealRecordTest, ExtendedQuoteStoresTheSettlementAndTheShiftedFields) {
  std::string r(151, '\0');
  Put<uint16_t>(r, 0, 2000);
  Put<int32_t>(r, 14, 3500);
  // The settlement sits where a plain quote has its total volume, which moves the fields behind
  // it: volume from 18 to 22, open interest from 26 to 30.
  Put<int32_t>(r, 18, 3480);   // settlement
  Put<double>(r, 22, 100.0);   // total volume, as stored
  Put<uint32_t>(r, 30, 9);     // open interest
  Put<double>(r, 34, 7.5e6);   // total amount
  Put<float>(r, 42, 2.0f);     // last trade
  std::memcpy(&r[46], "cu1005", 6);
  Put<int32_t>(r, 67, 3490);   // average
  for (int i = 0; i < 5; ++i) {
    Put<PRICEVOLUME>(r, 71 + 8 * i, PRICEVOLUME{3499 - i, 10u + i});
    Put<PRICEVOLUME>(r, 111 + 8 * i, PRICEVOLUME{3501 + i, 20u + i});
  }
  ASSERT_TRUE(client_.Feed(Frame(8, Record(6, r))));
  // The settlement is flagged with 0x800; the new amount and average are stored without a flag of
  // their own.
  EXPECT_EQ(SentFlags(), std::vector<uint32_t>{0x4 | 0x800});
  const STKREAL &s = market_->realData[0];
  EXPECT_EQ(+s.settle, 3480);
  EXPECT_EQ(+s.amount, 7.5e6);
  EXPECT_EQ(+s.average, 3490);
  EXPECT_EQ(+s.openInterest, 9u);
}

TEST_F(RealRecordTest, TradePushesTheOldPricesIntoTheHistory) {
  std::string r = Quote(5);
  Put<int32_t>(r, 14, 3501);
  Put<double>(r, 18, 105.0);
  ASSERT_TRUE(client_.Feed(Frame(8, Record(2, r))));
  const STKPRICEHIST &h = market_->priceHist[0];
  // The history receives the values from before the record, 3500 with 3499 and 3501, while the
  // current quote already shows 3501.
  EXPECT_EQ(+h.last[0], 3500);
  EXPECT_EQ(+h.bid[0], 3499);
  EXPECT_EQ(+h.ask[0], 3501);
  EXPECT_EQ(+market_->realData[0].last, 3501);
  EXPECT_EQ(+market_->realData[0].volume, 105.0);
}

TEST_F(RealRecordTest, EmptyOldBookTakesTheSideFromTheRecord) {
  STKREAL &s = market_->realData[0];
  // With no stored bid or ask to compare with, the side must come from the new book: the trade at
  // 3495 equals its ask.
  std::memset(s.bid, 0, sizeof s.bid);
  std::memset(s.ask, 0, sizeof s.ask);
  std::string r = Quote(1);
  Put<PRICEVOLUME>(r, 67, PRICEVOLUME{3490, 1});
  Put<PRICEVOLUME>(r, 75, PRICEVOLUME{3495, 1});
  Put<int32_t>(r, 14, 3495);
  Put<double>(r, 18, 101.0);
  ASSERT_TRUE(client_.Feed(Frame(8, Record(1, r))));
  const std::vector<uint32_t> flags = SentFlags();
  ASSERT_EQ(flags.size(), 1u);
  // Masks out everything but the two side flags, since the new book sets others as well.
  EXPECT_EQ(flags[0] & 0x600, 0x200u);
}

TEST_F(RealRecordTest, ThreeLevelQuoteLeavesTheDeeperLevels) {
  std::string r = Quote(3);
  // Six entries cover the three bids and the three asks.
  for (int i = 0; i < 6; ++i) Put<PRICEVOLUME>(r, 67 + 8 * i, PRICEVOLUME{1, 1});
  ASSERT_TRUE(client_.Feed(Frame(8, Record(4, r))));
  const STKREAL &s = market_->realData[0];
  for (int i = 0; i < 3; ++i) EXPECT_EQ(+s.bid[i].price, 1);
  for (int i = 3; i < 10; ++i) {
    EXPECT_EQ(+s.bid[i].price, 3499 - i);
    EXPECT_EQ(+s.ask[i].price, 3501 + i);
  }
}

TEST_F(RealRecordTest, UnknownInstrumentIsSkippedAndTheNextRecordHandled) {
  std::string unknown = Quote(1, "zz9999");
  std::string wrongMarket = Quote(1);
  Put<uint16_t>(wrongMarket, 0, 4242);
  std::string shortRecord = Quote(1);
  // One byte less than the 83 that a one-level quote needs.
  shortRecord.resize(82);
  ASSERT_TRUE(client_.Feed(Frame(8, Record(1, unknown) + Record(1, wrongMarket) + Record(1, shortRecord) +
                                        Record(1, Quote(1)))));
  EXPECT_EQ(SentFlags(), std::vector<uint32_t>{0x4});
}

TEST_F(RealRecordTest, RingComesRoundAfter1024Notifications) {
  for (int i = 0; i < 1025; ++i) NotifyQuote(STKPTR(0, 0, 0), static_cast<uint32_t>(i), 5);
  // 1025 notifications leave the write position at 1025 - 1024 = 1, and the last of them, number
  // 1024, has replaced the first in slot 0.
  EXPECT_EQ(QuoteNotifyIndex, 1u);
  EXPECT_EQ(QuoteNotifyRing[0].flags, 1024u);
  EXPECT_EQ(QuoteNotifyRing[1023].flags, 1023u);
}

TEST_F(RealRecordTest, DayPricesFillTheSettlementFromTheClose) {
  std::string r(63, '\0');
  Put<uint16_t>(r, 0, 2000);
  Put<int32_t>(r, 2, 3400);
  Put<int32_t>(r, 14, 3410);
  // Upper case on purpose: the instrument is stored as "cu1005" and must still be found.
  std::memcpy(&r[34], "CU1005", 6);
  Put<double>(r, 55, 1234.5);
  ASSERT_TRUE(client_.Feed(Frame(8, Record(11, r))));
  const STKREAL &s = market_->realData[0];
  EXPECT_EQ(+s.preClose, 3400);
  // The record leaves its settlement at zero, so the previous close of 3400 is used for it.
  EXPECT_EQ(+s.preSettle, 3400);
  EXPECT_EQ(+s.open, 3410);
  EXPECT_EQ(+s.averageDailyVolume, 1234.5);
  const std::vector<Received> got = Messages(WM_QUOTE_NOTIFY);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, WPARAM{1} << 16 | 6);
  EXPECT_EQ(reinterpret_cast<QuoteNotifyEntry *>(got[0].lParam)->flags, 0x800u);
}

// An item is 10 bytes: a 2-byte figure number directly followed by a double, without padding.
std::string OptionItem(uint16_t id, double value) {
  std::string item(10, '\0');
  Put<uint16_t>(item, 0, id);
  Put<double>(item, 2, value);
  return item;
}
std::string OptionFigures(const std::string &items, const char *code = "cu1005") {
  // The head is 23 bytes, 2 for the market id and the rest for the code padded with zeros. The
  // items follow directly and their number is not stored; it comes from the record's size.
  std::string r(23, '\0');
  Put<uint16_t>(r, 0, 2000);
  std::memcpy(&r[2], code, std::strlen(code));
  return Record(12, r + items);
}

TEST_F(RealRecordTest, OptionFiguresFillTheOptionsRecord) {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  ASSERT_NE(centre, nullptr);
  const STKPTR key(0, 0, 0);
  // The record must exist first, because figures for an option the centre does not hold are
  // dropped.
  centre->SetOptionsData(key, OptionsData{});
  // Each figure, and the place of the options record it is written to.
  const struct {
    uint16_t id;
    double value;
    int position;
  } golden[] = {{6, 0.25, 88},     {3008, 0.31, 96},  {3009, 0.5, 104}, {3010, 0.0125, 112},
                {3011, -0.2, 120}, {3012, -1.5, 128}, {3013, 2.25, 136}};
  std::string items;
  for (const auto &g : golden) items += OptionItem(g.id, g.value);
  items += OptionItem(3003, 1.9);  // American, the value truncated
  items += OptionItem(3005, 20260925);
  items += OptionItem(77, 9.0);  // no such figure
  ASSERT_TRUE(client_.Feed(Frame(8, OptionFigures(items))));
  const OptionsData *d = centre->FindOptionsData(key);
  ASSERT_NE(d, nullptr);
  const auto *bytes = reinterpret_cast<const uint8_t *>(d);
  // Compares the raw 8 bytes at the fixed position, so a shifted layout of the record is noticed
  // too.
  for (const auto &g : golden) EXPECT_EQ(std::memcmp(bytes + g.position, &g.value, 8), 0) << g.id;
  EXPECT_EQ(+d->exerciseStyle, 1);
  EXPECT_EQ(+d->expireDate, MakePackedDateTime(2026, 9, 25, 0, 0));
  EXPECT_EQ(+d->exerciseStart, 0u);
  EXPECT_EQ(+d->exerciseEnd, +d->expireDate);
  // The record started as all zeros, so this byte was set while the figures were handled.
  EXPECT_EQ(bytes[60], 1);
  // Ten items in one record lead to a single notification.
  EXPECT_EQ(SentFlags(), std::vector<uint32_t>{0x10004});
}

TEST_F(RealRecordTest, ExpiryDateSetsTheExerciseWindowByStyle) {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  const STKPTR key(0, 0, 0);
  const PackedDateTime expiry = MakePackedDateTime(2026, 6, 19, 0, 0);
  const struct {
    int32_t style;
    PackedDateTime start, end;
  } cases[] = {{0, expiry, expiry}, {1, 0, expiry}, {2, 111, expiry}};
  for (const auto &c : cases) {
    OptionsData data{};
    data.exerciseStyle = c.style;
    // Values that are no real dates, so a window end left untouched is easy to tell: style 2 must
    // keep 111 as its start.
    data.exerciseStart = 111;
    data.exerciseEnd = 222;
    centre->SetOptionsData(key, data);
    ASSERT_TRUE(client_.Feed(Frame(8, OptionFigures(OptionItem(3005, 20260619)))));
    const OptionsData *d = centre->FindOptionsData(key);
    EXPECT_EQ(+d->exerciseStart, c.start) << c.style;
    EXPECT_EQ(+d->exerciseEnd, c.end) << c.style;
  }
}

TEST_F(RealRecordTest, OptionFiguresCountWholeItemsOnly) {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  const STKPTR key(0, 0, 0);
  centre->SetOptionsData(key, OptionsData{});
  // 43 bytes: two items; a third cut short is not read.
  const std::string two = OptionItem(3009, 0.4) + OptionItem(3010, 0.02);
  // The last item lacks one byte: 29 bytes behind the head make two items of 10, and the remaining
  // 9 are ignored.
  ASSERT_TRUE(client_.Feed(Frame(8, OptionFigures(two + OptionItem(3013, 7.0).substr(0, 9)))));
  EXPECT_EQ(+centre->FindOptionsData(key)->delta, 0.4);
  EXPECT_EQ(+centre->FindOptionsData(key)->gamma, 0.02);
  EXPECT_EQ(+centre->FindOptionsData(key)->vega, 0.0);
  // Shorter than its head: skipped. A style beyond 32 bits is no style.
  std::string head = OptionFigures("");
  ASSERT_TRUE(client_.Feed(Frame(8, head.substr(0, 22))));
  ASSERT_TRUE(client_.Feed(Frame(8, OptionFigures(OptionItem(3003, 1e12)))));
  EXPECT_EQ(+centre->FindOptionsData(key)->exerciseStyle, 0);
  // An option the centre does not hold is left alone, yet reported.
  ASSERT_TRUE(client_.Feed(Frame(8, OptionFigures(OptionItem(3009, 0.9), "al1005"))));
  EXPECT_EQ(centre->FindOptionsData(STKPTR(0, 0, 1)), nullptr);
  // Four frames but three notifications: the shortened one reports nothing, while the refused
  // style and the unknown option still do.
  EXPECT_EQ(SentFlags(), (std::vector<uint32_t>{0x10004, 0x10004, 0x10004}));
}

TEST_F(RealRecordTest, RestartCommandIsPostedAndMessageNoticeAsks) {
  ASSERT_TRUE(client_.Feed(Frame(8, Record(30, ""))));
  EXPECT_EQ(client_.messageRequests, 1);
  std::string r(2, '\0');
  // Of the two commands sent only 12230 may be posted; the 1 that follows must leave no message.
  Put<uint16_t>(r, 0, 12230);
  ASSERT_TRUE(client_.Feed(Frame(8, Record(40, r))));
  Put<uint16_t>(r, 0, 1);
  ASSERT_TRUE(client_.Feed(Frame(8, Record(40, r))));
  const std::vector<Received> got = Messages(WM_QUOTE_NOTIFY);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, WPARAM{2} << 16 | 12230);
}

TEST_F(RealRecordTest, IndexCorrectionStoresTheTotalButNoTrade) {
  auto index = [](int32_t last, double volume) {
    // An index record has its own layout: the counts begin at 40 and the code at 50.
    std::string r(71, '\0');
    Put<uint16_t>(r, 0, 2000);
    Put<int32_t>(r, 14, last);
    Put<double>(r, 18, volume);
    Put<int16_t>(r, 40, 5);
    std::memcpy(&r[50], "cu1005", 6);
    return Record(10, r);
  };
  // The total falls from 100 to 90, which is a correction: it is stored, but the last volume stays
  // 2 because nothing was traded.
  ASSERT_TRUE(client_.Feed(Frame(8, index(3500, 90.0))));
  EXPECT_EQ(+market_->realData[0].volume, 90.0);
  EXPECT_EQ(+market_->realData[0].lastVolume, 2.0f);
  EXPECT_EQ(+market_->realData[0].indexCounts[0], 5);
  // From 90 to 97 the total grows, so the difference of 7 becomes the last volume, and 0x100 is
  // set, which the correction did not set.
  ASSERT_TRUE(client_.Feed(Frame(8, index(3502, 97.0))));
  EXPECT_EQ(+market_->realData[0].lastVolume, 7.0f);
  EXPECT_EQ(SentFlags(), (std::vector<uint32_t>{0x4 | 0x80, 0x1 | 0x2 | 0x4 | 0x80 | 0x100}));
}

TEST_F(RealRecordTest, ClockAndStatusPostInOrder) {
  auto clock = [](uint32_t date, uint32_t time) {
    std::string r(10, '\0');
    Put<uint16_t>(r, 0, 2000);
    Put<uint32_t>(r, 2, date);
    Put<uint32_t>(r, 6, time);
    return Record(31, r);
  };
  auto status = [](uint8_t value) {
    std::string r(11, '\0');
    Put<uint16_t>(r, 0, 2000);
    r[2] = static_cast<char>(value);
    Put<uint32_t>(r, 3, 20100311);
    Put<uint32_t>(r, 7, 93500);
    return Record(32, r);
  };
  // The market stands at 09:32:00 on 10 March 2010, open.
  ASSERT_TRUE(client_.Feed(Frame(8, clock(20100310, 93200))));
  EXPECT_TRUE(Messages(WM_QUOTE_NOTIFY).empty());
  // A quote is sent (it has arrived when the walk returns), the clock posted.
  ASSERT_TRUE(client_.Feed(Frame(8, Record(1, Quote(1)) + clock(20100310, 93201))));
  // Looks at the log without pumping: the sent quote is already there, while the posted clock
  // message still waits in the queue. Messages() then fetches it, which makes two.
  ASSERT_EQ(ReceivedMessages().size(), 1u);
  EXPECT_EQ(ReceivedMessages()[0].wParam, WPARAM{1} << 16 | 5);
  ASSERT_EQ(Messages(WM_QUOTE_NOTIFY).size(), 2u);
  EXPECT_EQ(ReceivedMessages()[1].wParam, WPARAM{2});
  ReceivedMessages().clear();
  ASSERT_TRUE(client_.Feed(Frame(8, clock(20100311, 91000))));
  std::vector<Received> got = Messages(WM_QUOTE_NOTIFY);
  ASSERT_EQ(got.size(), 2u);
  // The first clock of a new day posts the status before the time.
  EXPECT_EQ(got[0].wParam, WPARAM{3});
  EXPECT_EQ(got[0].lParam, LPARAM{2 | 2 << 16});
  EXPECT_EQ(got[1].wParam, WPARAM{2});
  // The time is sent as minutes since midnight: 9 * 60 + 10 = 550.
  EXPECT_EQ(got[1].lParam, LPARAM{9 * 60 + 10});
  EXPECT_EQ(market_->newDay, 1);
  EXPECT_EQ(MarketClock, CReferMgr::Instance()->MarketToGmt(0, CDateTime(2010, 3, 11, 9, 10, 0).ToPacked()));
  // A status repeating the open one posts no status, but its time still sets the clock.
  ReceivedMessages().clear();
  // 2 is the state the market is already in.
  ASSERT_TRUE(client_.Feed(Frame(8, status(2))));
  got = Messages(WM_QUOTE_NOTIFY);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, WPARAM{2});
  EXPECT_EQ(got[0].lParam, LPARAM{9 * 60 + 35});
  ReceivedMessages().clear();
  // The status is one unsigned byte: -1 arrives as 0xFF and is not extended to a negative number.
  // The time repeats 09:35, so no clock message comes with it.
  ASSERT_TRUE(client_.Feed(Frame(8, status(static_cast<uint8_t>(-1)))));
  got = Messages(WM_QUOTE_NOTIFY);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].lParam, LPARAM{0xFF | 2 << 16});
  EXPECT_EQ(market_->marketState, 0xFF);
}

}  // namespace

namespace {

// Gives an empty text for a file that does not exist, which the tests use to show that nothing was
// written. Binary mode keeps the \r\n line ends visible.
std::string ReadText(const char *path) {
  std::string text;
  if (std::FILE *f = std::fopen(platform::HostPath(path).c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

class LatencyTest : public RealRecordTest {
 protected:
  void SetUp() override {
    RealRecordTest::SetUp();
    SYSTEMTIME utc{};
    utc.wYear = 2010;
    utc.wMonth = 3;
    utc.wDay = 10;
    utc.wHour = 1;  // 09:32 local
    utc.wMinute = 32;
    utc.wSecond = 5;
    utc.wMilliseconds = 7;
    clock_.SetUtc(utc);
    clock_.SetMonotonic(4242);
    // The switch keeps the answer it gave first, so it is cleared before each test and again after
    // it, once the arguments are emptied.
    ResetLatencySwitch();
    ClearLatencyLog();
  }
  void TearDown() override {
    SetProgramArgs({});
    ResetLatencySwitch();
    RealRecordTest::TearDown();
  }
  // Opens the protected trace and test settings, which decide for which instrument lines are
  // written.
  class Client : public TRealDataClnt {
   public:
    void Configure(const char *trace, int16_t market, const char *code) {
      std::strcpy(m_szTraceCode, trace);
      m_nTestMarket = market;
      std::strcpy(m_szTestCode, code);
    }
  };
  // A quote of the test instrument: bid 3499 x 10, the server's 09:31:59.250.
  std::string ServerQuote(int levels) {
    std::string r = Quote(levels);
    // The first ask is replaced by the server's time: the price holds 93159 for 09:31:59, the
    // volume the 250 milliseconds.
    Put<PRICEVOLUME>(r, 67 + 8 * levels, PRICEVOLUME{93159, 250});
    return r;
  }

  platform::ManualClock clock_;
  platform::ScopedClock scoped_{clock_};
};

TEST_F(LatencyTest, LatencySwitchIsMatchedWithCase) {
  const struct {
    std::vector<std::string> args;
    // Any argument that contains the lower-case text counts, even in the middle of a word; upper
    // case does not.
    bool on;
  } cases[] = {{{}, false}, {{"/LATENCY"}, false}, {{"-x", "a/latencyb"}, true}};
  for (const auto &c : cases) {
    SetProgramArgs(c.args);
    EXPECT_EQ(CommandLineHasLatency(), c.on);
  }
  // Each handler keeps its first answer.
  SetProgramArgs({"/latency"});
  EXPECT_TRUE(LatencyEnabled(0));
  SetProgramArgs({});
  EXPECT_TRUE(LatencyEnabled(0));
  // Handler 1 is asked here for the first time, after the arguments were emptied, so its answer is
  // no, while handler 0 still holds its yes.
  EXPECT_FALSE(LatencyEnabled(1));
}

TEST_F(LatencyTest, TraceAndLatencyLinesHaveTheirFormats) {
  SetProgramArgs({"/latency"});
  Client client;
  client.Configure("cu1005", 2000, "cu1005");
  std::string quote = ServerQuote(1);
  Put<int32_t>(quote, 14, 3500);
  Put<double>(quote, 18, 100.0);
  // Called directly, without a frame, so that only the record handler is at work.
  HandleRealRecord(&client, 1, reinterpret_cast<const uint8_t *>(quote.data()), static_cast<int>(quote.size()));
  // Local time of arrival, last price, total volume and the monotonic clock's 4242.
  EXPECT_EQ(ReadText(".\\cu1005-20100310.txt"), "<09:32:05:007> 3500 100 4242\r\n");
  // Arrival time, best bid with its volume padded to four digits, then the server's time taken
  // from the first ask.
  const std::string line = "09, 32, 05, 007, 3499, 0010, 09, 31, 59, 250\r\n";
  EXPECT_EQ(ReadText(".\\Lt20100310.csv"), line);
  // Extended quotes keep a unit; saving appends it to the day's lines.
  std::string ex(87, '\0');
  Put<uint16_t>(ex, 0, 2000);
  std::memcpy(&ex[46], "cu1005", 6);
  Put<PRICEVOLUME>(ex, 71, PRICEVOLUME{3499, 10});
  Put<PRICEVOLUME>(ex, 79, PRICEVOLUME{93159, 250});
  HandleRealRecord(&client, 5, reinterpret_cast<const uint8_t *>(ex.data()), static_cast<int>(ex.size()));
  // Unlike the plain quote, which wrote its line at once, this one is only held in memory until
  // the log is saved.
  ASSERT_EQ(LatencyUnits().GetCount(), 1);
  SaveLatencyLog();
  EXPECT_EQ(ReadText(".\\Lt20100310.csv"), line + line);
  // Saving does not empty the list of units.
  EXPECT_EQ(LatencyUnits().GetCount(), 1);
}

TEST_F(LatencyTest, OtherInstrumentsWriteNothing) {
  SetProgramArgs({"/latency"});
  Client client;
  // With no trace code and a test code that differs from the quote's, neither file may be created.
  client.Configure("", 2000, "GOTZ");
  const std::string quote = ServerQuote(1);
  HandleRealRecord(&client, 1, reinterpret_cast<const uint8_t *>(quote.data()), static_cast<int>(quote.size()));
  EXPECT_EQ(ReadText(".\\Lt20100310.csv"), "");
  EXPECT_EQ(ReadText(".\\cu1005-20100310.txt"), "");
}

TEST(Time2Format, ElapsedTimeText) {
  // 3723 seconds are 1 hour, 2 minutes and 3 seconds. Microseconds are cut to milliseconds, not
  // rounded: 45678 becomes .045. The fraction and the days appear only when they are not zero.
  const struct {
    int64_t micros;
    const char *text;
  } cases[] = {{0, "00:00:00"},
               {3723000000LL, "01:02:03"},
               {3723045678LL, "01:02:03.045"},
               {86400000000LL * 2 + 1000, "2d 00:00:00.001"}};
  for (const auto &c : cases) EXPECT_EQ(Time2::Format(c.micros), c.text) << c.micros;
}

TEST(TimeRecorderCsv, StagesOfARecordShareALine) {
  TempDir dir;
  TimeRecorder *recorder = TimeRecorder::Instance();
  recorder->Stamp(0, true, 0);  // off: nothing kept
  recorder->Start();
  STKINFO cu{};
  std::strcpy(cu.code, "cu1005");
  // A stamp with true opens a new record and one with false adds a stage to the current one, so
  // the three kept stamps belong to records 0, 0 and 1.
  recorder->Stamp(0, true, 0);
  recorder->SetInstrument(0, &cu);
  recorder->Stamp(0, false, 1);
  recorder->Stamp(0, true, 0);
  recorder->Stamp(4, true, 0);
  recorder->Stop();
  // Dropped again because the recorder is stopped; the count of three below depends on it.
  recorder->Stamp(0, false, 2);
  const std::vector<TimeRecorder::StageStamp> &s0 = recorder->Stamps(0);
  ASSERT_EQ(s0.size(), 3u);
  EXPECT_EQ(s0[0].record, 0);
  EXPECT_EQ(s0[2].record, 1);
  recorder->SaveCsv(".\\SpeedTest");
  const std::string text = ReadText(".\\SpeedTest\\Data_0.csv");
  // The last sentence of the legend, used to find where the data lines begin without repeating the
  // whole legend here.
  const std::string legendEnd = "以及报价排窗口的所有信息更新操作。\r\n\r\n";
  const size_t body = text.find(legendEnd);
  ASSERT_NE(body, std::string::npos);
  EXPECT_EQ(text.rfind("节点说明:\r\n", 0), 0u);
  const std::string lines = text.substr(body + legendEnd.size());
  // The first stage is written as a time, the later one as its distance from it. The second record
  // begins a new line and has no (S) entry, because no instrument was set for it.
  const std::string first = "(S)cu1005, (0)" + Time2::Format(s0[0].time) + ", (1)" +
                            std::to_string(s0[1].time - s0[0].time) + "\r\n(0)" + Time2::Format(s0[2].time);
  EXPECT_EQ(lines, first);
  // This file holds the bare line alone, without the legend that opens Data_0.csv.
  EXPECT_EQ(ReadText(".\\SpeedTest\\Data_4.csv"), "(0)" + Time2::Format(recorder->Stamps(4)[0].time));
}

}  // namespace
