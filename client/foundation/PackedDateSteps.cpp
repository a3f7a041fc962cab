/*
 * Moves a packed date-time by one calendar day, or checks it, using the month lengths and day
 * steps of PackedDateTime.
 */
#include "foundation/PackedDateSteps.h"

namespace {

// What both steps need before they move: a real month, a day, a time of day.
bool CanStep(PackedDateTime v) {
  // The day has no upper limit here: 31 April steps on to 1 May and back to 30 April.
  return PackedMonth(v) >= 1 && PackedMonth(v) <= 12 && PackedDay(v) >= 1 && PackedHour(v) <= 23 &&
         PackedMinute(v) <= 59;
}

}  // namespace

void PackedDateTimeNextDay(PackedDateTime &value) {
  if (!CanStep(value)) return;
  value = PackedDayAfter(value);
}

void PackedDateTimePrevDay(PackedDateTime &value) {
  if (!CanStep(value)) return;
  uint32_t year = PackedYear(value), month = PackedMonth(value), day = PackedDay(value);
  StepBackOneDay(year, month, day);
  value = MakePackedDateTime(year, month, day, PackedHour(value), PackedMinute(value));
}

bool IsValidPackedDateTime(PackedDateTime value) {
  // A month outside 1 to 12 has length 0, which fails the test below.
  int length = MonthLength(static_cast<int>(PackedYear(value)), static_cast<int>(PackedMonth(value)));
  return length > 0 && PackedDay(value) >= 1 && PackedDay(value) <= static_cast<uint32_t>(length) &&
         PackedHour(value) <= 23 && PackedMinute(value) <= 59;
}
