// The login check list on the main window as the program's start builds
// it, logged in to the test plug-in: what was armed before the login (an
// opening-trigger order in "Pending.dat", a stop in the position's stop
// file, condition orders in "DEALLIST.SET") ends the login on the check
// page with the automatic orders off and nothing sent; "确认" writes the
// dumps, switches them on, sends the opening-trigger order "登录后" and
// tells the charts (and floats the area once when "FloatUI" asks); with
// nothing active the login is confirmed at once; "退出" logs out with them
// off. (Sorted after the binding's test, which
// must see the stand-ins load.)
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "autoorders/ConditionOrders.h"
#include "autoorders/PendingOrders.h"
#include "autoorders/PositionStops.h"
#include "autoorders/StopOrder.h"
#include "mainwindow/TradingHelpersProcs.h"
#include "mainwindow/tests/FrameFixture.h"
#include "netclient/LocalLink.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinMessageBox.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"

using namespace frametest;
using platform::testing::TempDir;

namespace {

// Bits that Arm combines into one set of stores. kCondition and kParked both write condition
// orders, with TriggerKind 1 and -1; a parked one does not count as active.
enum Armed : unsigned { kPending = 1, kStop = 2, kCondition = 4, kParked = 8 };

// The order matters: SetUp writes the plug-in's settings, Arm then writes the stores of account
// 8001, and LogIn comes last because the login reads them. The tests follow the result through the
// panel, the plug-in's journal and the trade log.
class CheckListFrame : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    UseTestTraderSeat();
    // One contract held long from an earlier day.
    TempDir::Write("TestTrader.ini",
                   "[TestTrader]\r\nServer1=one\r\n[Contracts]\r\n1=cu0001,SHFE,5,1\r\n[Positions]\r\n1=cu0001,2,3,3450\r\n");
    TempDir::Write("../cfg/Trading.ini", "[Option]\r\nContractMapByVXCode=7000\r\n");
    std::filesystem::create_directories("../user/8001/stoporder");
    // The path is made absolute so that it still names the same file if the reader of the variable
    // runs in another folder.
    journal_ = std::filesystem::absolute("../journal.txt").string();
    setenv("VEXON_TRADE_JOURNAL", journal_.c_str(), 1);
  }
  // The lists, stops and API tables are globals that outlive the window. They are emptied after
  // the base class has finished with the frame, or the next test would start with this one's
  // orders.
  void TearDown() override {
    FrameTest::TearDown();
    unsetenv("VEXON_TRADE_JOURNAL");
    OrderList.Clear();
    TradeList.Clear();
    ReleaseAllPositionStops();
    PositionList.Clear();
    ConditionOrders.Clear();
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
  }

  // The stores of an earlier login.
  static void Arm(unsigned what) {
    CContractInfo contract{};
    std::strcpy(contract.ContractId, "cu0001");
    std::strcpy(contract.ExchangeId, "SHFE");
    const CVexoOrderField local = MakePendingOrder(contract, '0', '0', '1', 3500, 2, 10000001);
    if (what & kPending)
      TempDir::Write("../user/8001/Pending.dat", "VXPO03" + std::string(reinterpret_cast<const char *>(&local), sizeof local));
    if (what & kStop) {
      // Only the volume and the stop price are set. The zeroed rest makes the check list show
      // "---" for the floating stop and the take-profit.
      StopOrder r{};
      r.volume = 3;
      r.stopPrice = 3400;
      // The length 8 takes the seven letters and their closing zero, so the file is an 8-byte mark
      // followed by one raw record.
      TempDir::Write("../user/8001/stoporder/cu000121.sto",
                     std::string("vxstop2", 8) + std::string(reinterpret_cast<const char *>(&r), sizeof r));
    }
    std::string conditions;
    // Kind 1 is written before kind -1, so with both bits set the active order comes first in the
    // file.
    for (int8_t kind : {int8_t(1), int8_t(-1)}) {
      if (!(what & (kind < 0 ? kParked : kCondition))) continue;
      ConditionOrder o;
      std::memset(&o, 0, sizeof o);
      std::strcpy(o.ContractId, "cu0001");
      o.Direction = '1';
      o.OffsetFlag = '1';
      o.HedgeFlag = '1';
      o.TriggerKind = kind;
      o.TickCount = 1;
      o.PriceKind = 1;
      o.Volume = 1;
      o.Trigger = 3300;
      // Records are cut to kConditionRecordSize, the stored size, rather than taken as sizeof the
      // struct.
      conditions.append(reinterpret_cast<const char *>(&o), kConditionRecordSize);
    }
    // The mark is written once, ahead of all records. With neither bit set no file is made, as for
    // an account that never had condition orders.
    if (!conditions.empty()) TempDir::Write("../user/8001/DEALLIST.SET", std::string(kConditionListMagic, 6) + conditions);
  }
  // Logged in through the trading panel's button, to the login's end.
  TradingPanel *LogIn() {
    TMFrame *frame = MakeFrame(1);
    if (!frame || !frame->Trading) return nullptr;
    TradingPanel *t = frame->Trading;
    // Stops loaded during the login's steps must not fire before it ends.
    EXPECT_EQ(frame->AutoOrderSwitch, 0) << "off until a login is confirmed";
    t->AccountCombo->SetText("8001");
    t->PasswordEdit->SetText("pw1234");
    t->ThirdEdit->SetText(t->VerifyCode());
    t->XPButton5->Click();
    // The login ends on step 9 when something needs checking and on 12 when it is confirmed at
    // once. Waiting for both lets a wrong ending fail in the test's own check.
    PumpUntil([&] { return t->LoginStep() == 9 || t->LoginStep() == 12; });
    // Another 200 ms of pumping lets late messages act, so an order sent too early would already
    // be in the journal when the tests count.
    PumpUntil([] { return false; }, 200);
    return t;
  }
  int Count(const std::string &what) const {
    const std::string j = TempDir::Read(journal_);
    int n = 0;
    // The search resumes one character after each hit, so every occurrence in the journal counts,
    // several on one line included.
    for (size_t at = j.find(what); at != std::string::npos; at = j.find(what, at + 1)) ++n;
    return n;
  }
  static std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::string text = TempDir::Read("../user/8001/tradelog/20240603.phl"), line;
    for (char c : text) {
      // A line is kept only once its line break is read, so a last line without one is left out.
      if (c == '\n') lines.push_back(line), line.clear();
      else line += c;
    }
    return lines;
  }
  // Captions in row order, with the blank rows between groups kept as empty strings.
  static std::vector<std::string> Kinds(TListView *list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->Items()->Count(); ++i) out.push_back(list->Items()->Item(i)->Caption());
    return out;
  }
  std::string journal_;
};

