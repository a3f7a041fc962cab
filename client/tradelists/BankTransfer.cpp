/*
 * Moves money between a futures account and a bank, and changes passwords, from controls placed on
 * two tab controls. A click handler reads the edits, calls an optional TraderApi function pointer
 * after testing it for null, and turns the returned code into a notice, a memo text or a message
 * box; 0 means the request was taken. Both pages share SendTransfer, AskAccountFunds and the
 * wiping of passwords. The second page holds a reference to the first and uses its selected bank,
 * its withdrawal floor text and its query throttle, so the first page must outlive it. Which
 * controls of a tab show is settled in the tab change handlers, not in the constructors.
 */
#include "tradelists/BankTransfer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "foundation/WipeText.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "shared/TraderInterface.h"
#include "tradelists/SettleStatements.h"
#include "trading/TraderApi.h"

using namespace vexon::controls;

namespace {

constexpr const char kPending[] = "待查";
constexpr const char kFundsPasswordMissing[] = "请填写资金密码";
constexpr const char kBadAmount[] = "请正确填写转帐金额。";

// At most 63 characters of an edit's text.
std::string Read(TCustomEdit *edit) { return edit->Text().substr(0, 63); }

// The list takes base pointers, so labels, edits, buttons and panels can be switched in one call.
void Show(std::initializer_list<TControl *> controls, bool visible) {
  for (TControl *c : controls) c->SetVisible(visible);
}

void SetNotice(TLabel *label, const std::string &text, bool error) {
  label->SetCaption(text);
  label->Font()->SetColor(error ? clRed : clBlue);
}

// The format must hold exactly one integer conversion, which takes the result code. Text beyond 95
// bytes is cut.
std::string Result(const char *format, int32_t result) {
  char text[96];
  std::snprintf(text, sizeof text, format, result);
  return text;
}

// A control that has no window yet, or that is hidden on the current tab, is passed over instead
// of being given the focus.
void FocusOn(TWinControl *control) {
  if (control->HandleAllocated() && control->Visible()) control->SetFocus();
}

void ErrorBox(const std::string &text) { MessageBoxA(nullptr, text.c_str(), "错误", MB_ICONERROR); }

// The funds of the account, asked with the trade date.
int32_t AskAccountFunds() {
  // A missing export comes back as an ordinary nonzero code, so callers report it the same way as
  // a refused query.
  if (!TraderApi.QueryTradingAccount) return trader::kNotInitialised;
  // The buffer starts zeroed and its last byte is set again after the call, so the date is a
  // terminated string even if the export is absent (then it is empty) or fills all 16 bytes.
  char date[16] = {};
  if (TraderApi.GetTradeDate) TraderApi.GetTradeDate(date);
  date[15] = '\0';
  return TraderApi.QueryTradingAccount(date, 0);
}

using TransferExport = int32_t(WINAPI *)(const CVexoTransferBankField *, const char *, const char *, const char *, double);

// One transfer: the amount checked first, then (where asked) the funds
// password; the edits are emptied before the call and the copies after it.
// The notice text, or empty when nothing was to be done.
struct TransferTexts {
  // Shown once the call has returned 0; the direction of the transfer picks one of the two.
  const char *inProgress, *outProgress;
};
// Returns false only when the export for this direction is absent; the edits, notice and error are
// then untouched and the callers show nothing. On true, both notice and error are set. A null bank
// is allowed and is sent as a zeroed record with an empty account text.
bool SendTransfer(bool in, const CVexoTransferBankField *bank, TCustomEdit *fundsEdit, TCustomEdit *bankEdit,
                  TCustomEdit *amountEdit, bool checkFundsPassword, const TransferTexts &texts, std::string &notice,
                  bool &error) {
  // Both exports share one signature, so the direction is settled here and the rest of the
  // function serves both.
  const TransferExport send = in ? TraderApi.TransferBankToFuture : TraderApi.TransferFutureToBank;
  if (!send) return false;
  std::string funds = Read(fundsEdit), bankPassword = Read(bankEdit);
  const double amount = std::atof(Read(amountEdit).c_str());
  error = true;
  // Written as a negation so that NaN is refused along with zero and negative amounts. An empty
  // edit or one without a leading number gives 0 from atof and ends here too, with the edits left
  // as typed.
  if (!(amount > 0)) {
    notice = kBadAmount;
  } else if (checkFundsPassword && funds.empty()) {
    notice = kFundsPasswordMissing;
  } else {
    // The amount goes together with the passwords, so a second click straight after a transfer
    // reads 0 and gets kBadAmount instead of sending the same sum again.
    for (TCustomEdit *edit : {fundsEdit, bankEdit, amountEdit}) WipeEdit(edit);
    CVexoTransferBankField none{};
    // The temporary string from BankAccountText lives until the end of this whole expression, so
    // its c_str() is valid during the call. Keeping that pointer in a variable first would leave
    // it dangling.
    const int32_t r = send(bank ? bank : &none, bank ? BankAccountText(*bank, SettleStatements::TradeSystemNumber()).c_str() : "",
                           funds.c_str(), bankPassword.c_str(), amount);
    error = r != 0;
    notice = error ? Result("转帐失败 (%i) ", r) : (in ? texts.inProgress : texts.outProgress);
  }
  // Reached by the refusals as well as by the call, so no path leaves the local password copies in
  // memory. A new early return above must wipe them too.
  WipeString(funds);
  WipeString(bankPassword);
  return true;
}

// Starts with the "not yet asked" caption, since no amount is known until a query has been
// answered.
TPanel *ValuePanel(TComponent *owner, TWinControl *parent, int left, int top) {
  TPanel *p = Put(new TPanel(owner), parent, left, top, 110, 20, kPending);
  p->BevelOuter = bvLowered;
  return p;
}

}  // namespace

