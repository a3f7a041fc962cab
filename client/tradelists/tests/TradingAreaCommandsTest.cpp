// The trading area's commands over the trading panel logged in to the test
// plug-in: the refreshes and the query page share one interval (a tick of
// 0 kept as 1), a running refresh is refused, every failure clears its
// mark and inside the login sequence logs out; the query page's kinds and
// their checks; the openable volume's interval per contract and its price;
// the function tree's mapping, refusals and programs; lock; the log-out's
// ten steps in order; the floating rectangle and the banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/LoginInfo.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/vcl/TGraphic.h"
#include "tradelists/SettleQuery.h"
#include "tradelists/TradingAreaCommands.h"
#include "trading/TradeCommon.h"
#include "trading/TradingPrefs.h"
#include "trading/tests/TradeEventFixture.h"

namespace {

using trading_test::TempDir;

std::vector<std::string> calls;
uint32_t now = 5000;

class TradingAreaCommandsTest : public trading_test::TradeEventFixture {
 protected:
  void SetUp() override {
    TradeEventFixture::SetUp();
    calls.clear();
    now = 5000;
    LogIn();
    panel_->SetLoginStep(12);
    commands_ = std::make_unique<TradingAreaCommands>(*panel_);
    TradingAreaLink &l = commands_->Link;
    l.tick = [] { return now; };
    l.releasePositionStops = [] { calls.push_back("release stops"); };
    l.setupAgain = [] { calls.push_back("set up again"); };
    l.mainWindow = [this] { return host_.form->Handle(); };
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    commands_.reset();
    OrderEntryMode = 0;
    Prefs = TradingPrefs{};
    TradeEventFixture::TearDown();
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto &b : Boxes()) out.push_back(b.caption + "|" + b.text);
    return out;
  }
  std::unique_ptr<TradingAreaCommands> commands_;
};

TEST_F(TradingAreaCommandsTest, RefreshAndQueryShareOneIntervalAndARunningRefreshIsRefused) {
  const int before = JournalCount("TestTrader QueryOrder");
  commands_->XPButton4Click(panel_->XPButton4);
  EXPECT_EQ(JournalCount("TestTrader QueryOrder"), before + 1);
  EXPECT_EQ(panel_->XPButton4->Tag, 1) << "running until the positions arrive";
  EXPECT_EQ(calls, std::vector<std::string>{"release stops"});

  now += 3000;  // within the 10 seconds
  commands_->XPButton4Click(panel_->XPButton4);
  EXPECT_EQ(JournalCount("TestTrader QueryOrder"), before + 1) << "nothing sent";
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "提示");
  EXPECT_EQ(Boxes()[0].text.find("为减轻对交易服务器的压力，两次查询之间应间隔 10 秒。\r\n\r\n刷新当日委托"), 0u);
  // "查询" right after the refresh: the same interval.
  SettleQueryPage page(panel_->XPTabControl2);
  commands_->Query = &page;
  commands_->XPButton27Click();
  EXPECT_EQ(page.Label22->Caption(), "为减轻对服务器的压力，两次查询之间应间隔 10 秒。");
  EXPECT_EQ(page.Label22->Font()->Color(), clRed);

  now += 10000;  // the interval passed, the first refresh still runs
  commands_->XPButton4Click(panel_->XPButton4);
  EXPECT_EQ(JournalCount("TestTrader QueryOrder"), before + 1);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text.find("前次查询尚未完成，请稍后重试。"), 0u);

  // The chain's replies end the refresh: the mark goes with the positions.
  Pump();
  commands_->LastQueryTick = 0;
  now = 0;  // a tick of 0 is taken as 1
  panel_->XPButton4->Tag = 0;
  commands_->XPButton4Click(panel_->XPButton4);
  EXPECT_EQ(commands_->LastQueryTick, 1u);
}

