// The stop settings of the position rows (PositionList): the helpers over
// a row's shared list, and the per-investor stop files that keep the lists
// from one login to the next, "<investor folder>\stoporder\<contract><d><h>.sto"
// (d '2' long, '3' short, '1' other; h the hedge flag). GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "autoorders/StopOrder.h"
// PositionStopSummary: the stop cell of the positions page.
#include "tradelists/TradingLists.h"
#include "trading/TradeRecords.h"

// Magic and record of the current files, and of the older ones still read.
constexpr char kStopMagic[] = "vxstop2";  // with its NUL: 8 bytes
constexpr char kOldStopMagic[] = "vxstop1";

void SortPositionStops(InvestorPosition_Lite &row);
int CountPositionStops(const InvestorPosition_Lite &row);
bool TrimPositionStops(InvestorPosition_Lite &row);

PositionStopSummary GetPositionStopSummary(const InvestorPosition_Lite &row);

// A list is made for a row without one and shared with every row of the
// same contract, direction and hedge; false when memory runs out.
bool AddPositionStop(InvestorPosition_Lite &row, int32_t volume, double stop, double trail, double profit,
                     double reference, int expiryKind);

// The row's file, or every row's when `row` is null; with `dump` the lists
// go to the trade log after. True when a stop file was not written whole.
bool SavePositionStops(const InvestorPosition_Lite *row, bool dump);
// Rebuilds every row's list from the stop files after a complete position
// list; true when memory ran out while reading.
bool LoadStopOrders(uint32_t tradeDate);
// Releases every row's list and clears the pointers.
void ReleaseAllPositionStops();

// The direction character of a row's file name.
char StopFileDirection(char direction);
// A contract id (or a whole stop file name) that may become a file name: no folder, "..", ':' or
// control character in it.
bool IsStopFileCode(const char *contractId);
// "<investor folder>\stoporder\" (Windows path), empty without an investor.
std::string StopOrderFolder();
// The file of a row, empty when its contract id may not name a file.
std::string StopFilePath(const InvestorPosition_Lite &row);
// The image of a list as its file holds it.
std::string StopFileBytes(const StopOrderPointer *list);
