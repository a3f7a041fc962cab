/*
 * Loads the investor's trading preferences from an ini file into the global Prefs, writes them
 * back, and keeps the order-entry mode in the file shared by all investors. Loading goes through
 * two tables of keys plus a few reads whose defaults depend on other values; saving names its keys
 * one by one, so a new preference has to be added on both sides. The investor's path comes from
 * InvestorFile at each load and save, so loading belongs after the login.
 */
#include "trading/TradingPrefs.h"

#include <cstring>
#include <string>

#include "platform/win/WinProfile.h"
#include "trading/TradeCommon.h"
#include "trading/TraderApi.h"

TradingPrefs Prefs;
// 0 to 3 in the program; SimpleUI in the file has 0 and 1 the other way round.
int32_t OrderEntryMode = 0;

namespace {

// Windows ignores case in file names, so this is the same file as the consign.ini of the panel's
// setup.
constexpr const char *kSharedConsign = "..\\cfg\\Consign.ini";

// The member pointer says which field of TradingPrefs a key fills, so one loop can read the whole
// table.
struct BoolKey {
  const char *section, *key;
  bool TradingPrefs::*field;
  bool value;  // the default
};
struct IntKey {
  const char *section, *key;
  int32_t TradingPrefs::*field;
  int32_t value;
};

// Read in this order; the three with a default of another key and the
// floating ones are read on their own.
constexpr BoolKey kBools[] = {
    {"Config", "ExpressOrder", &TradingPrefs::ExpressOrder, false},
    {"Script", "DirectCancelOrder", &TradingPrefs::DirectCancelOrder, true},
    {"Script", "ClickOrderToClose", &TradingPrefs::ClickOrderToClose, true},
    {"Script", "FastClosePosition", &TradingPrefs::FastClosePosition, false},
    {"Script", "ResetUI", &TradingPrefs::ResetUI, true},
    {"Script", "ResetToNow", &TradingPrefs::ResetToNow, false},
    {"Script", "ResetToOpen", &TradingPrefs::ResetToOpen, true},
    {"Script", "UseLastClose", &TradingPrefs::UseLastClose, false},
    {"Script", "ReInputOrder", &TradingPrefs::ReInputOrder, true},
    {"Script", "ReInputOrderS", &TradingPrefs::ReInputOrderS, true},
    {"Script", "ActionOnLimit", &TradingPrefs::ActionOnLimit, false},
    {"Script", "ActionOnLimitS", &TradingPrefs::ActionOnLimitS, false},
    {"Script", "SyncContract", &TradingPrefs::SyncContract, true},
    {"Script", "PlayDealSound", &TradingPrefs::PlayDealSound, false},
    {"Script", "RefreshPrice", &TradingPrefs::RefreshPrice, false},
    {"Script", "AutoCancleOrder", &TradingPrefs::AutoCancleOrder, false},
};
// SaveTradingPrefs does not write the two UI keys at the end.
constexpr IntKey kInts[] = {
    {"Script", "Alpha", &TradingPrefs::Alpha, 0},
    {"Script", "StopLPrice", &TradingPrefs::StopLPrice, 0},
    {"Script", "StopPPrice", &TradingPrefs::StopPPrice, 0},
    {"Script", "StopExpiredDefault", &TradingPrefs::StopExpiredDefault, 1},
    {"Script", "StopTriggerMethodL", &TradingPrefs::StopTriggerMethodL, 0},
    {"Script", "StopTriggerMethodP", &TradingPrefs::StopTriggerMethodP, 1},
    {"Script", "StopTrigger", &TradingPrefs::StopTrigger, 2},
    {"Script", "StopTriggerP", &TradingPrefs::StopTriggerP, 1},
    {"Script", "Autopending1", &TradingPrefs::Autopending1, 0},
    {"Script", "ManualOffset", &TradingPrefs::ManualOffset, 0},
    {"Script", "AutoAdjustPrice", &TradingPrefs::AutoAdjustPrice, 0},
    {"Script", "DefaultPrice", &TradingPrefs::DefaultPrice, 0},
    {"Script", "AutoLockSystem", &TradingPrefs::AutoLockSystem, 0},
    {"Script", "OrderColor", &TradingPrefs::OrderColor, 0},
    {"UI", "LayOut1", &TradingPrefs::LayOut1, 0},
    {"UI", "LayOut2", &TradingPrefs::LayOut2, 1},
};

// The API returns an unsigned number; the cast brings a negative setting such as -3 back.
int32_t ReadInt(const char *section, const char *key, int32_t value, const std::string &path) {
  return static_cast<int32_t>(GetPrivateProfileIntA(section, key, value, path.c_str()));
}
// Any number other than 0 counts as true.
bool ReadBool(const char *section, const char *key, bool value, const std::string &path) {
  return ReadInt(section, key, value ? 1 : 0, path) != 0;
}
void WriteInt(const char *section, const char *key, int32_t value, const std::string &path) {
  WritePrivateProfileStringA(section, key, std::to_string(value).c_str(), path.c_str());
}
void WriteBool(const char *section, const char *key, bool value, const std::string &path) {
  WritePrivateProfileStringA(section, key, value ? "1" : "0", path.c_str());
}

}  // namespace

