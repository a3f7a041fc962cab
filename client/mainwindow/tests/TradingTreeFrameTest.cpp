// The trading area on the main window as the program's start makes it,
// logged in to the test plug-in: the trade page with its lists laid out
// with nothing on top of anything (the picture trading-page.png beside the
// test program), the function tree clicked through to its pages, the report
// and the programs (the outside programs' recorder holds "Fundora.exe
// -H%d-U%s" and the web order program's command line without the password,
// which came on its standard input), float and dock through the caption
// button ("WndHeight" into both files, "FloatPos"), and the log-out of the
// close button. (Sorted after the binding's test, which must see the
// stand-ins load.)
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/UserPath.h"
#include "mainwindow/tests/FrameFixture.h"
#include "mainwindow/tests/Screenshots.h"
#include "netclient/LoginInfo.h"
#include "news/MessageWindows.h"
#include "platform/display/Display.h"
#include "platform/testing/ModalScript.h"
#include "platform/testing/TempDir.h"
#include "platform/win/Path.h"
#include "tradelists/TTongJiDlg.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

using namespace frametest;
using platform::testing::TempDir;

namespace {

class TradingTreeFrame : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    for (const char *file : {"TestTrader.so", "Orbkernel.so", "vxlogger.so"})
      std::filesystem::create_symlink(std::filesystem::path(VEXON_TRADE_STAND_INS_DIR) / file, file);
    // The outside programs' recorder under the two names, inside the tree.
    for (const char *name : {"Fundora.exe", "Webdeal.exe"}) std::filesystem::copy_file(VEXON_OUTSIDE, name);
    outside_ = std::filesystem::absolute("../outside.txt").string();
    setenv("VEXON_OUTSIDE_LOG", outside_.c_str(), 1);
    TempDir::Write("../cfg/TraderSeat.ini",
                   "[SeatList]\r\nS1=test,测试席位,TestTrader.dll\r\n[User]\r\nSelectSeat=test\r\n");
    TempDir::Write("TestTrader.ini", "[TestTrader]\r\nServer1=一号\r\nServer2=二号\r\nLoginState=10\r\n");
    WritePrivateProfileStringA("treeView", "treeItem1", "网上交易:trade.example:8080", "..\\cfg\\usersetting.ini");
    WritePrivateProfileStringA("treeView", "treeItem1T_M_ID", "3", "..\\cfg\\usersetting.ini");
    journal_ = std::filesystem::absolute("../journal.txt").string();
    setenv("VEXON_TRADE_JOURNAL", journal_.c_str(), 1);
    Prefs = TradingPrefs{};
    OrderEntryMode = 0;
    // The web entries join the tree at the process's first set-up.
    FirstTradeSetup = 1;
  }
  void TearDown() override {
    FrameTest::TearDown();
    unsetenv("VEXON_TRADE_JOURNAL");
    unsetenv("VEXON_OUTSIDE_LOG");
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    Prefs = TradingPrefs{};
    OrderEntryMode = 0;
    OrderList.Clear();
    TradeList.Clear();
    PositionList.Clear();
  }
  // Logged in as 8001 with the second server, on the trade page.
  TradingPanel *LogIn() {
    TMFrame *frame = MakeFrame(1);
    if (!frame || !frame->Trading) return nullptr;
    TradingPanel *trading = frame->Trading;
    trading->XPListBox1->SetItemIndex(1);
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
  // Every pair of shown controls of one parent, inside the lists area,
  // that lie on each other.
  static void Overlaps(TWinControl *parent, std::vector<std::string> &out) {
    std::vector<TControl *> shown;
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (TControl *c = parent->Controls(i); c->Visible() && c->Width() > 0 && c->Height() > 0) shown.push_back(c);
    for (size_t i = 0; i < shown.size(); ++i) {
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const RECT a = shown[i]->BoundsRect(), b = shown[j]->BoundsRect();
        if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
          out.push_back(parent->Name + ": " + shown[i]->Name + "/" + shown[j]->Name + " " +
                        std::to_string(a.left) + "," + std::to_string(a.top) + " " + std::to_string(b.left) + "," +
                        std::to_string(b.top));
      }
      if (auto *w = dynamic_cast<TWinControl *>(shown[i])) Overlaps(w, out);
    }
  }
  std::string WaitForOutside(const std::string &text) {
    std::string log;
    PumpUntil([&] {
      log = TempDir::Read(outside_);
      return log.find(text) != std::string::npos;
    });
    return log;
  }
  std::string journal_, outside_;
};

