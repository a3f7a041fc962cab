// The investor's trading preferences: one process-wide record that the order
// entry, the trading lists, the automated orders and the trade events read
// directly. They live in the investor's "Consign.ini" ([Script], [Config],
// [UI]); FloatUI, FloatUIAutoHide and QuickDeal take their defaults from the
// shared "..\cfg\Consign.ini", where the order-entry mode ([Script]
// SimpleUI) lives too. Booleans are written "1" or "0". GUI thread only.
#pragma once

#include <cstdint>

struct TradingPrefs {
  bool FloatUI = false;
  bool FloatUIAutoHide = true;
  bool QuickDeal = true;
  int32_t Alpha = 0;
  bool ExpressOrder = false;  // [Config]
  bool DirectCancelOrder = true;
  bool ClickOrderToClose = true;
  bool FastClosePosition = false;
  bool ResetUI = true;
  bool ResetToNow = false;
  bool ResetToOpen = true;
  bool UseLastClose = false;
  int32_t FocusInputOrder = 3;  // seconds
  int32_t StopLPrice = 0;
  int32_t StopPPrice = 0;
  int32_t StopExpiredDefault = 1;
  int32_t StopTriggerMethodL = 0;
  int32_t StopTriggerMethodP = 1;
  int32_t StopTrigger = 2;
  int32_t StopTriggerP = 1;
  int32_t PriceOffset = 0;  // ticks
  int32_t PriceOffsetS = 0;
  int32_t PriceOffsetSSell = 0;
  int32_t PriceOffsetReInOrder = 0;  // written as 0, never read
  int32_t PriceOffsetReInOrderS = 0;
  int32_t TimeOut = 5;  // seconds; 0 never
  int32_t TimeOutS = 5;
  bool ReInputOrder = true;
  bool ReInputOrderS = true;
  // 1 until the first load.
  bool ActionOnLimit = true;
  bool ActionOnLimitS = true;
  bool SyncContract = true;
  bool PlayDealSound = false;
  char DealSound[260] = ".\\成交.wav";
  int32_t Autopending1 = 0;  // 2 for trade-system kinds 2 and above
  int32_t ManualOffset = 0;
  int32_t AutoAdjustPrice = 0;
  int32_t DefaultPrice = 0;
  bool RefreshPrice = false;
  int32_t AutoLockSystem = 0;  // minutes
  bool AutoCancleOrder = false;
  int32_t OrderColor = 0;
  bool Left = false;     // [UI]
  int32_t LayOut1 = 0;   // [UI]
  int32_t LayOut2 = 1;   // [UI]
};

extern TradingPrefs Prefs;

// 0 normal, 1 keyboard order entry, 2 the quick-order panel, 3 arbitrage.
extern int32_t OrderEntryMode;
inline bool KeyboardMode() { return OrderEntryMode == 1; }

// What GetShortNameOfTradeSystem gives with a null buffer; 0 without a
// plug-in.
int32_t TradeSystemKind();

// Reads every preference from the investor's file with its default (at a
// completed trade login); without an investor the defaults of a first load.
void LoadTradingPrefs();
// Writes the order-entry mode, then the [Script] and [Config] preferences
// in the preferences dialog's order (FocusInputOrder only when asked).
void SaveTradingPrefs(bool withFocusInputOrder = false);

// [Script] SimpleUI of the shared file: "0" keyboard, "2" quick, anything
// else (the default "1", "3" too) normal.
void LoadOrderEntryMode();
// Stores the mode: "1" normal, "0" keyboard, "2" quick, "3" arbitrage.
void SaveOrderEntryMode();
