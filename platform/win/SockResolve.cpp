// Host names to IPv4 addresses: the system's resolver, or the one a test
// installed so that no name server is ever asked.
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "platform/win/SockInternal.h"

namespace platform::sock {
namespace {

std::mutex g_mutex;
std::function<bool(const std::string &, ULONG *)> g_resolver;

}  // namespace

void SetResolver(std::function<bool(const std::string &, ULONG *)> resolver) {
  std::lock_guard lock(g_mutex);
  g_resolver = std::move(resolver);
}

bool Resolve(const std::string &name, uint32_t *address) {
  std::function<bool(const std::string &, ULONG *)> resolver;
  {
    std::lock_guard lock(g_mutex);
    resolver = g_resolver;
  }
  if (resolver) {
    ULONG found = 0;
    if (!resolver(name, &found)) return false;
    *address = found;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *list = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
  bool found = false;
  for (addrinfo *a = list; a; a = a->ai_next) {
    if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
    *address = reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr.s_addr;
    found = true;
    break;
  }
  freeaddrinfo(list);
  return found;
}

}  // namespace platform::sock
