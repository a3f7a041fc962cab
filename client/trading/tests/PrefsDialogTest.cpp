// The trading preferences dialog's general pages: every setting through OK
// into the investor's file and back, the tabs and their pages, the control
// rules, the panes written at once, the sound and help links, and a
// screenshot of each page.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "platform/display/Display.h"
#include "platform/testing/ModalScript.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/windows.h"
#include "trading/tests/PrefsDialogFixture.h"

namespace {

using namespace trading_test;

// The tests here fill Prefs and the mode globals, open the dialog, work its controls and press OK
// or drop it, then check the globals, the files and the recorded links. A round trip resets Prefs
// between OK and the reload, so that only the file can bring the values back. This path is taken
// during static initialisation, before any fixture runs, and the last test stores its pictures
// under it whatever the working directory is by then.
const std::filesystem::path g_buildFolder = std::filesystem::current_path();

// The keys of a section in the file's order.
std::vector<std::string> KeysOf(const std::string &text, const std::string &section) {
  // Keys are kept as they come, repeats included, so comparing with a list checks the order of
  // writing and that nothing is written twice.
  std::vector<std::string> keys;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // getline splits at the line feed only, so the carriage return of a Windows line end is still
    // there. Left in place, it would keep the header comparison below from matching.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An exact header opens the section and any other header closes it again.
    if (!line.empty() && line[0] == '[') inside = line == "[" + section + "]";
    else if (inside && line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
  }
  return keys;
}

class PrefsDialog : public PrefsDialogFixture {};

TEST_F(PrefsDialog, OkWritesEverySettingInOrderAndTheFileReadsBackTheSame) {
  // A reference to the global record, so after the reset and the reload further down p shows the
  // loaded values.
  TradingPrefs &p = Prefs;
  p.Alpha = 40;
  p.ExpressOrder = true;
  p.DirectCancelOrder = false;
  p.ClickOrderToClose = false;
  p.FastClosePosition = true;
  p.ResetUI = false;
  p.ResetToNow = true;
  p.ResetToOpen = false;
  p.UseLastClose = true;
  p.StopLPrice = 0;
  p.StopPPrice = 3;
  p.StopExpiredDefault = 0;
  p.StopTriggerMethodL = 1;
  p.StopTriggerMethodP = 0;
  p.StopTrigger = 3;
  p.StopTriggerP = 4;
  // A negative offset is among the values, to show that the sign survives the edit field and the
  // file.
  p.PriceOffset = -4;
  p.PriceOffsetS = 6;
  p.PriceOffsetSSell = 7;
  p.TimeOut = 8;
  p.ReInputOrder = false;
  p.TimeOutS = 9;
  p.ReInputOrderS = true;
  p.ActionOnLimit = false;
  p.ActionOnLimitS = true;
  p.SyncContract = false;
  p.PlayDealSound = true;
  std::strcpy(p.DealSound, ".\\提示.wav");
  p.Autopending1 = 1;
  p.ManualOffset = 2;
  p.AutoAdjustPrice = 3;
  p.DefaultPrice = 1;
  p.RefreshPrice = true;
  p.AutoLockSystem = 7;
  p.AutoCancleOrder = true;
  p.OrderColor = 2;
  // This value does not make the round trip. OK leaves the key out, and the table below expects 3
  // after the load, not 9.
  p.FocusInputOrder = 9;
  // A copy taken before the dialog opens. It keeps the wanted values when OK and the later reset
  // write to Prefs.
  const TradingPrefs set = p;
  TOptionDlg &d = Open();
  d.XPButton1Click(d.XPButton1);

  const std::string text = InvestorText();
  const std::vector<std::string> script = {
      "FloatUI", "FloatUIAutoHide", "QuickDeal", "Alpha", "DirectCancelOrder", "ClickOrderToClose",
      "FastClosePosition", "ResetUI", "ResetToNow", "ResetToOpen", "UseLastClose", "StopLPrice", "StopPPrice",
      "ReInputOrder", "ReInputOrderS", "ActionOnLimit", "ActionOnLimitS", "StopExpiredDefault",
      "StopTriggerMethodL", "StopTriggerMethodP", "SyncContract", "PlayDealSound", "DealSound", "Autopending1",
      "ManualOffset", "PriceOffset", "PriceOffsetReInOrder", "PriceOffsetS", "PriceOffsetSSell",
      "PriceOffsetReInOrderS", "TimeOut", "TimeOutS", "StopTrigger", "StopTriggerP", "DefaultPrice", "RefreshPrice",
      "AutoLockSystem", "AutoAdjustPrice", "AutoCancleOrder", "OrderColor"};
  EXPECT_EQ(KeysOf(text, "Script"), script) << "FocusInputOrder is never written";
  EXPECT_EQ(KeysOf(text, "Config"), std::vector<std::string>{"ExpressOrder"});
  // The entry mode goes to the shared Consign.ini under cfg, not to the investor's own file.
  EXPECT_NE(TempDir::Read("../cfg/Consign.ini").find("SimpleUI=1"), std::string::npos);

  Prefs = TradingPrefs{};
  LoadTradingPrefs();
  // The values are copied in when the table is built, so it has to stand behind the load. The
  // bools widen to int, which lets one table hold both kinds. FloatUIAutoHide, QuickDeal and
  // FocusInputOrder are compared with fixed numbers because they were not set up for the trip.
  struct {
    const char *key;
    int got, want;
  } cases[] = {
      {"Alpha", p.Alpha, set.Alpha}, {"ExpressOrder", p.ExpressOrder, set.ExpressOrder},
      {"DirectCancelOrder", p.DirectCancelOrder, set.DirectCancelOrder},
      {"ClickOrderToClose", p.ClickOrderToClose, set.ClickOrderToClose},
      {"FastClosePosition", p.FastClosePosition, set.FastClosePosition}, {"ResetUI", p.ResetUI, set.ResetUI},
      {"ResetToNow", p.ResetToNow, set.ResetToNow}, {"ResetToOpen", p.ResetToOpen, set.ResetToOpen},
      {"UseLastClose", p.UseLastClose, set.UseLastClose}, {"StopLPrice", p.StopLPrice, set.StopLPrice},
      {"StopPPrice", p.StopPPrice, set.StopPPrice}, {"StopExpiredDefault", p.StopExpiredDefault, set.StopExpiredDefault},
      {"StopTriggerMethodL", p.StopTriggerMethodL, set.StopTriggerMethodL},
      {"StopTriggerMethodP", p.StopTriggerMethodP, set.StopTriggerMethodP},
      {"StopTrigger", p.StopTrigger, set.StopTrigger}, {"StopTriggerP", p.StopTriggerP, set.StopTriggerP},
      {"PriceOffset", p.PriceOffset, set.PriceOffset}, {"PriceOffsetS", p.PriceOffsetS, set.PriceOffsetS},
      {"PriceOffsetSSell", p.PriceOffsetSSell, set.PriceOffsetSSell}, {"TimeOut", p.TimeOut, set.TimeOut},
      {"ReInputOrder", p.ReInputOrder, set.ReInputOrder}, {"TimeOutS", p.TimeOutS, set.TimeOutS},
      {"ReInputOrderS", p.ReInputOrderS, set.ReInputOrderS}, {"ActionOnLimit", p.ActionOnLimit, set.ActionOnLimit},
      {"ActionOnLimitS", p.ActionOnLimitS, set.ActionOnLimitS}, {"SyncContract", p.SyncContract, set.SyncContract},
      {"PlayDealSound", p.PlayDealSound, set.PlayDealSound}, {"Autopending1", p.Autopending1, set.Autopending1},
      {"ManualOffset", p.ManualOffset, set.ManualOffset}, {"AutoAdjustPrice", p.AutoAdjustPrice, set.AutoAdjustPrice},
      {"DefaultPrice", p.DefaultPrice, set.DefaultPrice}, {"RefreshPrice", p.RefreshPrice, set.RefreshPrice},
      {"AutoLockSystem", p.AutoLockSystem, set.AutoLockSystem}, {"AutoCancleOrder", p.AutoCancleOrder, set.AutoCancleOrder},
      {"OrderColor", p.OrderColor, set.OrderColor}, {"FloatUIAutoHide", p.FloatUIAutoHide, 1},
      {"QuickDeal", p.QuickDeal, 1}, {"FocusInputOrder", p.FocusInputOrder, 3},
  };
  for (const auto &c : cases) EXPECT_EQ(c.got, c.want) << c.key;
  EXPECT_STREQ(p.DealSound, set.DealSound);
}

// With the area docked the two floating boxes start from the stored values,
// so that OK keeps them.
TEST_F(PrefsDialog, TheFloatingBoxesStartFromTheStoredValuesWhenDocked) {
  // Both values are tried, since a box that started from a constant would pass with one of them.
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored);
    Prefs.FloatUI = false;
    Prefs.FloatUIAutoHide = Prefs.QuickDeal = stored;
    TOptionDlg &d = Open();
    EXPECT_EQ(d.XPCheckBox16->Checked(), stored);
    EXPECT_EQ(d.XPCheckBox17->Checked(), stored);
    d.XPButton1Click(d.XPButton1);
    // Without this reset the checks would pass on what OK left in memory, even if the file were
    // wrong.
    Prefs = TradingPrefs{};
    LoadTradingPrefs();
    EXPECT_EQ(Prefs.FloatUIAutoHide, stored);
    EXPECT_EQ(Prefs.QuickDeal, stored);
  }
}

