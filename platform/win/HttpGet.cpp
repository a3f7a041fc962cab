/*
 * Fetches a URL into memory with libcurl and percent-encodes text for use in URLs. HttpGet sets up
 * a handle of its own per call, and libcurl passes the data to Take, which fills the reply's body
 * through a Sink. The one thing calls share is the library set-up in Once.
 */
#include "platform/win/HttpGet.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {
namespace {

struct Sink {
  std::string *body;
  size_t max;
};

size_t Take(char *data, size_t size, size_t count, void *user) {
  auto *sink = static_cast<Sink *>(user);
  const size_t n = size * count;
  const size_t room = sink->max - sink->body->size();
  sink->body->append(data, n < room ? n : room);
  // libcurl takes a short count as a write error, so the whole chunk is reported even when cut:
  // with max 10 and 8 bytes held, a chunk of 5 adds 2 and returns 5.
  return n;
}

void Once() {
  static std::once_flag flag;
  std::call_once(flag, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpReply HttpGet(const std::string &url, int timeoutMs, size_t maxBytes) {
  Once();
  HttpReply reply;
  CURL *curl = curl_easy_init();
  if (!curl) return reply;
  Sink sink{&reply.body, maxBytes};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
  // Keeps libcurl from using signals for time-outs, which would disturb other threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Take);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  // When ok is false, status and a partial body may still be filled in.
  reply.ok = result == CURLE_OK && reply.status >= 200 && reply.status < 300;
  curl_easy_cleanup(curl);
  return reply;
}

std::string UrlEncode(const std::string &text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace platform
