// Exchange time zones: converts times between a market's local time, the
// reference zone the user selected and GMT, with simple daylight rules. An
// offset of -24 means no zone: every conversion involving it leaves the
// time unchanged. A market is named by its index in the market table. GUI
// thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/CDateTime.h"
#include "foundation/PackedDateTime.h"

// A daylight rule: from begin to end (YYYYMMDD, end excluded) times move by
// one hour, and only when bias is exactly 60.
struct CDaylightInfo {
  int32_t begin = 0;
  int32_t end = 0;
  int32_t bias = 0;

  void Load(const char *file, const char *section);
  bool Contains(int32_t year, int32_t month, int32_t day) const;
  // Forward adds the hour, backward takes it.
  PackedDateTime AdjustPacked(PackedDateTime value, bool forward) const;
  CDateTime AdjustDateTime(const CDateTime &value, bool forward) const;
  // Wrapped once into 0-23 when the date lies in the rule.
  int32_t AdjustHour(int32_t hour, const CDateTime &date, bool forward) const;
  int32_t AdjustHourUnwrapped(int32_t hour, const CDateTime &date, bool forward) const;
};

class CReferInfo {
 public:
  CReferInfo(int32_t offset, std::string name, const CDaylightInfo &rule)
      : offset_(offset), name_(std::move(name)), rule_(rule) {}
  int32_t GetOffset() const { return offset_; }
  const char *GetName() const { return name_.c_str(); }
  const CDaylightInfo &GetRule() const { return rule_; }

 private:
  int32_t offset_;  // hours east of GMT; -24 for none
  std::string name_;
  CDaylightInfo rule_;
};

class CReferMgr {
 public:
  // The one object of the process.
  static CReferMgr *Instance();
  // Only the default zone, selected, and no daylight rules.
  CReferMgr();

  void Load();
  // An index out of range selects 0; the choice is saved.
  void SetCurrent(int index);
  void SaveCurrent();
  int GetCurrent() const { return current_; }
  int GetReferCount() const { return static_cast<int>(zones_.size()); }
  // Entry 0's name for an index out of range.
  const char *GetReferName(int index) const;
  const CReferInfo &GetRefer(int index) const;
  // Null for an index not below the market count or a market without a rule.
  const CDaylightInfo *GetDaylightInfo(int marketIndex) const;
  // Key "Name" of the market's section of the time-zone file; the count of
  // characters, 0 for an index not below the market count.
  int GetMarketZoneName(int marketIndex, char *buffer, int size) const;

  // From and to are hour offsets; the rule may be null.
  static PackedDateTime ShiftPacked(PackedDateTime value, int32_t from, int32_t to, bool forward,
                                    const CDaylightInfo *rule);
  static CDateTime ShiftDateTime(const CDateTime &value, int32_t from, int32_t to, bool forward,
                                 const CDaylightInfo *rule);
  static int32_t ShiftHour(int32_t hour, int32_t from, int32_t to, const CDateTime &date, bool forward,
                           const CDaylightInfo *rule);
  // Forward when to - from is negative.
  static int32_t ShiftHourUnwrapped(int32_t hour, int32_t from, int32_t to, const CDateTime &date,
                                    const CDaylightInfo *rule);
  static PackedTickTime ShiftTickTime(PackedTickTime value, int32_t from, int32_t to, const CDateTime &date,
                                      bool forward, const CDaylightInfo *rule);

  PackedDateTime MarketToRefer(int marketIndex, PackedDateTime value) const;
  PackedDateTime MarketToGmt(int marketIndex, PackedDateTime value) const;
  PackedDateTime GmtToMarket(int marketIndex, PackedDateTime value) const;
  PackedDateTime GmtToRefer(PackedDateTime value) const;
  // Night hours are turned into calendar form first.
  CDateTime MarketToReferDateTime(int marketIndex, const CDateTime &value) const;
  CDateTime ReferToMarketDateTime(int marketIndex, const CDateTime &value) const;
  CDateTime GmtToMarketDateTime(int marketIndex, const CDateTime &value) const;
  // On the trading date of the market's clock.
  int32_t MarketHourToRefer(int marketIndex, int32_t hour) const;
  PackedTickTime MarketToReferTickTime(int marketIndex, PackedTickTime value) const;

 private:
  int32_t ReferOffset() const { return zones_[current_].GetOffset(); }
  CDateTime MarketTradeDate(int marketIndex) const;

  int current_ = 0;
  std::vector<CReferInfo> zones_;
  std::map<std::string, CDaylightInfo> daylight_;
};
