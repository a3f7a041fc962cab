// The bank-futures transfer events: the bank list (23) and its accounts (37,
// 38), the bank balance (24), the transfer records (25) and the transfer
// results (26, 27). Line i of the bank combo shows element i of the bank
// array; a bank whose account was asked for carries the account "X" until
// its answer comes.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinProfile.h"
#include "platform/win/windows.h"
#include "shared/TradeFields.h"
#include "shared/TraderInterface.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

// Takes the bank page through a chain of plug-in events. OnBank gathers the banks, one record per
// event, until an event without a block ends the list; AskNextBankAccount then asks for one
// account at a time, OnBankAccount stores the answers and asks for the next, and
// QueryTransferLimit closes the chain. BankAccounts and the combo are shared by these steps and
// must change together, or a line would stand for another bank. Balances, records and transfer
// results are handled apart from this chain.
constexpr uint8_t kUserSettingIni = 7;
// A transfer-record file is a short text page.
constexpr size_t kRecordsFileLimit = 1024 * 1024;
// Being non-empty, it makes AskNextBankAccount pass over the bank; OnBankAccount removes the banks
// that still carry it once there is no further bank to ask.
constexpr const char kMarked[] = "X";

template <size_t N>
std::string Field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

template <size_t N>
void PutField(char (&to)[N], const std::string &text) {
  // The zero fill and the limit of N - 1 bytes leave a NUL at the end: 40 characters put into a
  // char[32] keep the first 31.
  std::memset(to, 0, N);
  std::memcpy(to, text.data(), std::min(text.size(), N - 1));
}

// The record's first nine bytes: the bank id (4) and the branch id (5).
std::string BankId(const CVexoTransferBankField &bank) { return std::string(bank.BankID, strnlen(bank.BankID, 4)); }
std::string BranchId(const CVexoTransferBankField &bank) {
  return std::string(bank.BankID + 4, strnlen(bank.BankID + 4, 5));
}

// The branch is not compared, so records of one bank with different branches match, and the loops
// below take the first.
bool SameBank(const CVexoTransferBankField &a, const CVexoTransferBankField &b) { return BankId(a) == BankId(b); }

// A text the profile file takes as one key or value: no line breaks or
// other controls, which would make keys of their own.
bool ProfileText(const std::string &text) {
  // Unsigned, because the bytes of Chinese names lie above 0x7F; in a signed char they would be
  // negative, hence below 0x20 and refused.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return !text.empty();
}

// OnBank writes the name under this key and OnBankAccountUpdate reads it back, so both need the
// same form: bank id "1" gives "B1".
std::string BankKey(const CVexoTransferBankField &bank) { return "B" + BankId(bank); }

std::string AccountLine(const CVexoTransferBankField &bank) {
  return Field(bank.BankName) + " " + MaskedAccount(Field(bank.BankAccount));
}

void Tell(TLabel *label, const std::string &text, TColor color) {
  label->Font()->SetColor(color);
  label->SetCaption(text);
}

int TransferPlatform() { return ConfigureMgr::Instance()->ReadInt(kUserSettingIni, "InOut", "InOutPlatform", 0); }

}  // namespace

std::string MaskedAccount(const std::string &account) {
  // Needed before the subtraction: size() is unsigned, and 3 - 4 would wrap to a huge count.
  // "1234567890" becomes "******7890".
  if (account.size() <= 4) return account;
  return std::string(account.size() - 4, '*') + account.substr(account.size() - 4);
}

// Deletes the line and inserts the new text at the same index, so later lines keep their places;
// the selection is noted first and set again, since the deletion can drop it.
void TradingPanel::SetBankLine(int index, const std::string &text) {
  TControlItems *items = XPComboBoxBank->Items();
  if (index < 0 || index >= items->Count()) return;
  const int selected = XPComboBoxBank->ItemIndex();
  items->Delete(index);
  items->Insert(index, text);
  if (selected >= 0) XPComboBoxBank->SetItemIndex(selected);
}

