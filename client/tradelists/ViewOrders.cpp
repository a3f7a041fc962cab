// A view's instrument and a chart's price into the live order panel.
#include "tradelists/ViewOrders.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/UtilData.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/LocalLink.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/TradeLists.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

const STKPTR kNone(255, 255, 0xFFFF);

// Gives the price in thousandths. The 0.1 lifts a product that lands just under a whole number,
// yet does not round: 12.3456 becomes 12345. NaN fails both comparisons and, like a value out of
// range, gives 0.
int32_t LinkPrice(double price) {
  const double v = std::trunc(price * 1000 + 0.1);
  return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int32_t>(v) : 0;
}

// The table's index of the instrument (same market and instrument index),
// or -1.
int TableIndexOf(const STKPTR &key) {
  if (!ContractTable) return -1;
  for (int32_t i = 0; i < ContractCount; ++i) {
    // The market is in the low byte and the index in the upper 16 bits; the byte between is not
    // compared. A key of 0x00120305 is market 5, index 18.
    const uint32_t k = ContractTable[i].Key;
    if ((k & 0xFF) == key.market && (k >> 16) == key.index) return i;
  }
  return -1;
}

TComboBox *Combo(TWinControl *control) { return dynamic_cast<TComboBox *>(control); }

// The volume is brought into the spinner's range before the text is written, so both show the same
// number: 0 with a minimum of 1 shows 1. Without a spinner it is written as given.
void SetVolume(TWinControl *edit, TUpDown *spinner, int32_t volume) {
  if (spinner) {
    if (volume < spinner->Min()) volume = spinner->Min();
    if (volume > spinner->Max()) volume = spinner->Max();
    spinner->SetPosition(volume);
  }
  if (edit) edit->SetText(std::to_string(volume));
}

}  // namespace

// Both buffers are cleared first, so they hold empty strings whenever this returns false. At most
// 32 bytes are copied into `code`, which keeps its last byte as the NUL.
bool TradingCodesOf(const STKPTR &instrument, char code[33], char shortCode[8]) {
  std::memset(code, 0, 33);
  std::memset(shortCode, 0, 8);
  const STKINFO *entry = GetStockInfo(instrument);
  if (!entry || entry->market >= MarketCount) return false;
  TMarketData *market = GetMarketData(entry->market);
  if (!market || !IsFuturesContractClass(market, entry->cls)) return false;
  const STKEXINFO *extra = GetStockExInfo(instrument);
  if (!extra || !extra->code[0]) return false;
  std::memcpy(code, extra->code, std::min<size_t>(sizeof extra->code, 32));
  const uint16_t id = MarketInfo[entry->market].id;
  // The short form drops the third character, the first digit of the year: "SR2401" becomes
  // "SR401".
  if ((id == 2200 || id == 2201) && std::strlen(code) == 6) {
    shortCode[0] = code[0];
    shortCode[1] = code[1];
    std::memcpy(shortCode + 2, code + 3, 3);
  }
  return true;
}

bool ViewOrders::SetOrderContract(const STKPTR &key, bool notify) {
  if (notify) {
    char code[33], shortCode[8];
    // Sent before the table is looked at, so linked programs follow the view even when the
    // contract cannot be traded here.
    if (TradingCodesOf(key, code, shortCode)) SendLinkContract(code, shortCode, 0, 0, 0, 0);
  }
  if (!ContractTable) return false;
  TradingPanel &p = panel_;
  const int mode = p.OrderEntryMode();
  const int index = TableIndexOf(key);
  const CContractInfo *entry = index >= 0 ? &ContractTable[index] : nullptr;

  // The hedge choices of the contract.
  const bool arbitrage = entry && (strncasecmp(entry->ContractId, "IF", 2) == 0 ||
                                   strncasecmp(entry->ContractId, "TF", 2) == 0);
  for (TComboBox *hedge : {p.ComboBoxHedge2, p.ComboBoxHedge}) {
    if (!hedge) continue;
    // The selection goes back to the first item before the third is deleted, so it is not left on
    // a removed one.
    if (!arbitrage && hedge->Items()->Count() > 2) {
      hedge->SetItemIndex(0);
      hedge->Items()->Delete(2);
    } else if (arbitrage && hedge->Items()->Count() < 3) {
      hedge->Items()->Add("套利");
    }
  }
  // Checked after the third item has been added or removed, so a default of 2 is accepted only
  // where "套利" exists.
  if (entry && p.ComboBoxHedge2 && entry->DefaultHedge >= 0 && entry->DefaultHedge < p.ComboBoxHedge2->Items()->Count())
    for (TComboBox *hedge : {p.ComboBoxHedge2, p.ComboBoxHedge})
      if (hedge) hedge->SetItemIndex(entry->DefaultHedge);
  host_.ComboBoxHedge2Change();

  // For the contract already in the panel only the hedge choice and the row are refreshed; the
  // price and volume entered stay.
  if (static_cast<uint32_t>(key) == static_cast<uint32_t>(p.OrderContract)) {
    host_.RevealPositionRow(key);
    return entry != nullptr;
  }
  if (p.XPEdit6) p.XPEdit6->SetText("");
  if (p.Label9) p.Label9->SetCaption("可 开: ");
  for (TLabel *label : {p.Label1005, p.LabelF65, p.LabelF66})
    if (label) label->SetCaption("");

  // strnlen stops at the array's end, since an identifier may fill it without a NUL.
  const std::string id = entry ? std::string(entry->ContractId, strnlen(entry->ContractId, sizeof entry->ContractId)) : "";
  const int32_t volume = entry ? entry->DefaultVolume : 1;
  if (mode == 1) {
    if (p.ComboBox1) p.ComboBox1->SetText(id);
    SetVolume(p.XPEdit1, p.UpDown1, entry ? volume : 1);
  } else if (mode == 2) {
    if (TComboBox *box = Combo(p.XPComboBoxF1)) {
      // The table index doubles as the item index, so the box must list contracts in table order.
      // The text is set afterwards and shows the identifier even when the index is -1.
      box->SetItemIndex(entry && index < box->Items()->Count() ? index : -1);
      box->SetText(id);
    }
    SetVolume(p.XPEditF19, p.XPUpDownF13, entry ? volume : 1);
    for (TWinControl *box : {p.XPComboBoxF9, p.XPComboBoxF10})
      if (TComboBox *combo = Combo(box); combo && combo->Items()->Count() > 0) combo->SetItemIndex(0);
    if (p.XPPriceEditF7) p.XPPriceEditF7->SetText("");
  } else {
    if (!ContractLocked && p.ComboBox1001) p.ComboBox1001->SetText(id);
    if (!entry && p.XPEdit1001) p.XPEdit1001->SetText("1");
  }
  p.OrderContract = entry ? key : kNone;
  if (entry) {
    // Modes 0 and 3 are refilled by resetPanel, which may be unset; the other modes get their
    // price from the quote.
    if (mode == 0 || mode == 3) {
      if (resetPanel) resetPanel();
    } else {
      p.FillOrderPrice(key, GetStockRealData(key));
    }
    host_.SetDefaultOrderVolume(2);
    p.UpdateOrderHint();
    host_.RevealPositionRow(key);
  } else {
    p.FillOrderPrice(kNone, nullptr);
  }
  p.KeyboardPriceKind = Prefs.DefaultPrice;
  if (p.XPEdit2) p.XPEdit2->SetText(Prefs.DefaultPrice == 1 ? "挂单价" : "对手价");
  p.CopyOrderPanelToFastPanel(true, true, true);
  return entry != nullptr;
}

