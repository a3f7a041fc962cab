// The trading area's commands over the trading panel logged in to the test
// plug-in: the refreshes and the query page share one interval (a tick of
// 0 kept as 1), a running refresh is refused, every failure clears its
// mark and inside the login sequence logs out; the function tree's
// refusals and programs; lock; the log-out's ten steps in order.
#include "tradelists/tests/TradingAreaFixture.h"

namespace {

using namespace areatest;

// The fixture's clock "now" moves only by hand, so the ten-second interval can be tested exactly.
// Nothing is pumped until late in the test, which keeps the first refresh running throughout the
// refusals.
TEST_F(TradingAreaCommandsTest, RefreshAndQueryShareOneIntervalAndARunningRefreshIsRefused) {
  // Queries are counted as a difference from this value, so that earlier entries in the journal do
  // not matter.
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
  // The query page checks the same last tick as the refresh button, but reports the refusal in its
  // own red label and opens no box.
  commands_->Query = &page;
  commands_->XPButton27Click();
  EXPECT_EQ(page.Label22->Caption(), "为减轻对服务器的压力，两次查询之间应间隔 10 秒。");
  EXPECT_EQ(page.Label22->Font()->Color(), clRed);

  // Now 13 seconds have passed since the first refresh, so the interval no longer refuses. The
  // mark in Tag is still 1, and the second box gives that other reason.
  now += 10000;  // the interval passed, the first refresh still runs
  commands_->XPButton4Click(panel_->XPButton4);
  EXPECT_EQ(JournalCount("TestTrader QueryOrder"), before + 1);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text.find("前次查询尚未完成，请稍后重试。"), 0u);

  // The chain's replies end the refresh: the mark goes with the positions.
  Pump();
  // Clock and last tick are both 0, so the elapsed time is 0, yet the click must go through: a
  // last tick of 0 stands for no query so far. That is why a query made at tick 0 is stored as 1;
  // a stored 0 would lose the interval.
  commands_->LastQueryTick = 0;
  now = 0;  // a tick of 0 is taken as 1
  // Cleared by hand, so that only the tick decides whether this click is accepted.
  panel_->XPButton4->Tag = 0;
  commands_->XPButton4Click(panel_->XPButton4);
  EXPECT_EQ(commands_->LastQueryTick, 1u);
}

