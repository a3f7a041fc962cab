/*
 * Runs the Windows time calls against a manual clock set to known values, then shifts the
 * program's own time and zone and checks what each call reports. The offset and the zone bias must
 * show in every wall-clock reading, while the clock underneath and the tick counter stay put. Both
 * settings are made inside a clock scope, whose end has to undo them.
 */
#include <gtest/gtest.h>

#include "platform/win/WinTime.h"

namespace {

SYSTEMTIME At(WORD hour, WORD minute, WORD second) {
  SYSTEMTIME t{};
  t.wYear = 2024;
  t.wMonth = 3;
  t.wDay = 5;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  return t;
}

int64_t Micros(const SYSTEMTIME &t) { return platform::SystemTimeToMicros(t); }

TEST(ProgramTime, OffsetAndOwnZoneMoveEveryReadingButNotTheInstalledClock) {
  platform::ManualClock machine(5000, Micros(At(20, 0, 0)), 0);  // a machine in UTC
  {
    platform::ScopedClock scoped(machine);
    // 90 seconds in microseconds: 20:00:00 on the machine is read as 20:01:30.
    platform::SetProgramClockOffset(90 * 1000000LL);
    // A bias is the minutes added to local time to get UTC, so -480 puts local time eight hours
    // ahead.
    platform::SetProgramZoneBias(-480);

    SYSTEMTIME utc, local;
    GetSystemTime(&utc);
    GetLocalTime(&local);
    EXPECT_EQ(Micros(utc), Micros(At(20, 1, 30)));
    EXPECT_EQ(Micros(local), Micros(At(20, 1, 30)) + 8 * 3600LL * 1000000);  // 04:01:30 the next day
    EXPECT_EQ(local.wDay, 6);
    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    EXPECT_EQ(zone.Bias, -480);
    FILETIME file, localFile, back;
    GetSystemTimeAsFileTime(&file);
    ASSERT_TRUE(FileTimeToLocalFileTime(&file, &localFile));
    ASSERT_TRUE(LocalFileTimeToFileTime(&localFile, &back));
    SYSTEMTIME fromFile;
    FileTimeToSystemTime(&localFile, &fromFile);
    EXPECT_EQ(Micros(fromFile), Micros(local));
    EXPECT_EQ(back.dwLowDateTime, file.dwLowDateTime);
    EXPECT_EQ(GetTickCount(), 5000u);  // the steady counter does not move

    // The installed clock and the machine's zone stay as they are.
    EXPECT_EQ(&platform::SourceClock(), &machine);
    EXPECT_EQ(machine.UtcMicros(), Micros(At(20, 0, 0)));
    EXPECT_EQ(platform::CurrentClock().BiasMinutes(0), -480);

    // Dropping the program's own zone falls back to the machine's bias of 0, so local time equals
    // UTC with the offset still applied.
    platform::SetProgramZoneBias(platform::kMachineZone);
    GetLocalTime(&local);
    EXPECT_EQ(Micros(local), Micros(At(20, 1, 30)));
  }
  // The scope puts the offset and the zone back.
  EXPECT_EQ(platform::ProgramClockOffset(), 0);
  EXPECT_EQ(platform::ProgramZoneBias(), platform::kMachineZone);
}

}  // namespace
