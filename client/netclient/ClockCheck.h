// The clock check: market times, the market clock and the trading-day rules
// assume a computer in UTC+8 with a correct clock. At start a thread of its
// own looks at the time zone and, in UTC+8, asks an SNTP time server for the
// clock's offset, and offers to put either right. It never changes the
// machine's clock or time zone: what the user accepts moves the program's
// own time (platform::CurrentClock), the zone kept for the next start in
// [Parameter] "TimeZoneBias" of "..\cfg\Setting.ini" (minutes, UTC = local
// time + bias, as Windows counts them), the clock offset for this run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/WinSock.h"
#include "platform/win/WinTypes.h"

// An NTP time stamp: seconds since 1 January 1900 UTC and the binary fraction
// of a second; compared and subtracted as seconds * 2^32 + fraction. On the
// wire the seconds word goes first, each word in network order.
struct NtpTimestamp {
  uint32_t seconds = 0;
  uint32_t fraction = 0;

  uint64_t Value() const { return static_cast<uint64_t>(seconds) << 32 | fraction; }
  static NtpTimestamp FromValue(uint64_t value) {
    return NtpTimestamp{static_cast<uint32_t>(value >> 32), static_cast<uint32_t>(value)};
  }

  // From the system clock (UTC).
  static NtpTimestamp Now();
  static NtpTimestamp FromSystemTime(const SYSTEMTIME &time);
  SYSTEMTIME ToSystemTime() const;
  static NtpTimestamp FromNetwork(const uint8_t *bytes);
  void ToNetwork(uint8_t *bytes) const;
  // a - b in seconds.
  static double Difference(const NtpTimestamp &a, const NtpTimestamp &b);
  static NtpTimestamp AddSeconds(const NtpTimestamp &t, double seconds);
};

// Julian day numbers; 1 January 1900 is day 2,415,021.
int64_t DateToJulianDay(int year, int month, int day);
void JulianDayToDate(int64_t dayNumber, int &year, int &month, int &day);

struct SntpClient {
  int32_t timeoutMs = 5000;
};

struct SntpResult {
  int32_t leapIndicator = 0;
  int32_t stratum = 0;
  NtpTimestamp originate;
  NtpTimestamp receive;
  NtpTimestamp transmit;
  NtpTimestamp destination;  // local time at which the reply arrived
  double roundTripDelay = 0;
  double localClockOffset = 0;  // positive: the local clock is behind
};

// One datagram socket connected to the time server.
class CNtpSocket {
 public:
  CNtpSocket() = default;
  ~CNtpSocket() { Close(); }
  CNtpSocket(const CNtpSocket &) = delete;
  CNtpSocket &operator=(const CNtpSocket &) = delete;

  bool Create();
  // A dotted address as it is, else the first address of the host name.
  bool Connect(const char *host, uint16_t port);
  bool Send(const void *data, int length);
  // Bytes received, or SOCKET_ERROR.
  int Receive(void *buffer, int size);
  // True when the wait worked; `readable` tells whether data wait.
  bool IsReadable(DWORD milliseconds, bool *readable);
  void Close();

 private:
  SOCKET socket_ = INVALID_SOCKET;
};

constexpr uint16_t kSntpPort = 123;

// One query; on failure the last error tells why (WSAETIMEDOUT when the
// server did not answer in time).
bool QuerySntpTime(const SntpClient &client, const char *host, SntpResult *result, uint16_t port = kSntpPort);

// Makes the program run in UTC+8 and keeps that for the next start; false
// (with the last error) when the setting could not be written, the zone
// then unchanged.
bool SwitchTimeZoneToUtc8();
// Moves the program's clock so that it reads `time` now, for the rest of
// the run.
BOOL SetClockFromNtp(const NtpTimestamp &time);
// Takes the program's own zone from the setting; a missing or unusable
// value leaves the machine's zone.
void LoadProgramTimeZone();

// What one check found and told.
struct ClockCheckOutcome {
  enum Step {
    kZoneDeclined,    // another zone; the user declined to adjust it, and was warned
    kZoneNotChanged,  // another zone; the user agreed, the setting could not be kept
    kZoneChanged,     // another zone; the program now runs in UTC+8
    kNoAnswer,        // UTC+8; the server gave no answer
    kClockFine,       // UTC+8; offset below 5 minutes, or an hour or more
    kClockDeclined,   // UTC+8; offset 5 minutes to an hour, the user declined, and was warned
    kClockAdjusted,   // UTC+8; offset 5 minutes to an hour, the program's clock moved
  };
  Step step = kNoAnswer;
  double offset = 0;  // seconds, when the server answered
};

// The whole check against one server.
ClockCheckOutcome RunClockCheck(const SntpClient &client, const char *host, uint16_t port);

// The thread procedure: the check against the server of [Parameter]
// "TimeServer" of "..\cfg\Setting.ini"; returns 0.
DWORD WINAPI TimeCheckThread(LPVOID);
// Takes the program's own zone from the setting, then starts the thread
// detached.
void StartTimeCheckThread();