CVexoOrderField Order(const char *ref, const char *contract, char direction, char status, int volume) {
  CVexoOrderField o;
  std::memset(&o, 0, sizeof o);
  std::strcpy(o.OrderRef, ref);
  std::strcpy(o.OrderNumber, ref);
  std::strcpy(o.ContractID, contract);
  o.Direction = direction;
  o.OffsetFlag = '0';
  o.HedgeFlag = '1';
  o.Volume = volume;
  o.LimitPrice = 3215;
  o.OrderStatus = status;
  o.SubmitStatus = '3';
  std::strcpy(o.InsertTime, "09:31:05");
  return o;
}

TEST_F(TradingTreeFrame, TheTradePageShowsItsListsWithNothingOnTopOfAnything) {
  TradingPanel *trading = LogIn();
  ASSERT_NE(trading, nullptr);
  ASSERT_EQ(trading->LoginStep(), 12);
  OrderList.Add(Order("101", "c2409", '0', '3', 2));
  OrderList.Add(Order("102", "a1405", '1', '0', 1));
  Trade_Lite t{};
  std::strcpy(t.ContractId, "a1405");
  std::strcpy(t.OrderRef, "102");
  std::strcpy(t.TradeTime, "09:32:10");
  t.Direction = '1';
  t.OffsetFlag = '0';
  t.HedgeFlag = '1';
  t.Volume = 1;
  t.Price = 4210;
  TradeList.Add(t);
  InvestorPosition_Lite p{};
  std::strcpy(p.ContractId, "a1405");
  p.Direction = '3';
  p.HedgeFlag = '1';
  p.Volume = 1;
  p.Key = 0xFFFFFFFFu;
  PositionList.Add(p);
  frame_->OnOrderRadioClick(nullptr);
  frame_->OnTradeRadioClick(nullptr);
  frame_->XPPushRadioButton1Click(nullptr);
  frame_->SetBounds(0, 0, 1100, 700);
  frame_->TradePanel->SetHeight(300);
  frame_->PlaceDockedTradingArea();
  trading->Panel7Resize();
  PumpUntil([] { return false; }, 200);
  // The status bar stays the window's last row, under the trading area
  // and its splitter, also after the area was hidden and shown again.
  for (int shown = 0; shown < 2; ++shown) {
    EXPECT_EQ(frame_->StatusPanel->Top() + frame_->StatusPanel->Height(), frame_->ClientHeight()) << shown;
    EXPECT_EQ(frame_->TradePanel->Top() + frame_->TradePanel->Height(), frame_->StatusPanel->Top()) << shown;
    EXPECT_EQ(frame_->LowerSplitter->Top() + frame_->LowerSplitter->Height(), frame_->TradePanel->Top()) << shown;
    EXPECT_EQ(frame_->TradePanel->Height(), 300) << shown;
    if (shown) break;
    frame_->N37Click(nullptr);
    ASSERT_FALSE(frame_->TradePanel->Visible());
    frame_->N37Click(nullptr);
    ASSERT_TRUE(frame_->TradePanel->Visible());
  }
  EXPECT_EQ(trading->XPListView1->Items()->Count(), 1) << "\"可撤\": the working order";
  EXPECT_EQ(trading->XPListView3->Items()->Count(), 1);
  ASSERT_NE(frame_->TradePageLayout, nullptr);
  EXPECT_TRUE(frame_->TradePageLayout->OwnerDrawPanel3->Visible()) << "positions above";
  EXPECT_TRUE(frame_->TradePageLayout->OwnerDrawPanel2->Visible()) << "orders below";
  EXPECT_GT(frame_->TradePageLayout->OwnerDrawPanel2->Top(), frame_->TradePageLayout->OwnerDrawPanel3->Top());
  std::vector<std::string> overlaps;
  Overlaps(trading->Panel4, overlaps);
  EXPECT_TRUE(overlaps.empty()) << overlaps.front();
  // The order panel, the fold button and the lists side by side (the panel
  // starts one pixel in and keeps its width, the button its place).
  EXPECT_LE(trading->Panel1012->Left() + trading->Panel1012->Width(), trading->XPButton48->Left() + 1);
  EXPECT_LE(trading->XPButton48->Left() + trading->XPButton48->Width(), trading->Panel4->Left());
  RedrawWindow(frame_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpUntil([] { return false; }, 200);
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(frame_->Handle(), BesideTheProgram("trading-page.png").string()));

  // The trades page alone, its buttons in their row.
  trading->XPTreeView1->SetSelected(trading->XPTreeView1->Items()->Item(2));
  EXPECT_EQ(trading->LoginStep(), 14);
  overlaps.clear();
  Overlaps(trading->Panel4, overlaps);
  EXPECT_TRUE(overlaps.empty()) << overlaps.front();
  CloseFrame();
}

