/*
 * Measures the clock's offset against an SNTP server and, when the user agrees, moves the
 * program's own zone and clock. StartTimeCheckThread applies the saved zone and starts a thread,
 * on which RunClockCheck looks at the zone first and then queries the server. QuerySntpTime gets
 * the offset from four time stamps, and SetClockFromNtp applies it. Dates pass through Julian day
 * numbers, and socket failures are reported through the last socket error.
 */
#include "netclient/ClockCheck.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/WinHandle.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinThread.h"
#include "platform/win/WinTime.h"

namespace {

constexpr int64_t kJulianDay1900 = 2415021;
constexpr double kFractionUnit = 4294967295.0;  // 2^32 - 1, as the conversions count it
constexpr int kRequestSize = 48;
constexpr int kReplySize = 68;  // the message and room for authentication we do not use
constexpr char kDefaultTimeServer[] = "cn.pool.ntp.org";
constexpr char kSettingFile[] = "..\\cfg\\Setting.ini";
constexpr char kZoneKey[] = "TimeZoneBias";
constexpr int32_t kUtc8Bias = -480;
// Real zones lie between UTC-12 and UTC+14.
constexpr int32_t kLowestBias = -14 * 60;
// The bias has the opposite sign to the zone's name, so UTC+14 is the lowest value, -840, and
// UTC-12 the highest, 720.
constexpr int32_t kHighestBias = 12 * 60;
constexpr int64_t kUnixEpochNtpSeconds = 2208988800;  // 1970-01-01 in seconds since 1900

constexpr char kZoneQuestion[] = "时区设置为东8区（北京）时，Orvik才能正常运行。是否调整时区？  ";
constexpr char kZoneNotAdjusted[] = "调整时区失败，Orvik可能无法正常运行。  ";
constexpr char kZoneAdjusted[] = "调整时区成功，请退出并重新运行Orvik。  ";
constexpr char kClockQuestion[] = "系统时间误差大于5分钟，Orvik可能无法正常运行。是否自动调整？  ";
// The program's clock moves, not the machine's, and only for this run.
constexpr char kClockAdjusted[] = "已按时间服务器校正Orvik的时间，本次运行有效；系统时间未改动。  ";
constexpr char kClockNotAdjusted[] = "未调整时间，Orvik可能无法正常运行。  ";

// round(ms * 2^32 / 1000) for each millisecond.
constexpr std::array<uint32_t, 1000> MakeFractions() {
  std::array<uint32_t, 1000> table{};
  // Adding 500 before the division rounds to nearest. 500 ms gives 2147483648, half of 2^32, and
  // 999 ms still fits in 32 bits.
  for (uint64_t ms = 0; ms < 1000; ++ms) table[ms] = static_cast<uint32_t>((ms * 4294967296ull + 500) / 1000);
  return table;
}
constexpr std::array<uint32_t, 1000> kFractions = MakeFractions();

uint32_t ReadBig32(const uint8_t *bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

void WriteBig32(uint8_t *bytes, uint32_t value) {
  bytes[0] = static_cast<uint8_t>(value >> 24);
  bytes[1] = static_cast<uint8_t>(value >> 16);
  bytes[2] = static_cast<uint8_t>(value >> 8);
  bytes[3] = static_cast<uint8_t>(value);
}

// C++ division rounds toward zero, while the calendar formulas need rounding down: for -1 and 4
// the quotient 0 is lowered to -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Fails keeping the socket error of the step that failed.
bool FailKeepingError(CNtpSocket &socket) {
  // Closing the socket may overwrite the last error, so it is saved first and put back afterwards.
  int error = WSAGetLastError();
  socket.Close();
  WSASetLastError(error);
  return false;
}

int Ask(const char *text, const char *caption, UINT icon, UINT buttons) {
  return MessageBoxA(nullptr, text, caption, buttons | icon | MB_TOPMOST);
}

}  // namespace

// January and February count as months 13 and 14 of the year before, which puts the leap day at
// the end of the counted year. 1 January 1900 becomes month 13 of 1899: 306 + 657436 + 36159 + 1 +
// 1721119 = 2415021.
int64_t DateToJulianDay(int year, int month, int day) {
  int64_t m = month, y = year;
  if (month <= 2) {
    m += 12;
    y -= 1;
  }
  return FloorDiv(153 * m - 457, 5) + FloorDiv(146097 * FloorDiv(y, 100), 4) + FloorDiv(1461 * (y - 100 * FloorDiv(y, 100)), 4) +
         day + 1721119;
}

// Undoes DateToJulianDay by peeling off centuries, years and then months of a year that starts in
// March. Day 2415021 gives century 18, year 99 and month 10 with day 1; month 10 or above belongs
// to the next calendar year, so the result is 1 January 1900.
void JulianDayToDate(int64_t dayNumber, int &year, int &month, int &day) {
  int64_t j = dayNumber - 1721119;
  int64_t century = FloorDiv(4 * j - 1, 146097);
  j = 4 * j - 1 - 146097 * century;
  int64_t d = j / 4;
  int64_t y = (4 * d + 3) / 1461;
  d = 4 * d + 3 - 1461 * y;
  d = (d + 4) / 4;
  int64_t m = (5 * d - 3) / 153;
  d = 5 * d - 3 - 153 * m;
  d = (d + 5) / 5;
  y += 100 * century;
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    ++y;
  }
  year = static_cast<int>(y);
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

NtpTimestamp NtpTimestamp::Now() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  return FromSystemTime(now);
}

