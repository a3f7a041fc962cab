// The bank-futures transfer events over the logged-in test plug-in: the
// bank list with its accounts asked one bank at a time, the account
// updates, the limit query and the list without banks; the balance, the
// transfer records and results on either transfer page.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/WinProfile.h"
#include "trading/TradeEvents.h"
#include "trading/tests/AccountEventsFixture.h"

namespace {

using account_test::AccountEvents;
using account_test::Bank;
using account_test::kFail;
using account_test::limitAsked;
using account_test::Record;
using account_test::RecordLimit;
using account_test::RefuseAccount;
using trading_test::TempDir;

// Follows the chain of account queries: a bank without an account is marked "X" while it is asked,
// the empty event ends its query, and either the next bank or the limit query comes after it.
TEST_F(AccountEvents, TheBankListAsksTheAccountsOneByOneAndDropsTheUnanswered) {
  TraderApi.QueryFutureToBankLimit = RecordLimit;
  struct Case {
    const char *kind;
    std::vector<std::string> lines;
  } kinds[] = {
      {"0", {"工商银行", "农业银行", "建设银行", "中国银行"}},
      {"2", {"工商银行 ************7890", "农业银行 1234", "建设银行 ", "中国银行 "}},
  };
  // Kind "2" runs last, and the steps after the loop build on its list: two banks with accounts,
  // two without.
  for (const Case &c : kinds) {
    SCOPED_TRACE(c.kind);
    ListBanks(c.kind);
    EXPECT_EQ(BankLines(), c.lines);
  }
  EXPECT_EQ(BankName("BB01"), "工商银行");
  EXPECT_EQ(BankName("BB04"), "中国银行");
  EXPECT_EQ(panel_->XPComboBoxBank->ItemIndex(), 0);
  // The first bank without an account is asked, and marked.
  EXPECT_EQ(panel_->Label10->Caption(), "正在查询银行帐号...");
  // "X" stands in the account field as the mark of a running query. Only one bank carries it; the
  // fourth is still empty.
  EXPECT_STREQ(panel_->BankAccounts.GetAt(2).BankAccount, "X");
  EXPECT_STREQ(panel_->BankAccounts.GetAt(3).BankAccount, "");
  // Its answer, then the end: the next bank is asked.
  const CVexoTransferBankField answer = Bank("B03", "9876543210");
  // The record fills in the account, and the event without a block closes the query. Both are
  // queued before the pump, so they are handled in this order.
  Inject(TEV_BANK_ACCOUNT, &answer, sizeof answer);
  Inject(TEV_BANK_ACCOUNT, nullptr, 0);
  Pump();
  // Ten characters are shown as six stars and the last four.
  EXPECT_EQ(BankLines()[2], "建设银行 ******3210");
  EXPECT_STREQ(panel_->BankAccounts.GetAt(3).BankAccount, "X");
  // The limit has to wait, because the fourth bank is being asked now.
  EXPECT_TRUE(limitAsked.empty());
  // No answer for it: the end removes it and asks for the limit.
  Inject(TEV_BANK_ACCOUNT, nullptr, 0);
  // The fourth bank still holds its mark when the end comes, so it is dropped. No bank without an
  // account is left, and the limit query starts for B01.
  Pump();
  EXPECT_EQ(BankLines(), (std::vector<std::string>{"工商银行 ************7890", "农业银行 1234", "建设银行 ******3210"}));
  EXPECT_EQ(panel_->BankAccounts.GetCount(), 3);
  EXPECT_EQ(limitAsked, (std::vector<std::string>{"B01/"}));
  EXPECT_EQ(panel_->Label10->Caption(), "正在查询转帐限额...");

  // Two banks never answered both go; a failed account query goes on to
  // the limit.
  ListBanks("1");
  // The first end drops the third bank and asks the fourth; the second end drops that one as well.
  Inject(TEV_BANK_ACCOUNT, nullptr, 0);
  Inject(TEV_BANK_ACCOUNT, nullptr, 0);
  Pump();
  EXPECT_EQ(BankLines(), (std::vector<std::string>{"工商银行 ************7890", "农业银行 1234"}));
  limitAsked.clear();
  // A failure does not try further banks: one limit query follows at once.
  InjectText(TEV_BANK_ACCOUNT + kFail, "帐号错");
  Pump();
  EXPECT_EQ(limitAsked.size(), 1u);
  // Without an account query the list goes straight to the limit.
  TraderApi.QueryBankAccount = RefuseAccount;
  limitAsked.clear();
  ListBanks("1");
  EXPECT_EQ(limitAsked.size(), 1u);
  // When the account query is refused, no mark stays behind in the bank's account field.
  EXPECT_STREQ(panel_->BankAccounts.GetAt(2).BankAccount, "");
  ExpectBlocksBack();
}

// The bank code decides what an update does: a known code gets the new account, a known code with
// an empty account is removed, and an unknown code is appended.
TEST_F(AccountEvents, AnAccountUpdateAddsReplacesOrRemovesItsBank) {
  // Stored beforehand because an added bank takes its name from this file; the name in the event
  // itself, "ignored", must not appear.
  WritePrivateProfileStringA("Bank", "BB09", "招商银行", InvestorFile("consign.ini").c_str());
  ListBanks("0");
  // The two ends take two of the four listed banks away, leaving 工商银行 and 农业银行 for the updates.
  Inject(TEV_BANK_ACCOUNT, nullptr, 0);
  Inject(TEV_BANK_ACCOUNT, nullptr, 0);
  Pump();
  ASSERT_EQ(BankLines().size(), 2u);
  const CVexoTransferBankField replaced = Bank("B02", "5555666677778888"), removed = Bank("B01", ""),
                               added = Bank("B09", "1111", "ignored");
  Inject(TEV_BANK_ACCOUNT_UPDATE, &replaced, sizeof replaced);
  Pump();
  EXPECT_EQ(BankLines(), (std::vector<std::string>{"工商银行", "农业银行 ************8888"}));
  // Selects the very bank that is removed next, so the test sees that the selection moves to the
  // remaining line instead of being lost.
  panel_->XPComboBoxBank->SetItemIndex(0);
  Inject(TEV_BANK_ACCOUNT_UPDATE, &removed, sizeof removed);
  Pump();
  EXPECT_EQ(BankLines(), (std::vector<std::string>{"农业银行 ************8888"}));
  EXPECT_EQ(panel_->XPComboBoxBank->ItemIndex(), 0) << "a line selected again";
  Inject(TEV_BANK_ACCOUNT_UPDATE, &added, sizeof added);
  Pump();
  EXPECT_EQ(BankLines(), (std::vector<std::string>{"农业银行 ************8888", "招商银行 1111"}));
  EXPECT_STREQ(panel_->BankAccounts.GetAt(1).BankName, "招商银行");
  // A bank name that would make lines of its own is not written.
  const CVexoTransferBankField hostile = Bank("B07", "", "某行\r\n[Config]\r\nLASTCFMMC=1");
  // Written as it is, this name would end its own line and open a [Config] section with
  // LASTCFMMC=1 in the investor's file. The checks therefore look at both the bank's key and that
  // setting.
  Inject(TEV_BANK, &hostile, sizeof hostile);
  Pump();
  EXPECT_EQ(BankName("BB07"), "");
  char last[16] = {};
  GetPrivateProfileStringA("Config", "LASTCFMMC", "none", last, sizeof last, InvestorFile("consign.ini").c_str());
  EXPECT_STRNE(last, "1");
  ExpectBlocksBack();
}

// Each way of getting no banks must still post the failed event 36 and press the button of the
// check list. The posted 0x40024 splits into 0x24, which is 36, in the low 16 bits and a non-zero
// high part, which the transcript prints as "failed".
TEST_F(AccountEvents, ABankListWithoutBanksOrFailedReachesTheCheckList) {
  struct Case {
    const char *name;
    std::function<void()> act;
    const char *notice;
  } cases[] = {
      {"no bank", [] { TraderApi.QueryBank(); }, ""},
      {"failed", [] { InjectText(TEV_BANK + kFail, "银行列表错"); }, "银行列表错"},
      {"failed without a text", [] { Inject(TEV_BANK + kFail, nullptr, 0); }, "查询银行列表失败，系统内存不足。"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host_.calls.clear();
    panel_->LabelBankNotice->SetCaption("");
    // The journal keeps the lines of earlier cases, so the count is taken before the act and must
    // grow by exactly one.
    const size_t limits = Lines("terminal event 36 failed").size();
    c.act();
    Pump();
    EXPECT_EQ(Lines("terminal event 36 failed").size(), limits + 1) << "0x40024 posted";
    EXPECT_TRUE(Called("XPButton50Click"));
    // An empty list leaves the notice blank; a failure shows its own text, or the memory message
    // when it brings no block.
    EXPECT_EQ(panel_->LabelBankNotice->Caption(), c.notice);
  }
  EXPECT_EQ(panel_->LabelBankNotice->Font()->Color(), clRed);
  ExpectBlocksBack();
}

// The balance, the transfer results and the records, on the bank panel
// and on the second transfer page (InOutPlatform 2).
TEST_F(AccountEvents, TransfersTellOnThePageOfThePlatform) {
  // The tag supplies the lower limit in the notice: 500 here reads as "500元" below.
  panel_->PanelBank->Tag = 500;
  std::vector<char> balance(576);
  const double funds = 12345.678;
  // The balance is a double at offset 16 of the 576-byte block, shown with two decimals: 12345.678
  // becomes "12345.68".
  std::memcpy(balance.data() + 16, &funds, sizeof funds);
  Inject(TEV_BANK_BALANCE, balance.data(), 576);
  Pump();
  EXPECT_EQ(panel_->PanelBank3->Caption(), "12345.68");
  EXPECT_EQ(panel_->LabelBankNotice->Caption(), "交易期间，出金下限为500元。");
  // Two different failures in one pump: the first carries a text and opens a box, the second is
  // the success form without a block and only changes the notice.
  InjectText(TEV_BANK_BALANCE + kFail, "银行忙");
  Inject(TEV_BANK_BALANCE, nullptr, 0);
  Pump();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"错误: 银行忙 !"}));
  EXPECT_EQ(panel_->LabelBankNotice->Caption(), "查银行资金失败，系统内存不足。");

  // The member pointers name the controls a case must change. Both directions share one amount
  // field on the bank panel, while the second page has one for each. The failing cases leave
  // amount, first and second null, so these may be followed only when ok is set.
  struct Case {
    const char *settings;
    uint32_t code;
    bool ok;
    const char *text;
    TLabel *TradingPanel::*status;
    TEdit *TradingPanel::*amount;
    TPanel *TradingPanel::*first, *TradingPanel::*second;
    const char *shown;
    TColor color;
  } cases[] = {
      {"", TEV_BANK_TO_FUTURE, true, nullptr, &TradingPanel::LabelBankNotice, &TradingPanel::XPPriceEditBank2,
       &TradingPanel::PanelBank2, &TradingPanel::PanelBank3, "转帐（银行转期货）成功。", clBlue},
      {"", TEV_FUTURE_TO_BANK, true, "已受理", &TradingPanel::LabelBankNotice, &TradingPanel::XPPriceEditBank2,
       &TradingPanel::PanelBank2, &TradingPanel::PanelBank3, "已受理", clBlue},
      {"[InOut]\r\nInOutPlatform=2\r\n", TEV_BANK_TO_FUTURE, true, nullptr, &TradingPanel::Label30,
       &TradingPanel::XPEdit7, &TradingPanel::Panel20, &TradingPanel::Panel23, "转帐（银行转期货）成功。", clBlue},
      {"[InOut]\r\nInOutPlatform=2\r\n", TEV_FUTURE_TO_BANK, true, nullptr, &TradingPanel::Label30,
       &TradingPanel::XPPriceEdit1, &TradingPanel::Panel20, &TradingPanel::Panel23, "转帐（期货转银行）成功。", clBlue},
      {"[InOut]\r\nInOutPlatform=2\r\n", TEV_FUTURE_TO_BANK, false, nullptr, &TradingPanel::Label30, nullptr,
       nullptr, nullptr, "转帐（期货转银行）失败，系统内存不足。", clRed},
      {"", TEV_BANK_TO_FUTURE, false, "余额不足", &TradingPanel::LabelBankNotice, nullptr, nullptr, nullptr,
       "余额不足", clRed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    // Rewritten for each case before the event is posted, since the setting decides which page
    // gets the result.
    TempDir::Write("../cfg/usersetting.ini", c.settings);
    // The controls of both pages get a value first, so that a cleared amount or a changed caption
    // must come from this event.
    for (TEdit *e : {panel_->XPPriceEditBank2, panel_->XPEdit7, panel_->XPPriceEdit1}) e->SetText("100");
    for (TPanel *p : {panel_->PanelBank2, panel_->PanelBank3, panel_->Panel20, panel_->Panel23}) p->SetCaption("1.00");
    const uint32_t wParam = c.code + (c.ok ? 0 : kFail);
    // Without a text no block is sent at all, and the panel has to use its own wording for that
    // direction.
    if (c.text) InjectText(wParam, c.text);
    else Inject(wParam, nullptr, 0);
    Pump();
    EXPECT_EQ(((*panel_).*c.status)->Caption(), c.shown);
    EXPECT_EQ(((*panel_).*c.status)->Font()->Color(), c.color);
    if (c.ok) {
      EXPECT_EQ(((*panel_).*c.amount)->Text(), "");
      // After a successful transfer the old figures no longer hold, so both captions go back to
      // "待查".
      EXPECT_EQ(((*panel_).*c.first)->Caption(), "待查");
      EXPECT_EQ(((*panel_).*c.second)->Caption(), "待查");
      EXPECT_TRUE(Boxes().empty());
    } else {
      EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string("错误: ") + c.shown + " !"}));
      // A failure keeps the typed amount.
      EXPECT_EQ(panel_->XPPriceEditBank2->Text(), "100");
    }
  }
  ExpectBlocksBack();
}