// For trade system 1 the account is the BankAccount field alone. For the others it is the text
// that starts 4 bytes into the record and may run on across field borders up to the first zero
// byte, so the layout of the struct matters here. Both lengths are bounded, so an unterminated
// field does not read past its end.
std::string BankAccountText(const CVexoTransferBankField &bank, int32_t tradeSystem) {
  if (tradeSystem == 1) return std::string(bank.BankAccount, strnlen(bank.BankAccount, sizeof bank.BankAccount));
  const char *from = reinterpret_cast<const char *>(&bank) + 4;
  return std::string(from, strnlen(from, sizeof bank - 4));
}

bool QueryThrottle::Take() {
  const uint32_t now = GetTickCount();
  // Unsigned subtraction keeps the interval right when the tick count wraps: a last tick of
  // 0xFFFFFF00 and a present one of 0x100 give 0x200, that is 512 ms. Used lets the first query
  // through whatever the tick count is. A refusal leaves LastTick alone, so repeated clicks do not
  // lengthen the wait.
  if (Used && now - LastTick < IntervalMs) return false;
  LastTick = now;
  Used = true;
  return true;
}

// The text opens with a line end and a blank, three bytes that BankTransferPage2 cuts off for its
// one-line label; change both together. Seconds are whole: 5000 ms is shown as 5.
std::string QueryThrottle::RefusalText() const {
  char text[96];
  std::snprintf(text, sizeof text, "\r\n 为减轻对服务器的压力，两次查询之间应间隔 %u 秒。", IntervalMs / 1000);
  return text;
}