TEST_F(TradingAreaCommandsTest, EveryFailureClearsTheMarkAndInsideTheLoginItLogsOut) {
  TraderApi.QueryOrder = [](int32_t) -> int32_t { return 7; };
  commands_->XPButton4Click(panel_->XPButton4);
  EXPECT_EQ(panel_->XPButton4->Tag, 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"提示|查询当日委托失败 (7) "});
  EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

  // Trades: red in Label15 and an error box, unless the trades page shows.
  TraderApi.QueryTrade = [](const char *, const char *, int32_t) -> int32_t { return 5; };
  panel_->XPButton4->Tag = 1;
  panel_->SetLoginStep(14);
  commands_->XPButton20Click(nullptr);
  EXPECT_EQ(panel_->XPButton4->Tag, 0);
  EXPECT_EQ(panel_->Label15->Caption(), "查询当日成交失败 (5) ");
  EXPECT_EQ(panel_->Label15->Font()->Color(), clRed);
  EXPECT_TRUE(panel_->Label15->Visible());
  EXPECT_EQ(Boxes().size(), 1u) << "the trades page shows the label only";

  // Positions during the login sequence: logged out, the text on the login panel.
  TraderApi.QueryInvestorPosition = [](int32_t) -> int32_t { return 9; };
  panel_->SetLoginStep(5);
  commands_->OnPositionRefreshClick(nullptr);
  EXPECT_EQ(panel_->LoginStep(), 0);
  EXPECT_TRUE(Has("TestTrader TradeFinalize"));
  EXPECT_EQ(panel_->Label10->Caption(), "查询持仓失败 (9) ");
  EXPECT_EQ(calls.back(), "set up again");
  EXPECT_EQ(Boxes().size(), 1u) << "no question and no box inside the login sequence";
}

TEST_F(TradingAreaCommandsTest, TheQueryPagesKindsWithTheirChecks) {
  std::string items = "[chaxun]\r\n";
  const char *const kItems[] = {"资金状况", "结算单", "持仓明细", "历史成交", "交易统计", "出入金", "修改密码"};
  for (int i = 0; i < 7; ++i) items += "Item" + std::to_string(i + 1) + "=" + kItems[i] + "\r\n";
  TempDir::Write("../cfg/usersetting.ini", items);
  SettleQueryPage page(panel_->XPTabControl2);
  for (const char *item : kItems) page.XPTabControl2->Tabs()->Add(item);
  commands_->Query = &page;
  static std::vector<std::string> sent;
  sent.clear();
  TraderApi.GetTradeDate = [](char *date) -> int32_t {
    std::strcpy(date, "20240301");
    return 0;
  };
  TraderApi.QueryTradingAccount = [](const char *d, int32_t w) -> int32_t {
    sent.push_back(std::string("funds ") + d + " " + std::to_string(w));
    return 0;
  };
  TraderApi.QuerySettlementInfo = [](const char *d, int32_t kind, int32_t w) -> int32_t {
    sent.push_back(std::string("settle ") + d + " " + std::to_string(kind) + " " + std::to_string(w));
    return 0;
  };
  TraderApi.QueryTrade = [](const char *a, const char *b, int32_t w) -> int32_t {
    sent.push_back(std::string("trades ") + a + " " + b + " " + std::to_string(w));
    return 0;
  };
  TraderApi.QueryTradeStatistics = [](const char *a, const char *b) -> int32_t {
    sent.push_back(std::string("statistics ") + a + " " + b);
    return 0;
  };
  TraderApi.QueryMoneyHistory = [](const char *, const char *) -> int32_t { return 3; };
  bool open = false;
  commands_->Link.anyExchangeOpen = [&open] { return open; };

  struct Case {
    int tab;
    bool open;
    const char *start, *end;
    const char *status;
    TColor color;
    const char *sent;  // the last request, or "" for none
  };
  const Case cases[] = {
      {0, false, "20240229", "20240301", "正在查询资金状况...", clBlue, "funds 20240229 0"},
      {1, false, "20240229", "20240301", "正在查询结算单...", clBlue, "settle 20240301 1 0"},
      {3, true, "20240201", "20240229", "交易时段内不允许查询历史成交。", clRed, ""},
      {3, false, "20240229", "20240201", "查询失败，起始日期应小于等于结束日期。", clRed, ""},
      {3, false, "20240201", "20240310", "正在查询历史成交...", clBlue, "trades 20240201 20240301 0"},
      {4, true, "20240201", "20240229", "交易时段内不允许查询交易统计。", clRed, ""},
      {4, false, "20240201", "20240229", "正在查询交易统计...", clBlue, "statistics 20240201 20240229"},
      {5, false, "20240229", "20240201", "查询失败，起始日期应小于等于结束日期。", clRed, ""},
      {5, false, "20240201", "20240229", "查询出入金失败 (3) ", clRed, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.tab) + " " + c.status);
    now += 20000;
    sent.clear();
    open = c.open;
    page.XPTabControl2->SetTabIndex(c.tab);
    page.XPTabControl2Change(page.XPTabControl2);
    page.XPRadioButton6->SetChecked(true);
    page.XPEdit3->SetText(c.start);
    page.XPEdit11->SetText(c.end);
    commands_->XPButton27Click();
    EXPECT_EQ(page.Label22->Caption(), c.status);
    EXPECT_EQ(page.Label22->Font()->Color(), c.color);
    EXPECT_EQ(sent.empty() ? "" : sent.back(), std::string(c.sent));
    // A date past the trade date is replaced in its field.
    if (std::string(c.sent).rfind("trades", 0) == 0) {
      EXPECT_EQ(page.XPEdit11->Text(), "20240301");
    }
  }
  // The password tab asks nothing.
  now += 20000;
  page.Label22->SetCaption("kept");
  page.XPTabControl2->SetTabIndex(6);
  commands_->XPButton27Click();
  EXPECT_EQ(page.Label22->Caption(), "kept");
}

