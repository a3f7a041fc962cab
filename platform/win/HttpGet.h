// An HTTP or HTTPS download into memory, with a time-out for the whole
// transfer and the peer's certificate and name checked. Blocking; safe on
// any thread.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct HttpReply {
  bool ok = false;   // a 2xx answer arrived in time
  long status = 0;   // the HTTP status, 0 when none arrived
  std::string body;  // at most the bytes asked for
};

HttpReply HttpGet(const std::string &url, int timeoutMs, size_t maxBytes);

// The text with every byte but letters, digits and "-._~" as %XX.
std::string UrlEncode(const std::string &text);

}  // namespace platform
