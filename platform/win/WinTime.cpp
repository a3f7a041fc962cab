/*
 * Answers the Windows time calls from one replaceable clock. Between the calls time travels as
 * signed microseconds since 1970 in UTC, and it becomes a SYSTEMTIME or FILETIME only at the
 * edges. Calls read the clock through a wrapper that adds the program's own offset and zone to
 * whichever clock is installed. The clock pointer is plain while the offset and zone are atomic,
 * so a clock is to be installed while no other thread reads the time.
 */
#include "platform/win/WinTime.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {

class SystemClock : public Clock {
 public:
  uint64_t MonotonicMs() override {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  int64_t UtcMicros() override {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  }
  // Windows counts the bias as UTC minus local time, the opposite sign of tm_gmtoff: one hour east
  // of UTC gives 3600 seconds and so -60. Daylight saving at that moment is included.
  int32_t BiasMinutes(int64_t utcMicros) override {
    time_t seconds = static_cast<time_t>(utcMicros / 1000000);
    struct tm local;
    if (!localtime_r(&seconds, &local)) return 0;
    return static_cast<int32_t>(-local.tm_gmtoff / 60);
  }
};

SystemClock g_systemClock;
Clock *g_clock = &g_systemClock;
std::atomic<int64_t> g_offsetMicros{0};
// kMachineZone marks that no zone is set, and the installed clock is then asked.
std::atomic<int32_t> g_zoneBias{kMachineZone};

// The installed clock as the program sees it.
class ProgramClock : public Clock {
 public:
  uint64_t MonotonicMs() override { return g_clock->MonotonicMs(); }
  // The offset moves only the calendar time; tick counts stay as they are, so intervals being
  // measured do not jump.
  int64_t UtcMicros() override { return g_clock->UtcMicros() + g_offsetMicros.load(); }
  int32_t BiasMinutes(int64_t utcMicros) override {
    int32_t own = g_zoneBias.load();
    return own != kMachineZone ? own : g_clock->BiasMinutes(utcMicros);
  }
};

ProgramClock g_programClock;

// Days from 1970-01-01 to the civil date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so that a leap day falls at the end: 1970-01-01 becomes year
  // 1969, era 4, year 369 of the era, day 306, and the sum 584388 + 135080 - 719468 is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t &y, unsigned &m, unsigned &d) {
  z += 719468;
  // The subtraction makes the division round down for negative days, which keeps doe within 0 to
  // 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. For day 0, doe is 135080 and (135080 - 92 + 3
  // - 0) / 365 gives 369. The last term keeps the final day of an era in year 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// Rounds down where plain division rounds towards zero: one microsecond before 1970 is day -1, not
// day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeEpochOffset = 116444736000000000LL;

int64_t FileTimeToMicros(const FILETIME &ft) {
  int64_t v = static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  // FILETIME counts 100 ns steps, so the last decimal digit is dropped and does not survive a
  // round trip.
  return (v - kFileTimeEpochOffset) / 10;
}

FILETIME MicrosToFileTime(int64_t micros) {
  uint64_t v = static_cast<uint64_t>(micros * 10 + kFileTimeEpochOffset);
  return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFF), static_cast<DWORD>(v >> 32)};
}

}  // namespace

Clock &CurrentClock() { return g_programClock; }
Clock &SourceClock() { return *g_clock; }
void SetClock(Clock *clock) { g_clock = clock ? clock : &g_systemClock; }

void SetProgramClockOffset(int64_t micros) { g_offsetMicros.store(micros); }
int64_t ProgramClockOffset() { return g_offsetMicros.load(); }
void SetProgramZoneBias(int32_t minutes) { g_zoneBias.store(minutes); }
int32_t ProgramZoneBias() { return g_zoneBias.load(); }

// The old settings are read before the new clock goes in. Offset and zone stay in force inside the
// scope, and changes made to them there are undone at its end, so nested scopes must end in
// reverse order.
ScopedClock::ScopedClock(Clock &clock)
    : previous_(&SourceClock()), previousOffset_(ProgramClockOffset()), previousZone_(ProgramZoneBias()) {
  SetClock(&clock);
}
ScopedClock::~ScopedClock() {
  SetClock(previous_);
  SetProgramClockOffset(previousOffset_);
  SetProgramZoneBias(previousZone_);
}