TEST_F(TradingAreaCommandsTest, TheOpenableVolumeHasItsIntervalPerContractAndItsPriceByTheWord) {
  ASSERT_NE(FindContractInfo("c2409"), nullptr);
  OrderEntryMode = 0;
  auto *offset = static_cast<TComboBox *>(panel_->ComboBox1002);
  offset->SetItemIndex(offset->Items()->IndexOf(OffsetFlagName('0')));
  ASSERT_GE(offset->ItemIndex(), 0);
  panel_->ComboBox1001->SetText("c2409");
  panel_->XPEdit1002->SetText("3200");
  auto asked = [this](const std::string &contract) {
    int n = 0;
    for (const std::string &l : Journal())
      n += l.rfind("TestTrader QueryMaxOrderVolume contract=" + contract + " ", 0) == 0;
    return n;
  };
  commands_->RequestMaxVolume(panel_->XPButtonMaxVolume, '0');
  EXPECT_EQ(asked("c2409"), 1);
  EXPECT_TRUE(Has("TestTrader QueryMaxOrderVolume contract=c2409 exchange=DCE price=3200.000000 direction=0 offset=0 hedge=1"));
  EXPECT_EQ(panel_->Label1005->Caption(), "正在查询可开数量...");
  now += 1000;
  panel_->ComboBox1001->SetText("C2409");  // the same contract, in capitals
  commands_->RequestMaxVolume(panel_->XPButtonMaxVolume, '0');
  EXPECT_EQ(asked("c2409"), 1);
  EXPECT_EQ(panel_->Label1005->Caption(), "两次查询之间应间隔 10 秒。");
  EXPECT_EQ(panel_->Label1005->Font()->Color(), clRed);
  // Another contract goes at once; the sell answer's follow-up has no sender.
  panel_->ComboBox1001->SetText("a1405");
  commands_->RequestMaxVolume(panel_->XPButtonMaxVolume, '0');
  EXPECT_EQ(asked("a1405"), 1);
  commands_->RequestMaxVolume(nullptr, '1');
  EXPECT_EQ(asked("a1405"), 2);

  // The price word: the quote's price through the divisor; none at all refused.
  const CContractInfo *entry = FindContractInfo("c2409");
  const STKPTR key(entry->Key);
  TMarketData *market = MarketDataList[key.market];
  STKREAL &real = market->realData[key.index];
  const double divisor = market->stockInfo[key.index].priceScale ? market->stockInfo[key.index].priceScale : 1;
  real.ask[0].price = 321500;
  real.limitUp = 0;
  real.preClose = 300000;
  panel_->ComboBox1001->SetText("c2409");
  panel_->XPEdit1002->SetText("对手价");
  commands_->RequestMaxVolume(nullptr, '0');
  char line[160];
  std::snprintf(line, sizeof line, "TestTrader QueryMaxOrderVolume contract=c2409 exchange=DCE price=%f direction=0", 321500 / divisor);
  bool found = false;
  for (const std::string &l : Journal()) found = found || l.rfind(line, 0) == 0;
  EXPECT_TRUE(found) << line;
  const int before = asked("c2409");
  panel_->XPEdit1002->SetText("涨停价");
  commands_->RequestMaxVolume(nullptr, '0');
  EXPECT_EQ(asked("c2409"), before) << "no limit price and no previous close taken";
  EXPECT_EQ(panel_->Label1005->Caption(), "请填入正确的价格。");
  Prefs.UseLastClose = true;
  commands_->RequestMaxVolume(nullptr, '0');
  EXPECT_EQ(asked("c2409"), before + 1) << "the previous close";
  // WXBXG asks with every argument empty.
  IsWxbxgSystem = 1;
  commands_->RequestMaxVolume(nullptr, '0');
  EXPECT_TRUE(Has("TestTrader QueryMaxOrderVolume contract= exchange= price=0.000000 direction=#0 offset=#0 hedge=#0"));
}

