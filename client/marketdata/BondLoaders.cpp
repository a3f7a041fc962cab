/*
 * Fills the markets' bond tables from two binary files and adds the notional bonds behind the
 * treasury futures. Each file record is matched by market and code to an instrument, whose index
 * is also its place in the bond tables; records without a match are skipped.
 * LoadTreasuryFuturesCodes has to run before LoadBondsInfo, which uses the stored codes.
 */
#include "marketdata/BondLoaders.h"

#include <cstring>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "marketdata/BondCalc.h"
#include "marketdata/ContractExpiry.h"
#include "marketdata/MarketTable.h"
#include "marketdata/MarketText.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"

namespace {

constexpr const char *kBondsInfoFile = "..\\cfg\\BondsInfo.dat";
constexpr const char *kBondValueFile = "..\\cfg\\BondValue.dat";
constexpr uint8_t kSettingsFile = 4;

char TreasuryCodes[4][21];

// The market and instrument a record names, or null.
TMarketData *FindBond(uint16_t marketId, char (&code)[21], int &index) {
  // Ends the code inside the caller's record, so the copy stored later carries the terminated text
  // too.
  TerminateField(code);
  uint8_t marketIndex = GetMarketIndex(marketId);
  if (marketIndex >= MarketCount) return nullptr;
  TMarketData *market = MarketDataList[marketIndex];
  STKINFO *entry = FindStockInMarket(code, market);
  if (!entry) return nullptr;
  index = entry->index;
  return market;
}

}  // namespace

void LoadTreasuryFuturesCodes() {
  static const char *const keys[4] = {"TF03", "TF06", "TF09", "TF12"};
  static const char *const defaults[4] = {"040203", "040206", "040209", "040212"};
  for (int n = 0; n < 4; ++n) {
    std::string code = ConfigureMgr::Instance()->ReadString(kSettingsFile, "Flexibility", keys[n], defaults[n]);
    ConfigureMgr::CopyString(code, TreasuryCodes[n], sizeof(TreasuryCodes[n]));
  }
}

const char *GetTreasuryFuturesCode(int n) { return n >= 0 && n < 4 ? TreasuryCodes[n] : ""; }

void LoadBondsInfo() {
  int32_t file = FileOpen(kBondsInfoFile, "rb");
  // Without the file the notional bonds are not made either.
  if (file == -1) return;
  PackedDateTime today = LocalToday();
  BONDINFO record;
  while (true) {
    // Clears what the last record left, in case the read does not fill the whole structure.
    std::memset(&record, 0, sizeof(record));
    if (FileRead(file, &record, kBondFileRecordSize, 1) != kBondFileRecordSize) break;
    int index = 0;
    TMarketData *market = FindBond(record.marketId, record.code, index);
    if (!market || !market->bondInfo) continue;
    market->bondInfo[index] = record;
    // Works on the stored entry, since the derived fields are written into the record itself.
    CalcBondFigures(market->bondInfo[index], today, true);
  }
  FileClose(file);
  // Runs after the file, so a notional bond replaces a file record for the same instrument.
  for (int n = 0; n < 4; ++n) MakeNotionalBond(kTreasuryFuturesMarketId, GetTreasuryFuturesCode(n), today);
}

void MakeNotionalBond(uint16_t marketId, const char *code, PackedDateTime today) {
  uint8_t marketIndex = GetMarketIndex(marketId);
  if (marketIndex >= MarketCount || !code) return;
  TMarketData *market = MarketDataList[marketIndex];
  if (!market || !market->stockExInfo || !market->bondInfo) return;
  STKINFO *entry = FindStockInMarket(code, market);
  if (!entry) return;
  int index = entry->index;
  PackedDateTime expiry = GetContractExpiry(marketId, market->stockExInfo[index].code, false);

  BONDINFO bond;
  std::memset(&bond, 0, sizeof(bond));
  bond.marketId = marketId;
  std::memcpy(bond.code, entry->code, sizeof(bond.code));
  bond.maturityDate = PackedToYmd(expiry);
  bond.term = 5.0f;
  // Face value 100, coupon 3 and five years match the fixed bond that SolveNotionalYield prices.
  bond.faceValue = 100.0f;
  bond.couponRate = 3.0f;
  bond.paymentType = 2;
  bond.paymentsPerYear = 1;
  CalcBondFigures(bond, today, false);
  // The expiry stood in as maturity just for the day count, and clearing it sooner would give 0
  // days. The added day counts today as well: 20240301 to 20240308 gives 7, stored as 8.
  bond.maturityDate = 0;
  bond.daysToMaturity += 1;
  market->bondInfo[index] = bond;
}

void LoadBondValues() {
  int32_t file = FileOpen(kBondValueFile, "rb");
  if (file == -1) return;
  BONDVALUE record;
  // A partial record at the end of the file ends the loop and is dropped.
  while (FileRead(file, &record, sizeof(record), 1) == sizeof(record)) {
    int index = 0;
    TMarketData *market = FindBond(record.marketId, record.code, index);
    if (market && market->bondValue) market->bondValue[index] = record;
  }
  FileClose(file);
}