// The tab control owns the controls created here. The two panels lie on the same spot, as do the
// controls of the two tabs, and XPTabControl3Change decides which are seen. The tab order matters,
// because that handler takes index 1 for the records tab.
BankTransferPage::BankTransferPage(TTabControl *tabs) : XPTabControl3(tabs) {
  for (const char *tab : {"转帐", "查转帐记录"}) tabs->Tabs()->Add(tab);
  PanelBank1 = Put(new TPanel(tabs), tabs, 3, 27, 400, 200);
  PanelBank1->BevelOuter = bvNone;
  Label18 = Put(new TLabel(tabs), PanelBank1, 16, 16, 360, 14, "请使用金仕达网上交易软件的银期转帐功能。");
  PanelBank = Put(new TPanel(tabs), tabs, 3, 27, 400, 200);
  PanelBank->BevelOuter = bvNone;
  TPanel *p = PanelBank;
  LabelBank = Put(new TLabel(tabs), p, 8, 12, 64, 14, "转帐银行:");
  XPComboBoxBank = Put(new TXPComboBox(tabs), p, 76, 8, 150, 20);
  XPComboBoxBank->SetStyle(csDropDownList);
  LabelFundsPassword = Put(new TLabel(tabs), p, 8, 38, 64, 14, "资金密码:");
  XPEditBank1 = Put(new TXPEdit(tabs), p, 76, 34, 150, 20);
  LabelBankPassword = Put(new TLabel(tabs), p, 8, 64, 64, 14, "银行密码:");
  XPEditBank2 = Put(new TXPEdit(tabs), p, 76, 60, 150, 20);
  for (TXPEdit *edit : {XPEditBank1, XPEditBank2}) edit->SetPasswordChar('*');
  LabelAmount = Put(new TLabel(tabs), p, 8, 90, 64, 14, "转帐金额:");
  XPPriceEditBank2 = Put(new TXPPriceEdit(tabs), p, 76, 86, 150, 20);
  LabelAccountFunds = Put(new TLabel(tabs), p, 240, 12, 64, 14, "账户资金:");
  PanelBank2 = ValuePanel(tabs, p, 306, 8);
  XPButtonBank4 = Put(new TXPButton(tabs), p, 420, 6, 50, 24, "查询");
  LabelBankFunds = Put(new TLabel(tabs), p, 240, 38, 64, 14, "银行资金:");
  PanelBank3 = ValuePanel(tabs, p, 306, 34);
  XPButtonBank3 = Put(new TXPButton(tabs), p, 420, 32, 50, 24, "查询");
  XPButtonBank1 = Put(new TXPButton(tabs), p, 76, 114, 60, 24, "入金");
  XPButtonBank2 = Put(new TXPButton(tabs), p, 146, 114, 60, 24, "出金");
  LabelBankNotice = Put(new TLabel(tabs), p, 8, 146, 460, 14);
  XPButtonBankQuery = Put(new TXPButton(tabs), p, 8, 6, 60, 24, "查询");
  XPMemoBank = Put(new TXPMemo(tabs), p, 8, 36, 384, 152);
  XPMemoBank->SetReadOnly(true);

  // Handlers are attached after every control exists, since they use those controls. They capture
  // this, so the page must live as long as the tab control can raise events.
  tabs->OnChange = [this](TObject *s) { XPTabControl3Change(s); };
  tabs->OnResize = [this](TObject *s) { XPTabControl3Resize(s); };
  PanelBank->OnResize = [this](TObject *s) { PanelBankResize(s); };
  XPComboBoxBank->OnChange = [this](TObject *s) { XPComboBoxBankChange(s); };
  XPButtonBank1->OnClick = [this](TObject *s) { XPButtonBank1Click(s); };
  XPButtonBank2->OnClick = [this](TObject *s) { XPButtonBank2Click(s); };
  XPButtonBank3->OnClick = [this](TObject *s) { XPButtonBank3Click(s); };
  XPButtonBank4->OnClick = [this](TObject *s) { XPButtonBank4Click(s); };
  XPButtonBankQuery->OnClick = [this](TObject *s) { XPButton53QueryClick(s); };
}

// A floor of 0 means there is none and gives an empty text, which also clears the notice label. A
// floor of 100 gives "交易期间，出金下限为100元。".
std::string BankTransferPage::FloorText() const {
  if (WithdrawalFloor == 0) return {};
  char text[64];
  std::snprintf(text, sizeof text, "交易期间，出金下限为%i元。", WithdrawalFloor);
  return text;
}

// The row of the combo box is used directly as the index into Banks, so both must be filled in the
// same order. No selection (-1) or a row past the end of Banks gives null, which callers must
// test.
const CVexoTransferBankField *BankTransferPage::SelectedBank() {
  const int i = XPComboBoxBank->ItemIndex();
  return i >= 0 && i < Banks.GetCount() ? &Banks.GetAt(i) : nullptr;
}

void BankTransferPage::Notice(const std::string &text, bool error) { SetNotice(LabelBankNotice, text, error); }