// The keyboard box tells keyboard entry from the rest: the quick-order and
// arbitrage modes survive an OK that leaves it alone.
TEST_F(PrefsDialog, TheOrderEntryModeChangesOnlyWithTheKeyboardBox) {
  // Mode 2 with the box left clear stays 2, while checking the box turns it into 1. Clearing the
  // box in mode 1 gives 0, as the box does not know of any earlier mode.
  struct {
    int mode;
    bool check;
    int after;
    // In the file 0 and 1 change places, and 2 and 3 are written as they are.
    const char *simpleUi;
  } cases[] = {{0, false, 0, "1"}, {0, true, 1, "0"}, {1, true, 1, "0"}, {1, false, 0, "1"},
               {2, false, 2, "2"}, {3, false, 3, "3"}, {2, true, 1, "0"}};
  for (const auto &c : cases) {
    // The trace number joins mode and box: 21 is mode 2 with the box checked.
    SCOPED_TRACE(c.mode * 10 + c.check);
    OrderEntryMode = c.mode;
    TOptionDlg &d = Open();
    EXPECT_EQ(d.XPCheckBox30->Checked(), c.mode == 1);
    d.XPCheckBox30->SetChecked(c.check);
    d.XPButton1Click(d.XPButton1);
    EXPECT_EQ(OrderEntryMode, c.after);
    EXPECT_NE(TempDir::Read("../cfg/Consign.ini").find(std::string("SimpleUI=") + c.simpleUi), std::string::npos);
  }
}