TEST(TradeTreeIndex, TheFourCombinationsOfTransferAndStatistics) {
  struct Case {
    bool transfer, statistics;
    int positions[4];  // of tree positions 7, 8, 9, 10
  };
  const Case cases[] = {
      {true, true, {7, 8, 9, 10}},
      {false, true, {7, 9, 10, 11}},  // "交易统计" at position 8
      {true, false, {7, 8, 10, 11}},
      {false, false, {7, 10, 11, 12}},
  };
  for (const Case &c : cases)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(TradeTreeIndex(7 + i, c.transfer, c.statistics), c.positions[i]) << c.transfer << c.statistics << i;
}

TEST_F(TradingAreaCommandsTest, TheTreesEntriesRunTheirCommandsAndSomeRefuseTheSelection) {
  std::vector<std::string> done;
  TradingAreaLink &l = commands_->Link;
  l.preferencesDialog = [&] { done.push_back("preferences"); };
  l.tradeReport = [&] { done.push_back("report"); };
  l.fundsPassword = [&] {
    done.push_back("funds password");
    return true;
  };
  l.openWebAddress = [&](const std::string &a) {
    done.push_back("open " + a);
    return false;
  };
  std::vector<std::string> started;
  l.startProgram = [&](const std::string &name, const std::vector<std::string> &args, const std::string *input) {
    std::string line = name;
    for (const std::string &a : args) line += " " + a;
    if (input) line += " <" + std::to_string(input->size());
    started.push_back(line);
    return ProgramStart::Started;
  };
  auto run = [&](int position) {
    bool allow = true;
    commands_->RunTradeTreeCommand(nullptr, nullptr, position, allow);
    return allow;
  };
  EXPECT_FALSE(run(6));
  EXPECT_FALSE(run(9));
  EXPECT_EQ(done, (std::vector<std::string>{"preferences", "report"}));
  EXPECT_TRUE(run(0));
  bool allow = true;
  commands_->RunTradeTreeCommand(nullptr, panel_->XPTreeView1->Items()->Item(0), 6, allow);
  EXPECT_EQ(done.size(), 2u) << "a child entry does nothing";

  // "交易统计" at position 8 when the transfer entry is gone.
  TempDir::Write("../cfg/consign.ini", "[UI]\r\nShowTransfer=0\r\n");
  EXPECT_FALSE(run(8));
  EXPECT_EQ(done.back(), "report");

  // Entry 4 needs the condition-order right.
  UserRightsBlock[2] = 0;
  EXPECT_FALSE(run(4));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"警告|您没有使用条件单的权限。  "});
  UserRightsBlock[2] = 0x08;
  EXPECT_TRUE(run(4));

  // Entry 8's three cases: the funds password, the funds-transfer host, an address.
  TempDir::Write("../cfg/consign.ini", "[UI]\r\n");
  TempDir::Write("../cfg/Trading.ini", "[Option]\r\nIOfundpwd=1\r\n");
  ConfigureMgr::Instance()->Init();
  EXPECT_FALSE(run(8));
  EXPECT_EQ(done.back(), "funds password");
  TempDir::Write("../cfg/Trading.ini", "[Option]\r\nBankSecuWeb=https://bank.example/in\r\n");
  TempDir::Write("../cfg/consign.ini", "[UI]\r\nFundsTransfer=1\r\n");
  ConfigureMgr::Instance()->Init();
  EXPECT_TRUE(run(8));
  char host[96];
  std::snprintf(host, sizeof host, "Fundora.exe -H%d-U8001",
                static_cast<int>(reinterpret_cast<intptr_t>(host_.form->Handle())));
  EXPECT_EQ(started, std::vector<std::string>{host});
  TempDir::Write("../cfg/consign.ini", "[UI]\r\n");
  platform::HeadlessMessageBoxes().Clear();
  EXPECT_FALSE(run(8));
  EXPECT_EQ(done.back(), "open https://bank.example/in");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误|无法启动浏览器。  "});
  TempDir::Write("../cfg/Trading.ini", "[Option]\r\n");
  ConfigureMgr::Instance()->Init();
  EXPECT_TRUE(run(8)) << "the bank page itself";

  // The first web entry: the web order program, the password on its input.
  TempDir::Write("../cfg/usersetting.ini", "[treeView]\r\ntreeItem1=网上交易:trade.example:8080\r\ntreeItem1T_M_ID=3\r\n");
  panel_->SessionPassword = "pw1234";
  panel_->XPListBox1->SetItemIndex(1);
  started.clear();
  EXPECT_FALSE(run(10));
  EXPECT_EQ(started, std::vector<std::string>{"Webdeal.exe -L网上交易 -Atrade.example:8080 -U8001 -P -M3 -I01 <6"});
  l.startProgram = [](const std::string &, const std::vector<std::string> &, const std::string *) {
    return ProgramStart::Failed;
  };
  platform::HeadlessMessageBoxes().Clear();
  run(10);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误|Webdeal.exe文件未找到或损坏  "});
}