void BankTransferPage::XPTabControl3Change(TObject *) {
  // The presence of the QueryBank export stands for bank transfer support as a whole; without it
  // only the panel with the hint is shown.
  const bool bank = TraderApi.QueryBank != nullptr;
  PanelBank1->SetVisible(!bank);
  PanelBank->SetVisible(bank);
  if (!bank) return;
  // Any index other than 1, including -1 for no tab, counts as the transfer tab.
  const bool transfer = XPTabControl3->TabIndex() != 1;
  Show({LabelBank, XPComboBoxBank, LabelFundsPassword, XPEditBank1, LabelBankPassword, XPEditBank2, LabelAmount,
        XPPriceEditBank2, LabelAccountFunds, PanelBank2, XPButtonBank4, LabelBankFunds, PanelBank3, XPButtonBank3,
        XPButtonBank1, XPButtonBank2, LabelBankNotice},
       transfer);
  Show({XPButtonBankQuery, XPMemoBank}, !transfer);
  // Going back to the transfer tab replaces the last notice with the floor text, or with nothing
  // when there is no floor.
  if (transfer) Notice(FloorText(), false);
}

void BankTransferPage::XPTabControl3Resize(TObject *) {
  // The panel sits at 3, 27, so taking off 6 and 30 leaves a 3 pixel border on the right and at
  // the bottom: a tab control 400 wide gives a panel 394 wide.
  PanelBank->SetBounds(PanelBank->Left(), PanelBank->Top(), XPTabControl3->Width() - 6, XPTabControl3->Height() - 30);
}

void BankTransferPage::PanelBankResize(TObject *) {
  XPMemoBank->SetBounds(XPMemoBank->Left(), XPMemoBank->Top(), PanelBank->Width() - 16, PanelBank->Height() - 48);
}

// The balance shown belonged to the bank selected before, so it goes back to "not yet asked".
void BankTransferPage::XPComboBoxBankChange(TObject *) { PanelBank3->SetCaption(kPending); }

// Needs a selected bank; without one the click does nothing. This page insists on the funds
// password, while an empty bank password is passed on.
void BankTransferPage::Transfer(bool in) {
  const CVexoTransferBankField *bank = SelectedBank();
  if (!bank) return;
  std::string notice;
  bool error = false;
  if (SendTransfer(in, bank, XPEditBank1, XPEditBank2, XPPriceEditBank2, true,
                   {"正在执行转帐（银行转交易中心）...", "正在执行转帐（交易中心转银行）..."}, notice, error))
    Notice(notice, error);
}

void BankTransferPage::XPButtonBank1Click(TObject *) { Transfer(true); }
void BankTransferPage::XPButtonBank2Click(TObject *) { Transfer(false); }

// The funds password is required here as it is for a transfer. A request that is sent also empties
// the three edits, the amount included, so the passwords have to be typed again for the next
// action.
void BankTransferPage::XPButtonBank3Click(TObject *) {
  const CVexoTransferBankField *bank = SelectedBank();
  if (!TraderApi.QueryBankBalance || !bank) return;
  std::string funds = Read(XPEditBank1), bankPassword = Read(XPEditBank2);
  if (funds.empty()) {
    Notice(kFundsPasswordMissing, true);
  } else {
    // The casts give the list a single element type, as the price edit is of another class than
    // the two password edits.
    for (TCustomEdit *edit : {static_cast<TCustomEdit *>(XPEditBank1), static_cast<TCustomEdit *>(XPEditBank2),
                              static_cast<TCustomEdit *>(XPPriceEditBank2)})
      WipeEdit(edit);
    const int32_t r = TraderApi.QueryBankBalance(bank, BankAccountText(*bank, SettleStatements::TradeSystemNumber()).c_str(),
                                                 funds.c_str(), bankPassword.c_str());
    // A result of 0 only means that the query was sent; the amount itself is not written to
    // PanelBank3 here.
    Notice(r ? Result("查银行资金失败 (%i) ", r) : "正在查询银行资金...", r != 0);
  }
  WipeString(funds);
  WipeString(bankPassword);
}

void BankTransferPage::XPButtonBank4Click(TObject *) {
  const int32_t r = AskAccountFunds();
  Notice(r ? Result("查期货资金失败 (%i) ", r) : "正在查询账户资金...", r != 0);
}

