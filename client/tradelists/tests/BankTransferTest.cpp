// The bank-transfer pages over a plug-in stand-in that records each
// request: the account text, the tabs, the checks before anything is
// cleared, the passwords cleared before each call, the record query's
// throttle, the second variant on WXBXG and the password changes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/WinMessageBox.h"
#include "tradelists/BankTransfer.h"
#include "tradelists/tests/SettleFixture.h"

namespace {

using settle_test::TempDir;

std::vector<std::string> calls;
int32_t answer = 0;


// Zeroed first, so fields not given here read as empty. The texts are copied unchecked and must
// fit their fields.
CVexoTransferBankField Bank(const char *id, const char *name, const char *account) {
  CVexoTransferBankField b;
  std::memset(&b, 0, sizeof b);
  std::strcpy(b.BankID, id);
  std::strcpy(b.BankName, name);
  std::strcpy(b.BankAccount, account);
  return b;
}

class BankPages : public settle_test::SettleFixture {
 protected:
  void SetUp() override {
    SettleFixture::SetUp();
    calls.clear();
    answer = 0;
    platform::HeadlessMessageBoxes().Clear();
    // Its answer is not used by these tests; the page looks at whether the entry is there, and
    // shows another panel when it is null.
    TraderApi.QueryBank = []() -> int32_t { return 0; };
    // The line holds the passwords as they were passed, so a test can tell that they arrived
    // although the edits are already empty. std::to_string writes six decimals: 100.5 becomes
    // "100.500000".
    TraderApi.TransferBankToFuture = [](const CVexoTransferBankField *b, const char *account, const char *funds,
                                        const char *bank, double amount) -> int32_t {
      calls.push_back("in " + std::string(b->BankName) + "|" + account + "|" + funds + "|" + bank + "|" +
                      std::to_string(amount));
      return answer;
    };
    TraderApi.TransferFutureToBank = [](const CVexoTransferBankField *b, const char *account, const char *funds,
                                        const char *bank, double amount) -> int32_t {
      calls.push_back("out " + std::string(b->BankName) + "|" + account + "|" + funds + "|" + bank + "|" +
                      std::to_string(amount));
      return answer;
    };
    TraderApi.QueryBankBalance = [](const CVexoTransferBankField *b, const char *account, const char *funds,
                                    const char *bank) -> int32_t {
      calls.push_back("balance " + std::string(b->BankName) + "|" + account + "|" + funds + "|" + bank);
      return answer;
    };
    TraderApi.QueryBankTransferDetail = [](const CVexoTransferBankField *b, const char *account) -> int32_t {
      calls.push_back("records " + std::string(b->BankName) + "|" + account);
      return answer;
    };
    // The comma expression copies the date and then yields 0. The date comes back in the funds
    // query as "funds 20240603".
    TraderApi.GetTradeDate = [](char *date) -> int32_t { return std::strcpy(date, "20240603"), 0; };
    TraderApi.QueryTradingAccount = [](const char *date, int32_t) -> int32_t {
      calls.push_back(std::string("funds ") + date);
      return answer;
    };
    host_ = new TForm(nullptr);
    tabs_ = Tabs();
    page_ = new BankTransferPage(tabs_);
    // The throttle belongs to the fixture, so a query in one test does not hold back the first
    // query of the next.
    page_->Throttle = &throttle_;
    // Banks and the box items are filled separately here and must keep the same order, since the
    // box index selects the record.
    page_->Banks.Add(Bank("0102", "工商银行", "6222000011112222"));
    page_->Banks.Add(Bank("0105", "建设银行", "6227000033334444"));
    page_->XPComboBoxBank->Items()->Add("工商银行");
    page_->XPComboBoxBank->Items()->Add("建设银行");
  }
  void TearDown() override {
    // The page goes before the form, which owns the tab control the page was built on.
    delete page_;
    delete host_;
    SettleFixture::TearDown();
  }
  TTabControl *Tabs() {
    TTabControl *t = new TTabControl(host_);
    t->SetBounds(0, 0, 500, 260);
    t->SetParent(host_);
    return t;
  }
  void Fill(const char *funds, const char *bank, const char *amount) {
    page_->XPEditBank1->SetText(funds);
    page_->XPEditBank2->SetText(bank);
    page_->XPPriceEditBank2->SetText(amount);
  }
  // Funds password, bank password and amount, joined by commas: ",," means that all three are
  // empty.
  std::string Edits() {
    return page_->XPEditBank1->Text() + "," + page_->XPEditBank2->Text() + "," + page_->XPPriceEditBank2->Text();
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) texts.push_back(b.caption + "|" + b.text);
    return texts;
  }

