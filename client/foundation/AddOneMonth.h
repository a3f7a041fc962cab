// One month on for the coupon schedule of bonds.
#pragma once

#include "foundation/PackedDateTime.h"

// Adds one month in place (December rolls into January of the next year) and
// cuts the day to the new month's length. A value whose month is not 1-12,
// day not 1-31, hour above 23 or minute above 59 is left unchanged.
void AddOneMonth(PackedDateTime &value);
