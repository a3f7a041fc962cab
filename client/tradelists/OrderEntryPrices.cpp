// The order panels' price words, the price type and the price steps by
// ticks (the up-downs and the wheel).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/CommonCalculator.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "tradelists/OrderEntry.h"
#include "tradelists/SettleQuery.h"
#include "trading/TradeCommon.h"
#include "trading/TradingPrefs.h"

namespace {

// Indexed by the price kind of either panel, 0 to 4; the order matches the rows of the word lists,
// whose ItemIndex is passed in as the kind.
const char *const kWords[] = {"对手价", "挂单价", "最新价", "涨停价", "跌停价"};

const char *WordOfKind(int kind) { return kind >= 0 && kind < 5 ? kWords[kind] : kWords[0]; }

// A number above 0.0001 typed into a price field.
bool Typed(const std::string &text, double &price) {
  char *end = nullptr;
  price = std::strtod(text.c_str(), &end);
  // When no number can be read, end stays at the start of the text, so price words and an empty
  // edit count as not typed. The finite test keeps out "inf" and "nan", which strtod accepts.
  return end != text.c_str() && std::isfinite(price) && price > 0.0001 && price < 1e12;
}

// Market 255 marks that no contract is set.
bool Valid(const STKPTR &key) { return key.market != 255; }

}  // namespace

// Takes a row of the word list; -1, for no selection, changes nothing. The kind is stored before
// the text, so that a change event raised by the text already finds the new kind.
void OrderEntry::ChoosePriceWord(int kind) {
  if (kind < 0 || kind > 4) return;
  panel_.OrderPriceKind = kind;
  panel_.XPEdit1002->SetText(kWords[kind]);
  if (panel_.ListBoxPriceKind) panel_.ListBoxPriceKind->SetVisible(false);
}

// A typed price stays as it is. Any other text is replaced by the word of the current kind, or
// cleared when there is no contract.
void OrderEntry::XPEdit1002Exit() {
  double price = 0;
  if (Typed(panel_.XPEdit1002->Text(), price)) return;
  panel_.XPEdit1002->SetText(Valid(panel_.OrderContract) ? WordOfKind(panel_.OrderPriceKind) : "");
}

// Price type item 1 takes no price from the user: the edit is disabled here, and XPEdit1002Change
// and StepPrice leave it alone too.
void OrderEntry::ComboBox1005Change() {
  panel_.XPEdit1002->SetEnabled(panel_.ComboBoxPriceType->ItemIndex() != 1);
  panel_.FillOrderPrice(panel_.OrderContract, nullptr);
}

void OrderEntry::ComboBox5Change() {
  panel_.XPEdit2->SetEnabled(Box(panel_.ComboBox5)->ItemIndex() != 1);
  panel_.FillOrderPrice(panel_.OrderContract, nullptr);
}

// The copy to the fast panel happens on every change, but the refill only for a set contract and
// outside another refill. refilling_ is shared with XPEdit2Change, so a refill begun by one edit
// cannot start a second through the other.
void OrderEntry::XPEdit1002Change() {
  panel_.CopyOrderPanelToFastPanel(false, false, true);
  if (!Valid(panel_.OrderContract) || panel_.ComboBoxPriceType->ItemIndex() == 1 || refilling_) return;
  // The refill may write the word into the edit again.
  refilling_ = true;
  panel_.FillOrderPrice(panel_.OrderContract, nullptr);
  refilling_ = false;
}

void OrderEntry::XPEdit1001Change() {
  if (panel_.Panel22) panel_.Panel22->SetVisible(false);
  const int volume = std::atoi(panel_.XPEdit1001->Text().c_str());
  // Clearing the edit or typing 0 keeps the last positive volume.
  if (volume > 0) LastTypedVolume = volume;
  panel_.CopyOrderPanelToFastPanel(false, true, false);
}

// Moves the price in an edit by ticks. A typed number steps from itself, the words for last and
// limit prices step from that quote, and any other text steps from the best bid or ask. Missing
// contract data, price type item 1 or an unusable tick leaves the edit untouched.
void OrderEntry::StepPrice(TWinControl *edit, TComboBox *priceType, TWinControl *box, int delta) {
  if (!edit || !Valid(panel_.OrderContract)) return;
  if (!ContractTable || !box) return;
  const CContractInfo *entry = FindContractInfo(box->Text().substr(0, 31).c_str());
  if (!entry || (priceType && priceType->ItemIndex() == 1)) return;
  const STKINFO *info = GetStockInfo(panel_.OrderContract);
  const STKREAL *real = GetStockRealData(panel_.OrderContract);
  if (!info || !real) return;
  const double tick = entry->PriceTick;
  // Written as a negation so that a NaN tick is turned away as well.
  if (!(tick > 0) || tick > 1e9) return;
  // Quotes are stored as scaled integers: 35210 with a scale of 10 is 3521. A scale of 0 counts as
  // 1 to avoid dividing by zero.
  const double divisor = info->priceScale ? info->priceScale : 1;
  auto price = [&](int32_t v) { return CommonCalculator::ValidOrZero(v) / divisor; };
  const std::string text = edit->Text();
  double p = 0, result = 0;
  if (Typed(text, p)) {
    result = StepPriceByTick(p, tick, delta);
  } else if (text == "最新价" || text == "涨停价" || text == "跌停价") {
    const int32_t v = text == "最新价" ? real->last : text == "涨停价" ? real->limitUp : real->limitDown;
    double base = price(v);
    // Without a last or limit price the step starts from the previous close.
    if (base == 0) base = price(real->preClose);
    result = StepPriceByTick(base, tick, delta);
  } else {
    // With an ask of 3521 and a tick of 1, a step up starts at 3520 and goes one tick up, so the
    // first step from a word lands on the quote and not past it. A missing side is replaced by the
    // other; with neither there is nothing to step from.
    const double bid = price(real->bid[0].price), ask = price(real->ask[0].price);
    if (bid == 0 && ask == 0) return;
    // The quote's own side put on the tick grid.
    if (delta > 0) result = StepPriceByTick((ask != 0 ? ask : bid) - tick, tick, 1);
    else result = StepPriceByTick((bid != 0 ? bid : ask) + tick, tick, -1);
  }
  // A step down to zero or below is dropped and the old text stays.
  if (!(result > 0.0001)) return;
  if (edit->CanFocus()) edit->SetFocus();
  char shown[64];
  std::snprintf(shown, sizeof shown, "%.*f", info->decimals > 8 ? 8 : info->decimals, result + 0.00001);
  edit->SetText(shown);
}

