/*
 * Builds the table of tradable contracts from the plug-in's instrument list and refreshes what
 * depends on it. LoadConsignDefaults runs the whole path: it finds the investor's Consign.ini,
 * makes a record for each instrument a futures market knows, installs the new block and sorts it
 * by key. The boxes, shortcuts and variety runs follow, since they rely on the sorted order; last,
 * the keys of table, positions and condition orders are looked up again. ContractTable and
 * ContractCount are shared globals that change together in InstallContractTable, where pointers
 * into the old table become invalid.
 */
#include "trading/ContractTable.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "foundation/UserPath.h"
#include "marketdata/ContractLookup.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockKeys.h"
#include "foundation/FileUtil.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinProfile.h"
#include "trading/Shortcuts.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TradingHelpers.h"

namespace {
std::string VarietyNameOf(const CContractInfo &info) {
  char name[32];
  FormatContractVarietyName(info, name);
  return name;
}
}  // namespace

// In the order of the struct's fields; the empty third one leaves the logging step out until
// somebody sets it.
ContractTableHooks ContractHooks{[](const CContractInfo &info) { return std::string(ContractSettingKey(info)); },
                                 VarietyNameOf, {}, LoadOrderShortcuts};

namespace {

// Copies at most `width` bytes of a text that may lack a terminator, and ends the field with a
// zero. With a source and a field of 31 bytes each, 30 are copied and the last stays 0.
template <size_t N>
void CopyField(char (&field)[N], const char *text, size_t width) {
  std::memset(field, 0, N);
  std::memcpy(field, text, strnlen(text, width < N ? width : N - 1));
}

}  // namespace

const STKINFO *FindFuturesContract(const char *contractId, size_t width) {
  // One byte more than the longest copy, so an id that fills 32 bytes is still terminated.
  char id[33] = {};
  std::memcpy(id, contractId, strnlen(contractId, width < 32 ? width : 32));
  for (int n = 0; n < GetFuturesMarketCount(); ++n)
    if (const STKINFO *found = FindContractByTradeCode(id, GetFuturesMarketIndex(n))) return found;
  return nullptr;
}

namespace {

// The key looked up again; the old one when no futures market knows the
// contract.
uint32_t Reresolved(const char *contractId, size_t width, uint32_t key) {
  // The width is passed on because the id fields of the records are not assumed to be terminated.
  const STKINFO *found = FindFuturesContract(contractId, width);
  return found ? static_cast<uint32_t>(STKPTR(found)) : key;
}

// "IF2406" gives "IF"; an id that starts with a digit gives an empty name. The ranges are plain
// ASCII, whatever the locale.
std::string LeadingLetters(const char *id) {
  std::string letters;
  for (const char *p = id; *p && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')); ++p) letters += *p;
  return letters;
}

std::string SettingKey(const CContractInfo &info) {
  if (ContractHooks.settingKey) return ContractHooks.settingKey(info);
  return info.ContractId;
}

// RebuildContractNames copies the name by its length into a fixed field, so the cut to 31 bytes
// bounds that copy whatever a hook returns.
std::string VarietyName(const CContractInfo &info) {
  std::string name = ContractHooks.varietyName ? ContractHooks.varietyName(info) : LeadingLetters(info.ContractId);
  if (name.size() > 31) name.resize(31);
  return name;
}

}  // namespace

CContractInfo MakeContractInfo(const CVexoInstrumentField &field, const STKINFO *entry, const std::string &consign) {
  // Zero first: the record goes to a file whole, padding included.
  CContractInfo info;
  std::memset(&info, 0, sizeof info);
  CopyField(info.ContractId, field.ContractID, sizeof field.ContractID);
  CopyField(info.ExchangeId, field.ExchangeID, sizeof field.ExchangeID);
  info.VolumeMultiple = field.PointValue;
  info.PriceTick = field.PriceTick;
  // Taken only after ids, multiple and tick are filled, as the hook is handed this half-built
  // record; the other fields are still 0 at that point.
  const std::string key = SettingKey(info);
  const char *path = consign.c_str();
  info.DefaultVolume = static_cast<int32_t>(GetPrivateProfileIntA("DefVol", key.c_str(), 1, path));
  info.DefaultCloseVolume = static_cast<int32_t>(GetPrivateProfileIntA("DefCloseVol", key.c_str(), 0, path));
  info.DefaultHedge = static_cast<int32_t>(GetPrivateProfileIntA("DefaultHeage", key.c_str(), 0, path));
  info.Key = static_cast<uint32_t>(STKPTR(entry));
  char text[64] = {};
  uint32_t stop[3];
  GetPrivateProfileStringA("AutoBuyStop", key.c_str(), "0,0,0", text, sizeof text, path);
  ParseStopSetting(text, stop);
  info.BuyStopLoss = stop[0];
  info.BuyTakeProfit = stop[1];
  // The trailing distance needs a stop-loss beside it: "10,20,5" gives 10, 20 and 5, but "0,20,5"
  // gives 0, 20 and 0.
  info.BuyTrailingStop = stop[0] ? stop[2] : 0;
  GetPrivateProfileStringA("AutoSellStop", key.c_str(), "0,0,0", text, sizeof text, path);
  ParseStopSetting(text, stop);
  info.SellStopLoss = stop[0];
  info.SellTakeProfit = stop[1];
  info.SellTrailingStop = stop[0] ? stop[2] : 0;
  return info;
}

// Takes ownership of the block. The old table is freed first, so the current table must not be
// passed in again. A null block forces the count to 0, whatever `count` says.
void InstallContractTable(CContractInfo *table, int32_t count) {
  MemFree(ContractTable);
  ContractTable = table;
  ContractCount = table ? count : 0;
}

namespace {

// The new table replaces the old one whole; when the heap refuses, the
// table is left empty rather than with keys that no longer hold.
void ReplaceTable(const std::vector<CContractInfo> &records) {
  CContractInfo *table = nullptr;
  if (!records.empty()) {
    table = static_cast<CContractInfo *>(MemAlloc(records.size() * sizeof(CContractInfo)));
    if (table) std::memcpy(static_cast<void *>(table), records.data(), records.size() * sizeof(CContractInfo));
  }
  InstallContractTable(table, static_cast<int32_t>(records.size()));
}

}  // namespace

void FillContractBox(TComboBox *box, bool clear) {
  if (!box) return;
  if (clear) box->Items()->Clear();
  for (int32_t i = 0; i < ContractCount; ++i) box->Items()->Add(ContractTable[i].ContractId);
}

// qsort moves the records as raw bytes, so CContractInfo has to stay trivially copyable. A count
// of 0, as with a null table, skips the call.
void SortContractTable() {
  if (ContractCount > 1) std::qsort(ContractTable, static_cast<size_t>(ContractCount), sizeof *ContractTable, CompareContractsByKey);
}

// Only neighbours are compared, so the table has to be sorted first; a variety whose contracts lie
// apart would give two groups. Names IF, IF, IF, cu, cu become IF with 0 to 2 and cu with 3 to 4,
// both ends included.
void RebuildContractNames() {
  ContractNames.Clear();
  std::string previous;
  for (int32_t j = 0; j < ContractCount; ++j) {
    const std::string name = VarietyName(ContractTable[j]);
    if (name == previous) continue;
    previous = name;
    // A group's end is known only when the next one starts; the last group is closed after the
    // loop.
    if (ContractNames.GetCount() > 0) ContractNames.GetAt(ContractNames.GetCount() - 1).Last = j - 1;
    ContractNameList record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.Name, name.data(), name.size());
    record.First = j;
    // When the list refuses the record, the build stops; the group before it has just been closed
    // at j - 1.
    if (ContractNames.Add(record) < 0) return;
  }
  if (ContractNames.GetCount() > 0) ContractNames.GetAt(ContractNames.GetCount() - 1).Last = ContractCount - 1;
}

