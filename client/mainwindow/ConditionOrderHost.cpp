// The condition orders on the main window: the condition-order page inside
// the trading area's tab control, the dialog's modal flags and help page,
// the page shown after a new order, and the order panels' "条件单" button.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "autoorders/ConditionOrderDialog.h"
#include "autoorders/ConditionOrderPage.h"
#include "autoorders/ConditionOrders.h"
#include "autoorders/StopOrder.h"
#include "mainwindow/HelpMenu.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinMessageBox.h"
#include "trading/TradeCommon.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

// A missing control counts as disabled, which XPButton128Click reads as a choice that is ruled
// out.
bool IsOn(TWinControl *c) { return c && c->Enabled(); }

std::string TextOf(TWinControl *c) { return c ? c->Text() : std::string(); }

bool IsPriceWord(const std::string &t) { return t == "对手价" || t == "挂单价" || t == "涨停价" || t == "跌停价"; }

const char *DefaultPriceWord() { return Prefs.DefaultPrice != 0 ? "挂单价" : "对手价"; }

}  // namespace

// Connects the condition orders to this window. The link and the help hook are set on each call,
// but the page is built once and only when the trading panel exists, so a later call can still add
// it.
void TMFrame::InstallConditionOrders(ConditionOrderLink &link) {
  link.modalFlags = [this](bool on) {
    SetHotKeysSuspended(on);
    SetDialogShowing(on);
  };
  link.showPage = [this] { ShowConditionOrderPage(); };
  link.ordersFired = [this] {
    if (ConditionPage && ConditionPage->XPTabControl4->TabIndex() == 0) ConditionPage->XPTabControl4Change();
  };
  ConditionDialogHelp = [](HWND owner) { return OpenHelpLink(owner, ReadContactTexts().helpUrl); };
  if (!Trading || ConditionPage) return;
  ConditionPageLink page;
  page.showContract = [this](const char *contract) {
    TWinControl *box = ::OrderEntryMode == 0 ? Trading->ComboBox1001 : Trading->ComboBox1;
    // An unchanged contract stops here, so the leave handler does not run again for it. Otherwise
    // the handler is called by hand, as if the user had typed the contract and left the box.
    if (!box || box->Text() == contract) return;
    box->SetText(contract);
    if (box->OnExit) box->OnExit(box);
  };
  if (Trading->TriggerOrders) Trading->TriggerOrders->SetVisible(false);
  ConditionPage = std::make_unique<ConditionOrderPage>(Trading->XPTabControl4, std::move(page));
  Trading->ConditionOrderCommand = [this](TObject *sender) { XPButton128Click(sender); };
}

// The command and the help hook are cleared before the page they belong with is destroyed.
void TMFrame::ReleaseConditionOrders() {
  if (Trading) Trading->ConditionOrderCommand = nullptr;
  ConditionDialogHelp = nullptr;
  ConditionPage.reset();
}

void TMFrame::ShowConditionOrderPage() {
  if (!Trading || !ConditionPage) return;
  Trading->XPTabControl4->SetTabIndex(0);
  ConditionPage->XPTabControl4Change();
  Trading->SetLoginStep(22);
  Trading->Panel7Resize();
  TWinControl *list = ConditionPage->XPListViewConditionOrder;
  if (list->CanFocus()) list->SetFocus();
}