// Takes the bank out of array and combo together. Later banks move down by one, so a loop that
// removes several has to run from the end; the selection is left to the caller.
void TradingPanel::RemoveBank(int index) {
  BankAccounts.Remove(index, 1);
  if (index < XPComboBoxBank->Items()->Count()) XPComboBoxBank->Items()->Delete(index);
}

// Asks for the first bank whose account is still empty. True means the plug-in took the request
// and an answer is to be awaited; false means that no bank is left, the function is absent or the
// request was refused.
bool TradingPanel::AskNextBankAccount() {
  if (!TraderApi.QueryBankAccount) return false;
  for (int i = 0; i < BankAccounts.GetCount(); ++i) {
    if (BankAccounts.GetAt(i).BankAccount[0]) continue;
    // The answer is event 37.
    if (TraderApi.QueryBankAccount(&BankAccounts.GetAt(i)) != 0) return false;
    // Set after the call, so a refused bank keeps its empty account and is not among those removed
    // at the end.
    PutField(BankAccounts.GetAt(i).BankAccount, kMarked);
    return true;
  }
  return false;
}

// Asks with the first bank's ids only. Without the function, without a bank or on a refusal it
// posts a failed limit event instead, so the chain goes on either way.
void TradingPanel::QueryTransferLimit() {
  if (TraderApi.QueryFutureToBankLimit && BankAccounts.GetCount() > 0) {
    const CVexoTransferBankField &first = BankAccounts.GetAt(0);
    const std::string bankId = BankId(first), branchId = BranchId(first);
    if (TraderApi.QueryFutureToBankLimit(bankId.c_str(), branchId.c_str()) == 0) {
      Label10->SetCaption("正在查询转帐限额...");
      return;
    }
  }
  // The answer the chain takes for a missing limit.
  PostTradeEvent(TEV_TRANSFER_LIMIT + TRADE_EVENT_FAILED);
}

void TradingPanel::OnBank(bool ok, void *block) {
  if (ok && block) {
    CVexoTransferBankField bank{};
    std::memcpy(&bank, block, sizeof bank);
    ReturnTradeBlock(block);
    bank.BankName[sizeof bank.BankName - 1] = bank.BankAccount[sizeof bank.BankAccount - 1] = 0;
    const std::string consign = InvestorFile("consign.ini");
    const std::string key = BankKey(bank), name = Field(bank.BankName);
    if (!consign.empty() && ProfileText(key) && ProfileText(name))
      WritePrivateProfileStringA("Bank", key.c_str(), name.c_str(), consign.c_str());
    // A failed add ends here, before the combo gets a line with no element behind it.
    if (BankAccounts.Add(bank) < 0) return;
    // Kinds 1 and 2 show the masked account at once; for the others the line is the bare name
    // until an account event rewrites it.
    const int32_t kind = TradeSystemKind();
    XPComboBoxBank->Items()->Add(kind == 1 || kind == 2 ? AccountLine(bank) : name);
    return;
  }
  // A failure does not stop the chain: the banks that came before it still get their accounts
  // queried.
  if (!ok) Tell(LabelBankNotice, FailureText(block, "查询银行列表失败，系统内存不足。"), clRed);
  ReturnTradeBlock(block);
  // The end of the list, or its failure: the accounts, then the limit.
  if (XPComboBoxBank->Items()->Count() == 0) return PostTradeEvent(TEV_TRANSFER_LIMIT + TRADE_EVENT_FAILED);
  XPComboBoxBank->SetItemIndex(0);
  if (AskNextBankAccount()) {
    Label10->SetCaption("正在查询银行帐号...");
    return;
  }
  QueryTransferLimit();
}

