/*
 * Two maps hold the option data, both keyed by market position and instrument index: each option's
 * record, and the slot of its underlying. Load empties them and has the option files enter
 * everything again; the byte and expiry setters then change only records that already exist. A
 * load, a newly set underlying and the end of a centre move one generation counter shared by all
 * centres, by which a cache of underlyings sees that it is stale.
 */
#include "analytics/OptionsDataCenter.h"

#include "analytics/OptionFile.h"
#include "analytics/OptionsCalculator.h"
#include "marketdata/StockLookup.h"
#include "netclient/LoginHost.h"
#include "platform/win/WinWindow.h"

#include <cstring>

std::atomic<uint32_t> OptionsDataCenter::underlyingsGeneration_{1};

namespace {

// The real-time feed's option figures come here wherever the centre is linked.
const bool kFiguresInstalled =
    (SetOptionFiguresSource([]() -> OptionFiguresSink * { return OptionsDataCenter::Get(); }), true);

}  // namespace

OptionsDataCenter::~OptionsDataCenter() { ++underlyingsGeneration_; }

uint32_t OptionsDataCenter::UnderlyingsGeneration() { return underlyingsGeneration_.load(std::memory_order_relaxed); }

OptionsDataCenter *OptionsDataCenter::Get() {
  return static_cast<OptionsDataCenter *>(DataCenter::GetDataCenter(1));
}

// Both maps are emptied first, so an option gone from the files leaves no record behind. The
// message is posted last, when records and settings are already new.
void OptionsDataCenter::Load(HWND window) {
  options_.clear();
  underlyings_.clear();
  ++underlyingsGeneration_;
  LoadOptionFiles(*this);
  if (OptionsCalculator *calculator = OptionsCalculator::Get()) calculator->ReloadSettings();
  if (window) PostMessageA(window, WM_LOGIN_DATA_INIT, 1, 0);
}

void OptionsDataCenter::SetOptionsData(const STKPTR &key, const OptionsData &data) { options_[Slot(key)] = data; }

OptionsData *OptionsDataCenter::FindOptionsData(const STKPTR &key) {
  auto it = options_.find(Slot(key));
  return it == options_.end() ? nullptr : &it->second;
}

void OptionsDataCenter::SetOptionsDataBytes(const STKPTR &key, const void *bytes, int position, int length) {
  OptionsData *data = FindOptionsData(key);
  // The length is subtracted from the record's size, so a large position cannot overflow a sum: at
  // position 136 of 144 bytes, 8 bytes fit and 9 are refused.
  if (!data || position < 0 || length < 0 || position > static_cast<int>(sizeof(OptionsData)) - length) return;
  std::memcpy(reinterpret_cast<uint8_t *>(data) + position, bytes, static_cast<size_t>(length));
}

void OptionsDataCenter::SetExpireDate(const STKPTR &key, PackedDateTime date) {
  OptionsData *data = FindOptionsData(key);
  if (!data) return;
  data->expireDate = date;
  switch (data->exerciseStyle) {
    case 0:
      data->exerciseStart = date;
      data->exerciseEnd = date;
      break;
    case 1:
      data->exerciseStart = 0;
      data->exerciseEnd = date;
      break;
    // The start stays as the record has it, since the expiry does not determine it.
    case 2: data->exerciseEnd = date; break;
    default: break;
  }
}

STKINFO *OptionsDataCenter::GetUnderlyingRecord(const STKPTR &option) {
  auto it = underlyings_.find(Slot(option));
  if (it == underlyings_.end()) return nullptr;
  // The slot carries no class, so the key is rebuilt with class 0: slot 0x00050002 is market 2,
  // index 5.
  return GetStockInfo(STKPTR(static_cast<uint8_t>(it->second & 0xFF), 0, static_cast<uint16_t>(it->second >> 16)));
}

void OptionsDataCenter::SetUnderlying(const STKPTR &option, const STKPTR &underlying) {
  underlyings_[Slot(option)] = Slot(underlying);
  ++underlyingsGeneration_;
}

// There is no map from underlying to options, so each call walks all entries.
std::vector<STKPTR> OptionsDataCenter::GetOptionsOfUnderlying(const STKPTR &underlying) const {
  std::vector<STKPTR> out;
  const uint32_t wanted = Slot(underlying);
  for (const auto &[option, of] : underlyings_)
    if (of == wanted) out.push_back(STKPTR(static_cast<uint8_t>(option & 0xFF), 0, static_cast<uint16_t>(option >> 16)));
  return out;
}

bool OptionsDataCenter::HasOptions(const STKPTR &underlying) const {
  const uint32_t wanted = Slot(underlying);
  for (const auto &entry : underlyings_)
    if (entry.second == wanted) return true;
  return false;
}
