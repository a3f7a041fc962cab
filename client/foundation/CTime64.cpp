/*
 * Builds the stamp from a date or a SYSTEMTIME, with the second in the low word's top six bits to
 * order times within one minute.
 */
#include "foundation/CTime64.h"

CTime64::CTime64(int year, int month, int day)
    : low(0),
      high(MakePackedDateTime(static_cast<uint32_t>(year), static_cast<uint32_t>(month), static_cast<uint32_t>(day), 0,
                              0)) {}

CTime64::CTime64(const SYSTEMTIME &time)
    : low(static_cast<uint32_t>(time.wSecond & 0x3F) << 26),
      high(MakePackedDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute)) {}