void BankTransferPage::XPButton53QueryClick(TObject *) {
  // Throttle may be null, and then there is no limit. The second page takes from the same object,
  // so a records query on either page starts the interval for both.
  if (Throttle && !Throttle->Take()) {
    XPMemoBank->SetText(Throttle->RefusalText());
    return;
  }
  const CVexoTransferBankField *bank = SelectedBank();
  if (!TraderApi.QueryBankTransferDetail || !bank) return;
  const int32_t r =
      TraderApi.QueryBankTransferDetail(bank, BankAccountText(*bank, SettleStatements::TradeSystemNumber()).c_str());
  XPMemoBank->SetText(r ? Result("查询转帐记录失败 (%i) ", r) : "正在查询转帐记录...");
}

BankTransferPage2::BankTransferPage2(TTabControl *tabs, BankTransferPage &first) : XPTabControl6(tabs), first_(first) {
  for (const char *tab : {"出入金操作", "出入金查询"}) tabs->Tabs()->Add(tab);
  // The password tab is added last and only when the setting is nonzero, so indexes 0 and 1 mean
  // the same with or without it. A missing file or key counts as 0. The path is relative to the
  // working directory.
  if (GetPrivateProfileIntA("Option", "IOfundpwd", 0, "..\\cfg\\Trading.ini") != 0) tabs->Tabs()->Add("出入金密码修改");
  Panel10 = Put(new TPanel(tabs), tabs, 3, 27, 400, 200);
  Panel10->BevelOuter = bvNone;
  Label13 = Put(new TLabel(tabs), Panel10, 16, 16, 300, 14, "请使用金仕达转账功能。");
  Panel18 = Put(new TPanel(tabs), tabs, 3, 27, 400, 200);
  Panel18->BevelOuter = bvNone;
  TPanel *p = Panel18;
  LabelAmount = Put(new TLabel(tabs), p, 8, 12, 64, 14, "转帐金额:");
  XPPriceEdit1 = Put(new TXPPriceEdit(tabs), p, 76, 8, 150, 20);
  LabelFundsPassword = Put(new TLabel(tabs), p, 8, 38, 64, 14, "资金密码:");
  XPEdit4 = Put(new TXPEdit(tabs), p, 76, 34, 150, 20);
  LabelBankPassword = Put(new TLabel(tabs), p, 8, 64, 64, 14, "银行密码:");
  XPEdit7 = Put(new TXPEdit(tabs), p, 76, 60, 150, 20);
  LabelWithdrawable = Put(new TLabel(tabs), p, 240, 12, 64, 14, "可取资金:");
  Panel20 = ValuePanel(tabs, p, 306, 8);
  XPButton55 = Put(new TXPButton(tabs), p, 420, 6, 50, 24, "查询");
  XPButton56 = Put(new TXPButton(tabs), p, 76, 90, 60, 24, "入金");
  XPButton54 = Put(new TXPButton(tabs), p, 146, 90, 60, 24, "出金");
  Label30 = Put(new TLabel(tabs), p, 8, 122, 460, 14);
  XPButton53 = Put(new TXPButton(tabs), p, 8, 6, 60, 24, "查询");
  LabelTransCancel = Put(new TLabel(tabs), p, 80, 12, 120, 14, "待处理才可撤");
  XPListViewInOut = Put(new TXPListView(tabs), p, 8, 36, 384, 152);
  XPListViewInOut->SetViewStyle(vsReport);
  // Columns of width 0 are not seen but keep their place, so the column numbers of the visible
  // ones stay fixed.
  const struct {
    const char *caption;
    int width;
  } columns[] = {{"序号", 0},   {"出金/入金", 80}, {"出入金类型", 88}, {"出入金额", 120}, {"支付方式", 0},
                 {"状态", 75},  {"申请人", 0},     {"申请时间", 170},  {"备注", 0}};
  for (const auto &c : columns) {
    TListColumn *column = XPListViewInOut->Columns()->Add();
    column->SetCaption(c.caption);
    column->SetWidth(c.width);
    if (std::strcmp(c.caption, "出入金类型") == 0) column->SetAlignment(taCenter);
  }
  Label31 = Put(new TLabel(tabs), p, 8, 12, 90, 14, "当前密码:");
  XPEdit13 = Put(new TXPEdit(tabs), p, 110, 8, 150, 20);
  Label32 = Put(new TLabel(tabs), p, 8, 38, 90, 14, "新密码:");
  XPEdit14 = Put(new TXPEdit(tabs), p, 110, 34, 150, 20);
  Label33 = Put(new TLabel(tabs), p, 8, 64, 100, 14, "再次输入新密码:");
  XPEdit15 = Put(new TXPEdit(tabs), p, 110, 60, 150, 20);
  XPButton61 = Put(new TXPButton(tabs), p, 110, 90, 60, 24, "修改");
  for (TXPEdit *edit : {XPEdit4, XPEdit7, XPEdit13, XPEdit14, XPEdit15}) edit->SetPasswordChar('*');

  tabs->OnChange = [this](TObject *s) { XPTabControl6Change(s); };
  tabs->OnResize = [this](TObject *s) { XPTabControl6Resize(s); };
  Panel18->OnResize = [this](TObject *s) { Panel18Resize(s); };
  XPButton56->OnClick = [this](TObject *s) { XPButton56Click(s); };
  XPButton54->OnClick = [this](TObject *s) { XPButton54Click(s); };
  XPButton55->OnClick = [this](TObject *s) { XPButton55Click(s); };
  XPButton53->OnClick = [this](TObject *s) { XPButton53Click(s); };
  XPButton61->OnClick = [this](TObject *s) { XPButton61Click(s); };
}