TEST_F(TradingAreaCommandsTest, EveryFailureClearsTheMarkAndInsideTheLoginItLogsOut) {
  // The entries of TraderApi are plain function pointers, so a replacement lambda cannot capture
  // anything. The returned 7 must appear in the message, and the mark must be gone so that the
  // button can be used again.
  TraderApi.QueryOrder = [](int32_t) -> int32_t { return 7; };
  commands_->XPButton4Click(panel_->XPButton4);
  EXPECT_EQ(panel_->XPButton4->Tag, 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"提示|查询当日委托失败 (7) "});
  EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

  // Trades: red in Label15 and an error box, unless the trades page shows.
  TraderApi.QueryTrade = [](const char *, const char *, int32_t) -> int32_t { return 5; };
  // Puts the panel in the middle of a refresh, with the trades page (step 14) showing. The failure
  // must end the whole refresh, not just the query for trades.
  panel_->XPButton4->Tag = 1;
  panel_->SetLoginStep(14);
  commands_->XPButton20Click(nullptr);
  EXPECT_EQ(panel_->XPButton4->Tag, 0);
  EXPECT_EQ(panel_->Label15->Caption(), "查询当日成交失败 (5) ");
  EXPECT_EQ(panel_->Label15->Font()->Color(), clRed);
  EXPECT_TRUE(panel_->Label15->Visible());
  // The one box is still that of the failed order query above.
  EXPECT_EQ(Boxes().size(), 1u) << "the trades page shows the label only";

  // Positions during the login sequence: logged out, the text on the login panel.
  TraderApi.QueryInvestorPosition = [](int32_t) -> int32_t { return 9; };
  // Step 5 lies inside the login sequence, where a failed query ends the session: the plug-in is
  // finalized and the step returns to 0. The reason must still stand on the login panel after the
  // log-out has reset it.
  panel_->SetLoginStep(5);
  commands_->OnPositionRefreshClick(nullptr);
  EXPECT_EQ(panel_->LoginStep(), 0);
  EXPECT_TRUE(Has("TestTrader TradeFinalize"));
  EXPECT_EQ(panel_->Label10->Caption(), "查询持仓失败 (9) ");
  EXPECT_EQ(calls.back(), "set up again");
  EXPECT_EQ(Boxes().size(), 1u) << "no question and no box inside the login sequence";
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
  // Records the program, its arguments and only the length of the text for its standard input, as
  // " <6" for six characters.
  l.startProgram = [&](const std::string &name, const std::vector<std::string> &args, const std::string *input) {
    std::string line = name;
    for (const std::string &a : args) line += " " + a;
    if (input) line += " <" + std::to_string(input->size());
    started.push_back(line);
    return ProgramStart::Started;
  };
  // Runs a top-level entry, which is one with a null parent, and returns whether the tree may
  // select it. False means that the entry did its work, or was refused, without a page to change
  // to.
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
  // Position 6 again, but with a parent node: the position alone must not be enough to open the
  // preferences.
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
  // Each change to Trading.ini in this test is followed by Init, so that the new values are read.
  ConfigureMgr::Instance()->Init();
  EXPECT_FALSE(run(8));
  EXPECT_EQ(done.back(), "funds password");
  TempDir::Write("../cfg/Trading.ini", "[Option]\r\nBankSecuWeb=https://bank.example/in\r\n");
  TempDir::Write("../cfg/consign.ini", "[UI]\r\nFundsTransfer=1\r\n");
  ConfigureMgr::Instance()->Init();
  // Both the web address and FundsTransfer=1 are set here, and the host program is started: it
  // goes before the address. The selection is allowed in this case, since the program works inside
  // the area's window.
  EXPECT_TRUE(run(8));
  char host[96];
  // The expected command line carries the host form's window handle as a decimal number, followed
  // by the customer number.
  std::snprintf(host, sizeof host, "Fundora.exe -H%d-U8001",
                static_cast<int>(reinterpret_cast<intptr_t>(host_.form->Handle())));
  EXPECT_EQ(started, std::vector<std::string>{host});
  TempDir::Write("../cfg/consign.ini", "[UI]\r\n");
  platform::HeadlessMessageBoxes().Clear();
  // With FundsTransfer gone the address is used. The link's openWebAddress returns false above,
  // which must lead to the error box.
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
  // The -P argument stays empty and the six characters of the password go through the program's
  // input, so they do not show on the command line.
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
  // Position 8 comes last on purpose: it leaves step 17, which the loop below expects to find
  // unchanged.
  for (const Case c : {Case{1, 13}, Case{2, 14}, Case{3, 15}, Case{4, 22}, Case{7, 19}, Case{0, 12}, Case{8, 17}}) {
    commands_->SelectTradePage(nullptr, nullptr, c.position);
    EXPECT_EQ(panel_->LoginStep(), c.code) << c.position;
  }
  for (int position : {6, 9, 10}) {
    commands_->SelectTradePage(nullptr, nullptr, position);
    EXPECT_EQ(panel_->LoginStep(), 17) << "a dialog's entry changes no page";
  }
  // Locking shows the login panel again as an unlock form: the step is 0, the password must be
  // typed anew, and the fields for the security type and verification are hidden.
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

// These are globals because the replacement for TradeFinalize is a plain function pointer and
// cannot capture the test's variables.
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
  // Calls the real function first, then notes what is left at that moment. PM_NOREMOVE leaves the
  // queue as it is, so looking does not alter what the test checks later. The null check covers a
  // finalize after the test has let go of its local vector.
  TraderApi.TradeFinalize = [] {
    if (realFinalize) realFinalize();
    if (!logOutSteps) return;
    MSG m;
    const bool queued = PeekMessageA(&m, logOutWindow, 2566, 2566, PM_NOREMOVE);
    logOutSteps->push_back(std::string("finalize") + (queued ? " with events queued" : "") +
                           (ContractTable ? " with contracts" : ""));
  };
  ASSERT_NE(ContractTable, nullptr);
  // An undocked area makes the docking step visible, and without an automatic login in progress
  // the question has to be asked.
  host_.docked = false;
  panel_->AutoReloginActive = 0;
  OrderList.Add(CVexoOrderField{});
  // A No keeps the session.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  commands_->OnTradeCloseClick(true);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(panel_->LoginStep(), 12);

  // An event is queued before the log-out. The recorded "finalize with contracts" means that it
  // was already removed when the plug-in ended, while the contract table was still there and is
  // freed only afterwards.
  PostMessageA(host_.form->Handle(), 2566, 13, 0);
  Posted(2565);
  commands_->OnTradeCloseClick(true);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"确认|关闭交易系统？  ", "确认|关闭交易系统？  "}));
  // Eight steps pass through the links and the plug-in and are recorded in order. The others leave
  // no entry and are checked by their result: the contract table, the order list, the combo box
  // and the login step.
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
  // Two separate reasons to skip the question: step 4 is inside the login sequence, and at step 12
  // an automatic login is active. That mark must be cleared by the log-out as well.
  panel_->SetLoginStep(4);
  commands_->OnTradeCloseClick(false);
  panel_->SetLoginStep(12);
  panel_->AutoReloginActive = 1;
  commands_->OnTradeCloseClick(false);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(panel_->AutoReloginActive, 0);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "hidden"), 0) << "only the close buttons hide the area";
  // The vector is a local of this test, so the pointer is cleared before it goes.
  logOutSteps = nullptr;
}

}  // namespace