struct ArmedLogin {
  unsigned armed;
  int page;  // 9 the check list, 12 confirmed at once
  std::vector<std::string> kinds;
};

class CheckListLogins : public CheckListFrame, public ::testing::WithParamInterface<ArmedLogin> {};

TEST_P(CheckListLogins, EndOnTheCheckListWhenAnythingIsActive) {
  const ArmedLogin &c = GetParam();
  Arm(c.armed);
  TradingPanel *t = LogIn();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->LoginStep(), c.page) << "status " << t->Status();
  EXPECT_EQ(Kinds(t->XPListView5), c.kinds);
  EXPECT_EQ(t->Panel21->Visible(), c.page == 9);
  EXPECT_EQ(frame_->AutoOrderSwitch, c.page == 12 ? 1 : 0);
  bool confirmed = false;
  // The whole line must match, so another 3010 entry with a different second field does not pass
  // for the confirmation.
  for (const std::string &l : Log()) confirmed |= l == "3010|4|";
  EXPECT_EQ(confirmed, c.page == 12);
  CloseFrame();
}

// A parked order alone is confirmed at once with an empty list, and beside an active one it adds
// no row. Three active kinds give five rows, because a blank row parts the groups.
INSTANTIATE_TEST_SUITE_P(
    Armed, CheckListLogins,
    ::testing::Values(ArmedLogin{0, 12, {}}, ArmedLogin{kParked, 12, {}}, ArmedLogin{kPending, 9, {"开盘触发"}},
                      ArmedLogin{kStop, 9, {"止损止盈"}}, ArmedLogin{kCondition | kParked, 9, {"价格触发"}},
                      ArmedLogin{kPending | kStop | kCondition | kParked, 9, {"开盘触发", "", "止损止盈", "", "价格触发"}}));