void TradingPanel::OnBankAccount(bool ok, void *block) {
  if (!ok) {
    ReturnTradeBlock(block);
    return QueryTransferLimit();
  }
  // A record fills in its bank but asks for nothing; the next request waits for the event without
  // a block that ends this bank's answer.
  if (block) {
    CVexoTransferBankField answer{};
    std::memcpy(&answer, block, sizeof answer);
    ReturnTradeBlock(block);
    for (int i = 0; i < BankAccounts.GetCount(); ++i) {
      if (!SameBank(BankAccounts.GetAt(i), answer)) continue;
      PutField(BankAccounts.GetAt(i).BankAccount, Field(answer.BankAccount));
      SetBankLine(i, AccountLine(BankAccounts.GetAt(i)));
      break;
    }
    return;
  }
  // The end of one bank's answer: the next bank, or done.
  if (AskNextBankAccount()) return;
  // Downwards, because RemoveBank shifts the later elements: going up, the bank after a removed
  // one would be passed over.
  for (int i = BankAccounts.GetCount() - 1; i >= 0; --i)
    if (Field(BankAccounts.GetAt(i).BankAccount) == kMarked) RemoveBank(i);
  if (XPComboBoxBank->Items()->Count() > 0) XPComboBoxBank->SetItemIndex(0);
  QueryTransferLimit();
}

// Applies a single change: a listed bank gets its new account, or is removed when the account is
// empty; an unlisted bank is added at the end of array and combo.
void TradingPanel::OnBankAccountUpdate(bool ok, void *block) {
  if (!ok || !block) return ReturnTradeBlock(block);
  CVexoTransferBankField record{};
  std::memcpy(&record, block, sizeof record);
  ReturnTradeBlock(block);
  record.BankName[sizeof record.BankName - 1] = record.BankAccount[sizeof record.BankAccount - 1] = 0;
  for (int i = 0; i < BankAccounts.GetCount(); ++i) {
    if (!SameBank(BankAccounts.GetAt(i), record)) continue;
    if (record.BankAccount[0]) {
      PutField(BankAccounts.GetAt(i).BankAccount, Field(record.BankAccount));
      SetBankLine(i, AccountLine(BankAccounts.GetAt(i)));
    } else {
      RemoveBank(i);
      if (XPComboBoxBank->ItemIndex() < 0 && XPComboBoxBank->Items()->Count() > 0) XPComboBoxBank->SetItemIndex(0);
    }
    return;
  }
  // A bank not listed: its name as the bank list stored it.
  std::memset(record.BankName, 0, sizeof record.BankName);
  const std::string consign = InvestorFile("consign.ini"), key = BankKey(record);
  if (!consign.empty() && ProfileText(key))
    GetPrivateProfileStringA("Bank", key.c_str(), "", record.BankName, sizeof record.BankName, consign.c_str());
  record.BankName[sizeof record.BankName - 1] = 0;
  if (BankAccounts.Add(record) < 0) return;
  XPComboBoxBank->Items()->Add(AccountLine(record));
  if (XPComboBoxBank->Items()->Count() == 1) XPComboBoxBank->SetItemIndex(0);
}

void TradingPanel::OnBankBalance(bool ok, void *block) {
  if (ok && block) {
    char floor[64] = {};
    if (PanelBank->Tag != 0)
      std::snprintf(floor, sizeof floor, "交易期间，出金下限为%i元。", static_cast<int>(PanelBank->Tag));
    Tell(LabelBankNotice, floor, clWindowText);
    double balance = 0;
    // The balance is a double at byte 16 of the block, copied out because a cast pointer need not
    // be aligned for it.
    std::memcpy(&balance, static_cast<const char *>(block) + 16, sizeof balance);
    char amount[64];
    std::snprintf(amount, sizeof amount, "%.2f", balance);
    PanelBank3->SetCaption(amount);
    return ReturnTradeBlock(block);
  }
  const char *fallback = "查银行资金失败，系统内存不足。";
  if (ok) return Tell(LabelBankNotice, fallback, clRed);
  const std::string text = FailureText(block, fallback);
  Tell(LabelBankNotice, text, clRed);
  MessageBoxA(host_.MainWindow(), text.c_str(), "错误", MB_ICONERROR | MB_TOPMOST);
  ReturnTradeBlock(block);
}

