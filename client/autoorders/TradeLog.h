// The day's trade log: numbered records ('|'-separated texts) written
// through the outside logger library (TradeLoggerApi) to
// "<investor folder>\tradelog\<trade date>.phl", and the dumps of the
// settings and orders. The one open handle lives here. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "trading/TradeRecords.h"

extern void *TradeLogHandle;

// 1 opened, 0 failed (with its box).
int OpenTradeLog(const char *investor, int tradeDate);
void CloseTradeLog();
// Deletes the day files more than 30 days older than the trade date.
void PurgeOldTradeLogs(int tradeDate);
// 3001: the space left on the drive of the user folder.
void LogDiskFreeSpace();
void WriteTradeLog(int code, const std::string &text);
// One record of two texts.
void WriteTradeLogData(int code, const std::string &lead, const std::string &second);

// 3006: every stop record of the rows, a shared list once; then the end.
void LogStopOrders();
// 3007, the condition orders' dump, is ConditionOrders.h's
// LogConditionOrders.
// 3018: the automatic stop settings of the contract table's keys (one
// entry as the trading preferences' LogAutoStopEntry writes it).
void LogAutoStopSettings();