TEST_F(CheckListFrame, ConfirmDumpsSwitchesOnAndSendsTheOpeningOrders) {
  Arm(kPending | kStop | kCondition);
  TradingPanel *t = LogIn();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->LoginStep(), 9);
  EXPECT_EQ(t->Label47->Caption(),
            "为防止误触发，请检查以下各项“止损止盈”及“条件单”。要删除其中某项，点击其右侧的“删除”即可。检查完毕请点击“确认”按钮。");
  EXPECT_EQ(t->XPButton50->Caption(), "确认");
  EXPECT_EQ(t->XPButton51->Caption(), "全部删除");
  EXPECT_EQ(t->XPButton52->Caption(), "退出");
  ASSERT_EQ(t->XPListView5->Items()->Count(), 5);
  // Row 2 is the stop: row 0 holds the opening-trigger order and row 1 is the blank between them.
  EXPECT_EQ(t->XPListView5->Items()->Item(2)->SubItems()->Strings(2), "止损: 3400.000  浮动止损: ---       止盈: ---       ");
  EXPECT_EQ(Count("TestTrader OrderInsert"), 0) << "nothing fires before the confirmation";
  ASSERT_NE(SendMessageA(t->XPListView5->Handle(), LVM_GETHEADER, 0, 0), 0);
  EXPECT_FALSE(InstallTradeListHeaderProc(kLoginCheckListHeader, t->XPListView5->Handle())) << "styled already";
  // The login has written lines of its own, so the order of the dumps is checked only from this
  // size on.
  const size_t before = Log().size();
  MSG m;
  // Notices left over from the login are removed first. Otherwise the peek after the click could
  // find an old one and prove nothing.
  while (PeekMessageA(&m, frame_->Handle(), WM_TRADE_DATA_CHANGED, WM_TRADE_DATA_CHANGED, PM_REMOVE)) {
  }

  t->XPButton50->Click();
  EXPECT_EQ(t->LoginStep(), 12);
  EXPECT_EQ(frame_->AutoOrderSwitch, 1);
  EXPECT_TRUE(PeekMessageA(&m, frame_->Handle(), WM_TRADE_DATA_CHANGED, WM_TRADE_DATA_CHANGED, PM_NOREMOVE))
      << "the charts told";
  // The dumps in their order, then the three marks.
  std::vector<std::string> codes;
  const std::vector<std::string> log = Log();
  for (size_t i = before; i < log.size(); ++i) {
    const std::string code = log[i].substr(0, 4);
    // Repeated codes in a row collapse to one, so 3006, 3006, 3007 gives 3006, 3007, and the
    // number of entries in a dump does not matter. 3018 lines are skipped wherever they fall.
    if ((codes.empty() || codes.back() != code) && code != "3018") codes.push_back(code);
    // The stop comes after the push, so 3010 itself is the last code collected and later lines are
    // ignored.
    if (log[i] == "3010|4|") break;
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"3004", "3006", "3007", "3005", "3008", "3009", "3010"}));
  bool stopDumped = false, orderDumped = false, sentAfterLogin = false;
  for (const std::string &l : log) {
    // rfind with position 0 matches only at the start of the line, so 3006 inside another entry
    // does not count.
    stopDumped |= l.rfind("3006|", 0) == 0 && l.find("3400") != std::string::npos;
    orderDumped |= l == "3005|cu0001|3500.000|0|0|2";
    sentAfterLogin |= l.rfind("3008|7|登录后|10000001", 0) == 0;
  }
  EXPECT_TRUE(stopDumped);
  EXPECT_TRUE(orderDumped);
  EXPECT_TRUE(sentAfterLogin);
  // Price 3500, volume 2 and direction 0 are the values Arm stored. With the zero counted before
  // the click, the single insert must come from the confirmation.
  EXPECT_EQ(Count("TestTrader OrderInsert contract=cu0001 exchange=SHFE price=3500.000000 volume=2 direction=0"), 1);
  CloseFrame();
}

TEST_F(CheckListFrame, ConfirmFloatsTheAreaOnceWhenTheInvestorWantsItFloating) {
  Arm(kStop);
  // The settings are written before LogIn so that they are in place when the account's login runs.
  TempDir::Write("../user/8001/Consign.ini", "[Script]\r\nFloatUI=1\r\nQuickDeal=1\r\n");
  TradingPanel *t = LogIn();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->LoginStep(), 9);
  // Still docked although FloatUI is 1: the area floats on the confirmation, not on the login.
  ASSERT_TRUE(frame_->TradeLayout.docked);
  t->XPButton50->Click();
  EXPECT_FALSE(frame_->TradeLayout.docked);
  ASSERT_NE(t->PanelQuickDeal, nullptr);
  EXPECT_TRUE(t->PanelQuickDeal->Visible());
  // A confirmation while it floats (an automatic re-login) leaves it so.
  frame_->XPButton50Click();
  // A handler that merely toggled the layout would have docked the area again here.
  EXPECT_FALSE(frame_->TradeLayout.docked);
  CloseFrame();
}

TEST_F(CheckListFrame, LeavingTheCheckListLogsOutWithTheAutomaticOrdersOff) {
  Arm(kStop);
  TradingPanel *t = LogIn();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->LoginStep(), 9);
  platform::HeadlessMessageBoxes().Clear();
  // The count is taken before the click, so that only a logout caused by the button can raise it.
  const int finalized = Count("TestTrader TradeFinalize");
  t->XPButton52->Click();
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty()) << "no question during the login";
  EXPECT_EQ(frame_->Trading->LoginStep(), 0);
  EXPECT_EQ(frame_->AutoOrderSwitch, 0);
  EXPECT_GT(Count("TestTrader TradeFinalize"), finalized);
  // The 8-byte mark and one record are still there: leaving the list drops the login but not the
  // stored stop, which the next login can show again.
  EXPECT_EQ(TempDir::Read("../user/8001/stoporder/cu000121.sto").size(), 8u + sizeof(StopOrder)) << "kept";
  CloseFrame();
}

}  // namespace
