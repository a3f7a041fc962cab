// The trade login over the test plug-in: the button's checks in their
// order, the log before the page goes disabled, message 2824's call with
// its seven arguments, the result's text, the saved accounts; and the login
// page's keypad, code and security type.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win/WinProfile.h"
#include "platform/win/WinTime.h"
#include "trading/TradingPrefs.h"
#include "trading/tests/PanelFixture.h"

namespace {

using trading_test::TempDir;

// Works on a login page set up with two saved accounts, X1 and Y2. A test enters valid data with
// Fill, spoils or changes something, and runs Login. It then looks in three places: the page's
// status text, the host's recorded calls and the plug-in's journal, with UserKey for what was
// saved to the user's file.
class PanelLogin : public trading_test::PanelFixture {
 public:
  void SetUp() override {
    PanelFixture::SetUp();
    User("Consign.ini", "[TALVORA]\r\nAccountCount=2\r\nAccount0=X1\r\nAccount1=Y2\r\n");
    panel_->SetupTradePanel(0);
    // The setup's own calls are dropped, so a test's list begins with the login.
    host_.calls.clear();
    // Read when the log is opened, not now, which puts the button's state at that moment into the
    // host's record.
    host_.loginEnabledAtLog = [this] { return panel_->XPButton5->Enabled(); };
  }
  void Fill(const std::string &account, const std::string &password) {
    panel_->AccountCombo->SetText(account);
    panel_->PasswordEdit->SetText(password);
    // The right code is entered, so the code check passes unless a test overwrites it afterwards.
    // Server, mode and security type are not touched here.
    panel_->ThirdEdit->SetText(panel_->VerifyCode());
  }
  // The login button, then message 2824 when it was posted.
  void Login() {
    panel_->XPButton5Click();
    // No message loop runs in these tests, so the handler is called by hand, and only if the click
    // got far enough to post the message.
    if (Posted(2824)) panel_->OnTradeLoginStep();
  }
  std::string UserKey(const char *section, const char *key) {
    char value[64] = {};
    // A missing key reads as "-", which keeps it apart from one that is present but empty.
    GetPrivateProfileStringA(section, key, "-", value, sizeof value, "..\\user\\Consign.ini");
    return value;
  }
  std::vector<std::string> Logins() {
    std::vector<std::string> out;
    for (const std::string &l : Journal())
      if (l.find("TradeInitialize") != std::string::npos) out.push_back(l);
    return out;
  }
};

// Each case starts from a valid login and spoils one thing, so the status text can be put down to
// that one check.
TEST_F(PanelLogin, TheChecksComeInOrderAndNeverDisableThePage) {
  TradingPanel &p = *panel_;
  struct Case {
    const char *name;
    std::function<void(PanelLogin &, TradingPanel &)> prepare;
    const char *status;
  } cases[] = {
      {"no server", [](PanelLogin &t, TradingPanel &q) { q.XPListBox1->SetItemIndex(-1); }, "请先选择交易服务器。"},
      {"no password", [](PanelLogin &t, TradingPanel &q) { q.PasswordEdit->SetText(""); },
       "登录失败。请填写用户号及交易密码。"},
      {"no account", [](PanelLogin &t, TradingPanel &q) { q.AccountCombo->SetText(""); },
       "登录失败。请填写用户号及交易密码。"},
      {"longer than the plug-in takes", [](PanelLogin &t, TradingPanel &q) { q.PasswordEdit->SetText(std::string(41, '7')); },
       "登录失败，交易密码不能超过40个字符。"},
      {"wrong code", [](PanelLogin &t, TradingPanel &q) { q.ThirdEdit->SetText("x"); }, "请填入正确的验证码。"},
      {"empty dynamic password",
       [](PanelLogin &t, TradingPanel &q) {
         // With the second security type the same edit holds the dynamic password, so leaving it
         // empty brings a different text than a wrong code.
         q.XPComboBoxSecurityType->SetItemIndex(1);
         q.ThirdEdit->SetText("");
       },
       "请填入正确的动态密码。"},
      {"no Rushpad right",
       [](PanelLogin &t, TradingPanel &q) {
         q.ModeButtons[2]->SetChecked(true);
         // 0x20 lacks the right that mode button 2 needs; below, 0x10 lacks the one for button 3.
         t.host_.rights = 0x20;
       },
       "登录失败，您没有使用“Rushpad”的权限。"},
      {"no arbitrage right",
       [](PanelLogin &t, TradingPanel &q) {
         q.ModeButtons[3]->SetChecked(true);
         t.host_.rights = 0x10;
       },
       "登录失败，您没有使用“套利”的权限。"},
      {"no plug-in", [](PanelLogin &, TradingPanel &) { TraderApi.TradeInitialize = nullptr; },
       "登录失败，请重新安装本软件。"},
  };
  // Kept because the last case clears the pointer. It is put back at the start of each round and
  // after the loop.
  const auto bound = TraderApi.TradeInitialize;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Fill("A9", "secret");
    p.XPListBox1->SetItemIndex(0);
    p.XPComboBoxSecurityType->SetItemIndex(0);
    p.ModeButtons[0]->SetChecked(true);
    host_.rights = 0xFF;
    TraderApi.TradeInitialize = bound;
    c.prepare(*this, p);
    Login();
    EXPECT_EQ(p.Status(), c.status);
    EXPECT_EQ(p.Label10->Font()->Color(), clRed);
    EXPECT_TRUE(p.XPButton5->Enabled());
    // The list is not cleared between rounds, so this also covers the cases before.
    EXPECT_TRUE(host_.calls.empty()) << "no trade log";
  }
  TraderApi.TradeInitialize = bound;
  EXPECT_TRUE(Logins().empty());
  // A refused trade log stops the login with the page as it was.
  Fill("A9", "secret");
  p.ModeButtons[0]->SetChecked(true);
  // The log is the last hurdle before the page is disabled: it is asked for once, and after a
  // refusal the button stays enabled and the plug-in is not called.
  host_.logOpens = 0;
  Login();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"OpenTradeLog A9 enabled"}));
  EXPECT_TRUE(p.XPButton5->Enabled());
  EXPECT_TRUE(Logins().empty());
}