void ManualClock::SetUtc(const SYSTEMTIME &utc) { utc_ = SystemTimeToMicros(utc); }

SYSTEMTIME MicrosToSystemTime(int64_t micros) {
  int64_t days = FloorDiv(micros, 86400LL * 1000000);
  int64_t rest = micros - days * 86400LL * 1000000;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  // The remainder lies between -6 and 6, and adding 11 keeps it positive: day 0 gives 4, Thursday,
  // and day -1 gives 3.
  st.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  st.wHour = static_cast<WORD>(rest / 3600000000LL);
  st.wMinute = static_cast<WORD>(rest / 60000000LL % 60);
  st.wSecond = static_cast<WORD>(rest / 1000000 % 60);
  st.wMilliseconds = static_cast<WORD>(rest / 1000 % 1000);
  return st;
}

int64_t SystemTimeToMicros(const SYSTEMTIME &st) {
  int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay);
  return ((days * 86400 + st.wHour * 3600LL + st.wMinute * 60LL + st.wSecond) * 1000 + st.wMilliseconds) * 1000;
}

}  // namespace platform

using platform::CurrentClock;

// The cut to 32 bits wraps to 0 after about 49.7 days; unsigned differences stay right across one
// wrap.
DWORD GetTickCount() { return static_cast<DWORD>(CurrentClock().MonotonicMs()); }
ULONGLONG GetTickCount64() { return CurrentClock().MonotonicMs(); }
DWORD timeGetTime() { return GetTickCount(); }

void GetSystemTime(SYSTEMTIME *out) {
  if (out) *out = platform::MicrosToSystemTime(CurrentClock().UtcMicros());
}

void GetLocalTime(SYSTEMTIME *out) {
  if (!out) return;
  int64_t utc = CurrentClock().UtcMicros();
  int64_t local = utc - static_cast<int64_t>(CurrentClock().BiasMinutes(utc)) * 60000000;
  *out = platform::MicrosToSystemTime(local);
}

void GetSystemTimeAsFileTime(FILETIME *out) {
  if (out) *out = platform::MicrosToFileTime(CurrentClock().UtcMicros());
}

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION *out) {
  if (!out) return TIME_ZONE_ID_UNKNOWN;
  *out = TIME_ZONE_INFORMATION{};
  // The bias already includes daylight saving, so the other fields stay zero and the result names
  // no season.
  out->Bias = CurrentClock().BiasMinutes(CurrentClock().UtcMicros());
  return TIME_ZONE_ID_UNKNOWN;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER *out) {
  if (!out) return FALSE;
  // The source clock is tested because CurrentClock returns the wrapper. Milliseconds times 1000
  // match the frequency of 1000000 reported below.
  if (dynamic_cast<platform::ManualClock *>(&platform::SourceClock())) {
    out->QuadPart = static_cast<LONGLONG>(CurrentClock().MonotonicMs()) * 1000;
    return TRUE;
  }
  using namespace std::chrono;
  out->QuadPart = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER *out) {
  if (!out) return FALSE;
  out->QuadPart = 1000000;
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME *st, FILETIME *ft) {
  if (!st || !ft || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > 31 || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999)
    return FALSE;
  *ft = platform::MicrosToFileTime(platform::SystemTimeToMicros(*st));
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME *ft, SYSTEMTIME *st) {
  if (!ft || !st) return FALSE;
  *st = platform::MicrosToSystemTime(platform::FileTimeToMicros(*ft));
  return TRUE;
}

// Uses the bias in force at the converted time, not today's, so a winter time converted in summer
// keeps its winter hour.
BOOL FileTimeToLocalFileTime(const FILETIME *utc, FILETIME *local) {
  if (!utc || !local) return FALSE;
  int64_t micros = platform::FileTimeToMicros(*utc);
  *local = platform::MicrosToFileTime(micros - static_cast<int64_t>(CurrentClock().BiasMinutes(micros)) * 60000000);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME *local, FILETIME *utc) {
  if (!local || !utc) return FALSE;
  int64_t micros = platform::FileTimeToMicros(*local);
  *utc = platform::MicrosToFileTime(micros + static_cast<int64_t>(CurrentClock().BiasMinutes(micros)) * 60000000);
  return TRUE;
}

// Waits in real time whichever clock is installed.
void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