// The direction argument is ignored; the sign of delta decides.
void OrderEntry::XPUpDown1003ChangingEx(TUpDownDirection, int delta) {
  StepPrice(panel_.XPEdit1002, panel_.ComboBoxPriceType, panel_.ComboBox1001, delta);
}

void OrderEntry::XPUpDown3ChangingEx(TUpDownDirection, int delta) {
  StepPrice(panel_.XPEdit2, Box(panel_.ComboBox5), panel_.ComboBox1, delta);
}

void OrderEntry::ChooseKeyboardPriceWord(int kind) {
  if (kind < 0 || kind > 4) return;
  panel_.KeyboardPriceKind = kind;
  panel_.XPEdit2->SetText(kWords[kind]);
  if (panel_.XPListBox2) panel_.XPListBox2->SetVisible(false);
}

// As on the standard panel, the copy comes before the guard, so text written during a refill also
// reaches the fast panel.
void OrderEntry::XPEdit2Change() {
  panel_.CopyOrderPanelToFastPanel(false, false, true);
  if (refilling_) return;
  refilling_ = true;
  panel_.FillOrderPrice(panel_.OrderContract, nullptr);
  refilling_ = false;
}

void OrderEntry::XPEdit2Exit() {
  const std::string text = panel_.XPEdit2->Text();
  const std::string shown = KeyPriceWord(text, panel_.KeyboardPriceKind, panel_.OrderContract.market < MarketCount);
  // Written only when it differs, which avoids a needless change event and refill.
  if (shown != text) panel_.XPEdit2->SetText(shown);
}

// A click on a quote takes its price into the edit, without leading spaces: "  3521" gives "3521".
// A label that shows no number changes nothing.
void OrderEntry::QuoteLabelClick(TLabel *label) {
  std::string text = label ? label->Caption() : std::string();
  const size_t first = text.find_first_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first);
  double price = 0;
  if (Typed(text, price)) panel_.XPEdit2->SetText(text);
}

void OrderEntry::AttachPads() {
  TradingPanel &p = panel_;
  // The volume pads: shown by a click into the volume edit, a pad's caption
  // into it.
  TWinControl *volumes[2] = {p.XPEdit1001, p.XPEdit1};
  TPanel *pads[2] = {p.Panel22, p.Panel24};
  // Index k ties an edit to its own pad and that pad's buttons. The handlers capture the pointers
  // by value, because these locals are gone when a click arrives.
  for (int k = 0; k < 2; ++k) {
    if (!pads[k]) continue;
    TPanel *pad = pads[k];
    TWinControl *edit = volumes[k];
    static_cast<TEdit *>(edit)->OnClick = [pad](TObject *) { pad->SetVisible(true); };
    for (TButton *b : p.VolumePads[k])
      if (b) b->OnClick = [pad, edit, b](TObject *) {
          edit->SetText(b->Caption());
          pad->SetVisible(false);
        };
  }
  // The keyboard panel's price words.
  if (p.XPListBox2) {
    auto show = [this](TObject *) { panel_.XPListBox2->SetVisible(true); };
    if (p.XPButton127) p.XPButton127->OnClick = show;
    static_cast<TEdit *>(p.XPEdit2)->OnClick = show;
    p.XPListBox2->OnClick = [this](TObject *) { ChooseKeyboardPriceWord(panel_.XPListBox2->ItemIndex()); };
  }
  static_cast<TEdit *>(p.XPEdit2)->OnChange = [this](TObject *) { XPEdit2Change(); };
  p.XPEdit2->OnExit = [this](TObject *) { XPEdit2Exit(); };
  // Each label hands itself to the handler, so one method serves both quotes.
  for (TLabel *label : {p.Label36, p.Label20})
    if (label) label->OnClick = [this, label](TObject *) { QuoteLabelClick(label); };
  // The mouse over a panel puts its pad and word list away.
  p.Panel1012->OnMouseMove = [this](TObject *, TShiftState, int, int) {
    if (panel_.Panel22) panel_.Panel22->SetVisible(false);
    if (panel_.ListBoxPriceKind) panel_.ListBoxPriceKind->SetVisible(false);
  };
  p.Panel12->OnMouseMove = [this](TObject *, TShiftState, int, int) {
    if (panel_.Panel24) panel_.Panel24->SetVisible(false);
    if (panel_.XPListBox2) panel_.XPListBox2->SetVisible(false);
  };
}
