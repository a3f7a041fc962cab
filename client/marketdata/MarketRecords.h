// The market records as they lie in "mkinfo.cfg", the name tables and the
// quote snapshots: packed, little-endian, fixed-width. Every record has
// alignment 1, so pointers to whole records are safe; multi-byte members are
// only ever read and written by value (never through a pointer to the member).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the records are read as they lie in the files");

constexpr int kMaxMarkets = 256;
constexpr int kMaxClasses = 32;
constexpr int kMaxSessions = 4;

#pragma pack(push, 1)

// One instrument class of a market. Session times are hhmm in the file and
// minutes after the trading day's midnight in memory (1440 and more after
// midnight of a night session).
struct MKTCLASS {
  uint8_t code;
  char text[21];
  char key[9];
  uint8_t sessionCount;
  uint16_t sessionStart[kMaxSessions];
  uint16_t sessionEnd[kMaxSessions];
  uint8_t reserved48;
  uint16_t currentMinute;  // in memory: minute index within the trading day
  uint16_t minutesPerDay;  // in memory: trading minutes of a day
};

// One market of "mkinfo.cfg".
struct MKTINFO {
  uint16_t id;
  uint8_t kind;  // 1 = futures market
  char name[21];
  char folder[9];
  int16_t timeZone;  // hours east of GMT; -24 for none
  uint16_t capacity;
  uint16_t classCount;
  uint16_t openTime;
  uint16_t closeTime;
  MKTCLASS classes[kMaxClasses];
  char extension[4];
};

// Head of "mkinfo.cfg"; the records follow.
struct MKTFILEHEAD {
  uint8_t stamp[8];
  uint16_t count;
};

// One name-table entry.
struct STKINFO {
  uint8_t cls;
  uint8_t decimals;
  char code[21];
  char name[21];
  uint32_t priceScale;
  uint16_t contractSize;
  uint16_t volumeMultiplier;  // 0 counts as 1
  uint8_t market;             // filled in at load
  uint16_t index;             // filled in at load
};

// The trading system's code of an instrument.
struct STKEXINFO {
  char code[21];
};

struct PRICEVOLUME {
  int32_t price;
  uint32_t volume;
};

// The real-time record; prices are integers in the instrument's scale.
struct STKREAL {
  int32_t preClose;
  int32_t preSettle;
  uint32_t preOpenInterest;
  int32_t open;
  uint8_t staticBlock[4];
  int32_t settle;
  int32_t limitUp;
  int32_t limitDown;
  int16_t indexCounts[3];
  int32_t high;
  int32_t low;
  int32_t last;
  double volume;
  uint32_t openInterest;
  double amount;
  float lastVolume;
  float fastChange;
  uint8_t time[3];  // low 18 bits of a PackedTickTime: second, minute, hour
  uint8_t reserved81;
  PRICEVOLUME bid[10];
  PRICEVOLUME ask[10];
  int32_t average;
  double averageDailyVolume;
};

struct STKFINANCE {
  float netAssetsPerShare;
  float earningsPerShare;
  float expectedEarningsPerShare;
  float netProfit;
  float totalShares;
  float tradableShares;
  float totalAssets;
  float totalLiabilities;
  float indexWeight;
};

// Newest first.
struct STKPRICEHIST {
  int32_t last[5];
  int32_t bid[5];
  int32_t ask[5];
};

#pragma pack(pop)

static_assert(sizeof(MKTCLASS) == 53);
static_assert(offsetof(MKTCLASS, key) == 22);
static_assert(offsetof(MKTCLASS, sessionCount) == 31);
static_assert(offsetof(MKTCLASS, sessionStart) == 32);
static_assert(offsetof(MKTCLASS, sessionEnd) == 40);
static_assert(offsetof(MKTCLASS, currentMinute) == 49);
static_assert(offsetof(MKTCLASS, minutesPerDay) == 51);

static_assert(sizeof(MKTINFO) == 1743);
static_assert(offsetof(MKTINFO, kind) == 2);
static_assert(offsetof(MKTINFO, name) == 3);
static_assert(offsetof(MKTINFO, folder) == 24);
static_assert(offsetof(MKTINFO, timeZone) == 33);
static_assert(offsetof(MKTINFO, capacity) == 35);
static_assert(offsetof(MKTINFO, classCount) == 37);
static_assert(offsetof(MKTINFO, openTime) == 39);
static_assert(offsetof(MKTINFO, closeTime) == 41);
static_assert(offsetof(MKTINFO, classes) == 43);
static_assert(offsetof(MKTINFO, extension) == 1739);

static_assert(sizeof(MKTFILEHEAD) == 10);
constexpr size_t kMarketFileSize = sizeof(MKTFILEHEAD) + kMaxMarkets * sizeof(MKTINFO);
static_assert(kMarketFileSize == 446218);

static_assert(sizeof(STKINFO) == 55);
static_assert(offsetof(STKINFO, code) == 2);
static_assert(offsetof(STKINFO, name) == 23);
static_assert(offsetof(STKINFO, priceScale) == 44);
static_assert(offsetof(STKINFO, contractSize) == 48);
static_assert(offsetof(STKINFO, volumeMultiplier) == 50);
static_assert(offsetof(STKINFO, market) == 52);
static_assert(offsetof(STKINFO, index) == 53);

static_assert(sizeof(STKEXINFO) == 21);

static_assert(sizeof(STKREAL) == 254);
static_assert(offsetof(STKREAL, settle) == 20);
static_assert(offsetof(STKREAL, indexCounts) == 32);
static_assert(offsetof(STKREAL, high) == 38);
static_assert(offsetof(STKREAL, last) == 46);
static_assert(offsetof(STKREAL, volume) == 50);
static_assert(offsetof(STKREAL, openInterest) == 58);
static_assert(offsetof(STKREAL, amount) == 62);
static_assert(offsetof(STKREAL, lastVolume) == 70);
static_assert(offsetof(STKREAL, fastChange) == 74);
static_assert(offsetof(STKREAL, time) == 78);
static_assert(offsetof(STKREAL, bid) == 82);
static_assert(offsetof(STKREAL, ask) == 162);
static_assert(offsetof(STKREAL, average) == 242);
static_assert(offsetof(STKREAL, averageDailyVolume) == 246);

static_assert(sizeof(STKFINANCE) == 36);
static_assert(sizeof(STKPRICEHIST) == 60);

// The time of the last update: second, minute and hour of a PackedTickTime
// in the low 18 bits of the three bytes; the top 6 bits are not ours and are
// left as they are.
inline uint32_t GetRealTime(const STKREAL &real) {
  return (real.time[0] | real.time[1] << 8 | real.time[2] << 16) & 0x3FFFFu;
}
inline void SetRealTime(STKREAL &real, uint32_t tickTime) {
  uint32_t v = tickTime & 0x3FFFFu;
  real.time[0] = static_cast<uint8_t>(v);
  real.time[1] = static_cast<uint8_t>(v >> 8);
  real.time[2] = static_cast<uint8_t>((real.time[2] & 0xFC) | (v >> 16));
}