// Parsing stops at the first thing that does not fit: "10,20" gives 10, 20, 0, and "5,,7" gives 5,
// 0, 0 because no digits follow the first comma.
void ParseStopSetting(const char *text, uint32_t numbers[3]) {
  numbers[0] = numbers[1] = numbers[2] = 0;
  const char *p = text ? text : "";
  for (int n = 0; n < 3; ++n) {
    if (n > 0) {
      if (*p != ',') return;
      ++p;
    }
    char *end = nullptr;
    // strtoull sets errno on overflow but does not clear it, so an older ERANGE would spoil a good
    // number.
    errno = 0;
    const unsigned long long value = std::strtoull(p, &end, 10);
    if (end == p) return;
    numbers[n] = errno == ERANGE || value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
    p = end;
  }
}

// The early returns leave the present table, boxes and keys untouched.
void LoadConsignDefaults(uint8_t marketIndex, TComboBox *dealBox, TComboBox *fastBox) {
  if (!TraderApi.GetInvestor) return;
  char investor[16] = {};
  TraderApi.GetInvestor(nullptr, investor, nullptr);
  investor[sizeof investor - 1] = 0;
  // The id names the investor's folder: only a plain name does.
  if (!investor[0] || !IsPlainFileName(investor)) return;
  if (!IsFuturesMarket(marketIndex)) return;

  const std::string consign = std::string(UserPath) + investor + "\\Consign.ini";
  std::vector<CContractInfo> records;
  records.reserve(static_cast<size_t>(InstrumentFields.GetCount()));
  for (int32_t i = 0; i < InstrumentFields.GetCount(); ++i) {
    const CVexoInstrumentField &field = InstrumentFields.GetAt(i);
    if (const STKINFO *entry = FindFuturesContract(field.ContractID, sizeof field.ContractID))
      records.push_back(MakeContractInfo(field, entry, consign));
  }
  ReplaceTable(records);
  if (ContractHooks.logAutoStopSettings) ContractHooks.logAutoStopSettings();
  // Must precede the steps below: the groups store indices into the table, and the boxes list it
  // in its order. The logging hook above still sees the plug-in's order.
  SortContractTable();
  FillContractBox(dealBox);
  FillContractBox(fastBox);
  if (ContractHooks.loadOrderShortcuts) ContractHooks.loadOrderShortcuts();
  RebuildContractNames();

  for (int32_t i = 0; i < ContractCount; ++i) {
    CContractInfo &info = ContractTable[i];
    info.Key = Reresolved(info.ContractId, sizeof info.ContractId, info.Key);
  }
  // Positions and condition orders hold keys of their own, made with the earlier name table. A
  // contract that is no longer found keeps its old key.
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    InvestorPosition_Lite &position = PositionList.GetAt(i);
    position.Key = Reresolved(position.ContractId, sizeof position.ContractId, position.Key);
  }
  for (int32_t i = 0; i < ConditionOrders.GetCount(); ++i) {
    ConditionOrder &order = ConditionOrders.GetAt(i);
    order.Key = Reresolved(order.ContractId, sizeof order.ContractId, order.Key);
  }
}
