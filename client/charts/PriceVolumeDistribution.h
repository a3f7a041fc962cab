// The day's price-volume distribution (价量分布) of the intraday view: the
// volume bought and sold at every traded price, and the day's volume split
// by trade nature, the futures reading of each trade's side and change of
// open interest. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "marketdata/DataFileRecords.h"

struct VIEW_ATTR_15;

// The nature of one futures trade, in the order the panels show them.
enum TradeNature : uint8_t {
  kLongTurnover,   // 多换
  kShortTurnover,  // 空换
  kBothOpen,       // 双开
  kBothClose,      // 双平
  kLongOpen,       // 多开
  kShortOpen,      // 空开
  kLongClose,      // 多平
  kShortClose,     // 空平
};
// A trade of `amount` that changed the open interest by `change`: no change
// is a turnover, a change of the whole amount both sides opening or
// closing, else one side opening (rise) or closing (fall). Side 1 (active
// buy) is the long side; any other side, neutral too, the short one.
TradeNature ClassifyTrade(int64_t change, int64_t amount, uint8_t side);

// One traded price.
struct PriceBar {
  int32_t price;
  uint32_t sellVolume;  // active sells, and half of the neutral ticks
  uint32_t buyVolume;   // active buys, and half of the neutral ticks
  uint8_t trend;        // 1 above the reference price, 2 at it, 3 below
};

class CDistributePrice {
 public:
  CDistributePrice() = default;
  ~CDistributePrice();
  CDistributePrice(const CDistributePrice &) = delete;
  CDistributePrice &operator=(const CDistributePrice &) = delete;

  // Copies the day's ticks; a null or empty series leaves none. False, after
  // the memory message, when no buffer could be had.
  bool SetTicks(const TICKREC *source, int count, const VIEW_ATTR_15 &attr);
  // Rebuilds the levels and the totals from the copy; without one the last
  // result stays.
  void Build(const VIEW_ATTR_15 &attr);
  // Adds one tick to its level (made in price order when new); gives the
  // tick's volume, truncated.
  int AddTick(const TICKREC &tick, int32_t refPrice);

  // Total i in the painter's order: 0 the volume, 1..8 the natures from
  // longTurnover to longClose, 9..12 the counter parts; 0 outside.
  uint32_t Total(int i) const;

  int32_t decimals = 0;
  float priceUnit = 0;
  std::vector<PriceBar> levels;  // ascending by price
  uint32_t maxLevelVolume = 0;
  uint32_t totalVolume = 0;
  uint32_t longTurnover = 0;   // 多换
  uint32_t shortTurnover = 0;  // 空换
  uint32_t bothOpen = 0;       // 双开
  uint32_t bothClose = 0;      // 双平
  uint32_t longOpen = 0;       // 多开
  uint32_t shortOpen = 0;      // 空开
  uint32_t shortClose = 0;     // 空平
  uint32_t longClose = 0;      // 多平
  uint32_t longOpenCounter = 0;
  uint32_t shortOpenCounter = 0;
  uint32_t shortCloseCounter = 0;
  uint32_t longCloseCounter = 0;
  TICKREC *ticks = nullptr;
  int32_t tickCount = 0;

 private:
  void ClearTotals();
  void TakeInstrument(const VIEW_ATTR_15 &attr);
  // The copy's open interest as changes tick by tick, once per copy.
  void TurnInterestIntoChanges(const VIEW_ATTR_15 &attr);

  bool interestAsChanges_ = false;
};
