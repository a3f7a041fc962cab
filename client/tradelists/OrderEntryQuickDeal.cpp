// The quick-deal bar: a one-line copy of the live panel of modes 0 and 1,
// copied into it before each use and back after each change.
#include <strings.h>

#include <cstring>
#include <string>

#include "controls/XPButton.h"
#include "platform/win/WinInput.h"
#include "platform/win/windows.h"
#include "tradelists/OrderEntry.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TradingPrefs.h"

namespace {

// Indexed by panel_.OrderPriceKind, 0 to 4. The click handler takes entry 0 for a kind outside
// that range, so its bound and this table have to change together.
const char *const kWords[] = {"对手价", "挂单价", "最新价", "涨停价", "跌停价"};
// Indexed by the button's Tag, 0 to 5. The click handler reads side and offset out of these words,
// so a changed caption changes the order that is sent.
const char *const kQuickCaptions[] = {"买订立", "卖订立", "买转今", "卖转今", "买转让", "卖转让"};

bool LiveMode() { return ::OrderEntryMode == 0 || ::OrderEntryMode == 1; }

}  // namespace

void OrderEntry::XPButton42Click(TObject *sender) {
  const int mode = ::OrderEntryMode;
  if (mode != 0 && mode != 1) return;
  auto *button = dynamic_cast<TControl *>(sender);
  if (!button || button->Tag < 0 || button->Tag > 5) return;
  // The three flags stand for contract, volume and price. The hook below gets only side, offset
  // and a 0, so the live panel must hold the bar's values before it runs.
  panel_.CopyFastPanelToOrderPanel(true, true, true);
  const std::string caption = kQuickCaptions[button->Tag];
  const bool buy = caption.rfind("买", 0) == 0;
  // Tag 3 is 卖转今: it does not begin with 买, so it sells, and 转今 gives offset '3'. The two 转让
  // captions match neither test and get '1'.
  const char offset = caption.find("订立") != std::string::npos ? '0' : caption.find("转今") != std::string::npos ? '3' : '1';
  // A missing hook or a result of 0 ends here, leaving the bar's price as typed and AfterOrder not
  // run.
  if (!Hooks.placeManualOrder || Hooks.placeManualOrder(buy, offset, 0) == 0) return;
  // The price typed for this order is replaced by the word of the current price kind, and only the
  // price is copied on; contract and volume stay for the next order.
  if (Prefs.ResetToNow && panel_.XPPriceEdit2->Enabled()) {
    const int kind = panel_.OrderPriceKind;
    panel_.XPPriceEdit2->SetText(kWords[kind >= 0 && kind < 5 ? kind : 0]);
    panel_.CopyFastPanelToOrderPanel(false, false, true);
  }
  AfterOrder();
  if (!panel_.Host().TradingItemChecked()) panel_.Host().N37Click();
}
// Only the contract goes down, the exit handler of the live mode's own contract box runs on it,
// and then all three values come back, because that exit may change more than the contract.
void OrderEntry::XPComboBox8Exit() {
  const int mode = ::OrderEntryMode;
  if (mode != 0 && mode != 1) return;
  panel_.CopyFastPanelToOrderPanel(true, false, false);
  if (mode == 0) ComboBox1001Exit(nullptr);
  else panel_.ComboBox1Exit(nullptr);
  panel_.CopyOrderPanelToFastPanel(true, true, true);
}