NtpTimestamp NtpTimestamp::FromSystemTime(const SYSTEMTIME &time) {
  int64_t days = DateToJulianDay(time.wYear, time.wMonth, time.wDay) - kJulianDay1900;
  int64_t seconds = ((days * 24 + time.wHour) * 60 + time.wMinute) * 60 + time.wSecond;
  // The count of seconds since 1900 fits 32 bits until February 2036. The remainder keeps the
  // index inside the table.
  return NtpTimestamp{static_cast<uint32_t>(seconds), kFractions[time.wMilliseconds % 1000]};
}

SYSTEMTIME NtpTimestamp::ToSystemTime() const {
  SYSTEMTIME time{};
  time.wSecond = static_cast<WORD>(seconds % 60);
  time.wMinute = static_cast<WORD>(seconds / 60 % 60);
  time.wHour = static_cast<WORD>(seconds / 3600 % 24);
  int64_t dayNumber = seconds / 86400 + kJulianDay1900;
  int year, month, day;
  JulianDayToDate(dayNumber, year, month, day);
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  // Sunday is 0. For 1 January 1900, 2415022 leaves 1 when divided by 7, a Monday.
  time.wDayOfWeek = static_cast<WORD>((dayNumber + 1) % 7);
  double ms = std::floor(fraction * 1000.0 / kFractionUnit + 0.5);
  time.wMilliseconds = static_cast<WORD>(ms > 999 ? 999 : ms);  // the last half millisecond stays in its second
  return time;
}

NtpTimestamp NtpTimestamp::FromNetwork(const uint8_t *bytes) { return NtpTimestamp{ReadBig32(bytes), ReadBig32(bytes + 4)}; }

void NtpTimestamp::ToNetwork(uint8_t *bytes) const {
  WriteBig32(bytes, seconds);
  WriteBig32(bytes + 4, fraction);
}

double NtpTimestamp::Difference(const NtpTimestamp &a, const NtpTimestamp &b) {
  // The values are unsigned, so the smaller is taken from the larger and the sign is put back at
  // the end; 10.5 minus 12 is worked out as 1.5 and returned as -1.5.
  bool negative = a.Value() < b.Value();
  uint64_t d = negative ? b.Value() - a.Value() : a.Value() - b.Value();
  double seconds = static_cast<double>(d >> 32) + static_cast<double>(d & 0xFFFFFFFFu) / kFractionUnit;
  return negative ? -seconds : seconds;
}

NtpTimestamp NtpTimestamp::AddSeconds(const NtpTimestamp &t, double seconds) {
  double size = std::fabs(seconds);
  // The negated test also catches NaN. Either kind of value would make the integer conversion
  // below undefined.
  if (!(size < 4294967296.0)) return t;  // no offset of a clock is that large
  double whole = std::floor(size);
  // The size is split into whole seconds for the high word and a fraction for the low one. For
  // -1.5 that is 1 and about 2^31, and the sum is then subtracted from the time stamp.
  uint64_t delta = (static_cast<uint64_t>(whole) << 32) + static_cast<uint64_t>((size - whole) * kFractionUnit);
  return FromValue(seconds >= 0 ? t.Value() + delta : t.Value() - delta);
}

bool CNtpSocket::Create() {
  // Releases a socket from an earlier call, whose handle would otherwise be lost.
  Close();
  socket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  return socket_ != INVALID_SOCKET;
}

