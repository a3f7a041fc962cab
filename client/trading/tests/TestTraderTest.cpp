// The test plug-in as the terminal meets it: bound like any plug-in, its
// events posted to the host's window, its pool and journal watching the host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/windows.h"
#include "shared/TraderInterface.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/tests/TradingFixture.h"

namespace {

using trading_test::TempDir;

// Each test gets a freshly bound plug-in and a popup window acting as the host, so a reply is a
// message in that window's queue, read back through Events().
class TestTrader : public trading_test::TradingFixture {
 protected:
  void SetUp() override {
    TradingFixture::SetUp();
    Install("Orbkernel.so", "Orbkernel.so");
    // The test plug-in goes in under the name Traxil.so, which is why the script test below looks
    // its module up as Traxil.dll.
    Install("TestTrader.so", "Traxil.so");
    // The tests count on these rows: two servers give GetServerCount() 2, and contract row 1 reads
    // as id, exchange, point value 300 and price tick 0.2.
    TempDir::Write("TestTrader.ini",
                   "[TestTrader]\r\nServer1=one\r\nServer2=two\r\n[Contracts]\r\n1=IF2406,CFFEX,300,0.2\r\n"
                   "2=cu2407,SHFE,5,10\r\n");
    TraderApi = TraderApiTable{};
    ASSERT_EQ(BindTraderDll(nullptr, -1), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "TradeHost";
    // The result is not checked, because a later test in the same process registers the same class
    // name again; the window created next is what counts.
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "TradeHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // googletest runs TearDown even when an ASSERT stopped SetUp, so the entry may still be null
    // here. The plug-in is shut down while its window still exists.
    if (TraderApi.TradeFinalize) TraderApi.TradeFinalize();
    DestroyWindow(window_);
    TraderApi = TraderApiTable{};
    TradingFixture::TearDown();
  }
  // The trade events waiting for the window.
  std::vector<MSG> Events() {
    // Empties the queue without blocking. A message's lParam may point to a block of the plug-in's
    // pool, which the caller then has to hand back with TraderDllFree.
    std::vector<MSG> events;
    MSG m;
    while (PeekMessageA(&m, window_, WM_TRADE_EVENT, WM_TRADE_EVENT, PM_REMOVE)) events.push_back(m);
    return events;
  }
  HWND window_ = nullptr;
};

TEST_F(TestTrader, LogsInWithEventNineAndJournalsThePasswordByItsLengthOnly) {
  EXPECT_EQ(TraderApi.QueryContract(), trader::kNotInitialised) << "before the login";
  EXPECT_EQ(TraderApi.GetServerCount(), 2);
  ASSERT_EQ(TraderApi.TradeInitialize(window_, WM_TRADE_EVENT, 1, "8001", "secret", "", "..\\user\\8001\\Consign.ini"),
            0);
  std::vector<MSG> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].wParam, static_cast<WPARAM>(TEV_LOGIN_DONE));
  const auto *login = reinterpret_cast<const CVexoLoginField *>(events[0].lParam);
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(std::string(login->LoginState, 2), "01");
  EXPECT_STREQ(login->MessageFile, ".\\8001.txt");
  TraderApi.TraderDllFree(reinterpret_cast<void *>(events[0].lParam));

  char investor[16] = {};
  TraderApi.GetInvestor(nullptr, investor, nullptr);
  EXPECT_STREQ(investor, "8001");
  const std::string journal = TempDir::Read(journal_);
  EXPECT_NE(journal.find("TestTrader TradeInitialize server=1 investor=8001 password=6 third=0"), std::string::npos)
      << journal;
  EXPECT_EQ(journal.find("secret"), std::string::npos);
  EXPECT_EQ(TraderApi.TradeInitialize(window_, WM_TRADE_EVENT, 1, "8001", "secret", "", ""),
            trader::kAlreadyOrBadArgument);
}

TEST_F(TestTrader, ContractsComeOneABlockAndTheListEndsWithZero) {
  ASSERT_EQ(TraderApi.TradeInitialize(window_, WM_TRADE_EVENT, 0, "8001", "pw", "", ""), 0);
  // The login event is drained and its block returned first, or it would be counted among the
  // three events below.
  for (const MSG &m : Events()) TraderApi.TraderDllFree(reinterpret_cast<void *>(m.lParam));
  ASSERT_EQ(TraderApi.QueryContract(), 0);
  std::vector<MSG> events = Events();
  ASSERT_EQ(events.size(), 3u);
  const auto *first = reinterpret_cast<const CVexoInstrumentField *>(events[0].lParam);
  const auto *second = reinterpret_cast<const CVexoInstrumentField *>(events[1].lParam);
  EXPECT_STREQ(first->ContractID, "IF2406");
  EXPECT_STREQ(first->ExchangeID, "CFFEX");
  EXPECT_EQ(first->PointValue, 300);
  EXPECT_EQ(first->PriceTick, 0.2);
  EXPECT_EQ(first->ContractUnit, 100);
  EXPECT_STREQ(second->ContractID, "cu2407");
  EXPECT_EQ(events[2].wParam, static_cast<WPARAM>(TEV_CONTRACT));
  // The end mark carries no block, so the loop below returns the blocks of the first two events
  // only.
  EXPECT_EQ(events[2].lParam, 0);
  for (int i = 0; i < 2; ++i) TraderApi.TraderDllFree(reinterpret_cast<void *>(events[i].lParam));
  EXPECT_EQ(JournalCount("TestTrader pool: block 2 returned twice"), 0);
}

