// The trade login's user-id download against the web stand-in: a value in
// double quotes replaces the account, a text without quotes keeps it, an
// error or a reply slower than the time-out gives the page back with a word.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/userid/UserIdServer.h"
#include "trading/tests/PanelFixture.h"

namespace {

using trading_test::TempDir;

// Drives the login page against a local web server and takes the place of the message loop: it
// picks up message 2824 itself and passes it to the panel, which then logs in or gives the page
// back.
class PanelDownload : public trading_test::PanelFixture {
 public:
  // Logs in with the download on; true when message 2824 came back.
  bool LoginThrough(const std::string &path, const std::string &account) {
    Shipped("Trading.ini", "[Option]\r\nChangeUserId=1\r\n[URL]\r\nPartUrl=" + server_.Base() + path + "\r\n");
    panel_->SetupTradePanel(0);
    // Kept short so that the slow reply runs into the time-out quickly; it has to be set before
    // the click that starts the download.
    panel_->DownloadTimeoutMs = 400;
    panel_->AccountCombo->SetText(account);
    panel_->PasswordEdit->SetText("secret");
    panel_->ThirdEdit->SetText(panel_->VerifyCode());
    panel_->XPButton5Click();
    EXPECT_FALSE(panel_->XPButton5->Enabled()) << "disabled while it downloads";
    EXPECT_EQ(Logins(), "") << "not before the download";
    MSG m{};
    // Waits up to 300 times 10 ms, about 3 seconds, well beyond the 400 ms time-out. The filter
    // removes only message 2824, so others stay queued.
    for (int i = 0; i < 300; ++i) {
      if (PeekMessageA(&m, host_.form->Handle(), 2824, 2824, PM_REMOVE)) {
        panel_->OnTradeLoginStep(m.wParam);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Keeps the part of a journal line from "investor=" on, one line per login; an empty result
  // means that no login was sent.
  std::string Logins() {
    std::string out;
    for (const std::string &l : Journal())
      if (l.find("TradeInitialize") != std::string::npos) out += l.substr(l.find("investor=")) + "\n";
    return out;
  }
  userid::UserIdServer server_{2000};
};

TEST_F(PanelDownload, TheRepliesOfTheWebService) {
  struct Case {
    const char *path, *account, *sentAs, *status;
  } cases[] = {
      {"/quoted/", "Z7", "investor=Z7-id password=6 third=0", "正在连接服务器..."},
      {"/plain/", "Z7", "investor=Z7 password=6 third=0", "正在连接服务器..."},
      {"/error/", "Z7", nullptr, "登录失败，无法获取用户号。"},
      {"/slow/", "Z7", nullptr, "登录失败，无法获取用户号。"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    // The rounds share one panel and one journal. Ending the previous login and removing the file
    // make Logins() show this round alone; the pointer is null until a plug-in is bound.
    if (TraderApi.TradeFinalize) TraderApi.TradeFinalize();
    std::filesystem::remove(journal_);
    ASSERT_TRUE(LoginThrough(c.path, c.account));
    EXPECT_EQ(panel_->Status(), c.status);
    // A null sentAs means that the plug-in must not have been called at all.
    EXPECT_EQ(Logins(), c.sentAs ? std::string(c.sentAs) + " ini=..\\user\\Consign.ini\n" : "");
    EXPECT_EQ(panel_->XPButton5->Enabled(), c.sentAs == nullptr) << "given back after a failure";
  }
}

TEST_F(PanelDownload, TheAccountGoesEncodedIntoTheAddress) {
  ASSERT_TRUE(LoginThrough("/quoted/", "A 9&x/"));
  // The space, "&" and "/" become %20, %26 and %2F, so the account stays one piece of the path.
  EXPECT_EQ(server_.Paths().back(), "/quoted/A%209%26x%2F");
}

// The id runs from behind the first quote to just before the last character, whatever that is:
// "id=\"ab" has no closing quote and loses its b. A length of 31 is accepted, 32 is not, and a tab
// rejects the whole id.
TEST(ReturnedUserId, OnlyAPlainIdReplacesTheAccount) {
  struct Case {
    const char *text, *id;
  } cases[] = {
      {"id=\"abc\"", "abc"},   {"\"x\"", "x"},         {"no quote", ""},  {"id=\"\"", ""},
      {"id=\"", ""},           {"id=\"ab", "a"},       {"id=\"a\tb\"", ""},
      {"id=\"1234567890123456789012345678901\"", "1234567890123456789012345678901"},
      {"id=\"12345678901234567890123456789012\"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(ReturnedUserId(c.text), c.id) << c.text;
}

}  // namespace
