// The account pages of the trading area on the main window as the program's
// start makes it, logged in to the test plug-in: the query page's statement
// tab asks the plug-in, a failure shows in red and the statement that comes
// as event 4 fills the page's memo (or its browser stand-in for an HTML
// statement) with the mode's words put back; the daily reports of event 42
// fill the page's list; an accepted funds password (event 40) opens the bank
// page, where a transfer, its result and the bank's balance land on the
// page's own controls; the trade-record tabs show the day's files. (Sorted
// after the binding's test, which must see the stand-ins load.)
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mainwindow/tests/FrameFixture.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinMessageBox.h"
#include "tradelists/BankTransfer.h"
#include "tradelists/SettleQuery.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

using namespace frametest;
using platform::testing::TempDir;

namespace {

const char *const kItems[] = {"资金状况", "结算单", "持仓明细", "历史成交", "成交统计", "出入金", "修改密码"};

class TradingStatementPages : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    UseTestTraderSeat();
    TempDir::Write("TestTrader.ini", "[TestTrader]\r\nServer1=一号\r\nLoginState=10\r\n");
    for (int i = 0; i < 7; ++i)
      WritePrivateProfileStringA("chaxun", ("Item" + std::to_string(i + 1)).c_str(), kItems[i],
                                 "..\\cfg\\usersetting.ini");
    journal_ = std::filesystem::absolute("../journal.txt").string();
    setenv("VEXON_TRADE_JOURNAL", journal_.c_str(), 1);
    Prefs = TradingPrefs{};
    OrderEntryMode = 0;
    // The query tabs join the area at the process's first set-up.
    FirstTradeSetup = 1;
  }
  void TearDown() override {
    FrameTest::TearDown();
    unsetenv("VEXON_TRADE_JOURNAL");
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    Prefs = TradingPrefs{};
    OrderList.Clear();
    TradeList.Clear();
    PositionList.Clear();
  }
  // Logged in as 8001, the check list passed: the trade page.
  TradingPanel *LogIn() {
    TMFrame *frame = MakeFrame(1);
    if (!frame || !frame->Trading) return nullptr;
    TradingPanel *trading = frame->Trading;
    trading->AccountCombo->SetText("8001");
    trading->PasswordEdit->SetText("pw1234");
    trading->ThirdEdit->SetText(trading->VerifyCode());
    trading->XPButton5->Click();
    PumpUntil([&] { return TempDir::Read(journal_).find("post 9") != std::string::npos; });
    if (!frame_->Trading) return nullptr;
    frame->tradingHost_->XPButton50Click();
    frame->Show();
    if (!frame->TradePanel->Visible()) frame->N37Click(nullptr);
    return trading;
  }
  TTreeNode *Node(TradingPanel &trading, const std::string &text) {
    TTreeView *tree = trading.XPTreeView1;
    for (int i = 0; i < tree->Items()->Count(); ++i)
      if (tree->Items()->Item(i)->Text() == text) return tree->Items()->Item(i);
    return nullptr;
  }
  // The tab of that caption chosen, as a click on it does.
  static void Choose(TTabControl *tabs, const std::string &caption) {
    for (int i = 0; i < tabs->Tabs()->Count(); ++i)
      if (tabs->Tabs()->Strings(i) == caption) tabs->SetTabIndex(i);
    if (tabs->OnChange) tabs->OnChange(tabs);
  }
  // An event of the plug-in with a block holding `size` bytes of `record`.
  void Post(uint32_t event, const void *record, int32_t size) {
    auto post = reinterpret_cast<int32_t (*)(uint32_t, const void *, int32_t)>(
        GetProcAddress(GetModuleHandleA("TestTrader.dll"), "TestTraderPost"));
    ASSERT_NE(post, nullptr);
    ASSERT_EQ(post(event, record, size), 1);
    PumpUntil([] { return false; }, 100);
  }
  void PostText(uint32_t event, const std::string &text) { Post(event, text.c_str(), static_cast<int32_t>(text.size() + 1)); }
  int32_t BlocksOut() {
    auto out = reinterpret_cast<int32_t (*)()>(GetProcAddress(GetModuleHandleA("TestTrader.dll"), "TestTraderBlocksOut"));
    return out ? out() : -1;
  }
  std::string journal_;
};

}  // namespace

