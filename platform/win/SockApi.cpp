// The Windows Sockets calls by their Windows names. Only WinSock.h is seen
// here; the work is done by the host-side sources (SockInternal.h).
#include <cstdio>
#include <cstring>

#include "platform/win/SockInternal.h"
#include "platform/win/WinSock.h"

namespace sk = platform::sock;

// Fills `data` even when Startup refuses the version, because the error is only returned at the
// end. A null `data` returns before Startup runs, so that call adds no start for WSACleanup to
// balance. The error code is the return value itself and is not put in the last error.
int WSAStartup(WORD versionRequested, LPWSADATA data) {
  if (!data) return WSAEFAULT;
  const int error = sk::Startup(versionRequested);
  std::memset(data, 0, sizeof *data);
  data->wVersion = versionRequested > 0x0202 ? 0x0202 : versionRequested;
  data->wHighVersion = 0x0202;
  data->iMaxSockets = 0;
  data->iMaxUdpDg = 0;
  std::snprintf(data->szDescription, sizeof data->szDescription, "WinSock 2.0");
  std::snprintf(data->szSystemStatus, sizeof data->szSystemStatus, "Running");
  return error;
}

int WSACleanup() { return sk::Cleanup(); }
// Socket errors share the thread's one last-error slot with the rest of the platform layer: the
// host side stores its codes with SetLastError too. Read the code before another call can
// overwrite it.
int WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }

SOCKET socket(int af, int type, int protocol) { return sk::Open(af, type, protocol); }
int closesocket(SOCKET s) { return sk::Close(s); }
int shutdown(SOCKET s, int how) { return sk::Shutdown(s, how); }
int bind(SOCKET s, const sockaddr *name, int nameLength) { return sk::Bind(s, name, nameLength); }
int listen(SOCKET s, int backlog) { return sk::Listen(s, backlog); }
SOCKET accept(SOCKET s, sockaddr *address, int *addressLength) { return sk::Accept(s, address, addressLength); }
int connect(SOCKET s, const sockaddr *name, int nameLength) { return sk::Connect(s, name, nameLength); }
// Uses the same path as sendto with a null target, which sends to the connected peer.
int send(SOCKET s, const char *buffer, int length, int flags) {
  return sk::Send(s, buffer, length, flags, nullptr, 0);
}
int recv(SOCKET s, char *buffer, int length, int flags) { return sk::Receive(s, buffer, length, flags, nullptr, nullptr); }
int sendto(SOCKET s, const char *buffer, int length, int flags, const sockaddr *to, int toLength) {
  return sk::Send(s, buffer, length, flags, to, toLength);
}
int recvfrom(SOCKET s, char *buffer, int length, int flags, sockaddr *from, int *fromLength) {
  return sk::Receive(s, buffer, length, flags, from, fromLength);
}
int ioctlsocket(SOCKET s, LONG command, ULONG *argument) { return sk::IoControl(s, command, argument); }
int setsockopt(SOCKET s, int level, int name, const char *value, int length) {
  return sk::SetOption(s, level, name, value, length);
}
int getsockopt(SOCKET s, int level, int name, char *value, int *length) {
  return sk::GetOption(s, level, name, value, length);
}
int getsockname(SOCKET s, sockaddr *name, int *nameLength) { return sk::LocalName(s, name, nameLength); }
int getpeername(SOCKET s, sockaddr *name, int *nameLength) { return sk::PeerName(s, name, nameLength); }
int WSAAsyncSelect(SOCKET s, HWND window, UINT message, LONG events) {
  return sk::Select(s, window, message, events);
}

