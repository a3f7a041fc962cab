/*
 * Builds the body of a server time reply: two 16-byte UTC times, the second being the current one.
 * The first is either copied back from the request or set one hour earlier.
 */
#include <chrono>
#include <cstring>
#include <ctime>

#include "tools/mdserver/InfoServer.h"

namespace mdserver {
namespace {

// A SYSTEMTIME: year, month, weekday, day, hour, minute, second, ms (u16 each).
std::string SystemTimeBytes(std::chrono::system_clock::time_point at) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  std::string out;
  for (int v : {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_wday, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms % 1000)})
    PutU16(out, static_cast<uint16_t>(v));
  return out;
}

}  // namespace

std::string ServerTimeReplyBody(const std::string &requestBody, bool echo) {
  const auto now = std::chrono::system_clock::now();
  // A request shorter than 16 bytes has no whole time to copy, so it gets the hour-old one as
  // well.
  std::string body = echo && requestBody.size() >= 16 ? requestBody.substr(0, 16)
                                                      : SystemTimeBytes(now - std::chrono::hours(1));
  return body + SystemTimeBytes(now);
}

}  // namespace mdserver