// The plug-in's name function also returns a number for the kind of system, and null is passed
// because the name is not wanted here. Without the function the kind is 0.
int32_t TradeSystemKind() {
  return TraderApi.GetShortNameOfTradeSystem ? TraderApi.GetShortNameOfTradeSystem(nullptr) : 0;
}

// Everything is read into a local copy, and Prefs is replaced in one go at the end, after the last
// correction.
void LoadTradingPrefs() {
  // A missing file or key gives the defaults, the floating ones those of
  // the shared file.
  const std::string path = InvestorFile("Consign.ini");
  const std::string shared = kSharedConsign;
  TradingPrefs p;
  // For these three the investor's file comes first, then the shared file, then the built-in
  // value.
  p.FloatUI = ReadBool("Script", "FloatUI", ReadBool("Script", "FloatUI", false, shared), path);
  p.FloatUIAutoHide = ReadBool("Script", "FloatUIAutoHide", ReadBool("Script", "FloatUIAutoHide", true, shared), path);
  p.QuickDeal = ReadBool("Script", "QuickDeal", ReadBool("Script", "QuickDeal", true, shared), path);
  for (const BoolKey &k : kBools) p.*k.field = ReadBool(k.section, k.key, k.value, path);
  for (const IntKey &k : kInts) p.*k.field = ReadInt(k.section, k.key, k.value, path);
  p.FocusInputOrder = ReadInt("Script", "FocusInputOrder", 3, path);
  p.PriceOffset = ReadInt("Script", "PriceOffset", 0, path);
  // PriceOffset must be read before the two that fall back on it: with PriceOffset 2 and no
  // PriceOffsetS, the latter is 2 as well.
  p.PriceOffsetS = ReadInt("Script", "PriceOffsetS", p.PriceOffset, path);
  p.PriceOffsetSSell = ReadInt("Script", "PriceOffsetSSell", p.PriceOffset, path);
  // Not read from the file; both are 0 after each load and are saved as 0.
  p.PriceOffsetReInOrder = p.PriceOffsetReInOrderS = 0;
  p.TimeOut = ReadInt("Script", "TimeOut", 5, path);
  p.TimeOutS = ReadInt("Script", "TimeOutS", p.TimeOut, path);
  p.Left = ReadBool("UI", "Left", false, path);
  // Clears the whole buffer, so that no stray bytes follow the text when the struct is copied.
  std::memset(p.DealSound, 0, sizeof p.DealSound);
  GetPrivateProfileStringA("Script", "DealSound", ".\\成交.wav", p.DealSound, sizeof p.DealSound, path.c_str());
  // Overrides what the file said for these kinds of system; the next save then writes the 2 to the
  // file.
  if (TradeSystemKind() >= 2) p.Autopending1 = 2;
  Prefs = p;
}