TEST_F(PrefsDialog, EachTabShowsItsPageWhateverTabsWereRemoved) {
  const std::vector<std::string> all = {"交易界面", "快捷操作", "止损止盈", "自动止损止盈",
                                        "默认开仓手数", "默认平仓手数", "默认投保标记", "快捷键"};
  struct {
    int onlySpeculation, showAutoStop;
    // The page expected at each tab. OnlySpeculation removes page 6 and a ShowAutoStopLossProfit
    // of 0 removes page 3. With both, tab 3 shows page 4 and tab 5 shows page 7.
    std::vector<int> pages;
  } cases[] = {{0, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
               {1, 1, {0, 1, 2, 3, 4, 5, 7}},
               {0, 0, {0, 1, 2, 4, 5, 6, 7}},
               {1, 0, {0, 1, 2, 4, 5, 7}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.onlySpeculation * 10 + c.showAutoStop);
    // The tabs are chosen when the dialog is built, so the settings are written before Open.
    Settings(c.onlySpeculation, c.showAutoStop, false);
    TOptionDlg &d = Open();
    // An ASSERT, because the loop below uses the expected count to index the tabs.
    ASSERT_EQ(d.XPTabControl1->Tabs()->Count(), static_cast<int>(c.pages.size()));
    EXPECT_EQ(d.XPTabControl1->TabIndex(), 0);
    EXPECT_TRUE(d.Panel10->Visible());
    for (int tab = 0; tab < static_cast<int>(c.pages.size()); ++tab) {
      const int page = c.pages[static_cast<size_t>(tab)];
      SCOPED_TRACE(page);
      EXPECT_EQ(d.XPTabControl1->Tabs()->Strings(tab), all[static_cast<size_t>(page)]);
      EXPECT_EQ(d.PageOfTab(tab), page);
      d.XPTabControl1->SetTabIndex(tab);
      d.XPTabControl1Change(d.XPTabControl1);
      EXPECT_EQ(d.Panel10->Visible(), page == 0);
      // Pages 1 and 2 share the outer Panel4 and differ in the panel inside it, so both levels are
      // tested.
      EXPECT_EQ(d.Panel4->Visible() && d.Panel1->Visible(), page == 1);
      EXPECT_EQ(d.Panel4->Visible() && d.Panel2->Visible(), page == 2);
      EXPECT_EQ(d.Panel20->Visible(), page == 3);
      EXPECT_EQ(d.Panel19->Visible(), page >= 4);
      // A control's own flag can stay set while its parent is hidden, so it says something only
      // together with the panel. Pages 4 to 7 share Panel19 and are told apart in this way.
      EXPECT_EQ(d.Panel19->Visible() && d.XPEdit17->Visible(), page == 7) << "the shortcut page";
      EXPECT_EQ(d.Panel19->Visible() && d.XPComboBox9->Visible(), page == 6);
      EXPECT_EQ(d.XPButton5->Visible(), page >= 3 && page <= 6);
      EXPECT_FALSE(d.PanelF1->Visible());
    }
  }
}

TEST_F(PrefsDialog, TheControlRules) {
  Prefs.TimeOut = 5;
  Prefs.ReInputOrder = true;
  // Offsets other than 0, so that the adjustments start switched on and their clearing further
  // down can be seen in the stored values.
  Prefs.PriceOffsetS = 2;
  Prefs.PriceOffsetSSell = 3;
  TOptionDlg &d = Open();
  EXPECT_TRUE(d.XPCheckBox27->Checked());
  EXPECT_FALSE(d.XPCheckBox4->Checked()) << "the re-order box took the time-out";
  // The cancel-only and re-order boxes exclude each other.
  d.XPCheckBox4->SetChecked(true);
  EXPECT_FALSE(d.XPCheckBox27->Checked());
  // The field of the box that was switched off goes back to its rest value and is locked.
  EXPECT_EQ(d.XPEdit9->Text(), "5");
  EXPECT_FALSE(d.XPEdit9->Enabled());
  // Unchecked fields read "0", "5" or "1".
  struct {
    TOptionDlg::TXPCheckBox *box;
    TOptionDlg::TXPEdit *edit;
    const char *value;
  } unchecked[] = {{d.XPCheckBox1, d.XPEdit6, "0"},   {d.XPCheckBox4, d.XPEdit7, "5"},
                   {d.XPCheckBox22, d.XPEdit3, "5"},  {d.XPCheckBoxLock, d.XPEdit5, "5"},
                   {d.XPCheckBoxAutoAdjustPrice, d.XPEdit15, "1"}};
  for (const auto &u : unchecked) {
    u.box->SetChecked(true);
    // 17 is none of the rest values, so a field that kept its text would be noticed.
    u.edit->SetText("17");
    u.box->SetChecked(false);
    EXPECT_EQ(u.edit->Text(), u.value);
    EXPECT_FALSE(u.edit->Enabled());
  }
  d.XPCheckBox4->SetChecked(true);
  EXPECT_EQ(d.XPEdit7->Text(), "5") << "the up-down's position";
  // "停板价" for both prices clears and disables both adjustments.
  ShowPage(2);
  EXPECT_TRUE(d.XPCheckBox21->Checked());
  d.XPComboBox7->SetItemIndex(2);
  d.XPComboBox8->SetItemIndex(2);
  // Called once after both combos are set, because the rule looks at the two prices together.
  d.PriceKindChange(d.XPComboBox8);
  // The list mixes check boxes and edits, so the common base type has to be named; it could not be
  // deduced.
  for (TControl *c : std::initializer_list<TControl *>{d.XPCheckBox21, d.XPCheckBox28, d.XPEdit2, d.XPEdit11})
    EXPECT_FALSE(c->Enabled());
  EXPECT_FALSE(d.XPCheckBox21->Checked());
  EXPECT_FALSE(d.XPCheckBox28->Checked());
  // An empty trigger count stores the least.
  d.XPEdit12->SetText("");
  // 99 is above the highest trigger count and is stored as 6, just as the empty field above is
  // stored as 1.
  d.XPEdit4->SetText("99");
  // One-click ordering warns when it is switched on.
  d.XPCheckBox14->SetChecked(true);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "警告");
  EXPECT_EQ(Boxes()[0].text, "启用“一键下单”后，按下“买入”或“卖出”按钮时委托将直接发出，不再需要确认。  ");
  d.XPButton1Click(d.XPButton1);
  // The cancel-only box was checked last, so the time-out of 5 is stored with re-ordering off.
  EXPECT_FALSE(Prefs.ReInputOrder);
  EXPECT_EQ(Prefs.TimeOut, 5);
  EXPECT_EQ(Prefs.PriceOffsetS, 0);
  EXPECT_EQ(Prefs.PriceOffsetSSell, 0);
  EXPECT_EQ(Prefs.StopTrigger, 1);
  EXPECT_EQ(Prefs.StopTriggerP, 6);
  // The lock box was cleared, so 0 is stored although its field still reads "5". The box decides,
  // not the text.
  EXPECT_EQ(Prefs.AutoLockSystem, 0);
  EXPECT_TRUE(Prefs.ExpressOrder);
}