  TForm *host_ = nullptr;
  TTabControl *tabs_ = nullptr;
  BankTransferPage *page_ = nullptr;
  QueryThrottle throttle_;
};

TEST_F(BankPages, TheAccountTextByTheTradeSystem) {
  const CVexoTransferBankField b = Bank("1234567", "工商银行", "6222000011112222");
  // Trade system 1 takes the bank account; 0 and 2 take the bank id from its fifth character on,
  // so "1234567" gives "567".
  EXPECT_EQ(BankAccountText(b, 1), "6222000011112222");
  EXPECT_EQ(BankAccountText(b, 0), "567");
  EXPECT_EQ(BankAccountText(b, 2), "567");
  CVexoTransferBankField full;
  // With no terminator anywhere the text must still end: after 32 characters for system 1 and
  // after 85 for system 0.
  std::memset(&full, 'x', sizeof full);
  EXPECT_EQ(BankAccountText(full, 1).size(), 32u);
  EXPECT_EQ(BankAccountText(full, 0).size(), 85u);
}

TEST_F(BankPages, TabsAndTheWithdrawalFloor) {
  page_->WithdrawalFloor = 20000;
  // The handler is called by hand here and after each change of index, and it reads the floor anew
  // each time: 20000 gives the blue notice, 0 an empty one.
  page_->XPTabControl3Change(tabs_);
  EXPECT_TRUE(page_->PanelBank->Visible());
  EXPECT_FALSE(page_->PanelBank1->Visible());
  EXPECT_EQ(page_->LabelBankNotice->Caption(), "交易期间，出金下限为20000元。");
  EXPECT_EQ(page_->LabelBankNotice->Font()->Color(), clBlue);
  EXPECT_TRUE(page_->XPButtonBank1->Visible());
  EXPECT_FALSE(page_->XPMemoBank->Visible());
  tabs_->SetTabIndex(1);
  page_->XPTabControl3Change(tabs_);
  EXPECT_FALSE(page_->XPButtonBank1->Visible());
  EXPECT_FALSE(page_->LabelBankNotice->Visible());
  EXPECT_TRUE(page_->XPMemoBank->Visible());
  page_->WithdrawalFloor = 0;
  tabs_->SetTabIndex(0);
  page_->XPTabControl3Change(tabs_);
  EXPECT_EQ(page_->LabelBankNotice->Caption(), "");
  // A plug-in without banks: the text that points to the broker's software.
  TraderApi.QueryBank = nullptr;
  page_->XPTabControl3Change(tabs_);
  EXPECT_TRUE(page_->PanelBank1->Visible());
  EXPECT_FALSE(page_->PanelBank->Visible());
  EXPECT_EQ(page_->Label18->Caption(), "请使用金仕达网上交易软件的银期转帐功能。");
}

