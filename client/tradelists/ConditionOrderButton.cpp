// "条件单" of the order panels: a new condition order from what the panel
// holds.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "marketdata/StockLookup.h"
#include "netclient/LoginInfo.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinMessageBox.h"
#include "tradelists/ViewOrders.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

// The condition orders' bit of the trading rights of the market-data login.
constexpr uint8_t kConditionOrderRight = 0x08;
constexpr int kTradingRightsByte = 2;

// A missing control counts as disabled, so in XPButton128Click a null button acts on direction and
// offset just as a greyed one does.
bool Enabled(TWinControl *control) { return control && control->Enabled(); }
// A missing edit or box reads as empty text, which the contract and price checks then refuse like
// an empty field.
std::string TextOf(TWinControl *control) { return control ? control->Text() : std::string(); }

// A number written whole, finite.
bool ParseNumber(const std::string &text, double &value) {
  // strtod on an empty text stops at its terminating zero, so without this line "" would pass as
  // the number 0.
  if (text.empty()) return false;
  char *end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The whole text must be used up: "3500" passes, "3500x" does not. strtod also reads "inf" and
  // "nan", which the finite test turns away.
  return end && *end == 0 && std::isfinite(value);
}

// These four words go on to the condition order as text in place of a number, and they skip the
// tick check.
bool IsPriceWord(const std::string &text) {
  return text == "对手价" || text == "挂单价" || text == "涨停价" || text == "跌停价";
}

}  // namespace

// Shows the refusal, then leaves the price edit's window handle in the panel's Tag, or 0 without
// an allocated handle, before ClickInside runs on the panel. The Tag has to be set before that
// call.
void ViewOrders::RefuseCondition(TWinControl *panel, TWinControl *priceEdit, const char *text) {
  MessageBoxA(panel_.Host().MainWindow(), text, "提示", MB_ICONWARNING | MB_TOPMOST);
  if (!panel) return;
  panel->Tag = priceEdit && priceEdit->HandleAllocated() ? reinterpret_cast<intptr_t>(priceEdit->Handle()) : 0;
  panel_.ClickInside(panel, false);
}