TEST_F(TradingTreeFrame, TheFunctionTreeReachesItsPagesTheReportAndThePrograms) {
  TradingPanel *trading = LogIn();
  ASSERT_NE(trading, nullptr);
  TTreeView *tree = trading->XPTreeView1;
  auto node = [tree](const std::string &text) -> TTreeNode * {
    for (int i = 0; i < tree->Items()->Count(); ++i)
      if (tree->Items()->Item(i)->Text() == text) return tree->Items()->Item(i);
    return nullptr;
  };
  UserRightsBlock[2] |= 0x08;
  const std::pair<const char *, int> pages[] = {{"当日委托", 13}, {"当日成交", 14}, {"持仓", 15}, {"条件单", 22},
                                                {"查询", 16},     {"帮助及说明", 19}, {"交易", 12}};
  for (const auto &[text, code] : pages) {
    ASSERT_NE(node(text), nullptr) << text;
    tree->SetSelected(node(text));
    EXPECT_EQ(trading->LoginStep(), code) << text;
  }
  // The query page's tabs come from [chaxun]; "查询" asks the plug-in.
  ASSERT_NE(frame_->TradeQueryPage, nullptr);
  EXPECT_EQ(trading->XPMemo3, frame_->TradeQueryPage->XPMemo3) << "the trade events' memo is the page's";

  // Without the condition-order right the entry refuses the selection.
  UserRightsBlock[2] &= ~0x08;
  platform::HeadlessMessageBoxes().Clear();
  tree->SetSelected(node("条件单"));
  EXPECT_EQ(tree->Selected(), node("交易"));
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].text, "您没有使用条件单的权限。  ");

  // "交易统计": the report dialog, modal; the tree stays.
  bool shown = false;
  platform::testing::ModalScript script(Application);
  script.Run(frame_->Handle(),
             {[&] {
               TTongJiDlg *d = platform::testing::ShownForm<TTongJiDlg>();
               ASSERT_NE(d, nullptr);
               shown = true;
               EXPECT_EQ(TongJiDlg, d);
               d->ModalResult = mrCancel;
             }},
             [&] { tree->SetSelected(node("交易统计")); });
  EXPECT_TRUE(shown);
  EXPECT_EQ(tree->Selected(), node("交易"));

  // "银期转帐" with "FundsTransfer": the funds-transfer host.
  WritePrivateProfileStringA("UI", "FundsTransfer", "1", "..\\cfg\\consign.ini");
  tree->SetSelected(node("银期转帐"));
  char line[64];
  std::snprintf(line, sizeof line, "\n-H%d-U8001\n", static_cast<int>(reinterpret_cast<intptr_t>(frame_->Handle())));
  std::string log = WaitForOutside(line);
  EXPECT_NE(log.find("Fundora.exe\n"), std::string::npos) << log;
  EXPECT_NE(log.find(line), std::string::npos) << log;

  // The first web entry: the web order program, the password on its input.
  WritePrivateProfileStringA("UI", "FundsTransfer", "0", "..\\cfg\\consign.ini");
  // Without it the bank page itself, its balances to be asked again.
  tree->SetSelected(node("交易"));
  ASSERT_NE(frame_->TradeBankPage, nullptr);
  frame_->TradeBankPage->PanelBank3->SetCaption("1000.00");
  frame_->TradeBankPage->XPEditBank1->SetText("secret");
  tree->SetSelected(node("银期转帐"));
  EXPECT_EQ(trading->LoginStep(), 17);
  EXPECT_TRUE(trading->XPTabControl3->Visible());
  EXPECT_EQ(frame_->TradeBankPage->PanelBank3->Caption(), "待查");
  EXPECT_EQ(frame_->TradeBankPage->XPEditBank1->Text(), "");
  EXPECT_EQ(trading->XPComboBoxBank, frame_->TradeBankPage->XPComboBoxBank) << "the bank list's box is the page's";
  tree->SetSelected(node("交易"));
  ASSERT_NE(node("网上交易"), nullptr);
  tree->SetSelected(node("网上交易"));
  log = WaitForOutside("input 6 bytes");
  EXPECT_NE(log.find("Webdeal.exe\n-L网上交易\n-Atrade.example:8080\n-U8001\n-P\n-M3\n-I01\ninput 6 bytes\nend"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("pw1234"), std::string::npos) << "never on a command line";
  EXPECT_EQ(tree->Selected(), node("交易"));

  // "免责条款": the disclaimer, or the trade notice that [UserInfo] names.
  trading->Label27->Click();
  ASSERT_NE(SysMsgDlg, nullptr);
  EXPECT_EQ(SysMsgDlg->Kind, 'c');
  EXPECT_EQ(SysMsgDlg->Caption(), "免责公告");
  WritePrivateProfileStringA("UserInfo", "TradeAD", "交易须知", "..\\cfg\\usersetting.ini");
  trading->Label27->Click();
  EXPECT_EQ(SysMsgDlg->Kind, 'd');
  EXPECT_EQ(SysMsgDlg->Caption(), "交易须知");
  delete SysMsgDlg;
  SysMsgDlg = nullptr;
  CloseFrame();
}

