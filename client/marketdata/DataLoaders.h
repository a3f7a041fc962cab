// The local files by instrument key, for the data agents and the charts.
// The loaders ask the information server for what is missing when given a
// requester (an agent's serial; 0 asks nothing). Buffers are MemAlloc blocks
// that the caller owns: one too small for the records is replaced. When no
// buffer can be had the count is 0 and the result false.
#pragma once

#include <cstdint>

#include "foundation/PackedDateTime.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/StockKeys.h"

bool LoadTickFile(TICKREC **buffer, const STKPTR &key, int &count, uint32_t requester);
bool LoadLatestTickFile(TICKREC **buffer, const STKPTR &key, int &count, uint32_t requester);
bool LoadTrendFile(TRENDDATA **buffer, const STKPTR &key, int &count, TRENDHEAD *head, uint32_t requester);
int CountTickFile(const STKPTR &key);
// The buffer needs room for a day of the instrument's class (minutes + 1).
bool LoadHistoryTrend(const STKPTR &key, PackedDateTime date, HTRENDREC *buffer, int &count,
                      int32_t &referencePrice, uint32_t requester, HTRENDHEAD *head);
bool GetHistoryTrendDays(const STKPTR &key, PackedDateTime date);
bool GetDayBar(int marketIndex, const char *code, PackedDateTime date, KLINEDATA out[2]);
bool ReadTrendFile(int marketIndex, const char *code, PackedDateTime date, TRENDHEAD *head);