void BankTransferPage2::Notice(const std::string &text, bool error) { SetNotice(Label30, text, error); }

void BankTransferPage2::XPTabControl6Change(TObject *) {
  const bool bank = TraderApi.QueryBank != nullptr;
  Panel10->SetVisible(!bank);
  Panel18->SetVisible(bank);
  if (!bank) return;
  const int tab = XPTabControl6->TabIndex();
  Show({LabelAmount, XPPriceEdit1, LabelWithdrawable, Panel20, XPButton55, XPButton56, XPButton54, Label30}, tab == 0);
  // The funds password is offered only with Wxbxg set, and the next line hides the bank password
  // on all tabs. SendTransfer still reads both edits, hidden or not.
  Show({LabelFundsPassword, XPEdit4}, tab == 0 && Wxbxg);
  Show({LabelBankPassword, XPEdit7}, false);
  Show({XPButton53, XPListViewInOut, LabelTransCancel}, tab == 1);
  Show({Label31, XPEdit13, Label32, XPEdit14, Label33, XPEdit15, XPButton61}, tab == 2);
  if (tab == 0) Notice(first_.FloorText(), false);
}

void BankTransferPage2::XPTabControl6Resize(TObject *) {
  Panel18->SetBounds(Panel18->Left(), Panel18->Top(), XPTabControl6->Width() - 6, XPTabControl6->Height() - 30);
}

void BankTransferPage2::Panel18Resize(TObject *) {
  XPListViewInOut->SetBounds(XPListViewInOut->Left(), XPListViewInOut->Top(), Panel18->Width() - 16,
                             Panel18->Height() - 16);
}

void BankTransferPage2::Transfer(bool in) {
  // With Wxbxg set no bank is needed and a zeroed record is sent. Otherwise the bank is the one
  // selected on the first page, and without a selection nothing happens.
  const CVexoTransferBankField *bank = Wxbxg ? nullptr : first_.SelectedBank();
  if (!bank && !Wxbxg) return;
  std::string notice;
  bool error = false;
  // The funds password check is off because the edit is hidden while Wxbxg is clear; requiring it
  // would then refuse every transfer over a field the user cannot see.
  if (SendTransfer(in, bank, XPEdit4, XPEdit7, XPPriceEdit1, false, {"正在执行转帐（入金）...", "正在执行转帐（出金）..."},
                   notice, error))
    Notice(notice, error);
}

void BankTransferPage2::XPButton56Click(TObject *) { Transfer(true); }
void BankTransferPage2::XPButton54Click(TObject *) { Transfer(false); }

void BankTransferPage2::XPButton55Click(TObject *) {
  const int32_t r = AskAccountFunds();
  Notice(r ? Result("查资金失败 (%i) ", r) : "正在查询资金...", r != 0);
}

