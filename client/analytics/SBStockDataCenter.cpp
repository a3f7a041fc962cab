/*
 * Fills the first three status-bar slots from the settings, each line giving a label, a market, a
 * code and an amount kind. Load resets every slot before parsing, and the getters answer from the
 * slots alone, with neutral values for a slot number out of range.
 */
#include "analytics/SBStockDataCenter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "netclient/LoginHost.h"
#include "platform/win/WinWindow.h"

namespace {

constexpr const char *kDefaults[3] = {"沪,1000,000001,2", "深,1001,399001,2", "300,1000,000300,2"};

int ColumnOfKind(int kind) {
  if (kind == 0) return 7;
  if (kind == 1) return 59;
  return 8;
}

}  // namespace

void SBStockDataCenter::Load(HWND window) {
  for (Slot &slot : slots_) slot = Slot{};
  for (int i = 0; i < 3; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "Stock%d", i + 1);
    const std::string value = ConfigureMgr::Instance()->ReadString(0, "StatusBar", key, kDefaults[i]);
    // Four fields, or the slot stays empty.
    char label[64] = {}, code[64] = {};
    int market = 0, kind = 0;
    // The widths of 63 leave room for the terminating null. An empty field also stops the scan, so
    // the slot keeps no stock and column 8.
    if (std::sscanf(value.c_str(), "%63[^,],%d,%63[^,],%d", label, &market, code, &kind) != 4) continue;
    Slot &slot = slots_[i];
    slot.label = label;
    slot.column = ColumnOfKind(kind);
    const uint8_t index = GetMarketIndex(static_cast<uint16_t>(market));
    // The range is tested on the uncut number, because the cast above would turn 65537 into market
    // 1. A slot with an unknown market keeps its label and column but has no stock.
    if (index != 255 && market >= 0 && market <= 0xFFFF) slot.stock = FindStockByCode(code, index);
  }
  if (window) PostMessageA(window, WM_LOGIN_DATA_INIT, 2, 0);
}

const STKINFO *SBStockDataCenter::GetStockRecord(int slot) const {
  if (slot < 0 || slot >= kSlotCount) return nullptr;
  return slots_[slot].stock;
}

std::string SBStockDataCenter::GetLabel(int slot) const {
  if (slot < 0 || slot >= kSlotCount) return {};
  return slots_[slot].label;
}

int SBStockDataCenter::GetDisplayColumn(int slot) const {
  if (slot < 0 || slot >= kSlotCount) return 8;
  return slots_[slot].column;
}