TEST_F(PrefsDialog, TheExpressBoxWarnsNotAtConstructionAndTheKindHidesTheAfterHoursChoice) {
  // Set before the dialog is built, so the box starts checked. Only a later switch by the user may
  // raise the warning.
  Prefs.ExpressOrder = true;
  Prefs.Autopending1 = 2;
  for (int kind : {1, 0}) {
    // The kind is asked for while the dialog is built, so it has to be set before Open; a change
    // afterwards is not tested here.
    g_tradeSystemKind = kind;
    TOptionDlg &d = Open();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(d.XPComboBoxAutopending->Visible(), kind == 1);
    EXPECT_EQ(d.LabelAutopending->Visible(), kind == 1);
    d.XPComboBoxAutopending->SetItemIndex(1);
    d.XPButton1Click(d.XPButton1);
    EXPECT_EQ(Prefs.Autopending1, 1) << "written from the hidden combo too";
  }
}

// The panes are written the moment they change and stay after a cancel.
TEST_F(PrefsDialog, ThePanesAreWrittenAtOnce) {
  Prefs.LayOut1 = 0;
  Prefs.LayOut2 = 1;
  TOptionDlg &d = Open();
  d.XPComboBox4->SetItemIndex(0);
  d.XPComboBox6->SetItemIndex(1);
  d.XPRadioButton2->SetChecked(true);
  EXPECT_FALSE(d.XPRadioButton1->Checked());
  EXPECT_NE(InvestorText().find("Left=1"), std::string::npos);
  // The three steps follow a user's choice: the list drops down, the index changes, the change is
  // reported. The refusal has to bring back the index that was there at the first step.
  d.XPComboBox4DropDown(d.XPComboBox4);
  // Pane 1 is already used by the second combo, so this choice is refused and the first combo
  // returns to 0.
  d.XPComboBox4->SetItemIndex(1);
  d.XPComboBox4Change(d.XPComboBox4);
  ASSERT_EQ(Texts(), std::vector<std::string>{"请选择不同的版面!"});
  EXPECT_EQ(Boxes()[0].caption, "提示");
  EXPECT_EQ(d.XPComboBox4->ItemIndex(), 0);
  EXPECT_NE(InvestorText().find("LayOut1=0"), std::string::npos);
  d.XPComboBox6DropDown(d.XPComboBox6);
  // Pane 3 is used by neither combo, so it is accepted and written without pressing OK.
  d.XPComboBox6->SetItemIndex(3);
  d.XPComboBox6Change(d.XPComboBox6);
  EXPECT_NE(InvestorText().find("LayOut2=3"), std::string::npos);
  d.XPRadioButton1->SetChecked(true);
  EXPECT_NE(InvestorText().find("Left=0"), std::string::npos);
  // Cancel: the keys stay, the record is as it was.
  delete dialog_;
  dialog_ = nullptr;
  EXPECT_NE(InvestorText().find("LayOut2=3"), std::string::npos);
  // The file says 3 while the record in memory still says 1, because the panes are written past
  // Prefs.
  EXPECT_EQ(Prefs.LayOut2, 1);
  EXPECT_EQ(InvestorText().find("ResetUI"), std::string::npos) << "nothing of OK";
}