TEST_F(TradingAreaCommandsTest, TheEntriesPagesAndTheLock) {
  struct Case {
    int position, code;
  };
  for (const Case c : {Case{1, 13}, Case{2, 14}, Case{3, 15}, Case{4, 22}, Case{7, 19}, Case{0, 12}, Case{8, 17}}) {
    commands_->SelectTradePage(nullptr, nullptr, c.position);
    EXPECT_EQ(panel_->LoginStep(), c.code) << c.position;
  }
  for (int position : {6, 9, 10}) {
    commands_->SelectTradePage(nullptr, nullptr, position);
    EXPECT_EQ(panel_->LoginStep(), 17) << "a dialog's entry changes no page";
  }
  commands_->Lock();
  EXPECT_EQ(panel_->LoginStep(), 0);
  EXPECT_EQ(host_.locked, 1);
  EXPECT_EQ(panel_->Label10->Caption(), "交易已锁定，请输入交易密码解锁。");
  EXPECT_EQ(panel_->XPButton5->Caption(), "解锁");
  EXPECT_TRUE(panel_->XPButton5->Enabled());
  EXPECT_TRUE(panel_->PasswordEdit->Enabled());
  EXPECT_EQ(panel_->PasswordEdit->Text(), "");
  EXPECT_FALSE(panel_->XPComboBoxSecurityType->Visible());
  EXPECT_FALSE(panel_->PanelVerify->Visible());
}