TEST_F(TradingStatementPages, TheStatementTabOnTheMainWindow) {
  TradingPanel *trading = LogIn();
  ASSERT_NE(trading, nullptr);
  ASSERT_NE(Node(*trading, "查询"), nullptr);
  trading->XPTreeView1->SetSelected(Node(*trading, "查询"));
  ASSERT_EQ(trading->LoginStep(), 16);
  ASSERT_NE(frame_->TradeQueryPage, nullptr);
  SettleQueryPage &page = *frame_->TradeQueryPage;
  Choose(page.XPTabControl2, "结算单");
  ASSERT_TRUE(page.XPRadioButton6->Visible());

  // The monthly statement: asked with kind 2; the plug-in has none.
  page.XPRadioButton7->SetChecked(true);  // reports the click, as a click does
  EXPECT_EQ(page.Label16->Caption(), "查询月份:");
  page.XPEdit11->SetText("202403");
  page.XPButton27->Click();
  PumpUntil([&] { return page.Label22->Caption() == "暂不支持此功能。"; });
  EXPECT_EQ(page.Label22->Caption(), "暂不支持此功能。");
  EXPECT_EQ(page.Label22->Font()->Color(), clRed);
  EXPECT_NE(TempDir::Read(journal_).find("TestTrader settlement 202403"), std::string::npos);

  // The statement arrives: into the memo, the mode's hint back in blue.
  TempDir::Write("month.txt", "Statement 8001 202403");
  PostText(4, ".\\month.txt");
  EXPECT_EQ(page.XPMemo3->Text(), "Statement 8001 202403");
  EXPECT_TRUE(page.XPMemo3->Visible());
  EXPECT_EQ(page.Label22->Caption(), "月份格式为YYYYMM，如200708。");
  EXPECT_EQ(page.Label22->Font()->Color(), clBlue);
  EXPECT_EQ(page.Label16->Caption(), "查询月份:");

  // An HTML statement goes to the page's browser stand-in, the memo hidden;
  // a name outside the program folder loads nothing.
  TempDir::Write("../cfg/Trading.ini", "[Option]\r\nShowSettleHtml=1\r\n");
  TempDir::Write("20240315_JY.html", "<html><head><title>成交日报</title></head></html>");
  PostText(4, ".\\20240315_JY.html");
  EXPECT_TRUE(page.CppWebBrowser1->Visible());
  EXPECT_FALSE(page.XPMemo3->Visible());
  const std::string address = page.CppWebBrowser1->LocationURL();
  EXPECT_EQ(address.substr(address.size() < 17 ? 0 : address.size() - 17), "\\20240315_JY.html") << address;
  PostText(4, "..\\outside.html");
  EXPECT_EQ(page.CppWebBrowser1->LocationURL(), address);

  // Event 42: the daily reports in the table's order, into the page's list.
  char block[576] = {};
  std::strcpy(block, "20240315");
  std::strcpy(block + 16, "20240315_CD.html 20240315_JY.html 20240314_WT.html");
  Post(42, block, sizeof block);
  std::vector<std::string> kinds;
  for (int i = 0; i < page.XPComboBoxSettle->Items()->Count(); ++i) kinds.push_back(page.XPComboBoxSettle->Items()->Strings(i));
  EXPECT_EQ(kinds, (std::vector<std::string>{"成交日报-逐日", "仓单日报"}));
  EXPECT_EQ(BlocksOut(), 0) << "every block given back";
  CloseFrame();
}

TEST_F(TradingStatementPages, AnAcceptedFundsPasswordOpensTheBankPage) {
  TradingPanel *trading = LogIn();
  ASSERT_NE(trading, nullptr);
  ASSERT_EQ(trading->LoginStep(), 12);
  ASSERT_NE(frame_->TradeBankPage, nullptr);
  frame_->TradeBankPage->PanelBank3->SetCaption("1000.00");
  platform::HeadlessMessageBoxes().Clear();
  auto number = reinterpret_cast<int32_t (*)(uint32_t, intptr_t)>(
      GetProcAddress(GetModuleHandleA("TestTrader.dll"), "TestTraderPostNumber"));
  ASSERT_NE(number, nullptr);
  ASSERT_EQ(number(40, 1), 1);
  PumpUntil([&] { return trading->LoginStep() == 17; });
  EXPECT_EQ(trading->LoginStep(), 17);
  EXPECT_TRUE(trading->XPTabControl3->Visible());
  EXPECT_EQ(frame_->TradeBankPage->PanelBank3->Caption(), "待查") << "the balances to be asked again";
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "验证出入金密码成功。");
  EXPECT_EQ(boxes[0].caption, "验证密码成功");
  // The box's focus click on the function tree left the page alone.
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(trading->LoginStep(), 17);
  CloseFrame();
}

