// The bond data centre (data-centre code 3), as far as the charts need it:
// one bond data record per bond, entered by whoever loads the bond files.
// GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>

#include "analytics/DataCenter.h"
#include "marketdata/StockKeys.h"
#include "views/ColumnFigures.h"

// The record as the quote columns read it (ColumnFigures.h): the future-code
// pattern from byte 4, the accrued interest as a float64 at byte 144.
struct BondData {
  uint8_t bytes[kBondDataSize] = {};

  double AccruedInterest() const {
    double value;
    std::memcpy(&value, bytes + kBondDataInterestAt, sizeof value);
    return value;
  }
  void SetAccruedInterest(double value) { std::memcpy(bytes + kBondDataInterestAt, &value, sizeof value); }
};

class BondsDataCenter : public CommonDataCenter {
 public:
  // The centre of data-centre code 3.
  static BondsDataCenter *Get();

  void SetBondData(const STKPTR &key, const BondData &data);
  // Null when the bond is unknown.
  const BondData *GetBondData(const STKPTR &key) const;

 private:
  // Market position and instrument index: the class is no part of the key.
  static uint32_t Slot(const STKPTR &key) { return key.market | static_cast<uint32_t>(key.index) << 16; }

  std::map<uint32_t, BondData> bonds_;
};
