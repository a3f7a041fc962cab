// Time as Windows gives it: a 32-bit millisecond tick count that wraps,
// SYSTEMTIME in UTC and local time, the time-zone bias and a high-resolution
// counter. Every reading goes through one clock that tests can replace.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win/WinTypes.h"

struct TIME_ZONE_INFORMATION {
  LONG Bias;  // minutes: UTC = local time + bias
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};

constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;

DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
void GetSystemTime(SYSTEMTIME *out);
void GetLocalTime(SYSTEMTIME *out);
void GetSystemTimeAsFileTime(FILETIME *out);
DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION *out);
BOOL QueryPerformanceCounter(LARGE_INTEGER *out);
BOOL QueryPerformanceFrequency(LARGE_INTEGER *out);
BOOL SystemTimeToFileTime(const SYSTEMTIME *st, FILETIME *ft);
BOOL FileTimeToSystemTime(const FILETIME *ft, SYSTEMTIME *st);
BOOL FileTimeToLocalFileTime(const FILETIME *utc, FILETIME *local);
BOOL LocalFileTimeToFileTime(const FILETIME *local, FILETIME *utc);
void Sleep(DWORD milliseconds);

namespace platform {

// The source of every time reading. The system clock is the default.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds of a steady counter (the tick count is its low 32 bits).
  virtual uint64_t MonotonicMs() = 0;
  // Microseconds since 1 January 1970, UTC.
  virtual int64_t UtcMicros() = 0;
  // Minutes to add to local time to get UTC at the given moment (-480 in China).
  virtual int32_t BiasMinutes(int64_t utcMicros) = 0;
};

// The program's own time: the installed clock moved by the program's clock
// offset and, while the program keeps a time zone of its own, in that zone.
// Every reading of the terminal goes through it; the machine's clock and
// zone are never changed.
Clock &CurrentClock();
// The installed clock itself, unmoved.
Clock &SourceClock();
// Replaces the installed clock; null puts the system clock back. Not
// thread-safe against concurrent readers: tests set it before starting
// threads.
void SetClock(Clock *clock);

// Microseconds added to every UTC reading of CurrentClock(). Safe from any
// thread.
void SetProgramClockOffset(int64_t micros);
int64_t ProgramClockOffset();
// The program's own zone as a bias in minutes (UTC = local time + bias), or
// kMachineZone to follow the machine's zone. Safe from any thread.
constexpr int32_t kMachineZone = INT32_MIN;
void SetProgramZoneBias(int32_t minutes);
int32_t ProgramZoneBias();

// A clock that moves only when told to.
class ManualClock : public Clock {
 public:
  explicit ManualClock(uint64_t monotonicMs = 0, int64_t utcMicros = 0, int32_t bias = -480)
      : monotonic_(monotonicMs), utc_(utcMicros), bias_(bias) {}
  uint64_t MonotonicMs() override { return monotonic_.load(); }
  int64_t UtcMicros() override { return utc_.load(); }
  int32_t BiasMinutes(int64_t) override { return bias_.load(); }

  // Moves both the steady counter and the wall clock. Threads of the code
  // under test may read the clock meanwhile.
  void Advance(uint64_t ms) {
    monotonic_ += ms;
    utc_ += static_cast<int64_t>(ms) * 1000;
  }
  void SetMonotonic(uint64_t ms) { monotonic_ = ms; }
  void SetUtc(int64_t micros) { utc_ = micros; }
  void SetUtc(const SYSTEMTIME &utc);
  void SetBias(int32_t minutes) { bias_ = minutes; }

 private:
  std::atomic<uint64_t> monotonic_;
  std::atomic<int64_t> utc_;
  std::atomic<int32_t> bias_;
};

// Installs a clock for one scope and puts the previous one back, with the
// program's clock offset and zone as they were.
class ScopedClock {
 public:
  explicit ScopedClock(Clock &clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock &) = delete;
  ScopedClock &operator=(const ScopedClock &) = delete;

 private:
  Clock *previous_;
  int64_t previousOffset_;
  int32_t previousZone_;
};

// Conversions between the Unix microsecond count and SYSTEMTIME.
SYSTEMTIME MicrosToSystemTime(int64_t micros);
int64_t SystemTimeToMicros(const SYSTEMTIME &st);

}  // namespace platform