void OrderEntry::XPComboBox8Change() {
  if (!LiveMode()) return;
  auto *bar = Box(panel_.XPComboBox8);
  // A shortcut is matched without regard to case and the first match wins. The strnlen calls allow
  // for fields filled to their full width with no terminator.
  std::string text = bar->Text().substr(0, 31);
  for (int32_t i = 0; !text.empty() && i < OrderShortcuts.GetCount(); ++i) {
    const ShortContractName &s = OrderShortcuts.GetAt(i);
    const std::string key(s.ShortCode, strnlen(s.ShortCode, sizeof s.ShortCode));
    if (strcasecmp(key.c_str(), text.c_str()) != 0) continue;
    text.assign(s.ContractId, strnlen(s.ContractId, sizeof s.ContractId));
    // The handler is taken off while the text is replaced, since SetText could otherwise run this
    // method again from inside itself. It has to be put back before anything leaves the loop.
    auto change = std::move(bar->OnChange);
    bar->OnChange = nullptr;
    bar->SetText(text);
    bar->OnChange = std::move(change);
    // A simulated End key puts the caret behind the expanded text. Keyboard input goes to
    // whichever control has the focus, hence the check.
    if (bar->Focused()) {
      keybd_event(VK_END, 0, 0, 0);
      keybd_event(VK_END, 0, KEYEVENTF_KEYUP, 0);
    }
    break;
  }
  // A known contract is copied alone, and the focus moves on to the volume unless the keyboard
  // mode is on.
  if (ContractTable && !text.empty() && FindContractInfo(text.c_str())) {
    panel_.CopyFastPanelToOrderPanel(true, false, false);
    if (!KeyboardMode() && panel_.XPEdit12->CanFocus()) panel_.XPEdit12->SetFocus();
    return;
  }
  // Reached for an empty box and also while a code is still half typed: the order contract is
  // reset, the volume goes back to 1, and the price is refilled for no particular contract.
  panel_.OrderContract = STKPTR(255, 255, 0xFFFF);
  panel_.XPEdit12->SetText("1");
  panel_.CopyFastPanelToOrderPanel(true, true, false);
  panel_.FillOrderPrice(STKPTR(255, 255, 0xFFFF), nullptr);
  if (::OrderEntryMode == 0) ShowExpressWarning();
}

void OrderEntry::XPPriceEdit2Exit() {
  if (!LiveMode()) return;
  panel_.CopyFastPanelToOrderPanel(true, true, true);
  if (::OrderEntryMode == 0) XPEdit1002Exit();
  panel_.CopyOrderPanelToFastPanel(false, false, true);
}

// The step is made by the live panel's own up-down handler, so all three values go in first and
// only the price, the one value stepped, comes back.
void OrderEntry::XPUpDown2ChangingEx(TUpDownDirection direction, int delta) {
  if (!LiveMode()) return;
  panel_.CopyFastPanelToOrderPanel(true, true, true);
  if (::OrderEntryMode == 0) XPUpDown1003ChangingEx(direction, delta);
  else XPUpDown3ChangingEx(direction, delta);
  panel_.CopyOrderPanelToFastPanel(false, false, true);
}

// A control that is missing or of another type is passed over. The handlers hold a bare this, so
// the OrderEntry must outlive them.
void OrderEntry::AttachQuickDeal() {
  TradingPanel &p = panel_;
  for (TButton *b : p.QuickDealButtons) {
    if (!b) continue;
    b->OnClick = [this](TObject *sender) { XPButton42Click(sender); };
    if (auto *x = dynamic_cast<vexon::controls::TXPButton *>(b))
      x->OnDrawCaption = [this](TObject *s, HDC dc, RECT *r) { XPButton42DrawCaption(s, dc, r); };
  }
  if (auto *bar = dynamic_cast<TComboBox *>(p.XPComboBox8)) {
    bar->OnExit = [this](TObject *) { XPComboBox8Exit(); };
    bar->OnChange = [this](TObject *) { XPComboBox8Change(); };
  }
  if (auto *price = dynamic_cast<TEdit *>(p.XPPriceEdit2)) {
    price->OnExit = [this](TObject *) { XPPriceEdit2Exit(); };
    // Each keystroke reaches the live panel at once; the exit rules of the price field wait for
    // XPPriceEdit2Exit.
    price->OnChange = [this](TObject *) {
      if (LiveMode()) panel_.CopyFastPanelToOrderPanel(false, false, true);
    };
  }
  if (auto *volume = dynamic_cast<TEdit *>(p.XPEdit12))
    volume->OnChange = [this](TObject *) {
      if (LiveMode()) panel_.CopyFastPanelToOrderPanel(false, true, false);
    };
}
