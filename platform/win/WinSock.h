// Windows Sockets as the terminal uses them: IPv4 stream and datagram
// sockets with the Windows calls, structures, option numbers and error
// numbers (WSAEWOULDBLOCK, WSAETIMEDOUT, ...), blocking calls that another
// thread's closesocket ends at once, name resolution, FIONREAD and FIONBIO,
// receive and send time-outs, and WSAAsyncSelect notification through the
// message loop.
//
// Asynchronous notification: WSAAsyncSelect makes the socket non-blocking and
// has the loop of the window's thread poll it; a network event reaches the
// window as the given message with the socket in wParam and
// WSAMAKESELECTREPLY(event, error) in lParam. As on Windows, each event is
// posted once until its re-enabling call: FD_READ after recv or recvfrom
// (posted again at once while data remain), FD_WRITE after a send that
// failed with WSAEWOULDBLOCK, FD_ACCEPT after accept, FD_CLOSE never again.
// A socket's first selection posts FD_WRITE when it is writable; every
// selection posts FD_READ when data wait. FD_CLOSE comes after the data
// that arrived before the close has been read. FD_OOB is never posted.
// The window's thread must have called WSAStartup (the program does so at
// start-up on its GUI thread) unless WSAAsyncSelect runs on that thread.
//
// Sockets accepted by accept start in blocking mode with no selection.
//
// The structures and names are the Windows ones and clash with the POSIX
// socket headers: never include this header together with <sys/socket.h>,
// <netinet/in.h>, <arpa/inet.h> or <netdb.h>. Windows' select, fd_set and
// u_long are left out for the same reason (glibc's <sys/types.h> declares them).
#pragma once

#include <functional>
#include <string>

#include "platform/win/WinTypes.h"

using SOCKET = UINT_PTR;
constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
constexpr int SOCKET_ERROR = -1;

constexpr int AF_UNSPEC = 0;
constexpr int AF_INET = 2;
constexpr int PF_INET = AF_INET;
constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int IPPROTO_IP = 0;
constexpr int IPPROTO_TCP = 6;
constexpr int IPPROTO_UDP = 17;

constexpr ULONG INADDR_ANY = 0x00000000;
constexpr ULONG INADDR_LOOPBACK = 0x7F000001;  // host order
constexpr ULONG INADDR_NONE = 0xFFFFFFFF;

// Flags of send and recv.
constexpr int MSG_OOB = 0x1;
constexpr int MSG_PEEK = 0x2;

// shutdown
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

// Option levels and names.
constexpr int SOL_SOCKET = 0xFFFF;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int SO_KEEPALIVE = 0x0008;
constexpr int SO_BROADCAST = 0x0020;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int SO_SNDTIMEO = 0x1005;  // DWORD milliseconds, 0 for none
constexpr int SO_RCVTIMEO = 0x1006;  // DWORD milliseconds, 0 for none
constexpr int SO_ERROR = 0x1007;
constexpr int SO_TYPE = 0x1008;
constexpr int TCP_NODELAY = 0x0001;  // level IPPROTO_TCP

// ioctlsocket commands.
constexpr LONG FIONREAD = 0x4004667F;
constexpr LONG FIONBIO = static_cast<LONG>(0x8004667EU);

// WSAAsyncSelect events.
constexpr LONG FD_READ = 0x01;
constexpr LONG FD_WRITE = 0x02;
constexpr LONG FD_OOB = 0x04;
constexpr LONG FD_ACCEPT = 0x08;
constexpr LONG FD_CONNECT = 0x10;
constexpr LONG FD_CLOSE = 0x20;

constexpr WORD WSAGETSELECTEVENT(LPARAM lParam) { return LOWORD(static_cast<DWORD_PTR>(lParam)); }
constexpr WORD WSAGETSELECTERROR(LPARAM lParam) { return HIWORD(static_cast<DWORD_PTR>(lParam)); }
constexpr LPARAM WSAMAKESELECTREPLY(WORD event, WORD error) { return MAKELPARAM(event, error); }

// Error numbers, as WSAGetLastError gives them.
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

struct in_addr {
  ULONG s_addr;  // network order
};

struct sockaddr {
  USHORT sa_family;
  CHAR sa_data[14];
};

struct sockaddr_in {
  SHORT sin_family;
  USHORT sin_port;  // network order
  in_addr sin_addr;
  CHAR sin_zero[8];
};
static_assert(sizeof(sockaddr) == 16 && sizeof(sockaddr_in) == 16);

using SOCKADDR = sockaddr;
using SOCKADDR_IN = sockaddr_in;
using LPSOCKADDR = sockaddr *;
using IN_ADDR = in_addr;

// What gethostbyname gives: valid on the calling thread until its next call.
struct hostent {
  char *h_name;
  char **h_aliases;
  SHORT h_addrtype;
  SHORT h_length;
  char **h_addr_list;  // IPv4 addresses in network order, null-terminated
};
using HOSTENT = hostent;

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char *lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
using LPWSADATA = WSADATA *;

// Versions 1.1 to 2.2 are accepted; a count of starts is kept, and sockets
// can be made while it is above 0.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
// The thread's last error (GetLastError and WSAGetLastError are one value).
int WSAGetLastError();
void WSASetLastError(int error);

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int shutdown(SOCKET s, int how);
int bind(SOCKET s, const sockaddr *name, int nameLength);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr *address, int *addressLength);
int connect(SOCKET s, const sockaddr *name, int nameLength);
int send(SOCKET s, const char *buffer, int length, int flags);
int recv(SOCKET s, char *buffer, int length, int flags);
int sendto(SOCKET s, const char *buffer, int length, int flags, const sockaddr *to, int toLength);
int recvfrom(SOCKET s, char *buffer, int length, int flags, sockaddr *from, int *fromLength);
int ioctlsocket(SOCKET s, LONG command, ULONG *argument);
int setsockopt(SOCKET s, int level, int name, const char *value, int length);
int getsockopt(SOCKET s, int level, int name, char *value, int *length);
int getsockname(SOCKET s, sockaddr *name, int *nameLength);
int getpeername(SOCKET s, sockaddr *name, int *nameLength);
int WSAAsyncSelect(SOCKET s, HWND window, UINT message, LONG events);

hostent *gethostbyname(const char *name);
// Dotted text ("a.b.c.d", parts in C notation, fewer parts filling the last
// ones) to an address in network order; INADDR_NONE when it is none.
ULONG inet_addr(const char *text);
// The dotted text, in a buffer of the calling thread.
char *inet_ntoa(in_addr address);

constexpr USHORT htons(USHORT v) { return static_cast<USHORT>((v << 8) | (v >> 8)); }
constexpr USHORT ntohs(USHORT v) { return htons(v); }
constexpr ULONG htonl(ULONG v) {
  return (v >> 24) | ((v >> 8) & 0x0000FF00U) | ((v << 8) & 0x00FF0000U) | (v << 24);
}
constexpr ULONG ntohl(ULONG v) { return htonl(v); }

namespace platform {

// Test switch: answers every name lookup in place of the system's resolver
// (true with an IPv4 address in network order, false for an unknown name),
// so that tests never ask a name server. An empty function puts the system
// resolver back. Dotted addresses are never passed to it.
using NameResolver = std::function<bool(const std::string &name, ULONG *address)>;
void SetNameResolver(NameResolver resolver);

}  // namespace platform
