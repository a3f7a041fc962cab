// The trading panel's set-up over settings fixtures and the test plug-in:
// 0 leaves the login page as the files and the plug-in say, 1 starts the
// session of the investor logged in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "trading/TradeLists.h"
#include "trading/TradingPrefs.h"
#include "trading/tests/PanelFixture.h"

namespace {

using trading_test::TempDir;
using Strings = std::vector<std::string>;

// Runs SetupTradePanel over settings texts written for each test and checks what it leaves in the
// panel's controls, in globals such as CloseYesterdayWords and OrderEntryMode, and in the calls
// recorded by host_. The texts have to be in place before the set-up call that reads them. Step 1
// comes only after step 0 and a TradeInitialize that returned 0. The helpers turn tree nodes and
// list columns into plain values, so that a whole state can be compared in one line.
class PanelSetup : public trading_test::PanelFixture {
 public:
  // Flattens the tree into its texts in item order, so that a test can count a caption or find a
  // node by its distance from the end. It is a snapshot and has to be taken again after each
  // set-up.
  Strings Tree() {
    Strings out;
    for (int i = 0; i < panel_->XPTreeView1->Items()->Count(); ++i)
      out.push_back(panel_->XPTreeView1->Items()->Item(i)->Text());
    return out;
  }
  // A column that is switched off keeps its place with width 0, so the indices in the cases hold
  // whichever settings are on.
  int Width(TListView *list, int column) { return list->Columns()->Items(column)->Width(); }
  std::string Caption(TListView *list, int column) { return list->Columns()->Items(column)->Caption(); }
};

TEST_F(PanelSetup, TheFilesAndThePluginMakeTheLoginPage) {
  // The four texts go to consign.ini, the user's Consign.ini, usersetting.ini and the plug-in's
  // TestTrader.ini, in that order. check gets the fixture for its helpers and the panel built for
  // this case.
  struct Case {
    const char *name, *consign, *user, *usersetting, *plugin;
    std::function<void(PanelSetup &, TradingPanel &)> check;
  } cases[] = {
      {"defaults", "", "", "", "",
       [](PanelSetup &t, TradingPanel &p) {
         EXPECT_EQ(t.Items(p.ComboBoxOffset->Items()), (Strings{"订立", "转让"}));
         EXPECT_EQ(CloseYesterdayWords, 0);
         EXPECT_EQ(t.Items(p.ComboBoxPriceType->Items()), (Strings{"限价", "市价"}));
         EXPECT_EQ(p.ListBoxPriceKind->Items()->Count(), 5);
         EXPECT_EQ(t.Items(p.XPListBox1->Items()), (Strings{"one", "two"}));
         EXPECT_EQ(p.XPListBox1->ItemIndex(), 0);
         EXPECT_EQ(p.XPComboBoxSecurityType->ItemIndex(), 0);
         EXPECT_TRUE(p.PanelVerify->Visible());
         // The global and the file's SimpleUI number the modes differently: SimpleUI 1 gives 0
         // here, and SimpleUI 0 gives 1 in the keyboard case below.
         EXPECT_EQ(::OrderEntryMode, 0) << "SimpleUI 1";
         EXPECT_TRUE(p.ModeButtons[0]->Checked());
         EXPECT_EQ(p.QueryInterval, 10000);
         EXPECT_EQ(p.XPTabControl1->Tabs()->Count(), 9);
         EXPECT_EQ(t.Width(p.XPListView3, 11), 37);
         EXPECT_EQ(t.Width(p.XPListView3, 12), 0);
         EXPECT_EQ(t.Caption(p.XPListView3, 12), "");
         EXPECT_EQ(t.Width(p.XPListView2, 9), 0);
         EXPECT_EQ(p.Status(), "电信、联通用户请分别登录电信、联通站点。");
         EXPECT_EQ(p.LabelBankHint->Caption(), "请使用TALVORA网上交易软件的银期转帐功能。");
         EXPECT_TRUE(p.XPButtonCFMMC->Visible()) << "the plug-in has QueryCFMMC";
         EXPECT_TRUE(p.XPButton5->Enabled());
         EXPECT_EQ(p.LoginStep(), 0);
       }},
      {"close-yesterday words, no limit prices, no market price",
       "[UI]\r\nOffsetFlagList=订立,转让,转昨\r\nShowHighLowLimit=0\r\nAllowMarketPrice=0\r\nQueryInterval=3\r\n", "",
       "", "",
       [](PanelSetup &t, TradingPanel &p) {
         EXPECT_EQ(t.Items(p.ComboBoxOffset->Items()), (Strings{"订立", "转让", "转昨"}));
         EXPECT_EQ(p.OffsetDropDownCount, 3);
         // Among the three word lists tried, only the one with 转昨 sets this flag. The list 开仓, 平今,
         // 平仓 also has three words but leaves it at 0.
         EXPECT_EQ(CloseYesterdayWords, 1);
         // ShowHighLowLimit=0 takes two of the five price kinds away, and the remaining three keep
         // their order.
         EXPECT_EQ(t.Items(p.ListBoxPriceKind->Items()), (Strings{"对手价", "挂单价", "最新价"}));
         EXPECT_EQ(p.ListBoxPriceKind->Height(), 40);
         EXPECT_EQ(t.Items(p.ComboBoxPriceType->Items()), (Strings{"限价"}));
         // The file's number is multiplied by 1000, so 3 becomes 3000.
         EXPECT_EQ(p.QueryInterval, 3000);
       }},
      {"open and close words", "[UI]\r\nOffsetFlagList=开仓,平今,平仓\r\n", "", "", "",
       [](PanelSetup &t, TradingPanel &p) {
         EXPECT_EQ(t.Items(p.ComboBoxOffset->Items()), (Strings{"开仓", "平今", "平仓"}));
         EXPECT_EQ(CloseYesterdayWords, 0);
       }},
      {"stored server and security type out of range, keyboard mode", "[Script]\r\nSimpleUI=0\r\n",
       "[TALVORA]\r\nserver=7\r\n[UI]\r\nSecType=5\r\n", "", "",
       [](PanelSetup &, TradingPanel &p) {
         // The plug-in offers two servers, so the stored 7 lies outside 0 to 1 and the first
         // server is chosen. The security type 5 falls back to 0 in the same way.
         EXPECT_EQ(p.XPListBox1->ItemIndex(), 0);
         EXPECT_EQ(p.XPComboBoxSecurityType->ItemIndex(), 0);
         EXPECT_EQ(::OrderEntryMode, 1);
         EXPECT_TRUE(p.ModeButtons[1]->Checked());
       }},
      {"second server, dynamic password, arbitrage stays normal", "[Script]\r\nSimpleUI=3\r\n",
       "[TALVORA]\r\nserver=1\r\n[UI]\r\nSecType=1\r\n", "", "",
       [](PanelSetup &, TradingPanel &p) {
         // The stored number is a zero-based index: server=1 is in range and selects "two".
         EXPECT_EQ(p.XPListBox1->ItemIndex(), 1);
         EXPECT_EQ(p.XPComboBoxSecurityType->ItemIndex(), 1);
         // The verification code belongs to security type 0, so its panel goes when type 1 is
         // restored from the user's file.
         EXPECT_FALSE(p.PanelVerify->Visible());
         // SimpleUI=3 is not taken over at set-up: the mode is 0 and the first mode button is the
         // checked one.
         EXPECT_EQ(::OrderEntryMode, 0);
         EXPECT_TRUE(p.ModeButtons[0]->Checked());
       }},
      {"no dynamic password", "[UI]\r\nNoSK=1\r\n", "[UI]\r\nSecType=1\r\n", "", "",
       [](PanelSetup &t, TradingPanel &p) {
         EXPECT_EQ(t.Items(p.XPComboBoxSecurityType->Items()), (Strings{"验证码"}));
         // NoSK=1 leaves a single entry, which puts the stored SecType=1 out of range, so the
         // selection falls to 0.
         EXPECT_EQ(p.XPComboBoxSecurityType->ItemIndex(), 0);
       }},
      {"NoSK 2 makes the dynamic password the default", "[UI]\r\nNoSK=2\r\n", "", "", "",
       [](PanelSetup &, TradingPanel &p) { EXPECT_EQ(p.XPComboBoxSecurityType->ItemIndex(), 1); }},
      {"accounts by count: empty keys skipped", "", "[TALVORA]\r\nAccountCount=2\r\nAccount0=\r\nAccount1=A\r\n", "",
       "",
       [](PanelSetup &t, TradingPanel &p) {
         // A count of 2 reads Account0 and Account1. The empty Account0 adds no line, so "A" ends
         // up at index 0 and not at 1.
         EXPECT_EQ(t.Items(p.AccountCombo->Items()), (Strings{"A"}));
         EXPECT_EQ(p.AccountCombo->ItemIndex(), 0);
         EXPECT_TRUE(p.XPCheckBox1->Checked());
       }},
      {"one account without a count", "", "[TALVORA]\r\nAccount=B7\r\nSaveAccount=0\r\n", "", "",
       [](PanelSetup &t, TradingPanel &p) {
         // With no AccountCount in the section, the single Account key supplies the list.
         EXPECT_EQ(t.Items(p.AccountCombo->Items()), (Strings{"B7"}));
         EXPECT_FALSE(p.XPCheckBox1->Checked());
       }},
      {"list columns of usersetting.ini", "", "",
       "[Trade]\r\nOnlySpeculation=1\r\nDeposit=1\r\nCloseProfit=1\r\nTradingFee=1\r\nHideChangeOrder=1\r\n", "",
       [](PanelSetup &t, TradingPanel &p) {
         // OnlySpeculation closes column 11 of two lists and column 6 of the third. These are the
         // same three columns that the next case widens and renames.
         EXPECT_EQ(t.Width(p.XPListView3, 11), 0);
         EXPECT_EQ(t.Width(p.XPListView1, 11), 0);
         EXPECT_EQ(t.Width(p.XPListView2, 6), 0);
         EXPECT_EQ(t.Width(p.XPListView3, 12), 90);
         EXPECT_EQ(t.Width(p.XPListView2, 8), 90);
         EXPECT_EQ(t.Width(p.XPListView2, 9), 72);
         EXPECT_FALSE(p.XPButton30->Visible());
       }},
      {"deposit and warehouse receipt", "", "", "[Trade]\r\nShowDingjinCangdan=1\r\n", "",
       [](PanelSetup &t, TradingPanel &p) {
         // The first std::pair fixes the element type of the braced list, and the two plain brace
         // pairs are converted to it.
         for (auto [list, column] : {std::pair{p.XPListView3, 11}, {p.XPListView1, 11}, {p.XPListView2, 6}}) {
           EXPECT_EQ(t.Width(list, column), 72);
           EXPECT_EQ(t.Caption(list, column), "定金/仓单");
         }
       }},
      {"WXBXG", "", "[WXBXG]\r\nAccount=W1\r\n", "", "ShortName=WXBXG\r\n",
       [](PanelSetup &t, TradingPanel &p) {
         // The two system flags are separate globals set from the plug-in's ShortName, so the case
         // checks that one is on and the other off.
         EXPECT_EQ(IsWxbxgSystem, 1);
         EXPECT_EQ(IsForlinkSystem, 0);
         EXPECT_EQ(t.Caption(p.XPListView2, 6), "订金/仓单");
         EXPECT_EQ(t.Width(p.XPListView3, 14), 60);
         EXPECT_EQ(t.Caption(p.XPListView3, 14), "今可用");
         EXPECT_EQ(p.XPButtonMaxVolume->Caption(), "查资金");
         EXPECT_EQ(p.EditFundPwd->Left(), 82);
         EXPECT_EQ(p.EditFundPwd->Top(), 126);
         EXPECT_FALSE(p.EditBankPwd->Visible());
         EXPECT_EQ(t.Items(p.AccountCombo->Items()), (Strings{"W1"})) << "the short name is the section";
       }},
      {"FORLINK", "", "", "", "ShortName=FORLINK\r\n",
       [](PanelSetup &, TradingPanel &p) {
         EXPECT_EQ(IsForlinkSystem, 1);
         EXPECT_FALSE(p.XPButton39->Visible());
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Shipped("consign.ini", c.consign);
    User("Consign.ini", c.user);
    Shipped("usersetting.ini", c.usersetting);
    ConfigureMgr::Instance()->Init();
    // The case's text is added behind the [TestTrader] keys, so a ShortName line lands in that
    // same section. A case that needs another section would have to open it itself.
    TempDir::Write("TestTrader.ini", std::string("[TestTrader]\r\nServer1=one\r\nServer2=two\r\n") + c.plugin);
    // Each case gets a new panel, so no control state is carried over. The new one is built before
    // the assignment destroys the old one, which means both exist for a moment.
    panel_ = std::make_unique<TradingPanel>(host_);
    // Cleared after the construction, so that the comparison below sees only what the set-up
    // itself calls.
    host_.calls.clear();
    panel_->SetupTradePanel(0);
    c.check(*this, *panel_);
    // The same three calls in the same order are expected whatever the settings say. A call added
    // to or moved within step 0 fails every case here.
    EXPECT_EQ(host_.calls, (Strings{"ClearOrderTasks", "XPTabControl3Change", "OnTradeCloseClick"}));
  }
}

TEST_F(PanelSetup, ItBindsTheAreaAndLeavesTheKeypadShuffled) {
  panel_->SetupTradePanel(0);
  EXPECT_EQ(GetTradingArea(), panel_.get());
  EXPECT_EQ(GetTradingPanelLink(), panel_.get());
  // Both names have to point to one and the same edit, not to two fields with equal text.
  EXPECT_EQ(panel_->XPEdit5, panel_->PasswordEdit);
  // The keypad is shuffled, so the order of the captions is unknown. A multiset drops the order
  // and still requires each digit once on the ten keys.
  std::multiset<std::string> digits;
  for (int i = 0; i < 10; ++i) digits.insert(panel_->SoftKeys[i]->Caption());
  EXPECT_EQ(digits, (std::multiset<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  // The backspace key stands at index 10, outside the shuffled range 0 to 9.
  EXPECT_EQ(panel_->SoftKeys[10]->Caption(), "←退格");
  const std::string code = panel_->VerifyCode();
  // The code differs from run to run, so only its form can be checked: four characters, each a
  // decimal digit.
  ASSERT_EQ(code.size(), 4u);
  EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

TEST_F(PanelSetup, AnUnboundLoggerStopsAfterTheBinding) {
  // With the library gone there is nothing to bind, so the table entry stays null and the set-up
  // ends before the servers are listed and before the host is called.
  std::filesystem::remove("vxlogger.so");
  panel_->SetupTradePanel(0);
  EXPECT_EQ(TraderApi.TradeInitialize, nullptr);
  EXPECT_EQ(panel_->XPListBox1->Items()->Count(), 0);
  EXPECT_TRUE(host_.calls.empty());
  // The price kinds are filled ahead of the stop, so they are complete even though the server list
  // is empty.
  EXPECT_EQ(panel_->ListBoxPriceKind->Items()->Count(), 5);
}

TEST_F(PanelSetup, TheTreeAndTabsFollowTheTransferSwitchAndTheUsersItemsComeOnce) {
  Shipped("usersetting.ini",
          "[treeView]\r\ntreeItem1=行情:quote.exe\r\ntreeItem2=资讯\r\n[chaxun]\r\nItem1=甲\r\nItem3=丙\r\nItem8=戊\r\n");
  Shipped("consign.ini", "[UI]\r\nShowTransfer=0\r\n");
  panel_->SetupTradePanel(0);
  Strings tree = Tree();
  EXPECT_EQ(std::count(tree.begin(), tree.end(), "银期转帐"), 0);
  EXPECT_EQ(tree.back(), "资讯");
  // The user's items are appended at the end in their numbered order. Only the part before the
  // colon becomes the node's text: "行情:quote.exe" shows as "行情".
  EXPECT_EQ(tree[tree.size() - 2], "行情");
  EXPECT_EQ(panel_->XPTabControl1->Tabs()->Count(), 8);
  std::vector<std::string> query;
  for (int i = 0; i < panel_->XPTabControlQuery->Tabs()->Count(); ++i)
    query.push_back(panel_->XPTabControlQuery->Tabs()->Strings(i));
  // The missing Item2 does not end the list, while Item8 lies beyond its end and gives no tab.
  EXPECT_EQ(query, (Strings{"甲", "丙"})) << "empty items skipped up to 6, the list ends at 7";

  Shipped("consign.ini", "[UI]\r\nShowTransfer=1\r\n");
  // Taken before the next set-up, because the insertion place depends on the count without the new
  // node. The node that stood at n - 5 moves to n - 4.
  const int n = panel_->XPTreeView1->Items()->Count();
  panel_->SetupTradePanel(0);
  tree = Tree();
  ASSERT_EQ(static_cast<int>(tree.size()), n + 1) << "the user's items are not added again";
  // Before the node at n - 5: a statistics node is present.
  EXPECT_EQ(tree[n - 5], "银期转帐");
  EXPECT_EQ(panel_->XPTreeView1->Items()->Item(n - 5)->ImageIndex, 9);
  EXPECT_EQ(panel_->XPTabControl1->Tabs()->Count(), 9);
  EXPECT_EQ(panel_->XPTabControl1->Tabs()->Strings(8), "银期转帐");
  // The query tabs are not doubled either: a second set-up of the same panel leaves two, not four.
  EXPECT_EQ(panel_->XPTabControlQuery->Tabs()->Count(), 2);

  Shipped("consign.ini", "[UI]\r\nShowStatistics=0\r\n");
  panel_->SetupTradePanel(0);
  tree = Tree();
  EXPECT_EQ(std::count(tree.begin(), tree.end(), "交易统计"), 0);
  // One set-up now has to add the statistics node and remove the transfer node, so this also tests
  // the two switches against each other.
  Shipped("consign.ini", "[UI]\r\nShowStatistics=1\r\nShowTransfer=0\r\n");
  panel_->SetupTradePanel(0);
  tree = Tree();
  // m already includes the inserted node, so the count before the insertion was m - 1. With m =
  // 20, for example, the node is expected at 20 - 1 - 4 = 15.
  const int m = static_cast<int>(tree.size());
  EXPECT_EQ(std::count(tree.begin(), tree.end(), "银期转帐"), 0);
  // Inserted before the node at n - 4, n counted before the insertion.
  EXPECT_EQ(tree[m - 1 - 4], "交易统计");
}

TEST_F(PanelSetup, ASecondPluginClearsTheWxbxgFlag) {
  TempDir::Write("TestTrader.ini", "[TestTrader]\r\nServer1=one\r\nShortName=WXBXG\r\n");
  panel_->SetupTradePanel(0);
  ASSERT_EQ(IsWxbxgSystem, 1);
  TempDir::Write("TestTrader.ini", "[TestTrader]\r\nServer1=one\r\nShortName=GNNT\r\n");
  // The flag is a global that outlives the first set-up, so the second one has to write 0 and not
  // just leave it alone when the name does not match.
  panel_->SetupTradePanel(0);
  EXPECT_EQ(IsWxbxgSystem, 0);
}

TEST_F(PanelSetup, TheSessionStartClampsTheRatiosAndResetsTheOrderEntry) {
  panel_->SetupTradePanel(0);
  // Step 1 works on the logged-in investor. The id "inv1" given here is also the folder whose
  // Consign.ini the cases below rewrite.
  ASSERT_EQ(TraderApi.TradeInitialize(host_.form->Handle(), 2566, 0, "inv1", "secret", "", "..\\user\\Consign.ini"),
            0);
  // percent is held between 293023 and 706977, bounds that add up to 1000000 and so lie evenly
  // around 500000. percentWidth is held between 293023 and 465000. So 900000 becomes 706977, 1
  // becomes 293023, 999999 becomes 465000, and 400000 passes unchanged.
  struct Case {
    const char *file;
    int percent, percentWidth, orderTag;
    // A TColor keeps blue in the high byte and red in the low one, so 0xEED6CD is red CD, green
    // D6, blue EE.
    TColor fast;
  } cases[] = {
      {"[UI]\r\nPPercent=900000\r\nPPercentWidth=100\r\n", 706977, 293023, 10, clWhite},
      {"[UI]\r\nPPercent=1\r\nPPercentWidth=999999\r\nOrderTag=11\r\n[Script]\r\nOrderColor=1\r\n", 293023, 465000,
       11, TColor(0xEED6CD)},
      {"[UI]\r\nPPercentWidth=400000\r\n[Script]\r\nOrderColor=2\r\n", 500000, 400000, 10, TColor(0xC2C1C3)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    User("inv1/Consign.ini", c.file);
    // The volume and the offset are put off their start values first, otherwise the reset to "1"
    // and "订立" could not be told from no reset at all.
    panel_->XPEdit1001->SetText("9");
    panel_->ComboBoxOffset->SetItemIndex(1);
    host_.calls.clear();
    panel_->SetupTradePanel(1);
    EXPECT_EQ(panel_->Ratios.percent, c.percent);
    EXPECT_EQ(panel_->Ratios.percentWidth, c.percentWidth);
    EXPECT_EQ(panel_->XPListView1->Tag, c.orderTag);
    EXPECT_EQ(panel_->PanelF22->Color(), c.fast);
    EXPECT_EQ(panel_->XPEdit1001->Text(), "1");
    EXPECT_EQ(panel_->ComboBoxOffset->Text(), "订立");
    EXPECT_EQ(ContractCount, 0);
    // Step 1 makes this one call and none of the three that step 0 makes.
    EXPECT_EQ(host_.calls, (Strings{"ReleaseAllPositionStops"}));
  }
}

}  // namespace
