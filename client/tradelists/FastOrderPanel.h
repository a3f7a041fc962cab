// The fast order panel of order-entry mode 2 (PanelF22): one row of
// contract, direction, offset, price, volume and "下单", which sends the
// order at once through the plug-in; the one-click table of the option
// shortcuts' slots 5 to 8 ("一键下单"); the funds and openable volume with
// "查询". It completes the panel the trading panel begins (its contract,
// volume, direction and price boxes and the two value labels) and fills
// the fast-panel seats of the trading area. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/ComCtrlsBasic.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

class TradingPanel;
class TradingPanelHost;

// "%c.<word>" with the slot's key character, the word alone without one.
std::string FastItemText(uint8_t slot, const char *word);

class FastOrderPanel {
 public:
  FastOrderPanel(TradingPanel &panel, TradingPanelHost &host);
  FastOrderPanel(const FastOrderPanel &) = delete;
  FastOrderPanel &operator=(const FastOrderPanel &) = delete;

  // Slots 5 and 6 into the tick edits, 5 to 8 into the key labels, the
  // "OrderColor" colours, and the direction (slots 0, 1) and offset (2, 4,
  // 3) items; the choices are kept.
  void UpdateFastOrderCaptions();
  // "下单".
  void XPButtonF53Click();
  // "查询"; without a sender the quiet query after a contract change.
  void XPButtonF54Click(TObject *sender);
  // The volume (XPUpDownF13) and the two tick numbers (XPUpDownF14,
  // XPUpDownF15): one step of the attached edit, the tick numbers stored
  // in their two slots at once.
  void XPUpDownF14ChangingEx(TUpDown *upDown, int delta);
  // A typed tick number (XPEditF20 or XPEditF21) stored the same way.
  void XPEditF20Change(TEdit *edit);
  // A double click on "超价点数": that row's number 0.
  void LabelF83DblClick(TLabel *label);
  // "一键下单".
  void XPCheckBoxF5Click();
  // The background of a button by "OrderColor", pressed while its Tag is 1;
  // 0xFFFFFFFF: none.
  static uint32_t ButtonBackground(int orderColor, bool pressed);
  static uint32_t PanelColour(int orderColor);

  TPanel *PanelF24 = nullptr, *PanelF25 = nullptr, *PanelF29 = nullptr;
  TComboBox *XPComboBoxF1 = nullptr, *XPComboBoxF9 = nullptr, *XPComboBoxF10 = nullptr;
  TEdit *XPPriceEditF7 = nullptr, *XPEditF19 = nullptr, *XPEditF20 = nullptr, *XPEditF21 = nullptr;
  TUpDown *XPUpDownF12 = nullptr, *XPUpDownF13 = nullptr, *XPUpDownF14 = nullptr, *XPUpDownF15 = nullptr;
  TButton *XPButtonF53 = nullptr, *XPButtonF54 = nullptr, *XPButtonF55 = nullptr;
  TCheckBox *XPCheckBoxF4 = nullptr, *XPCheckBoxF5 = nullptr;
  TLabel *LabelF48 = nullptr, *LabelF51 = nullptr, *LabelF52 = nullptr, *LabelF57 = nullptr, *LabelF58 = nullptr,
         *LabelF59 = nullptr, *LabelF60 = nullptr, *LabelF83 = nullptr, *LabelF84 = nullptr, *LabelF61 = nullptr,
         *LabelF62 = nullptr;

 private:
  // The price of the quote by the side: ask 1 or bid 1 over the divisor,
  // with the instrument's decimals; "" without a quote.
  std::string QuotePrice(bool ask) const;
  void LayOutRow(bool oneClick);
  TradingPanel &panel_;
  TradingPanelHost &host_;
  // The last "查询": its tick and contract.
  uint32_t queryTick_ = 0;
  std::string queryContract_;
  bool queried_ = false;
  // Set while the panel writes the tick edits itself.
  bool loadingCaptions_ = false;
};
