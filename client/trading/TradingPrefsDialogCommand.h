// The trading function tree's "参数设置": the trading preferences dialog
// shown modally, and what the trading area must change at once after it.
// What the command needs of the main window comes through TradingPrefsLink,
// which the main window installs when it makes the trading panel; an unset
// entry does nothing. GUI thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/vcl.h"

struct TradingPrefsLink {
  // The dialog's owner.
  TComponent *owner = nullptr;
  // The help page's address (the anchors are added to it) and its opener.
  std::function<std::string()> helpAddress;
  std::function<bool(const std::string &)> openWebLink;
  // One record of the day's trade log.
  std::function<void(int code, const std::string &text)> writeTradeLog;
  // The trading area laid out again: the list panes by Left, LayOut1 and
  // LayOut2, the order panel by the order-entry mode.
  std::function<void()> relayout;
  // The trading area floated (true) or docked.
  std::function<void(bool floating)> setFloating;
};
void SetTradingPrefsLink(TradingPrefsLink link);
const TradingPrefsLink &GetTradingPrefsLink();

// The command: the dialog, then on OK the panes, the default price kind of
// the order panels and the layout; OK or not the settings' snapshot in the
// trade log, the keyboard warning, the floating and the order toolbar.
// The dialog's modal result.
int RunTradingPrefsCommand();

// The trade log's record of an automatic stop change (code 3018): key,
// side '2' buy or '3' sell, stop-loss, take-profit, trailing stop.
void LogAutoStopEntry(const char *key, int side, unsigned stopLoss, unsigned takeProfit, unsigned trailing);
// The snapshot of the order settings (code 3004).
void LogOrderSettings();
// The trade log's full settings record of code 3004: 34 fields, each
// followed by "|", the tenth the hedge flag's character, the unused ones 0.
std::string OrderSettingsRecord();