TEST_F(PrefsDialog, ThePlayButtonsTriangleAndTheSoundFile) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 22, 22);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 22, 22};
  // A white ground first, so that a black pixel can come only from the triangle.
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  TOptionDlg::DrawPlayTriangle(dc);
  // The last black column of each row. Row 6 has just column 6, row 11 is the widest with columns
  // 6 to 16, and the rows below mirror those above.
  const int ends[] = {6, 9, 11, 13, 15, 16, 15, 13, 11, 9, 6};  // rows 6 to 16
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 22; ++x) {
      // The row is tested first, and the && chain stops there for rows outside 6 to 16. This keeps
      // the index y - 6 between 0 and 10.
      const bool inside = y >= 6 && y <= 16 && x >= 6 && x <= ends[y - 6];
      EXPECT_EQ(GetPixel(dc, x, y) == RGB(0, 0, 0), inside) << x << "," << y;
    }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);

  TOptionDlg &d = Open();
  // No such file is written, so playing has to end in a message.
  d.XPEdit1->SetText(".\\没有.wav");
  d.XPButton3Click(d.XPButton3);
  ASSERT_EQ(Texts(), std::vector<std::string>{"指定的声音文件不存在。  "});
  EXPECT_EQ(Boxes()[0].caption, "提示");
  TempDir::Write("ding.wav", "RIFF");
  platform::HeadlessDialogs().Clear();
  // The choice is queued before the click, since the dialog is answered without a user.
  platform::HeadlessDialogs().QueueFileName("ding.wav", 1);
  d.XPButton4Click(d.XPButton4);
  // An ASSERT, because the next line takes the first request.
  ASSERT_EQ(platform::HeadlessDialogs().FileRequests().size(), 1u);
  // A copy, so it stays valid when the list of requests is cleared at the end.
  const platform::FileDialogRequest r = platform::HeadlessDialogs().FileRequests()[0];
  EXPECT_EQ(r.title, "选择提示声音");
  EXPECT_EQ(r.initialDir, ".\\");
  EXPECT_EQ(r.fileName, ".\\没有.wav");
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(r.filters[0].first, "声音波形文件(*.wav)");
  EXPECT_EQ(r.filters[0].second, "*.wav");
  EXPECT_EQ(r.flags & (OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_ENABLESIZING),
            OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_ENABLESIZING);
  // Only the name is looked for, as the field may hold it with a folder in front.
  EXPECT_NE(d.XPEdit1->Text().find("ding.wav"), std::string::npos);
  platform::HeadlessDialogs().Clear();
}

