// The speed test of one server: rounds of the server-time echo over a
// connection made as a login would make it.
#include <cstdint>
#include <cstring>

#include "netclient/TNormalClnt.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinTime.h"

namespace {

constexpr const char *kServerIni = ".\\Server.ini";
constexpr uint8_t kServerTimeReply = 122;
constexpr int kPauseStepMs = 50;

int64_t FileTimeOf(const SYSTEMTIME &time) {
  FILETIME ft{};
  if (!SystemTimeToFileTime(&time, &ft)) return -1;
  return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

int64_t UtcNow() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  return FileTimeOf(now);
}

}  // namespace

int TNormalClnt::SpeedTest(const char *address, unsigned port) {
  if (!Create()) {
    Fail("网络初始化失败。", 1);
    return -1;
  }
  ULONG resolved = 0;
  if (Connect(address, port, &resolved) != 0) {
    Fail("服务器连接失败。", 2);
    return -1;
  }
  const int rounds = static_cast<int>(GetPrivateProfileIntA("SpeedTest", "SpeedTestCount", 5, kServerIni));
  const int interval = static_cast<int>(GetPrivateProfileIntA("SpeedTest", "TestInterval", 1000, kServerIni));
  if (rounds <= 0) return -1;  // nothing to average

  int64_t sum = 0;  // in 100 ns; 32 bits would overflow after a few seconds
  for (int round = 0; round < rounds; ++round) {
    InfoRequest request{};
    request.kind = kReqServerTime;
    // The body carries the UTC time at the moment it is framed, which lies
    // between these two readings; an answer must echo a time in between.
    const int64_t before = UtcNow();
    if (SendRequest(request) <= 0) return -1;
    const int64_t after = UtcNow();
    if (ReadHeader() != 1 || m_Header.type != kServerTimeReply || ReadBody() < 32) return -1;
    SYSTEMTIME echoed;
    std::memcpy(&echoed, m_pBody, sizeof echoed);
    const int64_t sent = FileTimeOf(echoed);
    if (sent < before || sent > after) return -1;
    sum += UtcNow() - sent;
    for (int paused = 0; paused < interval && IsOpen(); paused += kPauseStepMs)
      Sleep(static_cast<DWORD>(interval - paused < kPauseStepMs ? interval - paused : kPauseStepMs));
    if (!IsOpen()) return -1;
  }
  return static_cast<int>(sum / rounds / 10000);
}
