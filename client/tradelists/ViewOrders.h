// The instrument of a view handed to the live order panel: a quote list's
// row, a chart's instrument, a price picked in a chart's quote box (filled
// in, or in grab-price mode 1 sent with the panel's enabled side). It is
// the charts' quote-box host; the main window makes it with the trading
// panel and installs it. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "charts/QuoteBox.h"
#include "marketdata/StockKeys.h"

class TradingPanel;
class TradingPanelHost;

// The link's two codes of a futures instrument with a trading code: that
// code and, on markets 2200 and 2201 for a code of six characters, its
// first two and last three characters (SR1405: SR405), else "". False
// (both empty) for any other instrument.
bool TradingCodesOf(const STKPTR &instrument, char code[33], char shortCode[8]);

class ViewOrders : public QuoteBoxHost {
 public:
  ViewOrders(TradingPanel &panel, TradingPanelHost &host) : panel_(panel), host_(host) {}

  // The standard panel's contract lock: while set, a view's instrument does
  // not replace the text of its contract box (the order instrument still
  // changes).
  bool ContractLocked = false;
  // The standard panel's reset ("复  位"), once that panel binds it.
  std::function<void()> resetPanel;
  std::function<void()> hideToolTip;

  // True when the instrument is a contract of the table. `notify`: the link
  // peer is told the contract too.
  bool SetOrderContract(const STKPTR &instrument, bool notify);
  // The contract and the price into the live panel (the fast panel takes no
  // price); the peer hears the codes, the flag and the price.
  bool SetOrderFromChartPrice(const STKPTR &instrument, double price, uint8_t linkFlag);
  // Grab-price mode 1: with a close selected on the standard panel and only
  // one side enabled, that side's button is pressed.
  void SubmitOrderFromChart() override;

  // QuoteBoxHost.
  void SetOrderFromChartPrice(const STKPTR &instrument, double price) override {
    SetOrderFromChartPrice(instrument, price, 0);
  }
  void HideToolTip() override {
    if (hideToolTip) hideToolTip();
  }

 private:
  // 0 open, 1 close today, 2 close, 3 close today first, 4 close earlier
  // days, 5 automatic, -1 none.
  int OffsetKindOfWord(const std::string &word);
  int SelectedOffsetKind();
  TradingPanel &panel_;
  TradingPanelHost &host_;
};