// Reads contract, price and volume from the panel of the current entry mode, derives direction and
// offset from the buttons that are disabled, checks the price and passes it all to
// NewConditionOrder. The panel is reset and the page shown only after that succeeds.
void TMFrame::XPButton128Click(TObject *) {
  if (!Trading) return;
  if (!HasConditionOrderRight()) {
    MessageBoxA(nullptr, "您没有使用条件单的权限。  ", "警告", MB_ICONWARNING);
    return;
  }
  TradingPanel &p = *Trading;
  const bool standard = ::OrderEntryMode == 0;
  TWinControl *contractBox = standard ? p.ComboBox1001 : p.ComboBox1;
  TWinControl *volumeEdit = standard ? p.XPEdit1001 : p.XPEdit1;
  TWinControl *priceEdit = standard ? p.XPEdit1002 : p.XPEdit2;
  // -1 stands for a choice the panel does not settle and is passed on as it is.
  int direction = -1, offset = -1;
  if (standard) {
    if (!IsOn(p.XPButton1032)) direction = 1;
    else if (!IsOn(p.XPButton1033)) direction = 0;
    offset = p.ComboBoxOffset ? p.ComboBoxOffset->ItemIndex() : -1;
  } else {
    // 买订立, 买转今, 买转让 and 卖订立, 卖转今, 卖转让.
    const bool buys = IsOn(p.XPButton32) || IsOn(p.XPButton34) || IsOn(p.XPButton37);
    const bool sells = IsOn(p.XPButton33) || IsOn(p.XPButton2) || IsOn(p.XPButton35);
    // A side is chosen by ruling out the other: if just XPButton37 is enabled, sells is false and
    // direction becomes 0. With both sides enabled it stays -1.
    if (!buys) direction = 1;
    else if (!sells) direction = 0;
    const bool opensOrToday =
        IsOn(p.XPButton33) || IsOn(p.XPButton32) || IsOn(p.XPButton34) || IsOn(p.XPButton2);
    const bool opensOrClose =
        IsOn(p.XPButton33) || IsOn(p.XPButton32) || IsOn(p.XPButton37) || IsOn(p.XPButton35);
    // Works by elimination too: if just XPButton37 or XPButton35 is enabled, opensOrToday is false
    // and offset is 2; if just XPButton34 or XPButton2 is, opensOrClose is false and offset is 1.
    if (!opensOrToday) offset = 2;
    else if (!opensOrClose) offset = 1;
  }
  const auto refuse = [&](const char *text) {
    MessageBoxA(nullptr, text, "提示", MB_ICONWARNING);
    if (priceEdit && priceEdit->CanFocus()) priceEdit->SetFocus();
  };
  const std::string contract = TextOf(contractBox), price = TextOf(priceEdit);
  if (contract.empty()) return refuse("请先选择商品。  ");
  const double number = std::strtod(price.c_str(), nullptr);
  // strtod also accepts "inf" and "nan", which isfinite turns away. A price word is kept as text
  // and skips the tick check below.
  const bool numeric = !IsPriceWord(price) && std::isfinite(number) && PriceSet(number);
  if (!numeric && !IsPriceWord(price)) return refuse("请填入正确的下单价格。  ");
  const CContractInfo *entry = FindContractInfo(contract.c_str());
  if (!entry) return refuse("指定的商品不存在或不可交易。  ");
  if (numeric && entry->PriceTick > 0) {
    const double tick = entry->PriceTick;
    // The small addend makes up for binary rounding: 0.3 / 0.1 comes out just below 3 and would
    // otherwise floor to 2. For a price of 10.3 and a tick of 0.2, n is 51 and the remainder about
    // 0.1.
    const double n = std::floor(number / tick + 0.0000001);
    if (std::fabs(number - n * tick) > kPriceSet) {
      const STKINFO *info = GetStockInfo(STKPTR(entry->Key));
      const int decimals = info && info->decimals <= 8 ? info->decimals : 2;
      char pattern[96], text[160];
      // The text is formatted twice: with 2 decimals this first pass yields "%.2f", which the next
      // call fills with the tick.
      std::snprintf(pattern, sizeof pattern, "下单价格应为 %%.%if 的倍数。  ", decimals);
      std::snprintf(text, sizeof text, pattern, tick);
      return refuse(text);
    }
  }
  const int32_t volume = static_cast<int32_t>(std::strtol(TextOf(volumeEdit).c_str(), nullptr, 10));
  // On failure the entry fields stay as they are, so the user can change them and try again.
  if (!NewConditionOrder(entry, direction, offset, price.c_str(), volume)) return;
  if (standard) {
    p.XPButton1032->SetEnabled(true);
    p.XPButton1033->SetEnabled(true);
    if (Prefs.ResetToOpen && p.ComboBoxOffset && p.ComboBoxOffset->Items()->Count() > 0) {
      p.ComboBoxOffset->SetItemIndex(0);
      p.ApplyOffsetSelection();
      tradingHost_->SetDefaultOrderVolume(2);
    }
    if (Prefs.ResetToNow && p.ComboBoxPriceType && p.ComboBoxPriceType->Text() == "限价") {
      p.XPEdit1002->SetText(DefaultPriceWord());
      // The stored price kind is set along with the word in the box so that the two agree.
      p.OrderPriceKind = Prefs.DefaultPrice;
    }
  } else {
    for (TWinControl *b : {p.XPButton32, p.XPButton2, p.XPButton35, p.XPButton33, p.XPButton34, p.XPButton37})
      if (b) b->SetEnabled(true);
    auto *kind = dynamic_cast<TComboBox *>(p.ComboBox5);
    if (Prefs.ResetToNow && kind && kind->ItemIndex() == 0) {
      p.XPEdit2->SetText(DefaultPriceWord());
      p.KeyboardPriceKind = Prefs.DefaultPrice;
    }
  }
  ShowConditionOrderPage();
}