void BankTransferPage2::XPButton53Click(TObject *) {
  if (first_.Throttle && !first_.Throttle->Take()) {
    // One line here: the text without its leading line end and blank.
    Notice(first_.Throttle->RefusalText().substr(3), true);
    return;
  }
  if (!TraderApi.QueryBankTransferDetail) return;
  // The rows and Records are emptied together before the request, so entries of an earlier query
  // do not stay beside a new answer. They stay empty if the request fails.
  XPListViewInOut->Items()->Clear();
  Records.Clear();
  const CVexoTransferBankField *bank = Wxbxg ? nullptr : first_.SelectedBank();
  CVexoTransferBankField none{};
  const int32_t r = TraderApi.QueryBankTransferDetail(
      bank ? bank : &none, bank ? BankAccountText(*bank, SettleStatements::TradeSystemNumber()).c_str() : "");
  Notice(r ? Result("查询转帐记录失败 (%i) ", r) : "正在查询转帐记录...", r != 0);
}

// Returns the first objection, or an empty text when the change may go on. On a mismatch, which
// includes an empty repetition, the two new entries are wiped and the current password stays, so
// only the new one has to be typed again. Both password changes in this file use it.
std::string PasswordChangeRefusal(TCustomEdit *current, TCustomEdit *fresh, TCustomEdit *repeated) {
  if (current->Text().empty()) return "请输入当前密码。  ";
  if (fresh->Text().empty()) return "请输入新密码。  ";
  if (fresh->Text() != repeated->Text()) {
    WipeEdit(fresh);
    WipeEdit(repeated);
    return "两次输入的新密码不一致，请重新输入。  ";
  }
  return {};
}

void BankTransferPage2::XPButton61Click(TObject *) {
  if (!TraderApi.IOfundChangePassword) return;
  const std::string refusal = PasswordChangeRefusal(XPEdit13, XPEdit14, XPEdit15);
  if (!refusal.empty()) {
    ErrorBox(refusal);
    FocusOn(XPEdit13);
    return;
  }
  // From here on the passwords exist only in these two strings, which are wiped right after the
  // call and before the result is looked at, so success and failure are covered alike.
  std::string current = Read(XPEdit13), fresh = Read(XPEdit14);
  for (TCustomEdit *edit : {XPEdit13, XPEdit14, XPEdit15}) WipeEdit(edit);
  const int32_t r = TraderApi.IOfundChangePassword(current.c_str(), fresh.c_str());
  WipeString(current);
  WipeString(fresh);
  // Success shows no box; the focus simply returns to the emptied first edit.
  if (r == 0) FocusOn(XPEdit13);
  else ErrorBox(Result("修改密码失败 (%i) 。  ", r));
}

// The caller supplies the controls, so this works for any dialog with a kind list and three edits.
// The checks run in order: the setting, the kind, the entries, then the export, whose absence ends
// the call silently. Edits are wiped only once the call is certain to be made, apart from the new
// entries on a mismatch.
void ChangeTradingPassword(TComboBox *kind, TCustomEdit *current, TCustomEdit *fresh, TCustomEdit *repeated) {
  auto refuse = [&](const std::string &text) {
    ErrorBox(text);
    FocusOn(current);
  };
  // The default is 1, so a missing file or key allows the change; only an explicit 0 turns it off.
  if (GetPrivateProfileIntA("UI", "ChangeP", 1, "..\\cfg\\consign.ini") == 0) return refuse("修改密码失败。  ");
  const int k = kind->ItemIndex();
  // The row index goes to the API unchanged as the kind of password, so the order of the two rows
  // matters. No selection gives -1 and is refused here.
  if (k != 0 && k != 1) return refuse("请选择要修改的密码的类型。  ");
  const std::string refusal = PasswordChangeRefusal(current, fresh, repeated);
  if (!refusal.empty()) return refuse(refusal);
  if (!TraderApi.ChangePassword) return;
  std::string old = Read(current), renewed = Read(fresh);
  for (TCustomEdit *edit : {current, fresh, repeated}) WipeEdit(edit);
  const int32_t r = TraderApi.ChangePassword(k, old.c_str(), renewed.c_str());
  WipeString(old);
  WipeString(renewed);
  if (r == 0) FocusOn(current);
  else refuse(Result("修改密码失败 (%i) 。  ", r));
}