// The records arrive as 12, 7, 30 and are listed as 30, 12, 7. Sorted as text, "7" would come
// first.
TEST_F(AccountEvents, TransferRecordsAreListedLatestFirstOrLoadedFromTheirFile) {
  TempDir::Write("../cfg/usersetting.ini", "[InOut]\r\nInOutPlatform=2\r\n");
  const CVexoTransferDetailField records[] = {Record("12", "2024-06-03 10:00", "300.00"),
                                              Record("7", "2024-06-03 09:00", "100.00"),
                                              Record("30", "2024-06-03 11:00", "50.00")};
  // The second round sends the same three records again; if the end of a query did not close its
  // list, six rows would show.
  for (int round = 0; round < 2; ++round) {
    for (const CVexoTransferDetailField &r : records) Inject(TEV_TRANSFER_DETAIL, &r, sizeof r);
    Inject(TEV_TRANSFER_DETAIL, nullptr, 0);
    Pump();
  }
  TListItems *rows = panel_->XPListViewInOut->Items();
  ASSERT_EQ(rows->Count(), 3) << "a second query lists its own records only";
  EXPECT_EQ(rows->Item(0)->Caption(), "30");
  EXPECT_EQ(rows->Item(2)->Caption(), "7");
  // The row's data pointer holds the record's number itself, not an address.
  EXPECT_EQ(reinterpret_cast<intptr_t>(rows->Item(1)->Data), 12);
  ASSERT_EQ(rows->Item(0)->SubItems()->Count(), 8);
  EXPECT_EQ(rows->Item(0)->SubItems()->Strings(2), "50.00");
  EXPECT_EQ(rows->Item(0)->SubItems()->Strings(6), "2024-06-03 11:00");
  EXPECT_TRUE(Has("terminal 2565"));
  // An end with no record before it counts as an empty result and is told in the memo.
  Inject(TEV_TRANSFER_DETAIL, nullptr, 0);
  Pump();
  EXPECT_EQ(panel_->XPMemoBank->Text(), "无转账记录");

  // The bank panel: a file of the program folder, loaded and deleted; any
  // other is neither.
  TempDir::Write("../cfg/usersetting.ini", "");
  TempDir::Write("inout.txt", "转入 300.00");
  // On the bank panel the event carries a path instead of records; the file's content goes to the
  // memo and the file is deleted.
  InjectText(TEV_TRANSFER_DETAIL, ".\\inout.txt");
  Pump();
  EXPECT_EQ(panel_->XPMemoBank->Text(), "转入 300.00");
  EXPECT_FALSE(std::filesystem::exists("inout.txt"));
  TempDir::Write("../user/inout.txt", "x");
  // This path leads out of the program folder: the file must survive, and the memo ends up empty
  // instead of showing its "x".
  InjectText(TEV_TRANSFER_DETAIL, "..\\user\\inout.txt");
  Pump();
  EXPECT_TRUE(std::filesystem::exists("../user/inout.txt"));
  EXPECT_EQ(panel_->XPMemoBank->Text(), "");
  InjectText(TEV_TRANSFER_DETAIL + kFail, "记录错");
  Pump();
  EXPECT_EQ(panel_->XPMemoBank->Text(), "记录错");
  ExpectBlocksBack();
}

// Event 4 outside the login: to the report while it is open, else to the
// statement page at its step, else straight back.

TEST(MaskedAccount, KeepsTheLastFourCharacters) {
  // Every character but the last four becomes a star, so the length is kept: 16 characters give 12
  // stars, 5 give one. Four or fewer are shown whole.
  EXPECT_EQ(MaskedAccount("6222021234567890"), "************7890");
  EXPECT_EQ(MaskedAccount("1234"), "1234");
  EXPECT_EQ(MaskedAccount("12345"), "*2345");
  EXPECT_EQ(MaskedAccount(""), "");
}

}  // namespace