TEST_F(BankPages, TransfersAreCheckedBeforeAnythingIsClearedAndClearBeforeTheCall) {
  // One click: `in` picks the button, `edits` is what the three edits hold afterwards, and `call`
  // is the line expected in the record, "" for no call.
  struct Case {
    bool in;
    const char *funds, *amount;
    int32_t answer;
    std::string notice, edits, call;
    bool red;
  } cases[] = {
      {true, "111", "0", 0, "请正确填写转帐金额。", "111,222,0", "", true},
      {true, "111", "abc", 0, "请正确填写转帐金额。", "111,222,abc", "", true},
      {false, "", "100", 0, "请填写资金密码", ",222,100", "", true},
      {true, "111", "100.5", 0, "正在执行转帐（银行转交易中心）...", ",,", "in 建设银行|6227000033334444|111|222|100.500000", false},
      {false, "111", "7", 0, "正在执行转帐（交易中心转银行）...", ",,", "out 建设银行|6227000033334444|111|222|7.000000", false},
      {true, "111", "7", -3, "转帐失败 (-3) ", ",,", "in 建设银行|6227000033334444|111|222|7.000000", true},
  };
  // The second bank is chosen, so a page that took the first one regardless would fail on the
  // recorded name and account.
  page_->XPComboBoxBank->SetItemIndex(1);
  // Rows refused by a check keep their input, such as "111,222,0", and send nothing. Rows that
  // reach the plug-in end with ",,", even the one answered with -3: the passwords are gone
  // whatever the answer, and the code goes into the red notice.
  for (const Case &c : cases) {
    calls.clear();
    answer = c.answer;
    Fill(c.funds, "222", c.amount);
    if (c.in) page_->XPButtonBank1->Click();
    else page_->XPButtonBank2->Click();
    EXPECT_EQ(page_->LabelBankNotice->Caption(), c.notice) << c.amount;
    EXPECT_EQ(page_->LabelBankNotice->Font()->Color(), c.red ? clRed : clBlue) << c.amount;
    EXPECT_EQ(Edits(), c.edits) << c.amount;
    EXPECT_EQ(calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call}) << c.amount;
  }
  // No bank chosen, or no export: nothing at all.
  calls.clear();
  page_->XPComboBoxBank->SetItemIndex(-1);
  Fill("111", "222", "7");
  page_->XPButtonBank1->Click();
  // A bank is chosen again, so it is the null export alone that stops the second click.
  page_->XPComboBoxBank->SetItemIndex(0);
  TraderApi.TransferFutureToBank = nullptr;
  page_->XPButtonBank2->Click();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Edits(), "111,222,7");
}

TEST_F(BankPages, BalanceFundsAndTheRecordQueryThrottle) {
  page_->XPComboBoxBank->SetItemIndex(0);
  // A balance left from another bank; the change of bank must replace it with "待查" so that it is
  // not taken for the new bank's.
  page_->PanelBank3->SetCaption("1000.00");
  page_->XPComboBoxBankChange(page_->XPComboBoxBank);
  EXPECT_EQ(page_->PanelBank3->Caption(), "待查");

  // The empty amount raises no complaint, as a balance query needs none; the missing funds
  // password stops it before any call.
  Fill("", "222", "");
  page_->XPButtonBank3->Click();
  EXPECT_EQ(page_->LabelBankNotice->Caption(), "请填写资金密码");
  Fill("111", "222", "5");
  page_->XPButtonBank3->Click();
  EXPECT_EQ(Edits(), ",,");
  EXPECT_EQ(page_->LabelBankNotice->Caption(), "正在查询银行资金...");
  // The funds query is still sent and recorded; only its answer, 9, turns the notice into a
  // failure text.
  answer = 9;
  page_->XPButtonBank4->Click();
  EXPECT_EQ(page_->LabelBankNotice->Caption(), "查期货资金失败 (9) ");
  EXPECT_EQ(calls, (std::vector<std::string>{"balance 工商银行|6222000011112222|111|222", "funds 20240603"}));

  calls.clear();
  answer = 0;
  page_->XPButtonBankQuery->Click();
  EXPECT_EQ(page_->XPMemoBank->Text(), "正在查询转帐记录...");
  // The second click comes at once, well inside the ten seconds. It changes the memo but adds no
  // call, so one line is recorded for two clicks.
  page_->XPButtonBankQuery->Click();
  EXPECT_EQ(page_->XPMemoBank->Text(), "\r\n 为减轻对服务器的压力，两次查询之间应间隔 10 秒。");
  EXPECT_EQ(calls, std::vector<std::string>{"records 工商银行|6222000011112222"});
}

