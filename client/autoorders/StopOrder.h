// A stop setting (StopOrder, also the 56-byte record of the ".sto" files)
// and the list that all position rows of one contract, direction and hedge
// share (StopOrderPointer, reference-counted). Prices count as set above
// 0.0001; settings merge when their prices agree in 1/1000 units.
// GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/CTime32.h"

constexpr double kPriceSet = 0.0001;
inline bool PriceSet(double price) { return price > kPriceSet; }

#pragma pack(push, 1)
struct StopOrder {
  uint32_t reserved1;
  CTime32 setTime;
  int32_t volume;
  // The list link of the file format: written 0, ignored when read (the
  // list in memory is an array).
  uint32_t link;
  double stopPrice;
  double trailDistance;  // kept only while stopPrice is set
  double profitPrice;
  double trailReference;
  // 0 valid until triggered; else for one trade day: yyyymmdd, or 1 "当日".
  uint32_t expiryDate;
  uint32_t reserved2;

  bool Live() const { return volume > 0 && (PriceSet(stopPrice) || PriceSet(profitPrice)); }
};
#pragma pack(pop)
static_assert(sizeof(StopOrder) == 56);
// The record of the older "vxstop1" files: the first 48 bytes.
constexpr size_t kOldStopOrderSize = 48;

// -1 when a comes first: stops before profit-only records, the nearest to
// firing first (the highest stop of a long position, the lowest of a short).
int CompareStopOrders(char direction, const StopOrder &a, const StopOrder &b);

struct StopOrderPointer {
  std::vector<StopOrder> records;
  uint32_t refs = 1;

  StopOrderPointer() = default;
  // A private copy of the live records, count 1.
  StopOrderPointer(const StopOrderPointer &other);
  StopOrderPointer &operator=(const StopOrderPointer &) = delete;

  // The live records of the source in place of the own; the count stays.
  void Assign(const StopOrderPointer *source);
  void AddRef() { ++refs; }
  // True when that was the last reference: the records are gone and the
  // caller frees the list.
  bool Release();
  // Adds lots (expiry kind 0 until triggered, 1 today only); false only
  // when memory runs out.
  bool Merge(uint32_t key, int32_t volume, double stop, double trail, double profit, double reference,
             int expiryKind);
  // Drops the records that are not live but the one at `keep` (-1: none).
  void Purge(int keep);
  // Stable: equal records keep their order.
  void Sort(char direction);
  // Shortens the settings to the lots the rows of that instrument,
  // direction and hedge hold; true when any record changed.
  bool TrimToPosition(uint32_t key, char direction, char hedge);

  int32_t ActiveVolume() const;
  int32_t TotalVolume() const;
  int32_t StopVolume() const;
  int32_t ProfitVolume() const;
};

// A price in 1/1000 units, as settings are compared.
int64_t MilliPrice(double price);
// The current trade date of the plug-in as yyyymmdd, 0 without one.
uint32_t CurrentTradeDate();
