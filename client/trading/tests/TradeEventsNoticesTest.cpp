// The statements outside the login for the statement page and the trading
// report, the day's statement files, the margin centre, the password
// results, the notices and the profit basis, over the logged-in test
// plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/vcl/WebBrowser.h"
#include "trading/TradeEvents.h"
#include "trading/TraderApi.h"
#include "trading/tests/AccountEventsFixture.h"

namespace {

using account_test::AccountEvents;
using account_test::kFail;
using trading_test::TempDir;

TEST_F(AccountEvents, AStatementGoesToTheReportThePageOrBack) {
  TempDir::Write("day.txt", "交易结算单");
  TempDir::Write("day.html", "<html><title>结算单</title></html>");
  std::vector<std::string> navigated;
  // The recorder is a lambda without captures, so it reaches the local vector through this static
  // pointer. The recorder is taken off again at the end of the test, before the vector goes out of
  // scope.
  static std::vector<std::string> *seen = nullptr;
  seen = &navigated;
  TCppWebBrowser::SetNavigationRecorder([](const std::string &url, const std::string &, const std::string &) {
    seen->push_back(url);
  });
  // While the report dialog is open, the statement goes to the dialog and not to the page. Of the
  // two failures, the text about an unpublished statement takes the same way as a file name, and
  // the other one is handed over as a failure.
  host_.reportDialog = true;
  InjectText(TEV_SETTLEMENT, "Settlement.txt");
  InjectText(TEV_SETTLEMENT + kFail, "20240607结算单未发布");
  InjectText(TEV_SETTLEMENT + kFail, "柜台忙");
  Pump();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"SettlementToReport Settlement.txt",
                                                   "SettlementToReport 20240607结算单未发布",
                                                   "PostStatementFailed 柜台忙"}));
  // The dialog gives the failure's block back.
  EXPECT_EQ(BlocksOut(), 1);
  // The test plays the dialog's part here. The host still holds the failure's block, which is why
  // one block is out above; unless it is freed, the balance at the end cannot come out.
  TraderApi.TraderDllFree(host_.failedStatement);
  host_.reportDialog = false;

  // At step 16 a statement is meant for the page; the same event at step 12, further down, leads
  // to no host call at all.
  panel_->SetLoginStep(16);
  struct Case {
    const char *name, *trading, *block;
    bool ok;
    const char *memo, *label;
    size_t pages;
  } cases[] = {
      {"to the memo", "", ".\\day.txt", true, "交易结算单", "", 0},
      {"to the browser", "[Option]\r\nShowSettleHtml=1\r\n", ".\\day.html", true, "", "", 1},
      {"a file elsewhere", "[Option]\r\nShowSettleHtml=1\r\n", "..\\user\\day.html", true, "", "", 0},
      {"WXBXG to the browser", "", ".\\day.html", true, "", "", 1},
      {"failed", "", "结算单错", false, "", "结算单错", 0},
  };
  // The "file elsewhere" case succeeds without showing anything: a path outside the working folder
  // is neither navigated to nor put in the memo, yet the page's radio button is still clicked.
  // That click follows success alone, not what was displayed.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir::Write("../cfg/Trading.ini", c.trading);
    // The case's name selects the system, so renaming the WXBXG case would change what it tests.
    // Its settings are blank, which shows that this system uses the browser without
    // ShowSettleHtml.
    IsWxbxgSystem = std::strncmp(c.name, "WXBXG", 5) == 0;
    host_.calls.clear();
    navigated.clear();
    // The memo and label are cleared for each case, since text left by the previous one could
    // satisfy a check or break it.
    panel_->XPMemo3->SetText("");
    panel_->Label22->SetCaption("");
    InjectText(TEV_SETTLEMENT + (c.ok ? 0 : kFail), c.block);
    Pump();
    EXPECT_EQ(panel_->XPMemo3->Text(), c.memo);
    EXPECT_EQ(panel_->Label22->Caption(), c.label);
    // This must stop the test on a mismatch, because the lines below index the first navigation.
    ASSERT_EQ(navigated.size(), c.pages);
    if (c.pages) {
      EXPECT_NE(navigated[0].find("day.html"), std::string::npos);
      EXPECT_FALSE(panel_->XPMemo3->Visible());
      EXPECT_TRUE(panel_->CppWebBrowser1->Visible());
      EXPECT_EQ(panel_->CppWebBrowser1->LocationName(), "结算单") << navigated[0];
    }
    EXPECT_EQ(Called("XPRadioButton6Click"), c.ok);
  }
  IsWxbxgSystem = 0;
  EXPECT_TRUE(std::filesystem::exists("day.txt")) << "a statement is kept";
  // Any other step: back at once.
  panel_->SetLoginStep(12);
  host_.calls.clear();
  InjectText(TEV_SETTLEMENT, ".\\day.txt");
  Pump();
  EXPECT_TRUE(host_.calls.empty());
  TCppWebBrowser::SetNavigationRecorder(nullptr);
  ExpectBlocksBack();
}

