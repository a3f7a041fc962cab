// What the main window's timer needs of the trading panel and its order
// panel: the trading panel implements it and binds itself once it exists;
// until then there is none and the idle lock and the focus keeper do
// nothing. Tests stand in through it. GUI thread only.
#pragma once

#include "platform/win/WinTypes.h"

class TradingPanelLink {
 public:
  virtual ~TradingPanelLink() = default;
  // The login and trading page number: 12 and above once logged in.
  virtual int LoginState() = 0;
  virtual bool Locked() = 0;
  virtual void Lock() = 0;
  virtual bool Folded() = 0;
  // The order panel: its entry mode (1 keyboard order entry), its window
  // and whether the order area shows.
  virtual int OrderEntryMode() = 0;
  virtual HWND OrderPanel() = 0;
  virtual bool OrderAreaVisible() = 0;
  // The investor's trading preferences: "AutoLockSystem" (minutes) and
  // "FocusInputOrder" (seconds) of section "Script", "ExpressOrder" of
  // section "Config".
  virtual int AutoLockMinutes() = 0;
  virtual int FocusInputSeconds() = 0;
  virtual bool ExpressOrder() = 0;
};

TradingPanelLink *GetTradingPanelLink();
void SetTradingPanelLink(TradingPanelLink *link);