TEST_F(TradingTreeFrame, FloatAndDockThroughTheCaptionButtonAndTheCloseButtonLogsOut) {
  TradingPanel *trading = LogIn();
  ASSERT_NE(trading, nullptr);
  frame_->SetBounds(0, 0, 1200, 800);
  TButton *floatButton = nullptr, *closeButton = nullptr, *lockButton = nullptr;
  for (int i = 0; i < trading->PanelCmdBtn->ControlCount(); ++i) {
    auto *b = dynamic_cast<TButton *>(trading->PanelCmdBtn->Controls(i));
    if (!b) continue;
    if (b->Hint == "浮动") floatButton = b;
    if (b->Hint == "关闭") closeButton = b;
    if (b->Hint == "锁定") lockButton = b;
  }
  ASSERT_TRUE(floatButton && closeButton && lockButton);
  const std::string investorFile = std::string(UserPath) + "8001\\Consign.ini";
  const std::string shared = std::string(UserPath) + "Consign.ini";
  frame_->TradePanel->SetHeight(260);
  floatButton->Click();
  EXPECT_FALSE(frame_->TradeLayout.docked);
  EXPECT_EQ(GetPrivateProfileIntA("UI", "WndHeight", 0, investorFile.c_str()), 260);
  EXPECT_EQ(GetPrivateProfileIntA("UI", "WndHeight", 0, shared.c_str()), 260);
  EXPECT_EQ(GetPrivateProfileIntA("Script", "FloatUI", 0, investorFile.c_str()), 1);
  const int min = frame_->LowerSplitter->MinSize;
  EXPECT_EQ(frame_->TradePanel->Width(), 800) << "no usable \"FloatPos\"";
  EXPECT_EQ(frame_->TradePanel->Height(), min + 51);
  EXPECT_EQ(frame_->TradePanel->Left(), (frame_->ClientWidth() - 800) / 2);
  EXPECT_FALSE(frame_->LowerSplitter->Visible());
  EXPECT_FALSE(trading->DockedAtBottom());

  frame_->TradePanel->SetBounds(40, 50, 700, 300);
  floatButton->Click();
  EXPECT_TRUE(frame_->TradeLayout.docked);
  char pos[64] = {};
  GetPrivateProfileStringA("UI", "FloatPos", "", pos, sizeof pos, investorFile.c_str());
  EXPECT_STREQ(pos, "40,50,700,300");
  EXPECT_EQ(GetPrivateProfileIntA("Script", "FloatUI", 1, investorFile.c_str()), 0);
  EXPECT_EQ(frame_->TradePanel->Height(), 260) << "the docked height again";
  EXPECT_EQ(frame_->TradePanel->Align(), alBottom);

  // Lock: the login panel with the unlock prompt, the plug-in still logged in.
  auto finalized = [this] {
    const std::string journal = TempDir::Read(journal_);
    int n = 0;
    for (size_t at = journal.find("TestTrader TradeFinalize"); at != std::string::npos;
         at = journal.find("TestTrader TradeFinalize", at + 1))
      ++n;
    return n;
  };
  const int before = finalized();
  lockButton->Click();
  EXPECT_EQ(trading->LoginStep(), 0);
  EXPECT_EQ(frame_->TradePanelLocked, 1);
  EXPECT_EQ(trading->Label10->Caption(), "交易已锁定，请输入交易密码解锁。");
  EXPECT_EQ(finalized(), before);
  // The trading password unlocks it.
  trading->PasswordEdit->SetText("pw1234");
  trading->XPButton5->Click();
  EXPECT_EQ(trading->LoginStep(), 12);
  EXPECT_EQ(frame_->TradePanelLocked, 0);
  EXPECT_EQ(trading->XPButton5->Caption(), "登录");

  // The close button: asked, then logged out, the area hidden and set up again.
  trading->SetLoginStep(12);
  platform::HeadlessMessageBoxes().Clear();
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  closeButton->Click();
  ASSERT_FALSE(platform::HeadlessMessageBoxes().Boxes().empty());
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].text, "关闭交易系统？  ");
  EXPECT_GT(finalized(), before);
  EXPECT_EQ(frame_->Trading->LoginStep(), 0);
  EXPECT_FALSE(frame_->TradePanel->Visible());
  EXPECT_EQ(frame_->AutoOrderSwitch, 0);
  EXPECT_EQ(ContractTable, nullptr);
  CloseFrame();
}

}  // namespace