TEST_F(AccountEvents, TheDaysStatementFilesListTheirKindsInTableOrder) {
  // The vector starts zeroed, so both strings are terminated. The date lies at offset 0 and the
  // list of file names, separated by semicolons, at offset 16.
  std::vector<char> block(576);
  std::strcpy(block.data(), "20240603");
  std::strcpy(block.data() + 16, "20240603_CD.html;20240603_JY-ZB.html;20240603_JY.html;20240602_WT.html");
  Inject(TEV_DAILY_REPORTS, block.data(), 576);
  Pump();
  // Four names give three entries: the one dated 20240602 does not match the block's date and is
  // dropped. The order is not the block's, where the CD file comes first while its entry is
  // expected last.
  EXPECT_EQ(Items(panel_->XPComboBoxSettle->Items()),
            (std::vector<std::string>{"成交日报-逐日", "成交日报-逐笔", "仓单日报"}));
  EXPECT_TRUE(Called("XPRadioButton6Click"));
  ExpectBlocksBack();
}

// The margin centre's record reaches its form whole; the password results,
// the notice and the profit basis.
TEST_F(AccountEvents, TheNoticesAndPasswordResultsTellTheirTexts) {
  int32_t words[13];
  // Thirteen different values, 1000 to 1012, make a shifted or shortened copy visible in the byte
  // comparison below.
  for (int i = 0; i < 13; ++i) words[i] = 1000 + i;
  Inject(TEV_CFMMC, words, sizeof words);
  panel_->SetLoginStep(16);
  panel_->XPTabControl2->Tabs()->Add("资金");
  panel_->XPTabControl2->Tabs()->Add("结算单");
  panel_->XPTabControl2->SetTabIndex(1);
  // A failure without a block has no text of its own, so the handler's out-of-memory wording is
  // expected on the label.
  Inject(TEV_CFMMC + kFail, nullptr, 0);
  Pump();
  EXPECT_TRUE(Called("ShowCfmmcForm"));
  EXPECT_EQ(std::memcmp(host_.cfmmc, words, sizeof words), 0);
  EXPECT_EQ(panel_->Label22->Caption(), "系统内存不足。");
  panel_->SetLoginStep(12);

  struct Case {
    uint32_t code;
    intptr_t number;
    const char *text, *box;
  } cases[] = {
      {TEV_PASSWORD, 0, nullptr, "修改密码成功: 修改交易密码成功，下次登录请使用新密码。   i"},
      {TEV_PASSWORD, 1, nullptr, "修改密码成功: 修改资金密码成功，下次请使用新密码。 i"},
      {TEV_PASSWORD + kFail, 0, "旧密码错", "修改密码失败: 旧密码错 !"},
      {TEV_FUNDS_PASSWORD_CHANGED, 0, nullptr, "修改密码成功: 修改出入金密码成功，下次请使用新密码。   i"},
      {TEV_FUNDS_PASSWORD_CHANGED + kFail, 0, nullptr, "修改出入金密码失败: 系统内存不足。   !"},
      {TEV_FUNDS_PASSWORD_CHECKED, 1, nullptr, "验证密码成功: 验证出入金密码成功。 i"},
      {TEV_FUNDS_PASSWORD_CHECKED + kFail, 0, "密码不符", "验证出入金密码失败: 密码不符 !"},
      {TEV_SYSTEM_NOTICE, 0, "系统将于16:00维护", "交易系统提示: 系统将于16:00维护 i"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.box);
    host_.calls.clear();
    // A case's data decides how it is sent: a text goes in a block, a failure without text has no
    // block, and the rest carry a plain number. For TEV_PASSWORD that number picks the message, 0
    // for the trading password and 1 for the funds password.
    if (c.text) InjectText(c.code, c.text);
    else if (c.code & kFail) Inject(c.code, nullptr, 0);
    else InjectNumber(c.code, c.number);
    Pump();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{c.box}));
    // Masking off the failure flag lets the success and the failure of one event share the checks
    // below.
    const uint32_t code = c.code & 0xFFFF;
    EXPECT_EQ(Called("ClickTradeArea"), code != TEV_SYSTEM_NOTICE);
    if (code == TEV_FUNDS_PASSWORD_CHECKED) {
      // In the table the failed check follows the successful one, so the control must be hidden
      // again and not merely stay hidden.
      EXPECT_EQ(panel_->XPTabControl6->Visible(), !(c.code & kFail));
      EXPECT_EQ(Called("SelectTradePage 8"), !(c.code & kFail));
    }
  }
  InjectText(TEV_SETTING_DIGIT, "1");
  Pump();
  // The setting arrives as text and is kept as the character '1', not as the number 1.
  EXPECT_EQ(ProfitPriceBasis, '1');
  EXPECT_TRUE(Called("SetSettlementMode 1"));
  ProfitPriceBasis = 0;
  ExpectBlocksBack();
}

}  // namespace