void TradingPanel::OnTransferRecords(bool ok, void *block) {
  if (!ok) {
    XPMemoBank->SetText(FailureText(block, "查转帐记录失败，系统内存不足。"));
    return ReturnTradeBlock(block);
  }
  if (TransferPlatform() != 2) {
    // A text file of the program folder, shown and then deleted.
    if (!block) return;
    const std::string name = TradeBlockText(block);
    XPMemoBank->SetText("");
    std::string text;
    bool refused = false;
    // The file is deleted only after it was read. A name without the leading ".\", such as
    // "records.txt", is refused and logged, and its file stays; an accepted name whose file cannot
    // be read just leaves the memo empty.
    if (ReadPluginTextFile(name, kRecordsFileLimit, text, refused)) {
      XPMemoBank->SetText(text);
      DeleteFileA(name.c_str());
    } else if (refused && !name.empty()) {
      host_.WriteTradeLog(0, ("2|拒绝的文件: " + name).c_str());
    }
    ReturnTradeBlock(block);
    XPMemoBank->SetSelStart(static_cast<int>(XPMemoBank->Text().size()));
    XPMemoBank->Perform(EM_SCROLLCARET, 0, 0);
    return;
  }
  if (block) {
    CVexoTransferDetailField record{};
    std::memcpy(&record, block, sizeof record);
    ReturnTradeBlock(block);
    TransferRecords.Add(record);
    return;
  }
  // The end: oldest first, each put at the top, so the latest leads.
  std::vector<CVexoTransferDetailField> records;
  for (int i = 0; i < TransferRecords.GetCount(); ++i) records.push_back(TransferRecords.GetAt(i));
  // Emptied here, or the next query's records would be added to these.
  TransferRecords.Clear();
  // Times are compared as text: "09:15:00" sorts before "10:30:00", and as each row goes in at 0,
  // 10:30:00 ends on top. Of two equal times the later arrival stands higher.
  std::stable_sort(records.begin(), records.end(), [](const auto &a, const auto &b) {
    return strcasecmp(Field(a.ApplyTime).c_str(), Field(b.ApplyTime).c_str()) < 0;
  });
  XPListViewInOut->Items()->Clear();
  for (const CVexoTransferDetailField &r : records) {
    TListItem *row = XPListViewInOut->Items()->Insert(0);
    const std::string key = Field(r.SerialNo);
    row->Data = reinterpret_cast<void *>(static_cast<intptr_t>(std::atoi(key.c_str())));
    row->SetCaption(key);
    for (const std::string &text : {Field(r.InOut), Field(r.TransferType), Field(r.Amount), Field(r.PayMethod),
                                    Field(r.State), Field(r.Applicant), Field(r.ApplyTime), Field(r.Remark)})
      row->SubItems()->Add(text);
  }
  if (records.empty()) XPMemoBank->SetText("无转账记录");
  if (XPListViewInOut->Items()->Count() > 0 && XPListViewInOut->HandleAllocated())
    SendMessageA(XPListViewInOut->Handle(), LVM_ENSUREVISIBLE, 0, FALSE);
  PostDataChanged();
}

void TradingPanel::OnTransferResult(uint32_t code, bool ok, void *block) {
  const bool in = code == TEV_BANK_TO_FUTURE;
  const bool second = TransferPlatform() == 2;
  TLabel *status = second ? Label30 : LabelBankNotice;
  if (!ok) {
    const std::string text =
        FailureText(block, in ? "转帐（银行转期货）失败，系统内存不足。" : "转帐（期货转银行）失败，系统内存不足。");
    Tell(status, text, clRed);
    MessageBoxA(host_.MainWindow(), text.c_str(), "错误", MB_ICONERROR | MB_TOPMOST);
    return ReturnTradeBlock(block);
  }
  const std::string text = FailureText(block, in ? "转帐（银行转期货）成功。" : "转帐（期货转银行）成功。");
  // The second page has an edit for each direction, so only the one just used is emptied; the
  // other page has one for both. A failure leaves the entered amount in place.
  if (second) (in ? XPEdit7 : XPPriceEdit1)->SetText("");
  else XPPriceEditBank2->SetText("");
  Tell(status, text, clBlue);
  ReturnTradeBlock(block);
  // The amounts are stale until the next query.
  for (TPanel *amount : second ? std::vector<TPanel *>{Panel20, Panel23} : std::vector<TPanel *>{PanelBank2, PanelBank3})
    amount->SetCaption("待查");
}