std::vector<std::string> *logOutSteps = nullptr;
HWND logOutWindow = nullptr;
decltype(TraderApi.TradeFinalize) realFinalize = nullptr;

TEST_F(TradingAreaCommandsTest, TheLogOutsTenStepsInOrder) {
  std::vector<std::string> steps;
  logOutSteps = &steps;
  logOutWindow = host_.form->Handle();
  TradingAreaLink &l = commands_->Link;
  l.setTitle = [&](const std::string &t) { steps.push_back("title " + t); };
  l.autoOrdersOff = [&] { steps.push_back("automatic orders off"); };
  l.closeTradeLog = [&] { steps.push_back("trade log closed"); };
  l.dockArea = [&] { steps.push_back("docked"); };
  l.hideArea = [&] { steps.push_back("hidden"); };
  l.setupAgain = [&] { steps.push_back("set up"); };
  l.releasePositionStops = [&] { steps.push_back("stops released"); };
  // The plug-in's end sees what is still queued for the window.
  realFinalize = TraderApi.TradeFinalize;
  TraderApi.TradeFinalize = [] {
    if (realFinalize) realFinalize();
    if (!logOutSteps) return;
    MSG m;
    const bool queued = PeekMessageA(&m, logOutWindow, 2566, 2566, PM_NOREMOVE);
    logOutSteps->push_back(std::string("finalize") + (queued ? " with events queued" : "") +
                           (ContractTable ? " with contracts" : ""));
  };
  ASSERT_NE(ContractTable, nullptr);
  host_.docked = false;
  panel_->AutoReloginActive = 0;
  OrderList.Add(CVexoOrderField{});
  // A No keeps the session.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  commands_->OnTradeCloseClick(true);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(panel_->LoginStep(), 12);

  PostMessageA(host_.form->Handle(), 2566, 13, 0);
  Posted(2565);
  commands_->OnTradeCloseClick(true);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"确认|关闭交易系统？  ", "确认|关闭交易系统？  "}));
  EXPECT_EQ(steps, (std::vector<std::string>{"title Orvik", "automatic orders off", "finalize with contracts", "stops released",
                                             "trade log closed", "docked", "hidden", "set up"}));
  EXPECT_EQ(ContractTable, nullptr);
  EXPECT_EQ(ContractCount, 0);
  EXPECT_EQ(OrderList.GetCount(), 0);
  EXPECT_EQ(static_cast<TComboBox *>(panel_->ComboBox1001)->Items()->Count(), 0);
  EXPECT_EQ(panel_->LoginStep(), 0);
  EXPECT_EQ(Posted(2566), 0) << "the queued event went unread";
  EXPECT_EQ(Posted(2565), 1);

  // Inside the login sequence, or logging in again by itself: no question.
  platform::HeadlessMessageBoxes().Clear();
  steps.clear();
  panel_->SetLoginStep(4);
  commands_->OnTradeCloseClick(false);
  panel_->SetLoginStep(12);
  panel_->AutoReloginActive = 1;
  commands_->OnTradeCloseClick(false);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(panel_->AutoReloginActive, 0);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "hidden"), 0) << "only the close buttons hide the area";
  logOutSteps = nullptr;
}

TEST(FloatingRect, ASmallOrOffScreenRectangleIsCentred) {
  struct Case {
    const char *pos;
    RECT expected;
  };
  const Case cases[] = {
      {"0,0,100,100", {200, 265, 1000, 534}},  // 800 x (218 + 51), centred in 1200 x 800
      {"0,0,0,0", {200, 265, 1000, 534}},
      {"garbage", {200, 265, 1000, 534}},
      {"10,20,400,300", {10, 20, 410, 320}},
      {"1180,20,400,300", {200, 265, 1000, 534}},  // left + 30 reaches the width
      {"10,760,400,300", {200, 265, 1000, 534}},   // top + 30 reaches the height - 20
      {"-390,20,400,300", {200, 265, 1000, 534}},  // left + width < 30
      {"2147483647,0,2147483647,300", {200, 265, 1000, 534}},
  };
  for (const Case &c : cases) {
    const RECT r = FloatingRect(c.pos, 1200, 800, 218);
    EXPECT_EQ(r.left, c.expected.left) << c.pos;
    EXPECT_EQ(r.top, c.expected.top) << c.pos;
    EXPECT_EQ(r.right, c.expected.right) << c.pos;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.pos;
  }
}