namespace {

// One part of a dotted address in C notation; false when it is none.
bool ParsePart(const char *&p, ULONG *out) {
  // The prefix picks the base, as in C: "10" is 10, "010" is 8 and "0x10" is 16. The leading 0 of
  // an octal part is not skipped, so it counts as a digit and a lone "0" passes.
  int base = 10;
  if (*p == '0') {
    base = 8;
    if (p[1] == 'x' || p[1] == 'X') {
      base = 16;
      p += 2;
    }
  }
  unsigned long long value = 0;
  int digits = 0;
  for (;; ++p, ++digits) {
    int d;
    if (*p >= '0' && *p <= '9') d = *p - '0';
    else if (base == 16 && *p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
    else if (base == 16 && *p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
    else break;
    // Refuses a digit too large for the base, so "08" is no number at all rather than 0 followed
    // by a stray 8.
    if (d >= base) return false;
    value = value * base + d;
    // Tested after each digit, so `value` never exceeds 32 bits before the next multiplication and
    // the 64-bit arithmetic cannot wrap, however long the text is.
    if (value > 0xFFFFFFFFULL) return false;
  }
  if (digits == 0 && base != 8) return false;  // "0x" alone; a lone "0" counts as octal 0
  *out = static_cast<ULONG>(value);
  return true;
}

}  // namespace

ULONG inet_addr(const char *text) {
  if (!text) return INADDR_NONE;
  ULONG parts[4];
  int count = 0;
  const char *p = text;
  for (;;) {
    // The count is tested first, so a fifth part is refused before it could be written past the
    // end of `parts`.
    if (count == 4 || !ParsePart(p, &parts[count])) return INADDR_NONE;
    ++count;
    if (*p != '.') break;
    ++p;
  }
  // A blank ends the address and whatever follows it is ignored; any other trailing character
  // makes the text invalid.
  if (*p != '\0' && *p != ' ' && *p != '\t') return INADDR_NONE;
  ULONG host;
  switch (count) {
    case 1: host = parts[0]; break;
    case 2:
      if (parts[0] > 0xFF || parts[1] > 0xFFFFFF) return INADDR_NONE;
      host = parts[0] << 24 | parts[1];
      break;
    case 3:
      if (parts[0] > 0xFF || parts[1] > 0xFF || parts[2] > 0xFFFF) return INADDR_NONE;
      host = parts[0] << 24 | parts[1] << 16 | parts[2];
      break;
    default:
      for (ULONG v : parts)
        if (v > 0xFF) return INADDR_NONE;
      host = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
      break;
  }
  return htonl(host);
}

char *inet_ntoa(in_addr address) {
  thread_local char text[16];
  const ULONG h = ntohl(address.s_addr);
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", static_cast<unsigned>(h >> 24), static_cast<unsigned>(h >> 16 & 0xFF),
                static_cast<unsigned>(h >> 8 & 0xFF), static_cast<unsigned>(h & 0xFF));
  return text;
}

hostent *gethostbyname(const char *name) {
  struct Entry {
    char name[256];
    char *aliases[1];
    ULONG address;
    char *addresses[2];
    hostent host;
  };
  // The returned hostent points into this entry, so the caller must not free it, and the next
  // lookup on the same thread replaces it.
  thread_local Entry entry;
  if (!sk::Started()) {
    WSASetLastError(WSANOTINITIALISED);
    return nullptr;
  }
  if (!name) {
    WSASetLastError(WSAEFAULT);
    return nullptr;
  }
  // A dotted address is answered from its own text; only other names reach the resolver. An empty
  // name fails without asking it.
  ULONG address = inet_addr(name);
  if (address == INADDR_NONE || *name == '\0') {
    uint32_t found = 0;
    if (*name == '\0' || !sk::Resolve(name, &found)) {
      WSASetLastError(WSAHOST_NOT_FOUND);
      return nullptr;
    }
    address = found;
  }
  std::snprintf(entry.name, sizeof entry.name, "%s", name);
  entry.aliases[0] = nullptr;
  entry.address = address;
  // The address list holds raw bytes in network order, so the resolver has to deliver `found` in
  // the same order as inet_addr does.
  entry.addresses[0] = reinterpret_cast<char *>(&entry.address);
  entry.addresses[1] = nullptr;
  entry.host = hostent{entry.name, entry.aliases, static_cast<SHORT>(AF_INET), 4, entry.addresses};
  return &entry.host;
}

namespace platform {

void SetNameResolver(NameResolver resolver) { sock::SetResolver(std::move(resolver)); }

}  // namespace platform