// Blocks are numbered in the order they are handed out: the login takes 1, the two contracts 2 and
// 3. Returning 1 twice gives one entry and the null return adds none to it. TradeFinalize then
// reports 2 and 3, which were dropped.
TEST_F(TestTrader, ThePoolReportsABlockReturnedTwiceOrNeverReturned) {
  ASSERT_EQ(TraderApi.TradeInitialize(window_, WM_TRADE_EVENT, 0, "8001", "pw", "", ""), 0);
  std::vector<MSG> events = Events();
  ASSERT_EQ(events.size(), 1u);
  TraderApi.TraderDllFree(reinterpret_cast<void *>(events[0].lParam));
  TraderApi.TraderDllFree(reinterpret_cast<void *>(events[0].lParam));
  TraderApi.TraderDllFree(nullptr);
  EXPECT_EQ(JournalCount("TestTrader pool: block 1 returned twice"), 1);
  ASSERT_EQ(TraderApi.QueryContract(), 0);
  Events();  // two contract blocks dropped
  TraderApi.TradeFinalize();
  EXPECT_EQ(JournalCount("TestTrader pool: block 2 not returned"), 1);
  EXPECT_EQ(JournalCount("TestTrader pool: block 3 not returned"), 1);
  EXPECT_EQ(JournalCount("TestTrader pool: block 1 not returned"), 0);
}

TEST_F(TestTrader, OrderRequestsAreJournalledAndAnsweredFromTheScript) {
  using Script = int32_t (*)(const char *, int32_t, const char *, const char *);
  // The cast is unchecked, so Script has to be kept equal to the exported function's signature by
  // hand.
  const auto script = reinterpret_cast<Script>(GetProcAddress(GetModuleHandleA("Traxil.dll"), "TestTraderScript"));
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script("QueryContract", 0, nullptr, nullptr), 0) << "only the order requests take answers";
  // Answers are used up in order, one a call, and after the last one a request succeeds with 0. A
  // null reference lets the session number the order; an empty one leaves the reply empty and
  // takes no number. So the three inserts reply "1", "" and "2".
  ASSERT_EQ(script("OrderInsert", 0, nullptr, nullptr), 1);
  ASSERT_EQ(script("OrderInsert", 7, "", "不是交易时间"), 1);
  ASSERT_EQ(script("OrderAction", -3, nullptr, nullptr), 1);
  ASSERT_EQ(TraderApi.TradeInitialize(window_, WM_TRADE_EVENT, 0, "8001", "pw", "", ""), 0);
  for (const MSG &m : Events()) TraderApi.TraderDllFree(reinterpret_cast<void *>(m.lParam));

  char reply[16] = {}, error[256] = "手工下单";
  EXPECT_EQ(TraderApi.OrderInsert("IF2406", "CFFEX", 3512.4, 2, '0', '0', '1', '2', reply, error), 0);
  EXPECT_STREQ(reply, "1");
  EXPECT_STREQ(error, "手工下单") << "an answer without a text leaves the caller's";
  EXPECT_EQ(TraderApi.OrderInsert("IF2406", "CFFEX", 3512.4, 2, '0', '0', '1', '2', reply, error), 7);
  EXPECT_STREQ(reply, "");
  EXPECT_STREQ(error, "不是交易时间");
  EXPECT_EQ(TraderApi.OrderInsert("cu2407", "SHFE", 0, 1, '1', '3', '1', '1', reply, error), 0);
  EXPECT_STREQ(reply, "2") << "the session's references go on";
  CVexoOrderField order{};
  std::strcpy(order.OrderRef, "2");
  EXPECT_EQ(TraderApi.OrderAction(&order, "自动撤单"), -3);
  EXPECT_EQ(TraderApi.OrderAction(&order, "自动撤单"), 0);
  // The text is journalled as it was on entry: the second insert still logs the caller's words
  // although its answer overwrites them, and the third logs the refusal left in the buffer by the
  // second.
  EXPECT_EQ(JournalCount("TestTrader OrderInsert contract=IF2406 exchange=CFFEX price=3512.400000 volume=2 "
                         "direction=0 offset=0 hedge=1 kind=2 text=手工下单"),
            2);
  EXPECT_EQ(JournalCount("TestTrader OrderInsert contract=cu2407 exchange=SHFE price=0.000000 volume=1 direction=1 "
                         "offset=3 hedge=1 kind=1 text=不是交易时间"),
            1);
  // The refused cancel is journalled like the accepted one, hence two.
  EXPECT_EQ(JournalCount("TestTrader OrderAction ref=2 number= remark=自动撤单"), 2);
}

}  // namespace