void ViewOrders::XPButton128Click(TObject *) {
  if ((UserRightsBlock[kTradingRightsByte] & kConditionOrderRight) == 0) {
    MessageBoxA(panel_.Host().MainWindow(), "您没有使用条件单的权限。  ", "警告", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  TradingPanel &p = panel_;
  // Modes 0 and 3 use one set of controls, the other modes a second set; the checks from the
  // contract on are shared and work on whichever set was picked here.
  const int mode = p.OrderEntryMode();
  const bool standard = mode == 0 || mode == 3;
  TWinControl *panel = standard ? p.Panel1012 : p.Panel12;
  TWinControl *contractBox = standard ? p.ComboBox1001 : p.ComboBox1;
  TWinControl *volumeEdit = standard ? p.XPEdit1001 : p.XPEdit1;
  TWinControl *priceEdit = standard ? p.XPEdit1002 : p.XPEdit2;

  // -1 means undecided. It is not refused here but handed to openConditionOrder as it is.
  int direction = -1, offset = -1;
  if (standard) {
    // The choice is read from what is disabled: XPButton1032 greyed gives 1, otherwise
    // XPButton1033 greyed gives 0, and both enabled leave -1.
    if (!Enabled(p.XPButton1032)) direction = 1;
    else if (!Enabled(p.XPButton1033)) direction = 0;
    if (auto *box = dynamic_cast<TComboBox *>(p.ComboBox1002)) offset = box->ItemIndex();
  } else {
    // 买订立 32, 买转今 34, 买转让 37; 卖订立 33, 卖转今 2, 卖转让 35.
    const bool anyBuy = Enabled(p.XPButton32) || Enabled(p.XPButton34) || Enabled(p.XPButton37);
    const bool anySell = Enabled(p.XPButton33) || Enabled(p.XPButton2) || Enabled(p.XPButton35);
    // With only XPButton35 enabled, anyBuy is false and direction becomes 1; openOrToday is false
    // too, so offset becomes 2. With only XPButton34 enabled, direction becomes 0 and offset 1.
    if (!anyBuy) direction = 1;
    else if (!anySell) direction = 0;
    const bool openOrToday = Enabled(p.XPButton33) || Enabled(p.XPButton32) || Enabled(p.XPButton34) ||
                             Enabled(p.XPButton2);
    const bool openOrClose = Enabled(p.XPButton33) || Enabled(p.XPButton32) || Enabled(p.XPButton37) ||
                             Enabled(p.XPButton35);
    if (!openOrToday) offset = 2;
    else if (!openOrClose) offset = 1;
  }

  const std::string contract = TextOf(contractBox), price = TextOf(priceEdit);
  if (contract.empty()) return RefuseCondition(panel, priceEdit, "请先选择商品。  ");
  double value = 0;
  const bool numeric = ParseNumber(price, value);
  // A number has to exceed 0.0001, so "0" and negative prices are refused; a text that is no
  // number must be one of the price words.
  if (!(numeric ? value > 0.0001 : IsPriceWord(price)))
    return RefuseCondition(panel, priceEdit, "请填入正确的下单价格。  ");
  const CContractInfo *entry = FindContractInfo(contract.c_str());
  if (!entry) return RefuseCondition(panel, priceEdit, "指定的商品不存在或不可交易。  ");
  const double tick = entry->PriceTick;
  // A price word has no value to test, and a tick that is zero, negative or not finite would make
  // the division meaningless, so both pass without this check.
  if (numeric && std::isfinite(tick) && tick > 0) {
    // The small addend makes up for binary rounding, where an exact multiple may divide to just
    // under a whole number. With tick 0.2, 3500.4 gives n = 17502 and passes; 3500.3 gives 17501,
    // whose product 3500.2 is 0.1 away, and is refused.
    const double n = std::floor(value / tick + 0.0000001);
    if (std::fabs(value - n * tick) > 0.0001) {
      // The key is unpacked from the low end: lowest byte, second byte, then the upper 16 bits.
      const STKINFO *info = GetStockInfo(STKPTR(static_cast<uint8_t>(entry->Key & 0xFF),
                                                static_cast<uint8_t>((entry->Key >> 8) & 0xFF),
                                                static_cast<uint16_t>(entry->Key >> 16)));
      const int decimals = info && info->decimals <= 8 ? info->decimals : 2;
      char format[64], text[128];
      // The text is built in two steps: with decimals 1 the first yields a format holding "%.1f",
      // and the second puts the tick into it, as "0.2".
      std::snprintf(format, sizeof format, "下单价格应为 %%.%if 的倍数。  ", decimals);
      std::snprintf(text, sizeof text, format, tick);
      return RefuseCondition(panel, priceEdit, text);
    }
  }
  const int32_t volume = std::atoi(TextOf(volumeEdit).c_str());
  // The price travels as text so that the price words survive. An unset hook or a false result
  // leaves the panel as the user filled it; the reset follows only on success.
  if (!openConditionOrder ||
      !openConditionOrder(entry->ContractId, direction, offset, price.c_str(), volume))
    return;
  ResetAfterCondition(standard);
}

// Enabling the buttons again brings direction back to undecided for the next order. Offset, volume
// and price are touched only as the preferences ask.
void ViewOrders::ResetAfterCondition(bool standard) {
  TradingPanel &p = panel_;
  if (standard) {
    for (TWinControl *b : {p.XPButton1032, p.XPButton1033})
      if (b) b->SetEnabled(true);
    if (Prefs.ResetToOpen) {
      if (auto *box = dynamic_cast<TComboBox *>(p.ComboBox1002))
        box->SetItemIndex(p.FindOffsetItem(host_.MapOffsetWord("订立")));
      p.ApplyOffsetSelection();
      host_.SetDefaultOrderVolume(2);
    }
    auto *kind = dynamic_cast<TComboBox *>(p.ComboBox1005);
    // The index is tested before the item is read, as an empty choice is -1. The price is replaced
    // only while the kind is "限价".
    if (Prefs.ResetToNow && kind && kind->ItemIndex() >= 0 && kind->Items()->Strings(kind->ItemIndex()) == "限价") {
      if (p.XPEdit1002) p.XPEdit1002->SetText(Prefs.DefaultPrice == 1 ? "挂单价" : "对手价");
      // The price kind is set together with the edit's text so that the two agree.
      p.OrderPriceKind = Prefs.DefaultPrice;
    }
    return;
  }
  for (TWinControl *b : {p.XPButton32, p.XPButton2, p.XPButton35, p.XPButton33, p.XPButton34, p.XPButton37})
    if (b) b->SetEnabled(true);
  auto *kind = dynamic_cast<TComboBox *>(p.ComboBox5);
  // This set of controls tells its price kind by item 0, not by the item's caption as above.
  if (Prefs.ResetToNow && kind && kind->ItemIndex() == 0) {
    if (p.XPEdit2) p.XPEdit2->SetText(Prefs.DefaultPrice == 1 ? "挂单价" : "对手价");
    p.KeyboardPriceKind = Prefs.DefaultPrice;
  }
}