TEST_F(PanelLogin, AClickWhileTheAccountBoxHasTheFocusDoesNothing) {
  // The form has to be visible, or the account box could not take the focus.
  host_.form->Show();
  Fill("A9", "secret");
  panel_->Label10->SetCaption("kept");
  panel_->AccountCombo->SetFocus();
  // A combo box may pass the focus on to its inner edit, so a child window counts as well. The
  // rest would prove nothing without the focus, hence the assertion.
  ASSERT_TRUE(GetFocus() == panel_->AccountCombo->Handle() || IsChild(panel_->AccountCombo->Handle(), GetFocus()));
  panel_->XPButton5Click();
  EXPECT_EQ(panel_->Status(), "kept");
  EXPECT_EQ(Posted(2824), 0);
  panel_->AccountCombo->SetText("");
  panel_->XPButton5Click();
  EXPECT_EQ(panel_->Status(), "登录失败。请填写用户号及交易密码。") << "an empty box is checked as usual";
}

TEST_F(PanelLogin, AWrongCodeDrawsANewOne) {
  // The code depends on the clock, which stands still until it is advanced: two draws within one
  // second give the same code.
  platform::ManualClock clock(0, 1'700'000'000'000'000);
  platform::ScopedClock scope(clock);
  panel_->PanelVerifyClick();
  const std::string first = panel_->VerifyCode();
  panel_->PanelVerifyClick();
  EXPECT_EQ(panel_->VerifyCode(), first) << "the same second";
  clock.Advance(1000);
  Fill("A9", "secret");
  panel_->ThirdEdit->SetText("wrong");
  std::string codes;
  // One new code could equal the first by chance, so four are drawn, a second apart, and compared
  // together. The test fails only if all four repeat the first.
  for (int i = 0; i < 4; ++i) {
    clock.Advance(1000);
    Login();
    codes += panel_->VerifyCode();
  }
  EXPECT_NE(codes, first + first + first + first);
}

TEST_F(PanelLogin, TheLoginCallsThePluginAndSavesTheAccountFirst) {
  TradingPanel &p = *panel_;
  Fill("Y2", "secret");
  p.XPListBox1->SetItemIndex(1);
  p.ModeButtons[1]->SetChecked(true);
  // Clicked directly and not through Login, to look at the state between the click and message
  // 2824. By then the log is open, the page is disabled and the server and security type are
  // saved, while the plug-in has not been called yet.
  panel_->XPButton5Click();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"OpenTradeLog Y2 enabled"}));
  EXPECT_FALSE(p.XPButton5->Enabled());
  EXPECT_FALSE(p.PasswordEdit->Enabled());
  EXPECT_FALSE(p.ModeButtons[0]->Enabled());
  EXPECT_EQ(UserKey("TALVORA", "server"), "1");
  EXPECT_EQ(UserKey("UI", "SecType"), "0");
  ASSERT_EQ(Posted(2824), 1);
  panel_->OnTradeLoginStep();
  // The code is checked here and never sent; the password by its length.
  EXPECT_EQ(Logins(), (std::vector<std::string>{
                          "TestTrader TradeInitialize server=1 investor=Y2 password=6 third=0 ini=..\\user\\Consign.ini"}));
  EXPECT_EQ(p.Status(), "正在连接服务器...");
  EXPECT_EQ(p.Label10->Font()->Color(), clBlue);
  // The mode button chosen before the login becomes the global order-entry mode.
  EXPECT_EQ(::OrderEntryMode, 1);
  char simple[8] = {};
  GetPrivateProfileStringA("Script", "SimpleUI", "", simple, sizeof simple, "..\\cfg\\Consign.ini");
  EXPECT_STREQ(simple, "0");
  // Y2 was item 1: it goes first, X1 after it, the count stays.
  EXPECT_EQ(UserKey("TALVORA", "SaveAccount"), "1");
  EXPECT_EQ(UserKey("TALVORA", "Account0"), "Y2");
  EXPECT_EQ(UserKey("TALVORA", "Account1"), "X1");
  EXPECT_EQ(UserKey("TALVORA", "AccountCount"), "2");
  // The whole journal is searched, not just the login line, for the password's text.
  const std::string journal = TempDir::Read(journal_);
  EXPECT_EQ(journal.find("secret"), std::string::npos);
}

