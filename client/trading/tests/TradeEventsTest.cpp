// The trade events one by one over the logged-in test plug-in: the failures
// that log out and the ones that only move the chain on, the blocks that go
// back and the numbers that are no blocks, boxes that let further events in,
// the connection state, the session notice, the server line, the contract
// list and its temporary file, the events left queued at the log-out, the
// files a block names, and the trading timer.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/WinProfile.h"
#include "platform/win/WinTime.h"
#include "shared/TradeFields.h"
#include "shared/TraderInterface.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/tests/TradeEventFixture.h"

namespace {

using trading_test::TempDir;

// Added to an event's code to give its failure form: the 262148 expected further down is 262144 +
// 4, event 4 with this flag.
constexpr uint32_t kFail = TRADE_EVENT_FAILED;

// Each refusing stub returns its own code, so the number in brackets in the status text shows
// which call was refused and that its result was passed on.
int32_t WINAPI Refuse7() { return 7; }
int32_t WINAPI Refuse5() { return 5; }
int32_t WINAPI Refuse3(const char *, int32_t, int32_t) { return 3; }
int32_t WINAPI Accept() { return 0; }
// The password buffer is optional and is filled only when the caller gives one. The text has three
// characters, which the log-in journal line shows as password=3.
int32_t WINAPI InvestorWithPassword(char *, char *investor, char *password) {
  std::memset(investor, 0, 16);
  std::strcpy(investor, "8001");
  if (password) std::strcpy(password, "pw9");
  return 0;
}
// Index 2 gives SHFE and the others DCE, so an exchange in a log line shows which index was asked
// for.
int32_t WINAPI ExchangeId(int32_t index, char *id) {
  std::strcpy(id, index == 2 ? "SHFE" : "DCE");
  return 0;
}

// Every record says DCE whatever the id, so the id alone decides whether a contract is kept.
CVexoInstrumentField Instrument(const char *id) {
  CVexoInstrumentField f{};
  std::strcpy(f.ContractID, id);
  std::strcpy(f.ExchangeID, "DCE");
  f.PointValue = 10;
  f.PriceTick = 1;
  f.ContractUnit = 1;
  return f;
}

class TradeEvents : public trading_test::TradeEventFixture {
 public:
  // Logged in, the chain waiting at step 2 for the user's "确认".
  void SetUp() override {
    TradeEventFixture::SetUp();
    // The scenario has to be in place before LogIn, which plays it.
    Scenario("LoginState=10\r\n");
    LogIn();
    ASSERT_EQ(panel_->LoginStep(), 2);
    // Drops the calls recorded by the log-in itself, so that a test sees only those it caused.
    host_.calls.clear();
  }
  // Compares whole entries, arguments included: "XPButton4Click sender" is not found as
  // "XPButton4Click".
  bool Called(const std::string &call) const {
    for (const std::string &c : host_.calls)
      if (c == call) return true;
    return false;
  }
  // Filled by a case's act and injected by the loop that runs it, after the position list has
  // ended.
  std::vector<CVexoTransferBankField> banks_;
  // Every block went back once.
  void ExpectBlocksBack() {
    EXPECT_TRUE(PoolFaults().empty()) << (PoolFaults().empty() ? "" : PoolFaults()[0]);
    EXPECT_EQ(BlocksOut(), 0);
  }
};

// Each case starts from a fresh log-in at step 2, provokes one failure and must end with the
// status text, the log-out call and no block left out.
TEST_F(TradeEvents, EveryFailureBeforeThePositionsLogsOutWithItsText) {
  struct Case {
    const char *name;
    std::function<void(TradeEvents &)> act;
    const char *status;
  } cases[] = {
      {"contract query refused",
       [](TradeEvents &t) {
         // The refusal comes from the call itself, before any contract event: the confirmed
         // settlement starts the query, and its result 7 goes into the text.
         TraderApi.QueryContract = Refuse7;
         Inject(TEV_SETTLEMENT_CONFIRMED, nullptr, 0);
       },
       "查询商品失败 (7) "},
      {"no contract the markets know",
       [](TradeEvents &t) {
         TraderApi.QueryContract = Accept;
         Inject(TEV_SETTLEMENT_CONFIRMED, nullptr, 0);
         // The id belongs to no known market, so the list ends with nothing to trade although one
         // contract arrived. The event without a block is the end of the list.
         const CVexoInstrumentField unknown = Instrument("zz999");
         Inject(TEV_CONTRACT, &unknown, sizeof unknown);
         Inject(TEV_CONTRACT, nullptr, 0);
       },
       "没有可以交易的商品。"},
      {"confirmation refused",
       [](TradeEvents &t) {
         TraderApi.SettlementInfoConfirm = Refuse5;
         // The same button confirms the statement at step 1 and queries it at step 8, so the step
         // set here chooses which of the two calls is refused.
         t.panel_->SetLoginStep(1);
         t.panel_->XPButton19Click();
       },
       "确认结算单失败 (5) "},
      {"statement query refused",
       [](TradeEvents &t) {
         TraderApi.QuerySettlementInfo = Refuse3;
         t.panel_->SetLoginStep(8);
         t.panel_->XPButton19Click();
       },
       "查询结算单失败 (3) "},
      {"the event's own text", [](TradeEvents &) { InjectText(TEV_SETTLEMENT_CONFIRMED + kFail, "柜台拒绝"); },
       "柜台拒绝"},
      {"the default text", [](TradeEvents &) { Inject(TEV_SETTLEMENT_CONFIRMED + kFail, nullptr, 0); },
       "确认结算单失败，系统内存不足。"},
      {"login completion failed", [](TradeEvents &) { Inject(TEV_LOGIN_DONE + kFail, nullptr, 0); },
       "查询投资者信息失败。"},
      {"orders at step 3",
       [](TradeEvents &t) {
         // The step decides what a failed order query does: at step 3 it logs out with the text,
         // while at step 12 the same event only shows a box.
         t.panel_->SetLoginStep(3);
         InjectText(TEV_ORDER + kFail, "委托查询错");
       },
       "委托查询错"},
      {"trades at step 4",
       [](TradeEvents &t) {
         t.panel_->SetLoginStep(4);
         Inject(TEV_TRADE + kFail, nullptr, 0);
       },
       "查询当日成交失败，系统内存不足。"},
      {"positions at step 5",
       [](TradeEvents &t) {
         t.panel_->SetLoginStep(5);
         Inject(TEV_POSITION + kFail, nullptr, 0);
       },
       "查询购货量失败，系统内存不足."},
      {"contract list failed", [](TradeEvents &) { InjectText(TEV_CONTRACT + kFail, "商品错"); }, "商品错"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.act(*this);
    // Injected events wait in the queue, so nothing can be checked before they are pumped.
    Pump();
    EXPECT_EQ(panel_->Status(), c.status);
    EXPECT_TRUE(Called("OnTradeCloseClick"));
    ExpectBlocksBack();
    // A new login for the next case.
    TraderApi.TradeFinalize();
    // Without this, the OnTradeCloseClick of one case would satisfy the check of the next.
    host_.calls.clear();
    LogIn();
    ASSERT_EQ(panel_->LoginStep(), 2);
  }
}

// Without a statement query answered, the chain goes on through event 5;
// from the positions on, a missing bank or limit query only posts the
// events that reach the check list.
TEST_F(TradeEvents, StatementAndBankFailuresMoveTheChainOn) {
  panel_->XPButton19Click();
  Pump();
  // Shows that the failure came from the plug-in as a posted block, not from a refused call.
  EXPECT_TRUE(Has("TestTrader post 262148 block")) << "event 4 failed";
  EXPECT_TRUE(Has("terminal event 4 failed step 0 \"暂不支持此功能。\""));
  // The contract query after the failed statement is the proof that the chain went on, along with
  // the missing log-out call below.
  EXPECT_TRUE(Has("TestTrader QueryContract"));
  EXPECT_TRUE(Called("XPButton50Click"));
  EXPECT_FALSE(Called("OnTradeCloseClick"));

  struct Case {
    const char *name;
    std::function<void(TradeEvents &)> act;
    // Decides where the chain ends: with active automatic orders at the check list and step 9,
    // without them at XPButton50Click with the step still 5.
    bool activeAutoOrders;
    const char *last;
  } cases[] = {
      {"no bank query", [](TradeEvents &) { TraderApi.QueryBank = nullptr; }, false, "XPButton50Click"},
      {"a bank without a limit query",
       [](TradeEvents &t) {
         // The limit query is what is missing here, so the bank record itself is delivered by the
         // test through banks_.
         TraderApi.QueryFutureToBankLimit = nullptr;
         CVexoTransferBankField bank{};
         std::strcpy(bank.BankID, "B1");
         std::strcpy(bank.BankName, "某银行");
         std::strcpy(bank.BankAccount, "6222");
         t.banks_.push_back(bank);
       },
       true, "FillLoginCheckList"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host_.calls.clear();
    host_.activeAutoOrders = c.activeAutoOrders;
    c.act(*this);
    panel_->SetLoginStep(5);
    // A position event without a block ends the list, and at step 5 that moves the chain on to the
    // banks.
    Inject(TEV_POSITION, nullptr, 0);
    for (const CVexoTransferBankField &bank : banks_) Inject(TEV_BANK, &bank, sizeof bank);
    banks_.clear();
    Pump();
    // Stops here if nothing was called, because back() on an empty vector is undefined.
    ASSERT_FALSE(host_.calls.empty());
    EXPECT_EQ(host_.calls.back(), c.last);
    EXPECT_FALSE(Called("OnTradeCloseClick"));
    // Step 9 goes with the check list; the other case leaves the step set above untouched.
    EXPECT_EQ(panel_->LoginStep(), c.activeAutoOrders ? 9 : 5);
  }
  ExpectBlocksBack();
}

TEST_F(TradeEvents, BlocksGoBackOnceAndNumbersAreNeverFreed) {
  // Ignored codes: nothing is read or freed.
  int out = 0;
  // These texts stay allocated, so the count of blocks out grows by one per code and reaches ten.
  // Pumping after each one lets a failure name its code.
  for (uint32_t code : {0u, 18u, 19u, 20u, 31u, 32u, 33u, 34u, 43u, 0xFFFFu}) {
    InjectText(code, "x");
    Pump();
    EXPECT_EQ(BlocksOut(), ++out) << code;
  }
  // Numbers in place of a block: the connection state, the server line, the
  // session notice, the success flags, the handler's own trade record.
  panel_->XPListBox1->SetItemIndex(0);
  // The value 0x4321 is no block address, so a handler that returned it to the pool would leave a
  // pool fault. The added 0x10000 puts 1 in the high half, which for the server event is the list
  // index to select.
  for (uint32_t wParam : {uint32_t{TEV_CONNECTION}, TEV_SELECT_SERVER + 0x10000u, uint32_t{TEV_LINK_NOTICE},
                          uint32_t{TEV_PASSWORD}, uint32_t{TEV_FUNDS_PASSWORD_CHANGED},
                          uint32_t{TEV_FUNDS_PASSWORD_CHECKED}, TEV_TRADE_RETURN + 0x10000u})
    InjectNumber(wParam, 0x4321);
  Pump();
  EXPECT_EQ(panel_->XPListBox1->ItemIndex(), 1) << "event 3 selects the server of its high half";
  // The streamed message is evaluated only when the check fails, and then there is a first fault
  // to print.
  EXPECT_TRUE(PoolFaults().empty()) << PoolFaults()[0];
  EXPECT_EQ(BlocksOut(), out);
  // Their failure forms, and every other family, give their blocks back.
  for (uint32_t code : {14u, 39u, 40u, 6u, 7u, 10u, 15u, 21u, 22u, 24u, 25u, 26u, 27u, 29u, 35u, 37u, 38u, 41u, 42u})
    InjectText(code + kFail, "y");
  Pump();
  EXPECT_TRUE(PoolFaults().empty());
  // Still the ten texts of the ignored codes, so the nineteen failure texts just injected all came
  // back.
  EXPECT_EQ(BlocksOut(), out);
}

// A box lets further events in while it is open; its text's block goes
// back only after it closes, and every block once.
TEST_F(TradeEvents, BoxesThatPumpNestedEventsStillReturnEveryBlockOnce) {
  trading_test::PumpingBoxes boxes(this, &TradeEventFixture::Pump);
  platform::SetMessageBoxHandler(&boxes);
  // At step 12 the failed order event shows a box; at step 3 it would log out instead.
  panel_->SetLoginStep(12);
  InjectText(TEV_LOGIN_FAILED, "第一");
  InjectText(TEV_ORDER + kFail, "第二");
  // One real record among the texts, to show that data events are also handled while a box is
  // open.
  const CVexoPositionField position = [] {
    CVexoPositionField p{};
    std::strcpy(p.ContractID, "a1405");
    p.PosDirection = '2';
    p.Volume = 3;
    return p;
  }();
  Inject(TEV_POSITION, &position, sizeof position);
  Inject(TEV_POSITION, nullptr, 0);
  InjectText(TEV_LOGIN_FAILED, "第三");
  // Only the first event is taken from the queue here. The other four have to be handled from
  // inside the open boxes, each box pumping what is left.
  PumpOne();
  // Taken out before the assertion below, which returns early on failure and would leave a pointer
  // to the destroyed local handler.
  platform::SetMessageBoxHandler(nullptr);
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[0], "登录交易失败: 第一");
  EXPECT_EQ(boxes.shown[1], "提示: 第二");
  EXPECT_EQ(boxes.shown[2], "登录交易失败: 第三");
  // The position was stored although its event arrived inside a box.
  EXPECT_EQ(PositionList.GetCount(), 1);
  ExpectBlocksBack();
}

TEST_F(TradeEvents, ATextShownInABoxGoesBackAfterTheBoxCloses) {
  // Samples the pool from inside the box, the one moment at which an early return of the text's
  // block can be seen.
  struct Counting : platform::MessageBoxHandler {
    int Show(HWND, const std::string &, const std::string &, UINT) override {
      outWhileShown = BlocksOut();
      return IDOK;
    }
    void Beep(UINT) override {}
    // Stays -1 if no box is shown, so a missing box fails the check for 1 as well.
    int outWhileShown = -1;
  } boxes;
  platform::SetMessageBoxHandler(&boxes);
  InjectText(TEV_LOGIN_FAILED, "密码错");
  Pump();
  platform::SetMessageBoxHandler(nullptr);
  // One block is out while the box is open: the text being shown.
  EXPECT_EQ(boxes.outWhileShown, 1);
  ExpectBlocksBack();
}

TEST_F(TradeEvents, TheConnectionStateRefreshesOnAReconnectAndWarnsOnceADay) {
  TSplitter &splitter = *host_.splitter;
  // A value of -1 means the connection is lost and 1 that it is back. At step 2 the loss must
  // leave the splitter's Tag at 0.
  InjectNumber(TEV_CONNECTION, -1);
  Pump();
  EXPECT_EQ(splitter.Tag, 0) << "nothing before login";
  panel_->SetLoginStep(12);
  // Any value but 0 will do; the reconnect has to set it back to 0.
  panel_->LastQueryTick = 99;
  // Two losses on the same day: both reach the handler, but only the first may warn.
  for (int i = 0; i < 2; ++i) InjectNumber(TEV_CONNECTION, -1);
  Pump();
  EXPECT_EQ(splitter.Tag, -1);
  EXPECT_EQ(splitter.Height(), 22);
  ASSERT_EQ(Boxes().size(), 1u) << "once a day";
  EXPECT_EQ(Boxes()[0].caption, "警告");
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char today[16];
  // The date is written as year, two-digit month and two-digit day, so 5 March 2024 gives
  // 20240305.
  std::snprintf(today, sizeof today, "%u%02u%02u", now.wYear, now.wMonth, now.wDay);
  char stored[16] = {};
  // The day of the last warning is kept in the investor's own file, which is how the second loss
  // knows that the warning was already shown.
  GetPrivateProfileStringA("Config", "lndw", "", stored, sizeof stored, "..\\user\\8001\\Consign.ini");
  EXPECT_STREQ(stored, today);
  InjectNumber(TEV_CONNECTION, 1);
  Pump();
  // The splitter is 22 high while the connection is lost and 10 once it is back.
  EXPECT_EQ(splitter.Height(), 10);
  EXPECT_EQ(panel_->LastQueryTick, 0u);
  EXPECT_TRUE(Called("XPButton4Click sender")) << "the refresh of the three lists";
}

TEST_F(TradeEvents, TheSessionNoticeLogsInAgainWithThePasswordWiped) {
  InjectNumber(TEV_LINK_NOTICE, 0);
  Pump();
  EXPECT_TRUE(host_.calls.empty()) << "nothing before login";
  panel_->SetLoginStep(12);
  // Replaced only after the log-in, so that the new log-in has a password whose traces can be
  // searched for.
  TraderApi.GetInvestor = InvestorWithPassword;
  TraderApi.GetExchangeID = ExchangeId;
  host_.itemChecked = false;
  panel_->ThirdEdit->SetText(panel_->VerifyCode());
  InjectNumber(TEV_LINK_NOTICE, 0);
  Pump();
  EXPECT_EQ(panel_->AutoReloginActive, 1);
  // The order matters: the old session is closed before the log-in button is pressed again.
  const std::vector<std::string> order{"OnTradeCloseClick", "N37Click"};
  EXPECT_EQ(std::vector<std::string>(host_.calls.begin(), host_.calls.begin() + 2), order);
  EXPECT_TRUE(Has("TestTrader TradeInitialize server=0 investor=8001 password=3 third=0 ini=..\\user\\Consign.ini"));
  // The plug-in journal may hold the password's length but nowhere its text.
  EXPECT_EQ(TempDir::Read(journal_).find("pw9"), std::string::npos);
  EXPECT_EQ(host_.log[host_.log.size() - 1], "3016 0|");
  host_.calls.clear();
  host_.log.clear();
  // The notice is ignored before step 12, so the step is set again for the second round.
  panel_->SetLoginStep(12);
  // The low half is the kind of notice and the high half the exchange index: 1 | 2 << 16 is kind 1
  // for index 2, SHFE, and the next line is kind 2 for index 1, DCE.
  InjectNumber(TEV_LINK_NOTICE, 1 | 2 << 16);
  InjectNumber(TEV_LINK_NOTICE, 2 | 1 << 16);
  InjectNumber(TEV_LINK_NOTICE, 3);
  Pump();
  EXPECT_EQ(host_.log, (std::vector<std::string>{"3016 1|SHFE", "3016 2|DCE"}));
  // Only kind 1 sends the pending orders and fires the open conditions, and only for its own
  // exchange. Kind 2 is just logged, and kind 3 shows the box checked below.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"SendPendingOrdersAtOpen SHFE", "FireOpenConditionOrders SHFE"}));
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().text, "身份不合法,请重新登录。");
  EXPECT_EQ(Boxes().back().caption, "登录断线");
}

// At step 0 the contracts go to a temporary file of 104 bytes each and are
// read back in one block at the list's end: sorted by instrument, with the
// investor's defaults and stops, in the boxes and the varieties.
TEST_F(TradeEvents, TheContractListBuildsTheTableThroughItsTemporaryFile) {
  // The three numbers are stop-loss, take-profit and trailing stop. The buy side has a stop-loss
  // of 0, which must also cancel its trailing stop of 7; the sell side keeps all of its own.
  User("8001/Consign.ini", "[DefVol]\r\na1405=3\r\n[AutoBuyStop]\r\na1405=0,5,7\r\n[AutoSellStop]\r\na1405=4,6,8\r\n");
  host_.queries = false;
  // The stub accepts and sends nothing, so the list consists of just the events injected below.
  TraderApi.QueryContract = Accept;
  Inject(TEV_SETTLEMENT_CONFIRMED, nullptr, 0);
  Pump();
  ASSERT_EQ(panel_->LoginStep(), 0);
  // Out of order and with one unknown id, to show both the sorting and the filter.
  for (const char *id : {"c2409", "zz999", "a1405"}) {
    const CVexoInstrumentField f = Instrument(id);
    Inject(TEV_CONTRACT, &f, sizeof f);
  }
  Pump();
  // Two records, 208 bytes: zz999 is left out before the file is written.
  EXPECT_EQ(std::filesystem::file_size("../user/8001/Contract.dat"), 2u * sizeof(CContractInfo));
  Inject(TEV_CONTRACT, nullptr, 0);
  Pump();
  EXPECT_FALSE(std::filesystem::exists("../user/8001/Contract.dat"));
  ASSERT_EQ(ContractCount, 2);
  EXPECT_STREQ(ContractTable[0].ContractId, "a1405") << "by instrument key";
  EXPECT_STREQ(ContractTable[1].ContractId, "c2409");
  const CContractInfo &a = ContractTable[0];
  EXPECT_EQ(a.DefaultVolume, 3);
  EXPECT_EQ(a.BuyStopLoss, 0u);
  EXPECT_EQ(a.BuyTakeProfit, 5u);
  EXPECT_EQ(a.BuyTrailingStop, 0u) << "no trailing stop without a stop-loss";
  EXPECT_EQ(a.SellStopLoss, 4u);
  EXPECT_EQ(a.SellTrailingStop, 8u);
  // No entry in DefVol gives a default volume of 1.
  EXPECT_EQ(ContractTable[1].DefaultVolume, 1);
  ASSERT_EQ(ContractNames.GetCount(), 2);
  // First and Last are positions in ContractTable: the first variety starts at 0 and the second
  // ends at 1.
  EXPECT_EQ(ContractNames.GetAt(0).First, 0);
  EXPECT_EQ(ContractNames.GetAt(1).Last, 1);
  const std::vector<std::string> order{"a1405", "c2409"};
  EXPECT_EQ(Items(static_cast<TComboBox *>(panel_->XPComboBoxF1)->Items()), order);
  EXPECT_EQ(Items(static_cast<TComboBox *>(panel_->XPComboBox8)->Items()), order);
  // Unlike the table, this list also keeps zz999.
  EXPECT_EQ(InstrumentFields.GetCount(), 3) << "the whole list, for the rebuild";
  EXPECT_EQ(panel_->LoginStep(), 3);
  ExpectBlocksBack();
}

// A list that fails midway leaves no half-written file for the next one.
TEST_F(TradeEvents, AContractListFailingMidwayLeavesNothingForTheNext) {
  host_.queries = false;
  TraderApi.QueryContract = Accept;
  const CVexoInstrumentField f = Instrument("a1405");
  Inject(TEV_SETTLEMENT_CONFIRMED, nullptr, 0);
  Inject(TEV_CONTRACT, &f, sizeof f);
  // Comes in place of the list's end, while the temporary file already holds one record.
  Inject(TEV_CONTRACT + kFail, nullptr, 0);
  Pump();
  EXPECT_EQ(panel_->Status(), "查询商品失败，系统内存不足。");
  EXPECT_FALSE(std::filesystem::exists("../user/8001/Contract.dat"));
  TraderApi.QueryContract = Accept;
  Inject(TEV_SETTLEMENT_CONFIRMED, nullptr, 0);
  Inject(TEV_CONTRACT, &f, sizeof f);
  Inject(TEV_CONTRACT, nullptr, 0);
  Pump();
  // The same contract was sent in both attempts, so a leftover from the first would make these
  // counts 2.
  EXPECT_EQ(ContractCount, 1);
  EXPECT_EQ(InstrumentFields.GetCount(), 1);
  ExpectBlocksBack();
}

// Finalised, the plug-in's pool is gone: its queued events are dropped
// unread, and a queued login completion starts nothing.
TEST_F(TradeEvents, EventsQueuedAtTheLogOutAreDroppedUnread) {
  CVexoLoginField login{};
  login.LoginState[0] = '0';
  login.LoginState[1] = '1';
  Inject(TEV_LOGIN_DONE, &login, sizeof login);
  InjectText(TEV_LOGIN_FAILED, "晚到");
  // Taken before the log-out; an equal count after pumping means that neither queued event reached
  // the handler.
  const size_t handled = Lines("terminal event").size();
  // The pool goes first and the queue is emptied afterwards, so the dropping must not look into
  // the blocks.
  TraderApi.TradeFinalize();
  panel_->DropQueuedTradeEvents();
  host_.calls.clear();
  Pump();
  EXPECT_EQ(Lines("terminal event").size(), handled);
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_TRUE(Boxes().empty());
  // Dropped blocks are reported as not returned, which is expected here; any other fault, such as
  // a wrong return, fails.
  for (const std::string &fault : PoolFaults()) EXPECT_NE(fault.find("not returned"), std::string::npos) << fault;
}

// A file the plug-in names is loaded and deleted only as ".\<plain name>".
TEST_F(TradeEvents, OnlyFilesOfTheProgramFolderAreLoadedAndDeleted) {
  // The file really exists, so a path that got through would show its text and not just fail to
  // open.
  TempDir::Write("../user/note.txt", "secret");
  TempDir::Write("ok.txt", "statement");
  struct Case {
    const char *path;
    bool taken;
  } cases[] = {{"..\\user\\note.txt", false}, {".\\..\\user\\note.txt", false}, {"/etc/hostname", false},
               {".\\ok.txt", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    panel_->SetLoginStep(0);
    // Text loaded for an earlier path would otherwise count for this one.
    panel_->XPRichEdit1->Lines()->Clear();
    InjectText(TEV_SETTLEMENT, c.path);
    Pump();
    EXPECT_EQ(panel_->XPRichEdit1->Lines()->Text(), c.taken ? "statement" : "");
    // A refused path leaves a log line with its name; the accepted one leaves no line at all.
    EXPECT_EQ(host_.log.empty() ? "" : host_.log.back(), c.taken ? "" : std::string("0 2|拒绝的文件: ") + c.path);
    host_.log.clear();
  }
  // Refusing covers the deletion too: the file outside the program folder is still there.
  EXPECT_TRUE(std::filesystem::exists("../user/note.txt"));
  EXPECT_FALSE(std::filesystem::exists("ok.txt"));
  ExpectBlocksBack();
}

// The timer asks for the positions a trade marked, from login step 12 on,
// every third tick, and clears only the mark it answers.
TEST_F(TradeEvents, TheTimerRefreshesMarkedPositionsEveryThirdTick) {
  // One position for each state: a carries the mark reserved1, b the mark UpdatedMark, and c
  // neither, so c is never asked for.
  InvestorPosition_Lite a{}, b{}, c{};
  std::strcpy(a.ContractId, "a1405");
  a.reserved1 = 1;
  std::strcpy(b.ContractId, "c2409");
  b.UpdatedMark = 1;
  std::strcpy(c.ContractId, "IF2406");
  for (auto *p : {&a, &b, &c}) PositionList.Add(*p);
  auto asked = [this] { return JournalCount("TestTrader QuerySinglePosition"); };
  for (int i = 0; i < 3; ++i) panel_->OnTradeTimer();
  EXPECT_EQ(asked(), 0) << "not before login";
  panel_->SetLoginStep(12);
  panel_->OnTradeTimer();
  panel_->OnTradeTimer();
  EXPECT_EQ(asked(), 0);
  // The third tick since step 12 asks for a and b, which makes two queries.
  panel_->OnTradeTimer();
  EXPECT_EQ(asked(), 2);
  EXPECT_EQ(PositionList.GetAt(0).reserved1, 1) << "the other mark stays";
  EXPECT_EQ(PositionList.GetAt(1).UpdatedMark, 0);
  for (int i = 0; i < 3; ++i) panel_->OnTradeTimer();
  // By now b's mark is cleared and a's is not, so the next three ticks add one query: 2 + 1 = 3.
  EXPECT_EQ(asked(), 3) << "only the first still marked";
  // The first two host calls since SetUp: order timeouts are checked before timed conditions fire.
  const std::vector<std::string> step{"CheckOrderTaskTimeouts", "FireTimedConditionOrders"};
  EXPECT_EQ(std::vector<std::string>(host_.calls.begin(), host_.calls.begin() + 2), step);
}

}  // namespace
