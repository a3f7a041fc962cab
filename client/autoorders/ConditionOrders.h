// The condition orders: orders held on the client until a price of their
// contract reaches a level (over a number of ticks), its exchange opens, a
// time of day comes, or the user sends them by hand. The live ones are the
// process-wide ConditionOrders array, kept in the investor's "DEALLIST.SET";
// a fired order becomes an order task and an archive record of
// "Dealed.dat". The price conditions find an instrument's orders through an
// index from the instrument key, made again whenever the array or the keys
// change. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "marketdata/MarketRecords.h"
#include "marketdata/StockKeys.h"
#include "trading/TradeLists.h"

constexpr char kConditionListMagic[] = "VXDL30";     // 6 bytes, no terminator
constexpr char kConditionArchiveMagic[] = "VXDD13";  // likewise
constexpr size_t kConditionRecordSize = 128;

// What the condition orders ask of the main window; an unset entry does
// nothing (the switch reads as off).
struct ConditionOrderLink {
  // The automatic-orders switch of the main window.
  std::function<bool()> autoOrderSwitch;
  // Orders fired by a trigger: the condition-order page rebuilt when its
  // first tab is up.
  std::function<void()> ordersFired;
  // The main window's modal flags, set while a dialog of the condition
  // orders is shown.
  std::function<void(bool on)> modalFlags;
  // A new order stored: the condition-order page shown with its first tab.
  std::function<void()> showPage;
};
void SetConditionOrderLink(ConditionOrderLink link);
const ConditionOrderLink &GetConditionOrderLink();
bool AutoOrderSwitchOn();

// The condition-order right of the information-server login.
bool HasConditionOrderRight();

// "<investor folder>\DEALLIST.SET" and "...\Dealed.dat" (Windows paths),
// empty without an investor.
std::string ConditionListPath();
std::string ConditionArchivePath();

// The array replaced with the orders of "DEALLIST.SET" that are still valid
// on the trade date (yyyymmdd) and whose contract is in the contract table.
void LoadConditionOrders(int tradeDate);
// The array as the whole new "DEALLIST.SET" (nothing while the contract
// table is empty), then the dump to the trade log.
void SaveConditionOrders();
// 3007: every order, the last first; then the end.
void LogConditionOrders();
// The image of the array as "DEALLIST.SET" holds it.
std::string ConditionListBytes();

// The archive's records, whole ones only, oldest first.
std::vector<ConditionOrder> ReadConditionArchive();
// What the archive's page shows: its last 100 records, oldest first. An
// archive of 151 or more is rewritten whole with those 100 first (a
// failed write leaves it as it was); one that cannot be read, is too short
// or has another magic gives none and stays unchanged.
constexpr size_t kArchiveShown = 100, kArchiveTrimAt = 151;
std::vector<ConditionOrder> ShownConditionArchive();
// The index of the live order with exactly these stored bytes, -1 when
// there is none; `hint` is tried first.
int32_t FindConditionOrder(const ConditionOrder &order, int32_t hint = -1);
// A fired order appended: the archive written whole with it (bit 1 of the
// flags set when by hand, the local time of firing in its last 16 bytes).
void ArchiveConditionOrder(const ConditionOrder &order, bool byHand);

// One order sent: a null entry means by hand. False when a by-hand opening
// order is refused because the market passed its stop or profit.
bool FireConditionOrder(int32_t index, const CContractInfo *entry);
void FireOpenConditionOrders(const char *exchangeId);
void FireTimedConditionOrders();
// An order that may act by itself, an opening-trigger order, or stops.
bool HasActiveAutoOrders();

// The price conditions of the quoted instrument, fired in array order; true
// when any fired. The caller starts the task runner.
bool CheckConditionOrdersOnQuote(const STKPTR &key, const STKREAL &real, const STKINFO &info,
                                 const STKPRICEHIST *history);

// The instrument index made again (after any change of the array or of the
// instrument keys).
void RebuildConditionIndex();
// The contract-table entry of an instrument key by the index (the first of
// the table with that key), null without one.
const CContractInfo *FindContractByKey(uint32_t key);

// The task description of an order ("条件单: ..."), with the instrument's
// price decimals.
std::string ConditionTaskDescription(const ConditionOrder &order, int decimals);
// hhmmss of the order's time trigger.
int ConditionTriggerTime(const ConditionOrder &order);