TEST_F(BankPages, TheSecondVariantTakesTheFirstPagesBankAndTellsOnItsOwnLine) {
  TTabControl *tabs = Tabs();
  // The second variant keeps a reference to the first page for its chosen bank. As a local it ends
  // before TearDown deletes that page.
  BankTransferPage2 second(tabs, *page_);
  EXPECT_EQ(tabs->Tabs()->Count(), 2);  // no funds-password tab without "IOfundpwd"
  second.XPTabControl6Change(tabs);
  EXPECT_FALSE(second.XPEdit4->Visible());
  EXPECT_FALSE(second.XPEdit7->Visible());
  EXPECT_TRUE(second.XPButton56->Visible());
  // No bank chosen on the first page: nothing is sent.
  second.XPPriceEdit1->SetText("50");
  second.XPButton56->Click();
  EXPECT_TRUE(calls.empty());
  page_->XPComboBoxBank->SetItemIndex(0);
  second.XPButton54->Click();
  // The two empty places before the amount are the funds and bank passwords, whose edits are
  // hidden on this variant.
  EXPECT_EQ(calls, std::vector<std::string>{"out 工商银行|6222000011112222|||50.000000"});
  EXPECT_EQ(second.Label30->Caption(), "正在执行转帐（出金）...");
  second.XPPriceEdit1->SetText("x");
  second.XPButton56->Click();
  EXPECT_EQ(second.Label30->Caption(), "请正确填写转帐金额。");

  // WXBXG: its funds password shows, and a transfer needs no bank.
  calls.clear();
  page_->XPComboBoxBank->SetItemIndex(-1);
  // The flag takes effect at the next tab change, so the handler has to run before the edit shows.
  second.Wxbxg = true;
  second.XPTabControl6Change(tabs);
  EXPECT_TRUE(second.XPEdit4->Visible());
  second.XPEdit4->SetText("fp");
  second.XPPriceEdit1->SetText("30");
  second.XPButton56->Click();
  EXPECT_EQ(calls, std::vector<std::string>{"in ||fp||30.000000"});
  EXPECT_EQ(second.XPEdit4->Text(), "");

  // The records: on its own line, the throttle too.
  calls.clear();
  tabs->SetTabIndex(1);
  second.XPTabControl6Change(tabs);
  EXPECT_TRUE(second.XPListViewInOut->Visible());
  EXPECT_TRUE(second.LabelTransCancel->Visible());
  EXPECT_FALSE(second.XPButton56->Visible());
  // Still no bank chosen: on WXBXG the record query goes out without one too.
  second.XPButton53->Click();
  EXPECT_EQ(second.Label30->Caption(), "正在查询转帐记录...");
  second.XPButton53->Click();
  EXPECT_EQ(second.Label30->Caption(), "为减轻对服务器的压力，两次查询之间应间隔 10 秒。");
  EXPECT_EQ(calls.size(), 1u);
  // The first page's memo stays empty, as this variant tells everything on Label30.
  EXPECT_EQ(page_->XPMemoBank->Text(), "");
}

