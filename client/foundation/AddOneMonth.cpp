/*
 * Moves a packed value to the next month and clips the day, so 31 January becomes 28 or 29
 * February and later calls continue from that shorter day.
 */
#include "foundation/AddOneMonth.h"

void AddOneMonth(PackedDateTime &value) {
  uint32_t year = PackedYear(value), month = PackedMonth(value), day = PackedDay(value);
  if (month < 1 || month > 12 || day < 1 || PackedHour(value) > 23 || PackedMinute(value) > 59) return;
  if (++month > 12) {
    month = 1;
    ++year;
  }
  uint32_t length = static_cast<uint32_t>(MonthLength(static_cast<int>(year), static_cast<int>(month)));
  if (day > length) day = length;
  value = MakePackedDateTime(year, month, day, PackedHour(value), PackedMinute(value));
}