bool CNtpSocket::Connect(const char *host, uint16_t port) {
  if (socket_ == INVALID_SOCKET || !host) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = inet_addr(host);
  // inet_addr gives this value for text that is not a dotted address, so the text is then looked
  // up as a host name.
  if (address.sin_addr.s_addr == INADDR_NONE) {
    const hostent *entry = gethostbyname(host);
    if (!entry || !entry->h_addr_list || !entry->h_addr_list[0]) return false;
    // The host entry belongs to Winsock and may be overwritten by a later call, so the address is
    // copied out at once.
    std::memcpy(&address.sin_addr.s_addr, entry->h_addr_list[0], sizeof address.sin_addr.s_addr);
  }
  // On a datagram socket this sends nothing. It fixes the peer, so that send needs no address and
  // recv takes datagrams from that peer only.
  return connect(socket_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

bool CNtpSocket::Send(const void *data, int length) {
  return send(socket_, static_cast<const char *>(data), length, 0) != SOCKET_ERROR;
}

int CNtpSocket::Receive(void *buffer, int size) { return recv(socket_, static_cast<char *>(buffer), size, 0); }

bool CNtpSocket::IsReadable(DWORD milliseconds, bool *readable) {
  *readable = false;
  if (socket_ == INVALID_SOCKET) return false;
  // A peek that waits at most the time-out: data, or an error the receive
  // will report, both make the socket readable.
  DWORD timeout = milliseconds ? milliseconds : 1;
  // Zero would mean waiting without limit, hence the minimum of 1 ms. The time-out stays on the
  // socket and so also bounds the later Receive.
  if (setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&timeout), sizeof timeout) != 0)
    return false;
  char probe[kReplySize];
  // Peeking leaves the datagram queued for Receive. One larger than the probe ends in an error
  // here, which still counts as readable, and Receive then reports it.
  int n = recv(socket_, probe, sizeof probe, MSG_PEEK);
  if (n == SOCKET_ERROR && WSAGetLastError() == WSAETIMEDOUT) return true;
  *readable = true;
  return true;
}

void CNtpSocket::Close() {
  if (socket_ == INVALID_SOCKET) return;
  closesocket(socket_);
  socket_ = INVALID_SOCKET;
}

bool QuerySntpTime(const SntpClient &client, const char *host, SntpResult *result, uint16_t port) {
  CNtpSocket socket;
  if (!socket.Create() || !socket.Connect(host, port)) return FailKeepingError(socket);

  uint8_t request[kRequestSize] = {0x1B};  // leap indicator 0, version 3, client
  // Bytes 40 to 47 are the transmit time. The server returns them as the originate time, read from
  // byte 24 of the reply.
  NtpTimestamp::Now().ToNetwork(request + 40);
  if (!socket.Send(request, sizeof request)) return FailKeepingError(socket);

  bool readable = false;
  // A wait that fails and a server that stays silent both end as WSAETIMEDOUT.
  if (!socket.IsReadable(static_cast<DWORD>(client.timeoutMs), &readable) || !readable) {
    socket.Close();
    WSASetLastError(WSAETIMEDOUT);
    return false;
  }
  // Taken before the datagram is read and decoded, so that this work does not count as travel
  // time.
  NtpTimestamp destination = NtpTimestamp::Now();
  uint8_t reply[kReplySize] = {};
  int n = socket.Receive(reply, sizeof reply);
  if (n == SOCKET_ERROR) return FailKeepingError(socket);
  if (n < kRequestSize) {  // no SNTP message at all
    socket.Close();
    WSASetLastError(WSAEMSGSIZE);
    return false;
  }

  result->leapIndicator = reply[0] >> 6;
  result->stratum = reply[1];
  result->originate = NtpTimestamp::FromNetwork(reply + 24);
  result->receive = NtpTimestamp::FromNetwork(reply + 32);
  result->transmit = NtpTimestamp::FromNetwork(reply + 40);
  result->destination = destination;
  // The time the server spent is taken off the total. Sent at 100.0, received at 105.1, answered
  // at 105.2 and back at 100.4 gives a delay of 0.4 - 0.1 = 0.3 and an offset of (5.1 + 4.8) / 2 =
  // 4.95 seconds.
  result->roundTripDelay = NtpTimestamp::Difference(destination, result->originate) -
                           NtpTimestamp::Difference(result->transmit, result->receive);
  result->localClockOffset = (NtpTimestamp::Difference(result->receive, result->originate) +
                              NtpTimestamp::Difference(result->transmit, destination)) /
                             2;
  socket.Close();
  return true;
}

bool SwitchTimeZoneToUtc8() {
  char value[16];
  std::snprintf(value, sizeof value, "%d", kUtc8Bias);
  if (!WritePrivateProfileStringA("Parameter", kZoneKey, value, kSettingFile)) return false;
  platform::SetProgramZoneBias(kUtc8Bias);
  return true;
}

