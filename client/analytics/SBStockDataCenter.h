// The status-bar instruments: three slots from "Setting.ini" [StatusBar]
// "Stock1" to "Stock3" ("short name,market id,code,amount kind"), read
// again by Load. The amount kind picks the figure shown beside the slot:
// 0 volume (column 7), 1 open interest (59), else turnover (8). A fourth
// slot serves the index-contribution column and holds nothing here.
// GUI thread only.
#pragma once

#include <string>

#include "analytics/DataCenter.h"
#include "marketdata/MarketRecords.h"

class SBStockDataCenter : public CommonDataCenter {
 public:
  static constexpr int kSlotCount = 4;

  void Load(HWND window) override;
  // Null for a slot without an instrument or outside the slots.
  const STKINFO *GetStockRecord(int slot) const;
  std::string GetLabel(int slot) const;
  int GetDisplayColumn(int slot) const;
  int SlotCount() const { return kSlotCount; }

 private:
  struct Slot {
    std::string label;
    const STKINFO *stock = nullptr;
    int column = 8;
  };
  Slot slots_[kSlotCount];
};
