// The demo market of the stand-in's data mode: two stock exchanges with
// their indexes, a commodity futures exchange with a night session and an
// index futures market, each with its classes, sessions and instruments
// (names of our own making; tick sizes, units and limits of their kind).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/mdserver/StartupData.h"
#include "tools/mdserver/Universe.h"

namespace mdserver {

struct DemoOptionTerms;

struct DemoInstrument {
  std::string code, name;  // name GBK in the binary
  uint8_t cls = 0;         // class index in its market
  uint8_t decimals = 2;
  uint32_t priceScale = 100;  // price units per shown unit
  int32_t tick = 1;           // in price units
  uint16_t contractSize = 1;
  uint16_t volumeUnit = 1;    // the name table's volume multiplier
  int32_t basePrice = 0;      // where the random walk hovers, price units
  int limitPercent = 10;
  double dailyVolume = 0;     // a usual day's volume
  uint32_t openInterest = 0;  // futures
  std::string tradingCode;    // futures months: the trading system's code
  std::string walkCode;       // whose random walk it follows (empty: its own)
  bool fast = false;          // moves at every quote
  bool isIndex = false;
  std::shared_ptr<const DemoOptionTerms> option;  // an option: priced off its underlying (DemoOptions.h)
};

struct DemoMarketDef {
  uint16_t id = 0;
  uint8_t kind = 0;  // 1 futures
  std::string name, folder, blockName;
  uint16_t open = 930, close = 1500;  // hhmm, hours past 24 after midnight
  std::vector<TableClass> classes;
  bool night = false;  // its trading day opens the evening before
  std::vector<DemoInstrument> instruments;
};

// The markets, for a trading day (the futures months follow it).
std::vector<DemoMarketDef> DemoMarkets(uint32_t tradingDay);
// Their ids, folders, codes and rights, as the servers need them.
Universe DemoUniverse(const std::vector<DemoMarketDef> &markets);

// hhmm to minutes after the trading day's midnight; a class's trading
// minutes, how many of them have begun by a clock minute, and the clock
// minute of one of them.
int HhmmMinutes(uint16_t hhmm);
int ClassMinutesPerDay(const TableClass &c);
int MinutesBegun(const TableClass &c, int clockMinute);
int ClockMinuteOf(const TableClass &c, int sessionMinute);

}  // namespace mdserver