BOOL SetClockFromNtp(const NtpTimestamp &time) {
  // Microseconds since 1970. A fraction of 2^31 gives 500000, and the product stays well within 64
  // bits.
  int64_t micros = (static_cast<int64_t>(time.seconds) - kUnixEpochNtpSeconds) * 1000000 +
                   static_cast<int64_t>((static_cast<uint64_t>(time.fraction) * 1000000) >> 32);
  platform::SetProgramClockOffset(micros - platform::SourceClock().UtcMicros());
  return TRUE;
}

void LoadProgramTimeZone() {
  char value[32];
  GetPrivateProfileStringA("Parameter", kZoneKey, "", value, sizeof value, kSettingFile);
  // A hand-edited value that is no zone leaves the machine's zone.
  errno = 0;
  char *end = nullptr;
  long long bias = std::strtoll(value, &end, 10);
  // Each test rejects a different input: a missing or empty value, trailing characters as in
  // "-480x", a number too large for the type, and a bias outside the real zones.
  if (!value[0] || *end || errno == ERANGE || bias < kLowestBias || bias > kHighestBias) return;
  platform::SetProgramZoneBias(static_cast<int32_t>(bias));
}

ClockCheckOutcome RunClockCheck(const SntpClient &client, const char *host, uint16_t port) {
  ClockCheckOutcome outcome;
  TIME_ZONE_INFORMATION zone;
  GetTimeZoneInformation(&zone);
  if (zone.Bias != kUtc8Bias) {
    if (Ask(kZoneQuestion, "提示", MB_ICONQUESTION, MB_YESNO) != IDYES) {
      Ask(kZoneNotAdjusted, "警告", MB_ICONWARNING, MB_OK);
      outcome.step = ClockCheckOutcome::kZoneDeclined;
      return outcome;
    }
    if (!SwitchTimeZoneToUtc8()) {
      Ask(kZoneNotAdjusted, "警告", MB_ICONWARNING, MB_OK);
      outcome.step = ClockCheckOutcome::kZoneNotChanged;
      return outcome;
    }
    // A clock set to local time in the wrong zone is hours off: it is put
    // right whatever the offset, as the user already agreed to the switch.
    SntpResult result;
    // Without an answer only the zone changes; the step is still kZoneChanged and the offset stays
    // 0.
    if (QuerySntpTime(client, host, &result, port)) {
      outcome.offset = result.localClockOffset;
      SetClockFromNtp(NtpTimestamp::AddSeconds(NtpTimestamp::Now(), result.localClockOffset));
    }
    Ask(kZoneAdjusted, "提示", MB_ICONINFORMATION, MB_OK);
    outcome.step = ClockCheckOutcome::kZoneChanged;
    return outcome;
  }

  SntpResult result;
  // No message is shown for a silent server; only the outcome records it.
  if (!QuerySntpTime(client, host, &result, port)) {
    outcome.step = ClockCheckOutcome::kNoAnswer;
    return outcome;
  }
  outcome.offset = result.localClockOffset;
  double size = std::fabs(result.localClockOffset);
  // Only the size counts, so -420 seconds leads to the question just as 420 does. 300 is included
  // and 3600 is not; an offset of 7200 ends here without a message.
  if (!(size >= 300 && size < 3600)) {
    outcome.step = ClockCheckOutcome::kClockFine;
    return outcome;
  }
  if (Ask(kClockQuestion, "提示", MB_ICONQUESTION, MB_YESNO) != IDYES) {
    Ask(kClockNotAdjusted, "警告", MB_ICONWARNING, MB_OK);
    outcome.step = ClockCheckOutcome::kClockDeclined;
    return outcome;
  }
  // The offset is added to a fresh reading because the question may have stood open for a long
  // time, which would make the server's own time stamp stale.
  SetClockFromNtp(NtpTimestamp::AddSeconds(NtpTimestamp::Now(), result.localClockOffset));
  Ask(kClockAdjusted, "提示", MB_ICONINFORMATION, MB_OK);
  outcome.step = ClockCheckOutcome::kClockAdjusted;
  return outcome;
}

DWORD WINAPI TimeCheckThread(LPVOID) {
  char host[256];
  // The default server is used when the key is missing.
  GetPrivateProfileStringA("Parameter", "TimeServer", kDefaultTimeServer, host, sizeof host, kSettingFile);
  RunClockCheck(SntpClient{}, host, kSntpPort);
  return 0;
}

void StartTimeCheckThread() {
  // Before the thread and the rest of start-up read any local time.
  LoadProgramTimeZone();
  HANDLE thread = CreateThread(nullptr, 0, TimeCheckThread, nullptr, 0, nullptr);
  // Closing the handle does not stop the thread. If it could not be created, start-up goes on
  // without the check.
  if (thread) CloseHandle(thread);
}
