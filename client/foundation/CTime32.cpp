/*
 * Packs a SYSTEMTIME into one 32-bit word and steps that word back in place, a step at minute 0
 * borrowing from the hour and one at hour 0 from the day, so that 1 May 00:00 becomes 30 April
 * 23:59.
 */
#include "foundation/CTime32.h"

#include <cstring>

#include "foundation/PackedDateTime.h"

namespace {

uint32_t Pack(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second) {
  return ((year - 2000) & 0x3F) << 26 | (month & 0xF) << 22 | (day & 0x1F) << 17 | (hour & 0x1F) << 12 |
         (minute & 0x3F) << 6 | (second & 0x3F);
}

}  // namespace

CTime32::CTime32(const SYSTEMTIME &time)
    : value(Pack(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond)) {}

void PackCTime32(const SYSTEMTIME &time, void *target) {
  CTime32 packed(time);
  std::memcpy(target, &packed.value, sizeof(packed.value));
}

void CTime32::PrevDay() {
  uint32_t year = Year(), month = Month(), day = Day();
  if (month < 1 || month > 12) return;
  StepBackOneDay(year, month, day);
  value = Pack(year, month, day, Hour(), Minute(), Second());
}

void CTime32::PrevHour() {
  if (Hour() > 0) {
    value -= 1u << 12;
    return;
  }
  PrevDay();
  // The hour field is 0 on this path, so the OR sets it to exactly 23.
  value |= 23u << 12;
}

void CTime32::PrevMinute() {
  if (Minute() > 0) {
    value -= 1u << 6;
    return;
  }
  PrevHour();
  value |= 59u << 6;
}
