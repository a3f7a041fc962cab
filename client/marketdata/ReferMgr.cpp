/*
 * Converts dates and hours between a market's time zone, GMT and a selectable reference zone. Load
 * reads the zones and the daylight rules from two ini files; the conversions then take the
 * market's offset from MarketInfo, find its daylight rule by folder name and hand both to the
 * Shift functions. Those apply the daylight hour first and the zone offset second, carrying the
 * day where the value has a date. An offset of -24 on either side switches the conversion off. The
 * market table has to be filled before markets can be converted, because indexes are checked
 * against MarketCount.
 */
#include "marketdata/ReferMgr.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "marketdata/WorkdayMgr.h"
#include "marketdata/MarketTable.h"
#include "marketdata/MarketText.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinProfile.h"
#include "foundation/PackedDateSteps.h"

namespace {

constexpr const char *kTimeZoneFile = "..\\cfg\\TimeZone.ini";
constexpr const char *kDaylightFile = "..\\cfg\\daylight.ini";
constexpr const char *kExchangeTime = "交易所";
constexpr int32_t kNoZone = -24;

bool ValidIndex(int marketIndex) { return marketIndex >= 0 && marketIndex < MarketCount; }

// Corrects by one day only, so the result lies in 0..23 for inputs from -24 to 47: 25 becomes 1
// and -3 becomes 21.
int32_t WrapHour(int32_t hour) {
  if (hour < 0) return hour + 24;
  if (hour > 23) return hour - 24;
  return hour;
}

// The numbers n in 1..total for which the file has a section "Refer%d" of n
// (profile section names ignore case), ascending, each once.
std::vector<int> ReferSectionNumbers(int total) {
  std::vector<int> numbers;
  for (const std::string &name : ConfigureMgr::Instance()->ReadSectionNames(kTimeZoneFile)) {
    // "Refer" and one to ten digits; the upper limit keeps the number built below far inside a
    // long long.
    if (name.size() < 6 || name.size() > 15 || !SameTextNoCase(name.substr(0, 5).c_str(), "Refer")) continue;
    const char *digits = name.c_str() + 5;
    if (*digits == '0') continue;  // "Refer%d" never writes a leading zero
    long long n = 0;
    for (const char *p = digits; *p; ++p) {
      if (*p < '0' || *p > '9') {
        n = 0;
        break;
      }
      n = n * 10 + (*p - '0');
    }
    if (n >= 1 && n <= total) numbers.push_back(static_cast<int>(n));
  }
  std::sort(numbers.begin(), numbers.end());
  // Names that differ only in case, such as "Refer1" and "REFER1", give the same number twice.
  // unique removes neighbours only, hence the sort before it.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace

// A missing key reads as 0; with begin and end both 0 the period contains no date, so the rule has
// no effect.
void CDaylightInfo::Load(const char *file, const char *section) {
  begin = static_cast<int32_t>(GetPrivateProfileIntA(section, "begin", 0, file));
  end = static_cast<int32_t>(GetPrivateProfileIntA(section, "end", 0, file));
  bias = static_cast<int32_t>(GetPrivateProfileIntA(section, "bias", 0, file));
}

// Compares dates as yyyymmdd numbers, the end being outside: with begin 20240310 and end 20241103,
// 10 March is in the period and 3 November is not.
bool CDaylightInfo::Contains(int32_t year, int32_t month, int32_t day) const {
  uint32_t d = static_cast<uint32_t>(year * 10000 + month * 100 + day);
  return static_cast<uint32_t>(begin) <= d && d < static_cast<uint32_t>(end);
}

// Moves the value by one hour when its date is in the period and the bias is exactly 60; with
// another bias it comes back unchanged. Forward, 23:30 on 14 June becomes 00:30 on 15 June.
PackedDateTime CDaylightInfo::AdjustPacked(PackedDateTime value, bool forward) const {
  uint32_t year = PackedYear(value), month = PackedMonth(value), day = PackedDay(value);
  uint32_t hour = PackedHour(value), minute = PackedMinute(value);
  if (bias != 60 || !Contains(static_cast<int32_t>(year), static_cast<int32_t>(month), static_cast<int32_t>(day)))
    return value;
  // A value without a month or day, or with an hour above 23, is returned as it is, so the day
  // steps below start from a plain date and time.
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59) return value;
  PackedDateTime result = value;
  if (forward) {
    if (hour == 23) {
      PackedDateTimeNextDay(result);
      hour = 0;
    } else {
      ++hour;
    }
  } else {
    if (hour == 0) {
      PackedDateTimePrevDay(result);
      hour = 23;
    } else {
      --hour;
    }
  }
  return MakePackedDateTime(PackedYear(result), PackedMonth(result), PackedDay(result), hour, minute);
}

CDateTime CDaylightInfo::AdjustDateTime(const CDateTime &value, bool forward) const {
  CDateTime result = value;
  if (bias != 60 || !Contains(value.year, value.month, value.day)) return result;
  if (forward)
    result.NextNightHour();
  else
    result.PrevHour();
  return result;
}

// The hour alone is returned, wrapped into the day: 23 moved forward gives 0, and the caller is
// not told that the date changed. AdjustHourUnwrapped gives 24 for the same input.
int32_t CDaylightInfo::AdjustHour(int32_t hour, const CDateTime &date, bool forward) const {
  if (!Contains(date.year, date.month, date.day)) return hour;
  return WrapHour(AdjustHourUnwrapped(hour, date, forward));
}

int32_t CDaylightInfo::AdjustHourUnwrapped(int32_t hour, const CDateTime &date, bool forward) const {
  if (!Contains(date.year, date.month, date.day) || bias != 60) return hour;
  return forward ? hour + 1 : hour - 1;
}

CReferMgr *CReferMgr::Instance() {
  static CReferMgr manager;
  return &manager;
}

// Entry 0 exists from the start, so GetRefer and the current index have a zone to refer to even
// before Load.
CReferMgr::CReferMgr() { zones_.emplace_back(kNoZone, kExchangeTime, CDaylightInfo()); }

// Can be called again: both tables are rebuilt. The zones come before the current index, which is
// checked against their number.
void CReferMgr::Load() {
  int total = static_cast<int>(GetPrivateProfileIntA("Parameter", "TotalNum", 0, kTimeZoneFile));
  zones_.clear();
  zones_.emplace_back(kNoZone, kExchangeTime, CDaylightInfo());
  // TotalNum is only an upper bound: walk the "Refer%d" sections the file
  // holds, in number order, so a huge count cannot stall the loader.
  for (int i : ReferSectionNumbers(total)) {
    char section[32];
    std::snprintf(section, sizeof(section), "Refer%d", i);
    int32_t offset = static_cast<int32_t>(GetPrivateProfileIntA(section, "TimeZone", 0, kTimeZoneFile));
    char name[32];
    GetPrivateProfileStringA(section, "Name", "", name, sizeof(name), kTimeZoneFile);
    // A section without a name takes no place, so positions in the list can differ from section
    // numbers: if Refer2 has no name, Refer3 moves up to position 2.
    if (!name[0]) continue;
    CDaylightInfo rule;
    rule.Load(kTimeZoneFile, section);
    zones_.emplace_back(offset, name, rule);
  }
  current_ = ConfigureMgr::Instance()->ReadInt(4, "Parameter", "TimeZone", 0);
  // A stored index may point past a list that has become shorter; it then falls back to entry 0.
  if (current_ < 0 || current_ >= GetReferCount()) current_ = 0;

  daylight_.clear();
  for (const std::string &section : ConfigureMgr::Instance()->ReadSectionNames(kDaylightFile)) {
    CDaylightInfo rule;
    rule.Load(kDaylightFile, section.c_str());
    // The section name is the key that GetDaylightInfo compares with a market's folder name.
    daylight_[section] = rule;
  }
}

// An index out of range selects entry 0, and that 0 is also what gets saved.
void CReferMgr::SetCurrent(int index) {
  current_ = index < 0 || index >= GetReferCount() ? 0 : index;
  SaveCurrent();
}

void CReferMgr::SaveCurrent() { ConfigureMgr::Instance()->WriteInt(0, "Parameter", "TimeZone", current_); }

const char *CReferMgr::GetReferName(int index) const { return GetRefer(index).GetName(); }

// An index out of range gives entry 0. The reference points into zones_, so it must not be kept
// across a Load.
const CReferInfo &CReferMgr::GetRefer(int index) const {
  return index < 0 || index >= GetReferCount() ? zones_[0] : zones_[index];
}

// Tries the exact folder name first and then goes through all entries without regard to case. Null
// means that the market has no daylight rule, which the Shift functions accept. The pointer is
// valid until the next Load clears the map.
const CDaylightInfo *CReferMgr::GetDaylightInfo(int marketIndex) const {
  if (!ValidIndex(marketIndex)) return nullptr;
  const char *folder = MarketInfo[marketIndex].folder;
  auto it = daylight_.find(folder);
  if (it != daylight_.end()) return &it->second;
  for (const auto &entry : daylight_)
    if (SameTextNoCase(entry.first.c_str(), folder)) return &entry.second;
  return nullptr;
}

int CReferMgr::GetMarketZoneName(int marketIndex, char *buffer, int size) const {
  if (!ValidIndex(marketIndex)) return 0;
  char scratch[2];
  // Without a buffer the text goes into two scratch bytes, so the returned length is then at most
  // 1 and not the length of the name.
  if (!buffer || size <= 0) {
    buffer = scratch;
    size = sizeof(scratch);
  }
  return static_cast<int>(GetPrivateProfileStringA(MarketInfo[marketIndex].folder, "Name", kExchangeTime, buffer,
                                                   static_cast<DWORD>(size), kTimeZoneFile));
}

PackedDateTime CReferMgr::ShiftPacked(PackedDateTime value, int32_t from, int32_t to, bool forward,
                                      const CDaylightInfo *rule) {
  // The daylight rule is skipped as well: with no zone on one side the value stays exactly as it
  // came.
  if (from == kNoZone || to == kNoZone) return value;
  // The rule judges the date as it came in, before the zone offset can move it to another day.
  PackedDateTime result = rule ? rule->AdjustPacked(value, forward) : value;
  // From zone 8 to zone -5, 10:00 gives 10 - 5 - 8 = -3, which becomes 21:00 of the day before.
  int32_t h = static_cast<int32_t>(PackedHour(result)) + to - from;
  if (h > 23) {
    PackedDateTimeNextDay(result);
    h -= 24;
  } else if (h < 0) {
    PackedDateTimePrevDay(result);
    h += 24;
  }
  return MakePackedDateTime(PackedYear(result), PackedMonth(result), PackedDay(result), static_cast<uint32_t>(h),
                            PackedMinute(result));
}

// The same shift for a CDateTime; minutes and seconds are not touched.
CDateTime CReferMgr::ShiftDateTime(const CDateTime &value, int32_t from, int32_t to, bool forward,
                                   const CDaylightInfo *rule) {
  if (from == kNoZone || to == kNoZone) return value;
  CDateTime result = rule ? rule->AdjustDateTime(value, forward) : value;
  int32_t h = result.hour + to - from;
  if (h >= 24) {
    result.NextDay();
    h -= 24;
  } else if (h < 0) {
    result.PrevDay();
    h += 24;
  }
  result.hour = h;
  return result;
}

// For an hour without its date: the date passed in only decides whether daylight time applies, and
// a wrap past midnight is not reported.
int32_t CReferMgr::ShiftHour(int32_t hour, int32_t from, int32_t to, const CDateTime &date, bool forward,
                             const CDaylightInfo *rule) {
  if (from == kNoZone || to == kNoZone) return hour;
  if (rule) hour = rule->AdjustHour(hour, date, forward);
  return WrapHour(hour + to - from);
}

// Leaves the result outside 0..23 when the shift crosses midnight, so the caller can see the
// change of day: 23 from zone 0 to zone 8 gives 31.
int32_t CReferMgr::ShiftHourUnwrapped(int32_t hour, int32_t from, int32_t to, const CDateTime &date,
                                      const CDaylightInfo *rule) {
  if (from == kNoZone || to == kNoZone) return hour;
  if (rule) hour = rule->AdjustHourUnwrapped(hour, date, to - from < 0);
  return to + hour - from;
}

// Only the hour is converted; month, day, minute and second are copied from the value.
PackedTickTime CReferMgr::ShiftTickTime(PackedTickTime value, int32_t from, int32_t to, const CDateTime &date,
                                        bool forward, const CDaylightInfo *rule) {
  int32_t hour = ShiftHour(static_cast<int32_t>(TickHour(value)), from, to, date, forward, rule);
  return MakePackedTickTime(TickMonth(value), TickDay(value), static_cast<uint32_t>(hour), TickMinute(value),
                            TickSecond(value));
}

// Gives the hour conversions a date for the daylight test, taken from the market's clock.
// GetMarketData answers an index not below the count with market 0, so the callers check the index
// first.
CDateTime CReferMgr::MarketTradeDate(int marketIndex) const {
  const TMarketData *market = GetMarketData(marketIndex);
  if (!market) return CDateTime();
  return CWorkdayMgr::Instance()->CalendarToTradeDate(marketIndex, market->marketTime);
}

// Away from the market the daylight hour is taken off (forward is false); GmtToMarket puts it on.
// An unknown market leaves the value unchanged.
PackedDateTime CReferMgr::MarketToRefer(int marketIndex, PackedDateTime value) const {
  if (!ValidIndex(marketIndex)) return value;
  return ShiftPacked(value, MarketInfo[marketIndex].timeZone, ReferOffset(), false, GetDaylightInfo(marketIndex));
}

PackedDateTime CReferMgr::MarketToGmt(int marketIndex, PackedDateTime value) const {
  if (!ValidIndex(marketIndex)) return value;
  return ShiftPacked(value, MarketInfo[marketIndex].timeZone, 0, false, GetDaylightInfo(marketIndex));
}

PackedDateTime CReferMgr::GmtToMarket(int marketIndex, PackedDateTime value) const {
  if (!ValidIndex(marketIndex)) return value;
  return ShiftPacked(value, 0, MarketInfo[marketIndex].timeZone, true, GetDaylightInfo(marketIndex));
}

// No market is involved, so the daylight rule is that of the reference zone itself. Load and
// SetCurrent keep current_ inside the list.
PackedDateTime CReferMgr::GmtToRefer(PackedDateTime value) const {
  return ShiftPacked(value, 0, ReferOffset(), true, &zones_[current_].GetRule());
}

CDateTime CReferMgr::MarketToReferDateTime(int marketIndex, const CDateTime &value) const {
  const CWorkdayMgr *workdays = CWorkdayMgr::Instance();
  // Even for an unknown market the night hours are converted, with the Friday rule of market 0;
  // the two functions below return such a value untouched.
  if (!ValidIndex(marketIndex)) return CDateTime::FromNightHours(value, workdays->GetFridayRule(0));
  // Night hours are converted before the zone shift because ShiftDateTime takes at most one day
  // off the hour: 41 shifted by 8 would end as 49 - 24 = 25.
  CDateTime calendar = CDateTime::FromNightHours(value, workdays->GetFridayRule(marketIndex));
  return ShiftDateTime(calendar, MarketInfo[marketIndex].timeZone, ReferOffset(), false,
                       GetDaylightInfo(marketIndex));
}

CDateTime CReferMgr::ReferToMarketDateTime(int marketIndex, const CDateTime &value) const {
  if (!ValidIndex(marketIndex)) return value;
  CDateTime calendar = CDateTime::FromNightHours(value, CWorkdayMgr::Instance()->GetFridayRule(marketIndex));
  return ShiftDateTime(calendar, ReferOffset(), MarketInfo[marketIndex].timeZone, true, GetDaylightInfo(marketIndex));
}

CDateTime CReferMgr::GmtToMarketDateTime(int marketIndex, const CDateTime &value) const {
  if (!ValidIndex(marketIndex)) return value;
  CDateTime calendar = CDateTime::FromNightHours(value, CWorkdayMgr::Instance()->GetFridayRule(marketIndex));
  return ShiftDateTime(calendar, 0, MarketInfo[marketIndex].timeZone, true, GetDaylightInfo(marketIndex));
}

// The daylight test uses the market's current trade date, so an hour belonging to a distant date
// can get the wrong season's rule; use a dated conversion for those.
int32_t CReferMgr::MarketHourToRefer(int marketIndex, int32_t hour) const {
  if (!ValidIndex(marketIndex)) return hour;
  return ShiftHour(hour, MarketInfo[marketIndex].timeZone, ReferOffset(), MarketTradeDate(marketIndex), false,
                   GetDaylightInfo(marketIndex));
}

PackedTickTime CReferMgr::MarketToReferTickTime(int marketIndex, PackedTickTime value) const {
  uint32_t hour = TickHour(value);
  while (hour > 23) hour -= 24;
  // Night hours are folded into the day before the index is checked, so 26 comes back as 2 even
  // for an unknown market.
  value = MakePackedTickTime(TickMonth(value), TickDay(value), hour, TickMinute(value), TickSecond(value));
  if (!ValidIndex(marketIndex)) return value;
  return ShiftTickTime(value, MarketInfo[marketIndex].timeZone, ReferOffset(), MarketTradeDate(marketIndex), false,
                       GetDaylightInfo(marketIndex));
}