// The order-entry mode goes first and into the shared file, so it is saved even if there is no
// investor file.
void SaveTradingPrefs(bool withFocusInputOrder) {
  SaveOrderEntryMode();
  const std::string path = InvestorFile("Consign.ini");
  if (path.empty()) return;
  const TradingPrefs &p = Prefs;
  // Both helpers write to the Script section; a key of another section, like ExpressOrder, needs
  // the full call.
  const auto b = [&path](const char *key, bool value) { WriteBool("Script", key, value, path); };
  const auto i = [&path](const char *key, int32_t value) { WriteInt("Script", key, value, path); };
  // In the dialog's order: a fresh file lists them so.
  b("FloatUI", p.FloatUI);
  b("FloatUIAutoHide", p.FloatUIAutoHide);
  b("QuickDeal", p.QuickDeal);
  i("Alpha", p.Alpha);
  WriteBool("Config", "ExpressOrder", p.ExpressOrder, path);
  b("DirectCancelOrder", p.DirectCancelOrder);
  b("ClickOrderToClose", p.ClickOrderToClose);
  b("FastClosePosition", p.FastClosePosition);
  b("ResetUI", p.ResetUI);
  b("ResetToNow", p.ResetToNow);
  b("ResetToOpen", p.ResetToOpen);
  b("UseLastClose", p.UseLastClose);
  i("StopLPrice", p.StopLPrice);
  i("StopPPrice", p.StopPPrice);
  b("ReInputOrder", p.ReInputOrder);
  b("ReInputOrderS", p.ReInputOrderS);
  b("ActionOnLimit", p.ActionOnLimit);
  b("ActionOnLimitS", p.ActionOnLimitS);
  i("StopExpiredDefault", p.StopExpiredDefault);
  i("StopTriggerMethodL", p.StopTriggerMethodL);
  i("StopTriggerMethodP", p.StopTriggerMethodP);
  b("SyncContract", p.SyncContract);
  b("PlayDealSound", p.PlayDealSound);
  WritePrivateProfileStringA("Script", "DealSound", p.DealSound, path.c_str());
  i("Autopending1", p.Autopending1);
  i("ManualOffset", p.ManualOffset);
  // Without the flag the value already in the file stays as it is.
  if (withFocusInputOrder) i("FocusInputOrder", p.FocusInputOrder);
  i("PriceOffset", p.PriceOffset);
  i("PriceOffsetReInOrder", 0);
  i("PriceOffsetS", p.PriceOffsetS);
  i("PriceOffsetSSell", p.PriceOffsetSSell);
  i("PriceOffsetReInOrderS", 0);
  i("TimeOut", p.TimeOut);
  i("TimeOutS", p.TimeOutS);
  i("StopTrigger", p.StopTrigger);
  i("StopTriggerP", p.StopTriggerP);
  i("DefaultPrice", p.DefaultPrice);
  b("RefreshPrice", p.RefreshPrice);
  i("AutoLockSystem", p.AutoLockSystem);
  i("AutoAdjustPrice", p.AutoAdjustPrice);
  b("AutoCancleOrder", p.AutoCancleOrder);
  i("OrderColor", p.OrderColor);
}

// Turns the file's number into a mode: 0 gives 1, 2 gives 2, and anything else, 3 and a missing
// key included, gives 0.
void LoadOrderEntryMode() {
  switch (ReadInt("Script", "SimpleUI", 1, kSharedConsign)) {
    case 0: OrderEntryMode = 1; break;
    case 2: OrderEntryMode = 2; break;
    default: OrderEntryMode = 0; break;
  }
}

// The reverse mapping: modes 1 and 0 are written as "0" and "1", while 2 and 3 keep their numbers.
void SaveOrderEntryMode() {
  const char *value = OrderEntryMode == 1 ? "0" : OrderEntryMode == 2 ? "2" : OrderEntryMode == 3 ? "3" : "1";
  WritePrivateProfileStringA("Script", "SimpleUI", value, kSharedConsign);
}