TEST_F(TradingStatementPages, TheTradeRecordTabsShowTheDaysFiles) {
  TradingPanel *trading = LogIn();
  ASSERT_NE(trading, nullptr);
  ASSERT_NE(frame_->TradeRecords, nullptr);
  TTabControl *tabs = trading->XPTabControl5;
  ASSERT_EQ(frame_->TradeRecords->XPTabControl5, tabs);
  ASSERT_EQ(tabs->Tabs()->Count(), 4);
  EXPECT_EQ(tabs->TabIndex(), 0) << "the set-up's first tab";
  char date[16] = {};
  ASSERT_NE(TraderApi.GetTradeDate, nullptr);
  TraderApi.GetTradeDate(date);
  ASSERT_EQ(std::strlen(date), 8u);
  const std::string folder = std::string("../user/8001/tradelog/") + date;
  TempDir::Write(folder + "traderec.txt", "3011|手工下单");
  TempDir::Write(folder + "tradere1.txt", "3005|止损");
  const std::pair<const char *, std::string> shown[] = {
      {"止损止盈", "3005|止损\r\n"}, {"条件单", ""}, {"全部", "3011|手工下单\r\n"}, {"快捷操作", ""}};
  for (const auto &[tab, text] : shown) {
    frame_->TradeRecords->XPMemo2->SetText("前一页");
    Choose(tabs, tab);
    EXPECT_EQ(frame_->TradeRecords->XPMemo2->Text(), text) << tab;
  }
  CloseFrame();
}

TEST_F(TradingStatementPages, TheBankPageTransfersAndShowsTheBalanceOnItsOwnControls) {
  TempDir::Write("TestTrader.ini",
                 "[TestTrader]\r\nServer1=一号\r\nLoginState=10\r\n[Banks]\r\n1=0102,工商银行,6222000011112222\r\n"
                 "2=0105,建设银行,6227000033334444\r\n");
  TradingPanel *trading = LogIn();
  ASSERT_NE(trading, nullptr);
  ASSERT_NE(frame_->TradeBankPage, nullptr);
  BankTransferPage &page = *frame_->TradeBankPage;
  if (page.XPComboBoxBank->Items()->Count() == 0) {
    ASSERT_NE(TraderApi.QueryBank, nullptr);
    TraderApi.QueryBank();
  }
  PumpUntil([&] { return page.XPComboBoxBank->Items()->Count() == 2; });
  ASSERT_EQ(page.XPComboBoxBank->Items()->Count(), 2);
  trading->XPTreeView1->SetSelected(Node(*trading, "银期转帐"));
  ASSERT_EQ(trading->LoginStep(), 17);
  ASSERT_EQ(page.Banks.GetCount(), 2) << "the page took the events' banks";

  // Bank to futures: sent for the chosen bank; its result clears the
  // page's amount and puts its balances back to be asked.
  page.XPComboBoxBank->SetItemIndex(1);
  page.XPEditBank1->SetText("funds-secret");
  page.XPEditBank2->SetText("bank-secret");
  page.XPPriceEditBank2->SetText("1500");
  page.PanelBank3->SetCaption("88.00");
  page.XPButtonBank1->Click();
  PumpUntil([&] { return page.LabelBankNotice->Caption() == "转帐（银行转期货）成功。"; });
  EXPECT_EQ(page.LabelBankNotice->Caption(), "转帐（银行转期货）成功。");
  EXPECT_EQ(page.LabelBankNotice->Font()->Color(), clBlue);
  EXPECT_EQ(page.XPPriceEditBank2->Text(), "");
  EXPECT_EQ(page.PanelBank3->Caption(), "待查");
  EXPECT_EQ(page.PanelBank2->Caption(), "待查");
  const std::string journal = TempDir::Read(journal_);
  // Trade system number 0: the account text is the record's from byte 4
  // (the plug-in's banks have no branch there).
  EXPECT_NE(journal.find("TestTrader transfer 26 建设银行||1500.00"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("secret"), std::string::npos);

  // The bank's balance (event 24) into the page's balance panel.
  char balance[64] = {};
  const double amount = 1234.5;
  std::memcpy(balance + 16, &amount, sizeof amount);
  Post(24, balance, sizeof balance);
  EXPECT_EQ(page.PanelBank3->Caption(), "1234.50");

  // A refused transfer: its text in red on the page and in a box.
  platform::HeadlessMessageBoxes().Clear();
  PostText(27 | 0x10000u, "银行账户余额不足");
  EXPECT_EQ(page.LabelBankNotice->Caption(), "银行账户余额不足");
  EXPECT_EQ(page.LabelBankNotice->Font()->Color(), clRed);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "银行账户余额不足");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(BlocksOut(), 0);
  CloseFrame();
}
