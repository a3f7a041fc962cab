// Calendar steps on packed date-times, in place; hour and minute are kept and
// a value that is no valid time (see IsValidPackedDateTime, except that a day
// past the month's end still steps) is left unchanged.
#pragma once

#include "foundation/PackedDateTime.h"

void PackedDateTimeNextDay(PackedDateTime &value);
void PackedDateTimePrevDay(PackedDateTime &value);
// Month 1-12, day 1 to the month's length, hour 0-23, minute 0-59.
bool IsValidPackedDateTime(PackedDateTime value);
