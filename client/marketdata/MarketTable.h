// The process-wide market table: the records of "..\cfg\mkinfo.cfg", one
// market object per record, the futures-market list and the lookups over
// them. Filled by the loader, read everywhere afterwards.
#pragma once

#include <cstdint>

#include "marketdata/MarketRecords.h"

class TMarketData;

// Markets loaded: at most 255, since the count is 8 bits.
extern uint8_t MarketCount;
// In file order; the position is the market index. Times are in minutes.
extern MKTINFO MarketInfo[kMaxMarkets];
// Same index as MarketInfo; null when absent.
extern TMarketData *MarketDataList[kMaxMarkets];

// The markets searched for trading contracts, in priority order.
struct FuturesMarketList {
  uint32_t count;
  uint8_t index[kMaxMarkets];
};
extern FuturesMarketList FuturesMarkets;

// 1 while a load runs, 0 after a successful one.
extern int32_t MarketLoading;
// 0, or -1 when the last load failed.
extern int32_t MarketLoadError;

// Empties the table, the records and the futures-market list; the market
// objects are not deleted (their owner does that).
void ClearMarketTable();

// Keeps a damaged record from sending any loop past its arrays: every text
// ends within its field, at most 32 classes and 4 sessions a class.
void MakeMarketRecordSound(MKTINFO &info);

// Reads "..\cfg\mkinfo.cfg" into MarketInfo and sets MarketCount. False, with
// the count left 0, when the file cannot be opened or is shorter than a whole
// table. Counts beyond what the records hold are cut down: at most 255
// markets, 32 classes a market and 4 sessions a class.
// A market whose folder is not a plain folder name is left out.
bool LoadMarketInfo();
// The market folder rule: a plain name (as every name a server gives for a
// local file), so that "data\<folder>" stays inside the data folder.
bool IsMarketFolderName(const char *folder);

// Market 0 for an index not below the count.
TMarketData *GetMarketData(int marketIndex);
// 0 for an index not below the count.
uint16_t GetMarketId(int marketIndex);
// The first market with that id, or 255.
uint8_t GetMarketIndex(uint16_t marketId);
TMarketData *GetMarketDataById(uint16_t marketId);
// By folder name without regard to case; null for an empty or unknown name.
TMarketData *FindMarketByName(const char *folder);
// The first used class whose key equals the text without regard to case; -1.
int FindClassByKey(int marketIndex, const char *key);
// The main indexes of the two stock exchanges.
bool IsMainIndexCode(int marketIndex, const char *code);

// The position of the market in the futures-market list, appended when absent.
int RegisterFuturesMarket(uint8_t marketIndex);
bool IsFuturesMarket(uint8_t marketIndex);
int GetFuturesMarketCount();
// 0 when n is not below the count.
uint8_t GetFuturesMarketIndex(int n);
// Registers the markets named in [Option] "ContractMapPriority" of the
// trading settings, in the order written, ahead of the futures markets.
void LoadContractMapPriority();
