// The margin-monitoring centre's login form (its body, where it goes, once a
// trade day), the fund settlement page's address and the funds-password
// dialog with its check by the plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/WinMessageBox.h"
#include "tradelists/PasswordDialog.h"
#include "tradelists/WebDialogs.h"
#include "tradelists/tests/SettleFixture.h"

namespace {

using settle_test::TempDir;

struct Navigation {
  std::string url, body, headers;
};
// Filled through the navigation recorder while a test runs. SetUp empties it, so a size of 1 means
// one navigation since the test began or since the last clear.
std::vector<Navigation> navigations;
void Record(const std::string &url, const std::string &body, const std::string &headers) {
  navigations.push_back({url, body, headers});
}
int cfmmcAsked = 0;
// The passwords that reached the stubbed check, in call order.
std::vector<std::string> checked;
// The stub's answer: 0 accepts, another value comes back to the user as the error number. SetUp
// leaves it as it is, so a test sets it before asking.
int32_t checkResult = 0;

// The space, "&", "@" and "=" are there to be encoded: left raw, "&" and "=" would split the form
// into other fields.
CfmmcAccount Account() {
  CfmmcAccount a;
  std::memset(&a, 0, sizeof a);
  std::strcpy(a.CompanyId, "0001");
  std::strcpy(a.UserId, "8001 a&b");
  a.KeyId = 7;
  std::strcpy(a.Password, "p@ss=&x");
  return a;
}

class WebDialogs : public settle_test::SettleFixture {
 protected:
  void SetUp() override {
    SettleFixture::SetUp();
    navigations.clear();
    TCppWebBrowser::SetNavigationRecorder(Record);
    platform::HeadlessMessageBoxes().Clear();
    cfmmcAsked = 0;
    // The comma operator counts the call, then yields 0 for success.
    TraderApi.QueryCFMMC = []() -> int32_t { return ++cfmmcAsked, 0; };
    checked.clear();
    TraderApi.IOfundPwdValidate = [](const char *password) -> int32_t {
      checked.push_back(password);
      return checkResult;
    };
  }
  // The recorder is a static hook that would outlive the fixture, so it is taken off here.
  void TearDown() override {
    TCppWebBrowser::SetNavigationRecorder(nullptr);
    SettleFixture::TearDown();
  }
};

TEST_F(WebDialogs, TheCentresBodyIsEncodedAndCarriesTheVersion) {
  // 50000022 reads as 5, 0 and 22, and 50010115 below as 5, 1 and 115: the last part takes four
  // digits and drops its leading zeros.
  EXPECT_EQ(CfmmcFormBody(Account(), "vexon", 50000022),
            "companyID=0001&userid=8001%20a%26b&keyid=7&passwd=p%40ss%3D%26x&pcompinfo=VX&productinfo=vexon"
            "&productversion=V5.0.22");
  const std::string body = CfmmcFormBody(Account(), "vexon", 50010115);
  // 24 is the length of the expected tail: 16 characters of "&productversion=" and 8 of
  // "V5.1.115".
  EXPECT_EQ(body.substr(body.size() - 24), "&productversion=V5.1.115");
  // Unterminated texts of a record are read within their fields.
  CfmmcAccount full;
  // No byte of the record is a terminator now, so a read by strlen would run on into the next
  // field. The 53 characters compared are 10 + 11 + 8 + 13 + 11, with 11 and 13 letters from the
  // two ids.
  std::memset(&full, 'A', sizeof full);
  full.KeyId = -1;
  EXPECT_EQ(CfmmcFormBody(full, "", 0).substr(0, 53), "companyID=AAAAAAAAAAA&userid=AAAAAAAAAAAAA&keyid=-1&p");
}

TEST_F(WebDialogs, TheLoginIsPostedOverHttpsOnly) {
  const CfmmcAccount account = Account();
  {
    TQueryCFMMCForm form(nullptr, &account, 50000022);
    EXPECT_EQ(form.Caption(), "保证金监控中心");
    form.FormShow(&form);
    ASSERT_EQ(navigations.size(), 1u);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(navigations[0].url.rfind("https://", 0), 0u);
    EXPECT_EQ(navigations[0].body, CfmmcFormBody(account, "vexon", 50000022));
    EXPECT_EQ(navigations[0].headers, "Content-Type: application/x-www-form-urlencoded\r\n");
    EXPECT_TRUE(form.CppWebBrowser1->Posted());
  }
  // An address of the settings that is not https gets no password.
  for (const char *url : {"http://centre.example/login", "file:///tmp/x", "javascript:alert(1)"}) {
    // The file is written first, then the settings are initialised again, and only then is the
    // form built, so that the form meets the new address.
    TempDir::Write("../cfg/Setting.ini", std::string("[CFMMC]\r\nURL=") + url + "\r\n");
    ConfigureMgr::Instance()->Init();
    navigations.clear();
    TQueryCFMMCForm form(nullptr, &account, 50000022);
    form.FormShow(&form);
    EXPECT_TRUE(navigations.empty()) << url;
  }
}

TEST_F(WebDialogs, TheCentreIsAskedOnceATradeDay) {
  EXPECT_TRUE(QueryCfmmcOncePerDay("8001", "20240603"));
  // The repeat on the same day answers false without reaching the plug-in; the count below stays
  // 1.
  EXPECT_FALSE(QueryCfmmcOncePerDay("8001", "20240603"));
  EXPECT_EQ(cfmmcAsked, 1);
  // The day is kept in the user's own file, not just in memory.
  EXPECT_NE(TempDir::Read("../user/8001/consign.ini").find("LASTCFMMC=20240603"), std::string::npos);
  EXPECT_TRUE(QueryCfmmcOncePerDay("8001", "20240604"));
  // An id with a path in it is refused. With the switched-off case below, that leaves two queries
  // in the end, for the 3rd and the 4th.
  EXPECT_FALSE(QueryCfmmcOncePerDay("..\\8001", "20240605"));
  TempDir::Write("../cfg/Consign.ini", "[UI]\r\nCFMMC=0\r\n");
  EXPECT_FALSE(QueryCfmmcOncePerDay("8001", "20240605"));
  EXPECT_EQ(cfmmcAsked, 2);
}

TEST_F(WebDialogs, TheFundSettlementPageOfTheFirm) {
  {
    TFundtableDlg dialog(nullptr, "F01");
    EXPECT_TRUE(navigations.empty());  // no server set
  }
  TempDir::Write("../cfg/usersetting.ini", "[UI]\r\nFundsettleServer=https://funds.example:8443/\r\n");
  TFundtableDlg dialog(nullptr, "F 01&x");
  EXPECT_EQ(dialog.Caption(), "资金结算表");
  ASSERT_EQ(navigations.size(), 1u);
  // The server's trailing slash is not doubled in the address, and the firm's id is encoded as the
  // form fields are. The constructor alone navigates; no FormShow is needed.
  EXPECT_EQ(navigations[0].url, "https://funds.example:8443/tradeweb/hq/zjjs.jsp?firmID=F%2001%26x");
  dialog.SetClientSize(500, 300);
  dialog.FormResize(&dialog);
  EXPECT_EQ(dialog.CppWebBrowser1->Width(), 500);
  EXPECT_EQ(dialog.CppWebBrowser1->Height(), 300);
}

TEST_F(WebDialogs, TheFundsPasswordIsAskedAndChecked) {
  platform::testing::ModalScript script;
  TForm host(nullptr);
  // Looked up afresh at each use: null once the active form is no longer the password dialog,
  // which is how the test tells open from closed.
  auto dialog = [] { return dynamic_cast<TIOfundsValidateDiag *>(Screen->ActiveForm()); };
  std::string shownAfterEmpty;
  bool stayed = false;
  checkResult = 5;
  const std::string typed(70, 'k');
  bool result = true;
  // The steps run while AskFundsPassword waits in its modal loop. The first clicks with an empty
  // field; the second finds the dialog still open, types and clicks again.
  script.Run(host.Handle(),
             {[&] { dialog()->XPButton1->Click(); },
              [&] {
                stayed = dialog() != nullptr;
                dialog()->XPEdit1->SetText(typed);
                dialog()->XPButton1->Click();
              }},
             [&] { result = AskFundsPassword(nullptr); });
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(result);
  // One entry for two clicks: the empty password was turned down before the plug-in was asked.
  ASSERT_EQ(checked.size(), 1u);
  EXPECT_EQ(checked[0], typed.substr(0, 63));  // set, not typed: the copy's bound holds
  EXPECT_EQ(dialog(), nullptr);
  std::vector<std::string> boxes;
  for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) boxes.push_back(b.caption + "|" + b.text);
  EXPECT_EQ(boxes, (std::vector<std::string>{"错误|请输入出入金密码。  ", "错误|密码验证失败 (5) 。  "}));

  // Accepted for checking; a cancel sends nothing.
  checkResult = 0;
  script.Run(host.Handle(), {[&] {
               dialog()->XPEdit1->SetText("123456");
               dialog()->XPButton1->Click();
             }},
             [&] { result = AskFundsPassword(nullptr); });
  EXPECT_TRUE(result);
  // The list compared below still ends with "123456", so the cancelled dialog added nothing.
  script.Run(host.Handle(), {[&] { dialog()->ModalResult = mrCancel; }}, [&] { result = AskFundsPassword(nullptr); });
  EXPECT_FALSE(result);
  EXPECT_EQ(checked, (std::vector<std::string>{typed.substr(0, 63), "123456"}));
}

}  // namespace