// The dynamic password does reach the plug-in, shown as third=6, the length of "123456". N3 is not
// among the saved accounts, so X1 and Y2 each move down one place and the count grows from 2 to 3.
TEST_F(PanelLogin, ANewAccountIsAddedInFrontAndADynamicPasswordIsSent) {
  TradingPanel &p = *panel_;
  Fill("N3", "secret");
  p.XPComboBoxSecurityType->SetItemIndex(1);
  p.ThirdEdit->SetText("123456");
  Login();
  ASSERT_EQ(Logins().size(), 1u);
  EXPECT_NE(Logins()[0].find("investor=N3 password=6 third=6"), std::string::npos);
  EXPECT_EQ(UserKey("UI", "SecType"), "1");
  EXPECT_EQ(UserKey("TALVORA", "Account0"), "N3");
  EXPECT_EQ(UserKey("TALVORA", "Account1"), "X1");
  EXPECT_EQ(UserKey("TALVORA", "Account2"), "Y2");
  EXPECT_EQ(UserKey("TALVORA", "AccountCount"), "3");
}

// Five results have a text of their own; -1 and 5 stand for the others and share the unknown-error
// text. Each failure must leave the page usable again, which the next round relies on.
TEST_F(PanelLogin, AFailedCallReEnablesThePageWithTheResultsText) {
  struct Case {
    int32_t result;
    const char *text;
  } cases[] = {
      {0x7FFFFFFA, "登录失败，文件 KSInterB2C.dll 丢失或不正确。"},
      {0x7FFFFFFB, "登录失败，交易初始化失败。"},
      {0x7FFFFFFC, "登录失败。"},
      {0x7FFFFFFD, "登录失败，内部错误。"},
      {0x7FFFFFFE, "登录失败。内存不足，交易无法初始化。"},
      {-1, "登录失败，未知错误。"},
      {5, "登录失败，未知错误。"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // The whole file is written anew with the result that the test plug-in is to return, so the
    // servers have to be repeated.
    TempDir::Write("TestTrader.ini",
                   "[TestTrader]\r\nServer1=one\r\nServer2=two\r\nLoginResult=" + std::to_string(c.result) + "\r\n");
    Fill("A9", "secret");
    panel_->XPCheckBox1->SetChecked(false);
    Login();
    EXPECT_EQ(panel_->Status(), c.text);
    EXPECT_TRUE(panel_->XPButton5->Enabled());
    EXPECT_TRUE(panel_->PasswordEdit->Enabled());
    EXPECT_TRUE(panel_->ThirdEdit->Visible());
    EXPECT_TRUE(panel_->ModeButtons[3]->Enabled());
  }
  EXPECT_EQ(UserKey("TALVORA", "Account0"), "X1") << "nothing saved after a failure";
}

TEST_F(PanelLogin, TheLockedPanelUnlocksWithTheLastPassword) {
  Fill("A9", "secret");
  Login();
  ASSERT_EQ(panel_->Status(), "正在连接服务器...");
  panel_->Lock();
  EXPECT_EQ(host_.locked, 1);
  EXPECT_EQ(panel_->LoginStep(), 0);
  // Counted after the real login, so that the last check can show that unlocking added no further
  // one.
  const size_t logins = Logins().size();
  // Enabled by hand, so that the click does not depend on the state the pending login left behind.
  panel_->PasswordEdit->SetEnabled(true);
  panel_->XPButton5->SetEnabled(true);
  // Differs from the real password only in the case of its last letter, which must be enough to
  // keep the panel locked.
  panel_->PasswordEdit->SetText("secreT");
  panel_->XPButton5Click();
  EXPECT_EQ(panel_->Status(), "交易密码错误。");
  EXPECT_EQ(host_.locked, 1);
  panel_->PasswordEdit->SetText("secret");
  panel_->XPButton5Click();
  EXPECT_EQ(host_.locked, 0);
  // The right password leads straight to step 12 with the lists shown, without going through
  // message 2824.
  EXPECT_EQ(panel_->LoginStep(), 12);
  EXPECT_TRUE(panel_->Panel4->Visible());
  EXPECT_EQ(Logins().size(), logins) << "unlocking logs in again never";
}

TEST_F(PanelLogin, TheKeypadAndTheSecurityType) {
  TradingPanel &p = *panel_;
  TButton *digit = p.SoftKeys[0], *back = p.SoftKeys[10];
  p.ImageSoftKeyClick();
  EXPECT_TRUE(p.PanelSoftKey->Visible());
  // Deleting from an empty edit must change nothing.
  back->Click();
  EXPECT_EQ(p.PasswordEdit->Text(), "");
  // One click more than fits: the edit stops at 63 characters. The expected text uses the key's
  // own caption, so the test does not depend on which digit the key shows.
  for (int i = 0; i < 64; ++i) digit->Click();
  EXPECT_EQ(p.PasswordEdit->Text(), std::string(63, digit->Caption()[0]));
  back->Click();
  EXPECT_EQ(p.PasswordEdit->Text().size(), 62u);
  // The keypad must not type into a disabled edit, so the length stays at 62.
  p.PasswordEdit->SetEnabled(false);
  digit->Click();
  EXPECT_EQ(p.PasswordEdit->Text().size(), 62u);
  // Leaving the edit for a keypad button keeps the keypad; elsewhere hides it.
  p.OnPasswordFocusLeft(p.SoftKeys[3]->Handle());
  EXPECT_TRUE(p.PanelSoftKey->Visible());
  p.OnPasswordFocusLeft(p.AccountCombo->Handle());
  EXPECT_FALSE(p.PanelSoftKey->Visible());

  p.XPComboBoxSecurityType->SetItemIndex(1);
  p.XPComboBoxSecurityTypeChange();
  // The code picture belongs to the first security type only; the second hides it, and going back
  // shows it again.
  EXPECT_FALSE(p.PanelVerify->Visible());
  p.XPComboBoxSecurityType->SetItemIndex(0);
  p.XPComboBoxSecurityTypeChange();
  EXPECT_TRUE(p.PanelVerify->Visible());
  // A different text is put in first, so the hint checked below must come from the click.
  p.Label10->SetCaption("x");
  p.ModeButtons[2]->OnClick(p.ModeButtons[2]);
  EXPECT_EQ(p.Status(), "电信、联通用户请分别登录电信、联通站点。");
  EXPECT_EQ(p.Label10->Font()->Color(), clBlue);
}

}  // namespace
