// The records of the local market data files: the heads of the tick, trend
// and history-trend files, ticks, trend minutes, bars, and the bond
// reference records. Packed, little-endian, fixed-width, as the reply
// handlers write them; every record has alignment 1 and multi-byte members
// are read and written by value only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/CDateTime.h"
#include "foundation/PackedDateTime.h"

#pragma pack(push, 1)

// A CDateTime as it lies in a file head: six 32-bit integers from the second on.
struct FILEDATETIME {
  int32_t second;
  int32_t minute;
  int32_t hour;
  int32_t day;
  int32_t month;
  int32_t year;
};

// Head of the name table of the last download.
struct NAMETBLHEAD {
  uint32_t stamp;
  uint16_t stamp2;
  uint16_t marketId;
  uint16_t start;
  uint16_t count;
  uint16_t total;
};

// Head of the ".tk1" and ".nt2" tick files.
struct TICKHEAD {
  FILEDATETIME begun;   // the market's date-time when the file was begun
  uint32_t totalTicks;  // the server's tick count of the day; 0 in ".nt2"
};

// One tick. The volume is cumulative in the files and per tick in a series.
struct TICKREC {
  uint32_t time;      // PackedTickTime
  uint8_t direction;  // 1 buyer-initiated, 2 seller-initiated, 3 neutral, 0 none
  int32_t price;
  double volume;
  uint32_t openInterest;  // markets of kinds 0 and 6: a float that never falls
};

// Head of the ".tr4" minute-trend file.
struct TRENDHEAD {
  FILEDATETIME begun;
  uint8_t variant;
  int32_t preClose;
  int32_t preSettle;
  uint32_t preOpenInterest;
  float innerVolume;
  float outerVolume;
  uint32_t updateCount;  // count of averaged updates
};

// One minute of the trend, in session order after a leading pre-open record.
struct TRENDDATA {
  int32_t price;
  double volume;  // cumulative
  uint32_t openInterest;
  double amount;  // cumulative
  int32_t open;
  int32_t high;
  int32_t low;
  float restVolume;   // the volume less splitVolume
  float splitVolume;
  int16_t count0;     // the three 16-bit counts of the real-time record
  int16_t count1;
  uint32_t count2;
  int32_t average;    // average price of the day so far
};

// Head of one day of the history-trend store.
struct HTRENDHEAD {
  FILEDATETIME day;  // 00:00:00 of the day
  uint8_t variant;
  int32_t preClose;
  int32_t preSettle;
  uint8_t serverRest[12];  // the rest of the 20 bytes the server sent from preClose on
  uint8_t unused[4];
};

// One minute of a history-trend day.
struct HTRENDREC {
  int32_t price;
  int32_t carry4;  // values that carry over to minutes without trades
  int32_t carry8;
  double volume;  // of the minute
  double amount;  // of the minute
  uint32_t openInterest;
  int16_t value32;
  int16_t value34;
  double restVolume;  // the volume less splitVolume
  double splitVolume;
};

// One bar; keys ascend within a file and never repeat.
struct KLINEDATA {
  uint32_t time;  // PackedDateTime
  int32_t close;
  int32_t open;
  int32_t high;
  int32_t low;
  double volume;
  int32_t openInterest;
  float amount;
  int32_t settle;  // the settlement price; the average price in built series
  float splitVolume;
  float restVolume;  // the volume less splitVolume
};

// A bond of "..\cfg\BondsInfo.dat" (the first 117 bytes) and the figures
// derived from it at load.
struct BONDINFO {
  uint16_t marketId;
  char code[21];  // empty: no bond
  uint8_t received[64];
  uint32_t issueDate;     // YYYYMMDD
  uint32_t valueDate;     // from which interest accrues
  uint32_t maturityDate;  // YYYYMMDD
  float term;             // years
  float issuePrice;
  float faceValue;
  float couponRate;          // percent
  uint8_t paymentType;       // 0 discount, 1 at maturity, 2 periodic
  uint8_t paymentsPerYear;   // periodic coupons
  uint32_t prevCoupon;       // YYYYMMDD; 0 when none
  uint32_t nextCoupon;       // YYYYMMDD; 0 when none
  int32_t daysToMaturity;
  uint32_t accruedDays;
  uint32_t daysToNextCoupon;
  int32_t remainingPayments;
  double accruedInterest;
  double parYieldPrice;
  uint8_t reserved[16];
};

// A record of "..\cfg\BondValue.dat".
struct BONDVALUE {
  uint16_t marketId;
  char code[21];
  uint8_t received[8];
  float values[3];
  int32_t conversionFactors[4];  // March, June, September, December futures; millionths
};

#pragma pack(pop)

static_assert(sizeof(FILEDATETIME) == 24 && sizeof(FILEDATETIME) == sizeof(CDateTime));
static_assert(offsetof(FILEDATETIME, hour) == 8 && offsetof(FILEDATETIME, year) == 20);