TEST_F(BankPages, PasswordChanges) {
  // Written before the second page is built, because the number of tabs is settled by the time its
  // constructor returns.
  TempDir::Write("../cfg/Trading.ini", "[Option]\r\nIOfundpwd=1\r\n");
  // Static so that the lambdas below can use it without a capture; it outlives the test, hence the
  // clear.
  static std::vector<std::string> changes;
  changes.clear();
  TraderApi.IOfundChangePassword = [](const char *old, const char *renewed) -> int32_t {
    changes.push_back(std::string("funds ") + old + ">" + renewed);
    return answer;
  };
  TraderApi.ChangePassword = [](int32_t kind, const char *old, const char *renewed) -> int32_t {
    changes.push_back(std::to_string(kind) + " " + old + ">" + renewed);
    return answer;
  };
  TTabControl *tabs = Tabs();
  BankTransferPage2 second(tabs, *page_);
  // An assertion that ends the test, since the next line reads the third tab.
  ASSERT_EQ(tabs->Tabs()->Count(), 3);
  EXPECT_EQ(tabs->Tabs()->Strings(2), "出入金密码修改");
  struct Case {
    const char *current, *fresh, *repeated;
    int32_t answer;
    std::string box, left;  // the box, the three edits after
  } cases[] = {
      {"", "n", "n", 0, "错误|请输入当前密码。  ", ",n,n"},
      {"c", "", "", 0, "错误|请输入新密码。  ", "c,,"},
      {"c", "n1", "n2", 0, "错误|两次输入的新密码不一致，请重新输入。  ", "c,,"},
      {"c", "n", "n", 4, "错误|修改密码失败 (4) 。  ", ",,"},
      {"c", "n", "n", 0, "", ",,"},
  };
  // The rows follow the checks in order: current password, new password, the repeat. A refused row
  // keeps its edits; once the plug-in is called they are emptied, also when it answers 4.
  for (const Case &c : cases) {
    platform::HeadlessMessageBoxes().Clear();
    answer = c.answer;
    second.XPEdit13->SetText(c.current);
    second.XPEdit14->SetText(c.fresh);
    second.XPEdit15->SetText(c.repeated);
    second.XPButton61->Click();
    EXPECT_EQ(Boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box}) << c.box;
    EXPECT_EQ(second.XPEdit13->Text() + "," + second.XPEdit14->Text() + "," + second.XPEdit15->Text(), c.left) << c.box;
  }
  // Five rows but two calls: the first three were stopped by a check.
  EXPECT_EQ(changes, (std::vector<std::string>{"funds c>n", "funds c>n"}));

  // The query page's trading or funds password.
  changes.clear();
  TComboBox kind(host_);
  kind.SetParent(host_);
  kind.Items()->Add("交易密码");
  kind.Items()->Add("资金密码");
  TEdit current(host_), fresh(host_), repeated(host_);
  for (TEdit *e : {&current, &fresh, &repeated}) e->SetParent(host_);
  // Fills the three edits, runs the change and returns the boxes it showed; an empty list means
  // success.
  auto change = [&](const char *c, const char *n, const char *r) {
    platform::HeadlessMessageBoxes().Clear();
    current.SetText(c), fresh.SetText(n), repeated.SetText(r);
    ChangeTradingPassword(&kind, &current, &fresh, &repeated);
    return Boxes();
  };
  answer = 0;
  // Nothing is selected in a new combo box, so the type is asked for before the passwords matter.
  EXPECT_EQ(change("c", "n", "n"), std::vector<std::string>{"错误|请选择要修改的密码的类型。  "});
  // The box index is passed on as the kind, which gives the "1 c>n" expected at the end.
  kind.SetItemIndex(1);
  EXPECT_TRUE(change("c", "n", "n").empty());
  EXPECT_EQ(current.Text() + fresh.Text() + repeated.Text(), "");
  // The setting is read at each change, not once: written in mid-test, it refuses the next one.
  // That box carries no answer code, and the record below still holds a single call.
  TempDir::Write("../cfg/consign.ini", "[UI]\r\nChangeP=0\r\n");
  EXPECT_EQ(change("c", "n", "n"), std::vector<std::string>{"错误|修改密码失败。  "});
  EXPECT_EQ(changes, std::vector<std::string>{"1 c>n"});
}

}  // namespace
