// The order panels' price words, the price type and the price steps by
// ticks (the up-downs and the wheel).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/CommonCalculator.h"
#include "marketdata/StockLookup.h"
#include "tradelists/OrderEntry.h"
#include "trading/TradeCommon.h"
#include "trading/TradingPrefs.h"

namespace {

const char *const kWords[] = {"对手价", "挂单价", "最新价", "涨停价", "跌停价"};

const char *WordOfKind(int kind) { return kind >= 0 && kind < 5 ? kWords[kind] : kWords[0]; }

// A number above 0.0001 typed into a price field.
bool Typed(const std::string &text, double &price) {
  char *end = nullptr;
  price = std::strtod(text.c_str(), &end);
  return end != text.c_str() && price > 0.0001;
}

bool Valid(const STKPTR &key) { return key.market != 255; }

}  // namespace

void OrderEntry::ChoosePriceWord(int kind) {
  if (kind < 0 || kind > 4) return;
  panel_.OrderPriceKind = kind;
  panel_.XPEdit1002->SetText(kWords[kind]);
  if (panel_.ListBoxPriceKind) panel_.ListBoxPriceKind->SetVisible(false);
}

void OrderEntry::XPEdit1002Exit() {
  double price = 0;
  if (Typed(panel_.XPEdit1002->Text(), price)) return;
  panel_.XPEdit1002->SetText(Valid(panel_.OrderContract) ? WordOfKind(panel_.OrderPriceKind) : "");
}

void OrderEntry::ComboBox1005Change() {
  panel_.XPEdit1002->SetEnabled(panel_.ComboBoxPriceType->ItemIndex() != 1);
  panel_.FillOrderPrice(panel_.OrderContract, nullptr);
}

void OrderEntry::ComboBox5Change() {
  panel_.XPEdit2->SetEnabled(Box(panel_.ComboBox5)->ItemIndex() != 1);
  panel_.FillOrderPrice(panel_.OrderContract, nullptr);
}

void OrderEntry::XPEdit1002Change() {
  panel_.CopyOrderPanelToFastPanel(false, false, true);
  if (!Valid(panel_.OrderContract) || panel_.ComboBoxPriceType->ItemIndex() == 1) return;
  panel_.FillOrderPrice(panel_.OrderContract, nullptr);
}

void OrderEntry::XPEdit1001Change() {
  const int volume = std::atoi(panel_.XPEdit1001->Text().c_str());
  if (volume > 0) LastTypedVolume = volume;
  panel_.CopyOrderPanelToFastPanel(false, true, false);
}

void OrderEntry::StepPrice(TWinControl *edit, TComboBox *priceType, TWinControl *box, int delta) {
  if (!edit || !Valid(panel_.OrderContract)) return;
  if (!ContractTable || !box) return;
  const CContractInfo *entry = FindContractInfo(box->Text().substr(0, 31).c_str());
  if (!entry || (priceType && priceType->ItemIndex() == 1)) return;
  const STKINFO *info = GetStockInfo(panel_.OrderContract);
  const STKREAL *real = GetStockRealData(panel_.OrderContract);
  if (!info || !real) return;
  const double tick = entry->PriceTick;
  if (!(tick > 0) || tick > 1e9) return;
  const double divisor = info->priceScale ? info->priceScale : 1;
  auto price = [&](int32_t v) { return CommonCalculator::ValidOrZero(v) / divisor; };
  const std::string text = edit->Text();
  double p = 0, result = 0;
  if (Typed(text, p)) {
    result = StepPriceByTick(p, tick, delta);
  } else if (text == "最新价" || text == "涨停价" || text == "跌停价") {
    const int32_t v = text == "最新价" ? real->last : text == "涨停价" ? real->limitUp : real->limitDown;
    double base = price(v);
    if (base == 0) base = price(real->preClose);
    result = StepPriceByTick(base, tick, delta);
  } else {
    const double bid = price(real->bid[0].price), ask = price(real->ask[0].price);
    if (bid == 0 && ask == 0) return;
    // The quote's own side put on the tick grid.
    if (delta > 0) result = StepPriceByTick((ask != 0 ? ask : bid) - tick, tick, 1);
    else result = StepPriceByTick((bid != 0 ? bid : ask) + tick, tick, -1);
  }
  if (!(result > 0.0001)) return;
  if (edit->CanFocus()) edit->SetFocus();
  char shown[64];
  std::snprintf(shown, sizeof shown, "%.*f", info->decimals > 8 ? 8 : info->decimals, result + 0.00001);
  edit->SetText(shown);
}

void OrderEntry::XPUpDown1003ChangingEx(TUpDownDirection, int delta) {
  StepPrice(panel_.XPEdit1002, panel_.ComboBoxPriceType, panel_.ComboBox1001, delta);
}

void OrderEntry::XPUpDown3ChangingEx(TUpDownDirection, int delta) {
  StepPrice(panel_.XPEdit2, Box(panel_.ComboBox5), panel_.ComboBox1, delta);
}