bool ViewOrders::SetOrderFromChartPrice(const STKPTR &key, double price, uint8_t linkFlag) {
  char code[33], shortCode[8];
  if (TradingCodesOf(key, code, shortCode)) SendLinkContract(code, shortCode, linkFlag, 0, LinkPrice(price), 0);
  TradingPanel &p = panel_;
  const int mode = p.OrderEntryMode();
  if (mode == 0 && resetPanel) {
    TComboBox *offset = Combo(p.ComboBox1002);
    const int chosen = offset ? offset->ItemIndex() : -1;
    const bool bothSides = p.XPButton1032 && p.XPButton1033 && p.XPButton1032->Enabled() && p.XPButton1033->Enabled();
    // With GrapPriceMode 1 the panel is kept if the chosen offset is item 3 or later, or an
    // earlier one with a side disabled. Otherwise it is reset, before the contract and price are
    // written.
    if (GrapPriceMode != 1 || chosen < 0 || (chosen < 3 && bothSides)) resetPanel();
  }
  // No second notice is wanted, since the link message above already carried the price. The price
  // text must follow this call, which may reset the panel or rewrite the price box.
  if (!SetOrderContract(key, false)) return false;
  const STKINFO *info = GetStockInfo(key);
  // At most 8 decimals, and 2 when the instrument is unknown; with 1 decimal 3520 is written as
  // "3520.0".
  const int decimals = info ? (info->decimals > 8 ? 8 : info->decimals) : 2;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, std::isfinite(price) ? price : 0.0);
  if (mode == 0 && p.XPEdit1002) p.XPEdit1002->SetText(text);
  if (mode == 1 && p.XPEdit2) p.XPEdit2->SetText(text);
  // SetOrderContract made its copy before the price was written, so the fast panel needs another.
  p.CopyOrderPanelToFastPanel(true, true, true);
  return true;
}

// Three words are compared in the host's wording, the others as they stand. The first match wins,
// so the order of the tests decides if two words map to the same text.
int ViewOrders::OffsetKindOfWord(const std::string &word) {
  if (word == host_.MapOffsetWord("订立")) return 0;
  if (word == host_.MapOffsetWord("转今")) return 1;
  if (word == "转让") return 2;
  if (word == "转今优先") return 3;
  if (word == host_.MapOffsetWord("转昨")) return 4;
  if (word == "自动") return 5;
  return -1;
}

int ViewOrders::SelectedOffsetKind() {
  TComboBox *offset = Combo(panel_.ComboBox1002);
  if (!offset || offset->ItemIndex() < 0 || offset->ItemIndex() >= offset->Items()->Count()) return -1;
  return OffsetKindOfWord(offset->Items()->Strings(offset->ItemIndex()));
}

void ViewOrders::SubmitOrderFromChart() {
  const int kind = SelectedOffsetKind();
  // Kinds 1 to 4 are the closing ones; opening (0), "自动" (5) and no valid choice (-1) send nothing
  // from the chart.
  if (kind < 1 || kind > 4) return;
  TWinControl *buy = panel_.XPButton1032, *sell = panel_.XPButton1033;
  if (!buy || !sell) return;
  // The side is taken from the one button that is enabled. With both enabled it is undecided, and
  // with neither no click is made.
  if (buy->Enabled() && sell->Enabled()) return;
  if (buy->Enabled()) buy->Click();
  else if (sell->Enabled()) sell->Click();
}