static_assert(sizeof(NAMETBLHEAD) == 14);
static_assert(offsetof(NAMETBLHEAD, stamp2) == 4 && offsetof(NAMETBLHEAD, total) == 12);

static_assert(sizeof(TICKHEAD) == 28);
static_assert(offsetof(TICKHEAD, totalTicks) == 24);

static_assert(sizeof(TICKREC) == 21);
static_assert(offsetof(TICKREC, direction) == 4);
static_assert(offsetof(TICKREC, price) == 5);
static_assert(offsetof(TICKREC, volume) == 9);
static_assert(offsetof(TICKREC, openInterest) == 17);

static_assert(sizeof(TRENDHEAD) == 49);
static_assert(offsetof(TRENDHEAD, variant) == 24);
static_assert(offsetof(TRENDHEAD, preClose) == 25);
static_assert(offsetof(TRENDHEAD, preSettle) == 29);
static_assert(offsetof(TRENDHEAD, preOpenInterest) == 33);
static_assert(offsetof(TRENDHEAD, innerVolume) == 37);
static_assert(offsetof(TRENDHEAD, outerVolume) == 41);
static_assert(offsetof(TRENDHEAD, updateCount) == 45);

static_assert(sizeof(TRENDDATA) == 56);
static_assert(offsetof(TRENDDATA, volume) == 4);
static_assert(offsetof(TRENDDATA, openInterest) == 12);
static_assert(offsetof(TRENDDATA, amount) == 16);
static_assert(offsetof(TRENDDATA, open) == 24);
static_assert(offsetof(TRENDDATA, low) == 32);
static_assert(offsetof(TRENDDATA, restVolume) == 36);
static_assert(offsetof(TRENDDATA, count0) == 44);
static_assert(offsetof(TRENDDATA, count2) == 48);
static_assert(offsetof(TRENDDATA, average) == 52);

static_assert(sizeof(HTRENDHEAD) == 49);
static_assert(offsetof(HTRENDHEAD, preClose) == 25 && offsetof(HTRENDHEAD, unused) == 45);

static_assert(sizeof(HTRENDREC) == 52);
static_assert(offsetof(HTRENDREC, carry8) == 8);
static_assert(offsetof(HTRENDREC, volume) == 12);
static_assert(offsetof(HTRENDREC, amount) == 20);
static_assert(offsetof(HTRENDREC, openInterest) == 28);
static_assert(offsetof(HTRENDREC, value32) == 32);
static_assert(offsetof(HTRENDREC, restVolume) == 36);
static_assert(offsetof(HTRENDREC, splitVolume) == 44);

static_assert(sizeof(KLINEDATA) == 48);
static_assert(offsetof(KLINEDATA, close) == 4);
static_assert(offsetof(KLINEDATA, open) == 8);
static_assert(offsetof(KLINEDATA, high) == 12);
static_assert(offsetof(KLINEDATA, low) == 16);
static_assert(offsetof(KLINEDATA, volume) == 20);
static_assert(offsetof(KLINEDATA, openInterest) == 28);
static_assert(offsetof(KLINEDATA, amount) == 32);
static_assert(offsetof(KLINEDATA, settle) == 36);
static_assert(offsetof(KLINEDATA, splitVolume) == 40);
static_assert(offsetof(KLINEDATA, restVolume) == 44);

constexpr size_t kBondFileRecordSize = 117;
static_assert(sizeof(BONDINFO) == 173);
static_assert(offsetof(BONDINFO, code) == 2);
static_assert(offsetof(BONDINFO, issueDate) == 87);
static_assert(offsetof(BONDINFO, valueDate) == 91);
static_assert(offsetof(BONDINFO, maturityDate) == 95);
static_assert(offsetof(BONDINFO, term) == 99);
static_assert(offsetof(BONDINFO, faceValue) == 107);
static_assert(offsetof(BONDINFO, couponRate) == 111);
static_assert(offsetof(BONDINFO, paymentType) == 115);
static_assert(offsetof(BONDINFO, paymentsPerYear) == 116);
static_assert(offsetof(BONDINFO, prevCoupon) == kBondFileRecordSize);
static_assert(offsetof(BONDINFO, accruedInterest) == 141);
static_assert(offsetof(BONDINFO, parYieldPrice) == 149);

static_assert(sizeof(BONDVALUE) == 59);
static_assert(offsetof(BONDVALUE, values) == 31);
static_assert(offsetof(BONDVALUE, conversionFactors) == 43);

// Bar kinds of the four stored periods.
constexpr int kBarKindMin1 = 1;
constexpr int kBarKindMin5 = 4;
constexpr int kBarKindMin60 = 7;
constexpr int kBarKindDay = 8;

inline CDateTime FromFileDateTime(const FILEDATETIME &value) {
  CDateTime t;
  std::memcpy(static_cast<void *>(&t), &value, sizeof(value));
  return t;
}
inline FILEDATETIME ToFileDateTime(const CDateTime &value) {
  FILEDATETIME t;
  std::memcpy(&t, &value, sizeof(t));
  return t;
}