// The help page with the anchor of the page shown, only through the
// desktop's opener; a refusal is told.
TEST_F(PrefsDialog, TheHelpLinkOpensThePagesAnchor) {
  TOptionDlg &d = Open();
  const char *anchors[8] = {"#option1", "", "#option2", "", "#defvol", "#shortcut", "", "#autostop"};
  for (int page = 0; page < 8; ++page) {
    ShowPage(page);
    d.Label55Click(d.Label55);
    // One click gives one opening, so after page 3 the list holds four addresses.
    ASSERT_EQ(opened.size(), static_cast<size_t>(page + 1));
    EXPECT_EQ(opened.back(), std::string("https://help.example/trade") + anchors[page]);
  }
  EXPECT_TRUE(Boxes().empty());
  // The link still receives the address but answers false, and this answer is what brings up the
  // error box.
  opens = false;
  d.Label55Click(d.Label55);
  ASSERT_EQ(Texts(), std::vector<std::string>{"无法启动浏览器。  "});
  EXPECT_EQ(Boxes()[0].caption, "错误");
}

// Every page as a trader sees it, written beside the test binary.
TEST_F(PrefsDialog, Screenshots) {
  Settings(0, 1, true);
  Contracts({"cu1501", "cu1502", "IF1501", "a1501", "m1501"});
  // Both cu contracts get the same stops because they share one row, and the key's entries are
  // meant to be equal.
  ContractTable[0].BuyStopLoss = ContractTable[1].BuyStopLoss = 10;
  ContractTable[0].BuyTakeProfit = ContractTable[1].BuyTakeProfit = 20;
  ContractTable[2].DefaultVolume = 3;
  ContractTable[2].DefaultHedge = 2;
  LoadOptionShortcuts();
  OrderShortcuts.Add(ShortContractName{"x", "cu1501"});
  OrderShortcuts.Add(ShortContractName{"if", "IF1501"});
  Prefs.PlayDealSound = true;
  Prefs.TimeOut = 5;
  Prefs.ReInputOrder = false;
  // Through the command in the quick-order mode, whose controls it shows.
  OrderEntryMode = 2;
  // The command needs a window to stand over, so the form's handle is created before it is asked
  // for.
  TForm *owner = new TForm(nullptr);
  owner->HandleNeeded();
  platform::testing::ModalScript script(Application);
  // RunTradingPrefsCommand does not return while the dialog is open. The step in the braces
  // therefore works on it from inside that call and has to close it, or the test would not end.
  script.Run(owner->Handle(),
             {[&] {
               // Borrowed from the command so that ShowPage, which works on dialog_, can be used.
               dialog_ = platform::testing::ShownForm<TOptionDlg>();
               // A failed ASSERT leaves only this lambda, not the whole test.
               ASSERT_NE(dialog_, nullptr);
               TOptionDlg &d = *dialog_;
               EXPECT_TRUE(d.XPComboBox5->Visible());
               for (int page = 0; page < 8; ++page) {
                 SCOPED_TRACE(page);
                 ShowPage(page);
                 // With a row chosen, the picture of page 3 shows filled labels and fields and not
                 // the dashes.
                 if (page == 3) {
                   d.XPListBox2->SetItemIndex(0);
                   d.XPListBox2Click(d.XPListBox2);
                 }
                 // Several rounds of the message queue, because handling one message can post
                 // another, and the painting has to be done before the picture is taken.
                 for (int i = 0; i < 5; ++i) Application->ProcessMessages();
                 const std::string name = "trade_prefs_page" + std::to_string(page) + ".png";
                 EXPECT_TRUE(platform::display::SaveWindowScreenshot(d.Handle(), (g_buildFolder / name).string()));
               }
               // Ends the modal dialog and is also the value the command is expected to return.
               d.ModalResult = mrCancel;
               // The command's dialog is not this fixture's to delete, so the pointer is dropped
               // before TearDown can see it.
               dialog_ = nullptr;
             }},
             [] { EXPECT_EQ(RunTradingPrefsCommand(), mrCancel); });
  delete owner;
  // The one record is written even though the dialog was cancelled.
  EXPECT_EQ(log.size(), 1u) << "the settings' snapshot";
}

}  // namespace
