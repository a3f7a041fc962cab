/*
 * Drives the local datagram link from both ends: a UDP peer on loopback plays the other program,
 * while the test plays the main window that the link posts to. The fixture writes the link port
 * into the user settings, creates the window and starts the link thread; a test then registers its
 * peer, because the link takes lists and contracts from the registered one. Datagrams are a
 * four-character tag and a binary body. Since the link works on its own thread, tests wait for its
 * posted message before they read the shared lists. The 3 and 15 second rules run on a clock the
 * test steps by hand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "foundation/UserPath.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/LocalLink.h"
#include "netclient/MainWindowLink.h"
#include "netclient/tests/LinkPeer.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinWindow.h"

using linktest::Bytes;
using linktest::U32At;
using linktest::UdpPeer;
using platform::testing::TempDir;

namespace {

// The tick count of the link thread, moved by the test.
class SteppedClock : public platform::Clock {
 public:
  uint64_t MonotonicMs() override { return ms_.load(); }
  int64_t UtcMicros() override { return 1700000000000000; }
  int32_t BiasMinutes(int64_t) override { return -480; }
  void Advance(uint64_t ms) { ms_ += ms; }

 private:
  // Atomic because the test thread advances it while the link thread may be reading it.
  std::atomic<uint64_t> ms_{100000};
};

// The two parameters of a WM_TRADE_DATA_CHANGED message. In these tests 0 follows a change in the
// position or order lists, including the loss of the peer, 1 brings a contract and 2 a new
// subscription list. With 1, data is a heap block that the receiver must release with MemFree.
struct Posted {
  WPARAM what;
  LPARAM data;
};

// Exactly four characters of the tag are read, so a shorter tag must not be passed.
std::string Tagged(const char *tag, const std::string &body = std::string()) { return std::string(tag, 4) + body; }

// One entry of a position or order list: count is the length of the whole list and index the
// zero-based place in it. The structure is cleared first because its raw bytes go on the wire, and
// so that the cut code stays terminated. The order number goes into the first four bytes of
// detail, from which LinkOrderNumber gives it back.
LinkPosition Record(uint16_t count, uint16_t index, const char *code, uint32_t orderNumber = 0) {
  LinkPosition record;
  std::memset(&record, 0, sizeof record);
  record.count = count;
  record.index = index;
  std::memcpy(record.peerData, "peer-own-dat", 12);
  std::strncpy(record.code, code, sizeof record.code - 1);
  std::memcpy(record.detail, &orderNumber, 4);
  return record;
}

class LocalLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(0x0202, &data), 0);
    std::strcpy(UserPath, "..\\user\\");
    // The probe's socket is closed again on return, so the link can bind the port itself.
    linkPort_ = linktest::FreeUdpPort();
    TempDir::Write("../user/usersetting.ini",
                   "[Parameter]\r\nLinkport=" + std::to_string(linkPort_) + "\r\n");
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "VxLinkTestWindow";
    RegisterClassA(&wc);
    // The window must belong to the test's own thread, since PeekMessage returns messages just for
    // windows of the calling thread.
    window_ = CreateWindowExA(0, "VxLinkTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    // The window and the settings file must be in place before the link thread starts and needs
    // them.
    SetMainWindowHandle(window_);
    InitLinkLock();
    ASSERT_TRUE(StartLinkThread());
  }
  void TearDown() override {
    // The order matters: once the thread has stopped it posts nothing more, so the loop below
    // finds every contract block still unclaimed. Destroying the window first would discard those
    // messages and leak their blocks.
    StopLinkThread();
    for (const Posted &p : TakePosted())
      if (p.what == 1) MemFree(reinterpret_cast<void *>(p.data));
    SetMainWindowHandle(nullptr);
    DestroyWindow(window_);
    WSACleanup();
  }

  // Registers `peer` with the link and checks the answer.
  void Register(UdpPeer &peer, uint32_t id) {
    // Receive blocks until the answer comes, so the link has already accepted the peer when this
    // returns, and the test may send records at once.
    peer.SendTo(linkPort_, Tagged("LOG|", Bytes(id)));
    std::string answer = peer.Receive();
    ASSERT_EQ(answer.size(), 8u);
    EXPECT_EQ(answer.substr(0, 4), "ACP|");
    EXPECT_EQ(U32At(answer, 4), GetCurrentProcessId());
  }

  // Empties both the messages that WaitForPosted set aside and those still in the window's queue.
  // The queue's messages are appended after the older ones, which keeps the order of arrival.
  std::vector<Posted> TakePosted() {
    std::vector<Posted> posted;
    MSG msg;
    while (PeekMessageA(&msg, window_, WM_TRADE_DATA_CHANGED, WM_TRADE_DATA_CHANGED, PM_REMOVE))
      posted.push_back(Posted{msg.wParam, msg.lParam});
    posted_.insert(posted_.end(), posted.begin(), posted.end());
    std::vector<Posted> all;
    all.swap(posted_);
    return all;
  }

  // Waits, at most 2 s, for a message of that kind; it and those before it are taken.
  bool WaitForPosted(WPARAM what, Posted *found = nullptr) {
    // 400 rounds of 5 ms make the 2 seconds. Only the window's queue is searched: a message that
    // an earlier wait set aside in posted_ does not satisfy a later one.
    for (int i = 0; i < 400; ++i) {
      MSG msg;
      while (PeekMessageA(&msg, window_, WM_TRADE_DATA_CHANGED, WM_TRADE_DATA_CHANGED, PM_REMOVE)) {
        if (msg.wParam == what) {
          if (found) *found = Posted{msg.wParam, msg.lParam};
          return true;
        }
        // Kept rather than dropped, because a contract message owns a block that TearDown still
        // has to free.
        posted_.push_back(Posted{msg.wParam, msg.lParam});
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // The visible records of a code.
  static std::vector<LinkPosition> Positions(const char *code, const char *second = "") {
    LinkPosition positions[8], orders[8];
    int p = 0, o = 0;
    GetLinkPositionsAndOrders(code, second, positions, 8, &p, orders, 8, &o);
    return std::vector<LinkPosition>(positions, positions + p);
  }
  static std::vector<uint32_t> OrderNumbers(const char *code) {
    LinkPosition positions[8], orders[8];
    int p = 0, o = 0;
    GetLinkPositionsAndOrders(code, "", positions, 8, &p, orders, 8, &o);
    std::vector<uint32_t> numbers;
    for (int i = 0; i < o; ++i) numbers.push_back(LinkOrderNumber(orders[i]));
    return numbers;
  }

  TempDir dir_;
  SteppedClock clock_;
  // Must follow clock_, which it refers to; members are destroyed in reverse, so the override ends
  // before the clock does.
  platform::ScopedClock scopedClock_{clock_};
  uint16_t linkPort_ = 0;
  HWND window_ = nullptr;
  std::vector<Posted> posted_;
};

}  // namespace

TEST_F(LocalLinkTest, OnePeerRegistersAndOnlyItIsHeard) {
  UdpPeer peer, other;
  Register(peer, 77);
  Register(peer, 77);  // the same port and id again: still accepted

  other.SendTo(linkPort_, Tagged("LOG|", Bytes(uint32_t{78})));
  EXPECT_EQ(other.Receive(), "ERR|");
  // These two datagrams go out before the registered peer's own record. When the message for that
  // record arrives, the link has already passed over them, so the checks below need no delay.
  other.SendTo(linkPort_, Tagged("POS|", Bytes(Record(1, 0, "cu0803"))));
  other.SendTo(linkPort_, Tagged("ERR|"));
  peer.SendTo(linkPort_, Tagged("POS|", Bytes(Record(1, 0, "al0803"))));
  ASSERT_TRUE(WaitForPosted(0));
  EXPECT_TRUE(Positions("cu0803").empty());  // the second program's record was not taken
  // Stored as al0803 and found as AL0803: codes are compared without regard to case.
  EXPECT_EQ(Positions("AL0803").size(), 1u);
  EXPECT_TRUE(SendLinkContract("cu0803", "", 0, 0, 0, 0));  // its "ERR|" did not end the peer
  EXPECT_EQ(peer.Receive().substr(0, 4), "COD|");

  // The same tag from the registered peer does end the link: its lists are cleared, a message of
  // kind 0 is posted and the place becomes free for another program.
  peer.SendTo(linkPort_, Tagged("ERR|"));
  ASSERT_TRUE(WaitForPosted(0));
  EXPECT_TRUE(Positions("al0803").empty());
  EXPECT_FALSE(SendLinkContract("cu0803", "", 0, 0, 0, 0));
  Register(other, 78);  // now another program may register
}

TEST_F(LocalLinkTest, ListsShowWhenCompleteAndOrdersSortByNumber) {
  UdpPeer peer;
  Register(peer, 5);
  // A list of three needs the indexes 0, 1 and 2. Here 0 and 1 arrive, 7 lies outside and the
  // short body is no record, so the positions stay hidden while the orders, sent in full, are
  // shown.
  peer.SendTo(linkPort_, Tagged("POS|", Bytes(Record(3, 0, "cu0803"))));
  peer.SendTo(linkPort_, Tagged("POS|", Bytes(Record(3, 1, "CU0803"))));
  peer.SendTo(linkPort_, Tagged("POS|", Bytes(Record(3, 7, "cu0803"))));  // outside the list
  peer.SendTo(linkPort_, Tagged("POS|", std::string("short")));
  peer.SendTo(linkPort_, Tagged("ASR|"));
  peer.SendTo(linkPort_, Tagged("ODR|", Bytes(Record(3, 0, "cu0803", 30))));
  peer.SendTo(linkPort_, Tagged("ODR|", Bytes(Record(3, 1, "al0803", 10))));
  peer.SendTo(linkPort_, Tagged("ODR|", Bytes(Record(3, 2, "cu0803", 20))));
  ASSERT_TRUE(WaitForPosted(0));
  EXPECT_TRUE(Positions("cu0803").empty());  // two of three positions only
  EXPECT_EQ(OrderNumbers("cu0803"), (std::vector<uint32_t>{20, 30}));
  LinkPosition positions[8], orders[8];
  int p = -1, o = -1;
  // Both codes together match the orders 10, 20 and 30. With room for two, the lowest numbers are
  // returned, so sorting comes before the cut.
  GetLinkPositionsAndOrders("cu0803", "al0803", positions, 8, &p, orders, 2, &o);
  EXPECT_EQ(o, 2);  // the capacity holds
  EXPECT_EQ(LinkOrderNumber(orders[0]), 10u);
  EXPECT_EQ(LinkOrderNumber(orders[1]), 20u);

  peer.SendTo(linkPort_, Tagged("POS|", Bytes(Record(3, 2, "x"))));
  ASSERT_TRUE(WaitForPosted(0));
  std::vector<LinkPosition> shown = Positions("cu0803", "x");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2].index, 2);
  EXPECT_EQ(std::memcmp(shown[0].peerData, "peer-own-dat", 12), 0);  // stored as it came

  peer.SendTo(linkPort_, Tagged("POS|", Bytes(Record(2, 0, "cu0803"))));  // a new list hides the old one
  peer.SendTo(linkPort_, Tagged("ASR|"));
  // An incomplete list gives no message to wait for, so the link thread is simply given time to
  // read it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(Positions("cu0803", "x").empty());
  // A count of zero is a complete, empty list at once, and is therefore announced.
  peer.SendTo(linkPort_, Tagged("POS|", Bytes(Record(0, 0, ""))));
  ASSERT_TRUE(WaitForPosted(0));
}

TEST_F(LocalLinkTest, SubscriptionsKeepAtMost64) {
  UdpPeer peer;
  Register(peer, 5);
  std::string items;
  for (int i = 0; i < 100; ++i) {
    LinkSubscription item{};
    std::snprintf(item.code, sizeof item.code, "c%d", i);
    items += Bytes(item);
  }
  // Of the items c0 to c99 the first 64 are kept, which makes c63 the last; the odd bytes at the
  // end must do no harm to the list.
  peer.SendTo(linkPort_, Tagged("SSB|", items + "tail"));
  ASSERT_TRUE(WaitForPosted(2));
  LinkSubscription copied[kMaxLinkSubscriptions];
  int count = 0;
  GetLinkSubscriptions(copied, &count);
  EXPECT_EQ(count, 64);
  EXPECT_STREQ(copied[63].code, "c63");
  peer.SendTo(linkPort_, Tagged("SSB|"));
  ASSERT_TRUE(WaitForPosted(2));  // an empty list is news too
  GetLinkSubscriptions(copied, &count);
  EXPECT_EQ(count, 0);
}

TEST_F(LocalLinkTest, ContractsAndQuotesGoBothWays) {
  UdpPeer peer;
  Register(peer, 5);

  LinkContract contract{};
  std::strcpy(contract.code, "cu0805");
  peer.SendTo(linkPort_, Tagged("COD|", Bytes(contract).substr(0, 60)));  // cut short: not shown
  peer.SendTo(linkPort_, Tagged("COD|", Bytes(contract)));
  std::strcpy(contract.code, "al0803");
  peer.SendTo(linkPort_, Tagged("COD|", Bytes(contract)));
  Posted first{}, second{};
  ASSERT_TRUE(WaitForPosted(1, &first));
  ASSERT_TRUE(WaitForPosted(1, &second));
  EXPECT_NE(first.data, second.data);  // each its own copy
  // The code starts 12 bytes into the contract. In the datagram sent below it is at 16, after the
  // four-byte tag.
  EXPECT_STREQ(reinterpret_cast<const char *>(first.data) + 12, "cu0805");
  EXPECT_STREQ(reinterpret_cast<const char *>(second.data) + 12, "al0803");
  MemFree(reinterpret_cast<void *>(first.data));
  MemFree(reinterpret_cast<void *>(second.data));
  for (const Posted &p : TakePosted()) EXPECT_NE(p.what, 1u);

  ASSERT_TRUE(SendLinkContract("a-contract-code-longer-than-thirty-two", "second-code", 2, 0, 45670, 0));
  std::string sent = peer.Receive();
  // The tag takes 4 bytes and the body 62. The first code has 32 bytes from 16 and the second 8
  // bytes from 48, each including its terminating zero, so they are cut to 31 and 7 characters.
  ASSERT_EQ(sent.size(), 66u);
  EXPECT_EQ(sent.substr(0, 16), std::string("COD|") + std::string(12, '\0'));
  EXPECT_STREQ(sent.c_str() + 16, "a-contract-code-longer-than-thi");
  EXPECT_STREQ(sent.c_str() + 48, "second-");
  EXPECT_EQ(sent[56], 2);
  EXPECT_EQ(U32At(sent, 58), 45670u);

  fixtures::MarketTableScope scope;
  fixtures::WriteNameTable("SHFE", {fixtures::MakeStock(0, "cu0803", "铜"), fixtures::MakeStock(0, "cu0805", "铜")});
  fixtures::WriteTradingCodes("SHFE", {"cu0803", ""});
  fixtures::WriteNameTable("SSE", {fixtures::MakeStock(0, "600000", "浦发")});
  fixtures::LoadMarkets({fixtures::MakeMarket(3, 1, "SHFE", 8, 16, 900, 1500, {{100, "CU", {{900, 1500}}}}),
                         fixtures::MakeMarket(1000, 0, "SSE", 8, 16, 930, 1500, {{10, "A", {{930, 1500}}}})});
  // The values differ from field to field, so that one written to the wrong offset is noticed.
  // Volume and amount have fractions to show the rounding: 1233.95 is sent as 1234 and 98765.93 as
  // 98766.
  STKREAL real{};
  real.preClose = 1;
  real.preSettle = 2;
  real.open = 3;
  real.high = 4;
  real.low = 5;
  real.last = 6;
  real.limitUp = 7;
  real.limitDown = 8;
  real.average = 9;
  real.volume = 1233.95;
  real.openInterest = 11;
  real.preOpenInterest = 12;
  real.amount = 98765.93;
  for (int i = 0; i < 10; ++i) {
    real.bid[i] = PRICEVOLUME{100 + i, static_cast<uint32_t>(10 + i)};
    real.ask[i] = PRICEVOLUME{200 + i, static_cast<uint32_t>(20 + i)};
  }
  ASSERT_TRUE(SendLinkQuote(STKPTR(0, 0, 0), real));
  std::string quote = peer.Receive();
  ASSERT_EQ(quote.size(), 188u);
  // The length is given explicitly because the expected bytes include zeros, where a plain C
  // string would end.
  EXPECT_EQ(quote.substr(0, 8), std::string("QTE|\x01\x03\0\0", 8));
  EXPECT_STREQ(quote.c_str() + 8, "cu0803");
  // Thirteen four-byte fields fill offsets 44 to 95. The average, 9, is sent twice, at 76 and 80,
  // ahead of the volume at 84.
  const uint32_t fields[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 1234, 11, 12};
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(U32At(quote, 44 + 4 * i), fields[i]) << "field at " << 44 + 4 * i;
  double amount;
  std::memcpy(&amount, quote.data() + 96, 8);
  EXPECT_EQ(amount, 98766.0);
  // Each level is a price and a volume of four bytes each. Five bid levels run from 104 to 143 and
  // five ask levels from 144 to 183, so the fifth bid price is at 104 + 4 * 8 = 136.
  EXPECT_EQ(U32At(quote, 104), 100u);
  EXPECT_EQ(U32At(quote, 108), 10u);
  EXPECT_EQ(U32At(quote, 136), 104u);  // level 5; levels 6 to 10 are not sent
  EXPECT_EQ(U32At(quote, 144), 200u);
  EXPECT_EQ(U32At(quote, 180), 24u);
  EXPECT_EQ(static_cast<int32_t>(U32At(quote, 184)), -4096);

  EXPECT_FALSE(SendLinkQuote(STKPTR(0, 0, 1), real));  // no trading code
  EXPECT_FALSE(SendLinkQuote(STKPTR(1, 0, 0), real));  // a market without trading codes
}

TEST_F(LocalLinkTest, ASilentPeerIsCheckedAfter3SecondsAndForgottenAfter15) {
  UdpPeer peer;
  Register(peer, 5);
  peer.SendTo(linkPort_, Tagged("POS|", Bytes(Record(1, 0, "cu0803"))));
  ASSERT_TRUE(WaitForPosted(0));
  peer.SetTimeout(800);
  // The stepped clock has not moved since the record was taken, however long this real wait lasts.
  EXPECT_EQ(peer.Receive(), "");  // heard from just now: no check

  clock_.Advance(3000);
  std::string check = peer.Receive();
  EXPECT_EQ(check.substr(0, 4), "CHK|");
  EXPECT_EQ(U32At(check, 4), GetCurrentProcessId());
  EXPECT_EQ(peer.Receive().substr(0, 4), "CHK|");  // again at the next pass
  peer.SendTo(linkPort_, Tagged("ASR|"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  peer.SetTimeout(300);
  // Checks sent before the link read the answer may still be waiting in the socket. They are
  // drained until 300 ms pass without one, and the limit of 10 keeps a link that never falls quiet
  // from hanging the test.
  for (int i = 0; i < 10 && !peer.Receive().empty(); ++i) {
  }
  EXPECT_EQ(peer.Receive(), "");  // answered: quiet again

  // Counted from the answer above, the last time the peer was heard. Being forgotten has the same
  // effects as the peer's own goodbye.
  clock_.Advance(15000);
  ASSERT_TRUE(WaitForPosted(0));
  EXPECT_TRUE(Positions("cu0803").empty());
  EXPECT_FALSE(SendLinkContract("cu0803", "", 0, 0, 0, 0));
}

TEST_F(LocalLinkTest, StoppingSaysGoodbyeAndClearsEverything) {
  UdpPeer peer;
  Register(peer, 5);
  peer.SendTo(linkPort_, Tagged("POS|", Bytes(Record(1, 0, "cu0803"))));
  ASSERT_TRUE(WaitForPosted(0));
  // Real time, not the stepped clock: stopping has to wake the thread from its wait for a
  // datagram.
  auto start = std::chrono::steady_clock::now();
  StopLinkThread();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));  // no wait for a time-out
  EXPECT_EQ(peer.Receive(), "ERR|");
  EXPECT_TRUE(Positions("cu0803").empty());
  EXPECT_FALSE(SendLinkContract("cu0803", "", 0, 0, 0, 0));
  StopLinkThread();  // with no thread it only clears

  ASSERT_TRUE(StartLinkThread());  // the port is free again
  // A different id is accepted, so nothing of the former registration outlived the stop.
  Register(peer, 6);
}