TEST(ConnectionBanner, TheTextsByTheSplittersTagInRed) {
  EXPECT_STREQ(ConnectionBannerText(-1), "交易服务器已断开。正在自动重连，请等待...");
  EXPECT_STREQ(ConnectionBannerText(-2), "您已被交易服务器断开。");
  EXPECT_STREQ(ConnectionBannerText(-7), "重新登录时出现错误。");
  EXPECT_STREQ(ConnectionBannerText(0), "");
  auto redPixels = [](intptr_t tag) {
    TBitmap picture;
    picture.SetSize(400, 20);
    picture.Canvas()->Brush()->SetColor(clWhite);
    picture.Canvas()->FillRect(RECT{0, 0, 400, 20});
    PaintConnectionBanner(*picture.Canvas(), tag, 400, 20);
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 400; ++x) n += picture.Canvas()->Pixel(x, y) == static_cast<COLORREF>(clRed);
    return n;
  };
  EXPECT_GT(redPixels(-1), 20);
  EXPECT_EQ(redPixels(3), 0);
  // One line in "宋体" of height 15, normal weight, from x 2, centred in height.
  platform::gdi::DrawRecorder recorder;
  {
    TBitmap picture;
    picture.SetSize(400, 20);
    platform::gdi::ScopedDrawRecording recording(recorder);
    PaintConnectionBanner(*picture.Canvas(), -2, 400, 20);
  }
  const platform::gdi::DrawRecord *text = recorder.FindText("您已被交易服务器断开。");
  ASSERT_NE(text, nullptr) << recorder.Dump();
  EXPECT_EQ(text->face, "宋体");
  EXPECT_EQ(text->fontHeight, 15);
  EXPECT_LE(text->fontWeight, FW_NORMAL);
  EXPECT_EQ(text->textColor, static_cast<COLORREF>(clRed));
  EXPECT_EQ(text->bkMode, TRANSPARENT);
  EXPECT_EQ(text->points.empty() ? -1 : text->points[0].x, 2);
  EXPECT_TRUE(text->op == "ExtTextOut" && (text->flags & ETO_CLIPPED)) << recorder.Dump();
  EXPECT_EQ(text->rect.left, 2);
  EXPECT_EQ(text->rect.right, 398);
}

}  // namespace

namespace {

TEST(AnyExchangeOpen, OnlyTheFiveFuturesMarketsInASessionCount) {
  TempDir dir;
  fixtures::MarketTableScope table;
  fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "SH", 8, 1, 930, 1500, {{10, "A", {{930, 1130}, {1300, 1500}}}}),
                         fixtures::MakeMarket(2001, 1, "DL", 8, 1, 900, 1500, {{100, "A", {{900, 1130}, {1330, 1500}}}})});
  TMarketData *stocks = MarketDataList[0], *futures = MarketDataList[1];
  stocks->SetMarketTime(CDateTime(2024, 3, 11, 10, 0, 0));  // a Monday
  futures->SetMarketTime(CDateTime(2024, 3, 11, 12, 0, 0));  // the lunch break
  EXPECT_FALSE(AnyExchangeOpen()) << "the stock market is no futures exchange";
  futures->SetMarketTime(CDateTime(2024, 3, 11, 10, 0, 0));
  EXPECT_TRUE(AnyExchangeOpen());
  futures->SetMarketTime(CDateTime(2024, 3, 16, 10, 0, 0));  // a Saturday
  EXPECT_FALSE(AnyExchangeOpen());
}

}  // namespace
