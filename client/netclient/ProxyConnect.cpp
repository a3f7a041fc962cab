/*
 * Opens a blocking connection to a server in up to three layers: the TCP connection, a proxy
 * handshake, and the relay's tunnel inside that. ConnectToServer reads the settings and picks the
 * target, which is the relay in place of the server when one is used; ConnectThroughProxy connects
 * to the proxy and runs the handshake of the chosen kind. The handshakes read exactly their own
 * answer from the socket, so that the next layer starts at its first byte. Failures go through one
 * helper that closes the socket and leaves the reason in the link.
 */
#include "netclient/ProxyConnect.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/UserPath.h"
#include "netclient/Base64.h"
#include "netclient/SavedPassword.h"
#include "platform/win/WinProfile.h"

namespace {

constexpr const char *kServerIni = ".\\server.ini";

std::string UserServerIni() { return std::string(UserPath) + "Server.ini"; }

// Closes, keeps the reason, returns the result.
int Fail(ServerLink &link, const char *text, int result) {
  link.sock.Close();
  if (link.message && link.messageSize > 0) std::snprintf(link.message, link.messageSize, "%s", text);
  return result;
}

bool StartsWithNoCase(const uint8_t *data, int length, const char *text) {
  const int n = static_cast<int>(std::strlen(text));
  if (length < n) return false;
  for (int i = 0; i < n; ++i)
    if (std::tolower(data[i]) != std::tolower(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// Reads until `size` bytes came, the peer closed, or a receive failed; the
// bytes that came.
int ReceiveUpTo(ESock &sock, uint8_t *buffer, int size) {
  // A stream may deliver a short answer in pieces, so one receive is not enough. Callers compare
  // the count with what they asked for; a smaller one means the peer closed or the receive failed.
  int got = 0;
  while (got < size) {
    const int n = sock.Receive(buffer + got, size - got, 0);
    if (n <= 0) break;
    got += n;
  }
  return got;
}

int Socks5(ServerLink &link, const char *target, unsigned port, bool cert, const char *user,
           const std::string &password) {
  ESock &sock = link.sock;
  // Offers a single method: 2 (user and password) when credentials are set, else 0 (none). A proxy
  // that still picks 2 without credentials is turned away below.
  const uint8_t hello[3] = {5, 1, static_cast<uint8_t>(cert ? 2 : 0)};
  if (sock.Send(hello, 3, 0) != 3) return Fail(link, "无法连接代理服务器。", 3);
  uint8_t answer[2];
  if (ReceiveUpTo(sock, answer, 2) < 2 || answer[0] != 5 || (answer[1] != 0 && answer[1] != 2))
    return Fail(link, "代理服务器认证失败。", 4);
  if (answer[1] == 2) {  // RFC 1929 user and password
    if (!cert) return Fail(link, "代理服务器需要身份验证。", 4);
    // Room for the version, two length bytes and two fields of at most 31 bytes; both lengths are
    // capped to match, so raising one cap means enlarging this array.
    uint8_t auth[3 + 31 + 31];
    const uint8_t userLength = static_cast<uint8_t>(strnlen(user, 31));
    const uint8_t passwordLength = static_cast<uint8_t>(std::min<size_t>(password.size(), 31));
    int n = 0;
    auth[n++] = 1;
    auth[n++] = userLength;
    std::memcpy(auth + n, user, userLength);
    n += userLength;
    auth[n++] = passwordLength;
    std::memcpy(auth + n, password.data(), passwordLength);
    n += passwordLength;
    const int sent = sock.Send(auth, n, 0);
    std::memset(auth, 0, sizeof auth);
    if (sent != n) return Fail(link, "无法连接代理服务器。", 3);
    if (ReceiveUpTo(sock, answer, 2) < 2 || answer[0] != 1 || answer[1] != 0)
      return Fail(link, "代理服务器认证失败。", 4);
  }
  // A dotted address goes as type 1, already in network byte order from inet_addr. Anything else
  // goes as type 3, a length byte and the name, which leaves the lookup to the proxy.
  const ULONG dotted = inet_addr(target);
  uint8_t request[4 + 1 + 255 + 2] = {5, 1, 0};
  int n = 3;
  if (dotted != INADDR_NONE) {
    request[n++] = 1;
    std::memcpy(request + n, &dotted, 4);
    n += 4;
  } else {
    const uint8_t nameLength = static_cast<uint8_t>(std::min<size_t>(std::strlen(target), 255));
    request[n++] = 3;
    request[n++] = nameLength;
    std::memcpy(request + n, target, nameLength);
    n += nameLength;
  }
  // High byte first: port 443 goes out as 1 and 187.
  request[n++] = static_cast<uint8_t>(port >> 8);
  request[n++] = static_cast<uint8_t>(port);
  if (sock.Send(request, n, 0) != n) return Fail(link, "无法连接代理服务器。", 3);
  // The whole answer is read, its length told by the address type, so
  // that none of it is taken for the server's first bytes.
  uint8_t reply[4 + 1 + 255 + 2];
  const int head = ReceiveUpTo(sock, reply, 4);
  if (head < 2 || reply[1] != 0 || head < 4) return Fail(link, "通过代理连接服务器失败。", 2);
  // Bytes still to come, the last two being the port. A name of 11 characters leaves 13, and the
  // longest, 255 + 2 from offset 5, just fills the 262-byte buffer. For the address types offset 4
  // stays unused, as only the count matters.
  int rest;
  if (reply[3] == 1) rest = 4 + 2;
  else if (reply[3] == 4) rest = 16 + 2;
  else if (reply[3] == 3 && ReceiveUpTo(sock, reply + 4, 1) == 1) rest = reply[4] + 2;
  else return Fail(link, "通过代理连接服务器失败。", 2);
  if (ReceiveUpTo(sock, reply + 5, rest) != rest) return Fail(link, "通过代理连接服务器失败。", 2);
  return 0;
}

// The request has room for an IPv4 address only, so a host name is refused before anything is
// sent. The user id goes empty, as the single zero at byte 8, and 90 in the answer means granted.
int Socks4(ServerLink &link, const char *target, unsigned port) {
  const ULONG dotted = inet_addr(target);
  if (dotted == INADDR_NONE) return Fail(link, "SOCKS4 代理不支持域名。", 2);
  uint8_t request[9] = {4, 1, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port)};
  std::memcpy(request + 4, &dotted, 4);
  request[8] = 0;
  if (link.sock.Send(request, 9, 0) != 9) return Fail(link, "无法连接代理服务器。", 3);
  uint8_t reply[8];
  if (ReceiveUpTo(link.sock, reply, 8) < 8 || reply[1] != 90) return Fail(link, "通过代理连接服务器失败。", 2);
  return 0;
}

int HttpConnect(ServerLink &link, const char *target, unsigned port, bool cert, const char *user,
                const std::string &password) {
  char line[300];
  std::snprintf(line, sizeof line, "CONNECT %s:%u HTTP/1.0\r\n", target, port);
  std::string request = line;
  if (cert) request += "Proxy-Authorization:Basic " + Base64Encode(std::string(user) + ":" + password) + "\r\n";
  request += "\r\n";
  const int sent = link.sock.Send(request.data(), static_cast<int>(request.size()), 0);
  // Overwriting keeps the string's length, so the comparison with the sent count below still
  // holds.
  std::fill(request.begin(), request.end(), '\0');
  if (sent != static_cast<int>(request.size())) return Fail(link, "无法连接代理服务器。", 3);
  // Byte by byte to the end of the answer, so that nothing behind it is taken.
  uint8_t *answer = link.scratch;
  int got = 0;
  while (got < link.scratchSize - 1) {
    if (link.sock.Receive(answer + got, 1, 0) <= 0) break;
    ++got;
    if (got >= 4 && std::memcmp(answer + got - 4, "\r\n\r\n", 4) == 0) break;
  }
  // A status line needs 12 characters to reach the end of its code, as in "HTTP/1.0 200"; fewer
  // cannot be judged.
  if (got <= 11) return Fail(link, "无法连接代理服务器。", 3);
  if (StartsWithNoCase(answer, got, "HTTP/1.0 407") || StartsWithNoCase(answer, got, "HTTP/1.1 407"))
    return Fail(link, cert ? "代理服务器认证失败。" : "代理服务器需要身份验证。", 4);
  if (StartsWithNoCase(answer, got, "HTTP/1.0 200") || StartsWithNoCase(answer, got, "HTTP/1.1 200")) return 0;
  return Fail(link, "通过代理连接服务器失败。", 2);
}

}  // namespace

int ConnectToServer(ServerLink &link, const char *host, unsigned port, ULONG *resolved) {
  const std::string userIni = UserServerIni();
  char relay[254] = {};
  GetPrivateProfileStringA("Server", "GC", "", relay, sizeof relay, kServerIni);
  const unsigned relayPort = GetPrivateProfileIntA("Server", "GCPort", 443, kServerIni);
  // The relay's address comes from the program's own settings and the switch from the user's; the
  // relay is used only with the switch on, an address present and a port other than 0.
  const bool viaRelay =
      GetPrivateProfileIntA("ProxyServer", "GreenWay", 0, userIni.c_str()) != 0 && relay[0] && relayPort != 0;
  const char *target = viaRelay ? relay : host;
  const unsigned targetPort = viaRelay ? relayPort : port;

  // Recorded before connecting, so after a failure it names the host that was tried.
  if (link.reached && link.reachedSize > 0) std::snprintf(link.reached, link.reachedSize, "%s", target);
  const int kind = static_cast<int>(GetPrivateProfileIntA("ProxyServer", "UseProxy", 0, userIni.c_str()));
  if (kind == 0) {
    if (!link.sock.ConnectHost(target, targetPort, resolved)) return Fail(link, "服务器连接失败。", 2);
  } else {
    const int result = ConnectThroughProxy(link, target, targetPort, kind);
    if (result) return result;
    // Only the proxy's address was resolved here; a dotted target is still known.
    if (resolved && inet_addr(target) != INADDR_NONE) *resolved = inet_addr(target);
  }
  // Comes last because the tunnel request must travel over the connection that the proxy has
  // already opened to the relay.
  return viaRelay ? PassThroughRelay(link) : 0;
}

int PassThroughRelay(ServerLink &link) {
  static const char kRequest[] = "CONNECT 127.0.0.1:80 HTTP/1.0\r\nUser-Agent: Vexo/1.0\r\n\r\n";
  const int length = sizeof kRequest - 1;
  if (link.sock.Send(kRequest, length, 0) != length) return Fail(link, "发送数据失败，无法通过绿色通道中转。", 2);
  uint8_t *answer = link.scratch;
  int got = 0;
  for (;;) {
    if (got >= link.scratchSize || link.sock.Receive(answer + got, 1, 0) <= 0)
      return Fail(link, "接收数据失败，无法通过绿色通道中转。", 2);
    ++got;
    // The status is tested as soon as its 13 bytes are in, so a refusal ends at once instead of
    // waiting for the rest of the header. The match is exact: an HTTP/1.1 answer is refused too.
    if (got == 13 && std::memcmp(answer, "HTTP/1.0 200 ", 13) != 0)
      return Fail(link, "认证失败，无法通过绿色通道中转。", 4);
    if (got >= 4 && std::memcmp(answer + got - 4, "\r\n\r\n", 4) == 0) {
      // An answer that ends before its status line was complete is no consent.
      if (got < 13) return Fail(link, "认证失败，无法通过绿色通道中转。", 4);
      return 0;
    }
  }
}

int ConnectThroughProxy(ServerLink &link, const char *target, unsigned port, int kind) {
  const std::string userIni = UserServerIni();
  char address[254] = {};
  char user[32] = {};
  GetPrivateProfileStringA("ProxyServer", "Address", "", address, sizeof address, userIni.c_str());
  GetPrivateProfileStringA("ProxyServer", "UserName", "", user, sizeof user, userIni.c_str());
  std::string password = ReadSavedPassword("ProxyServer", "Password", userIni.c_str());
  // The same limit as the 32-byte user buffer with its terminator, and as the fields of the SOCKS5
  // message.
  if (password.size() > 31) password.resize(31);
  const unsigned proxyPort = GetPrivateProfileIntA("ProxyServer", "Port", 0, userIni.c_str());
  const bool cert = GetPrivateProfileIntA("ProxyServer", "CertUser", 0, userIni.c_str()) != 0;

  if (!link.sock.ConnectHost(address, proxyPort, nullptr)) return Fail(link, "无法连接代理服务器。", 3);
  int result;
  if (kind == 1) result = Socks5(link, target, port, cert, user, password);
  else if (kind == 2) result = Socks4(link, target, port);
  else result = HttpConnect(link, target, port, cert, user, password);
  std::fill(password.begin(), password.end(), '\0');
  return result;
}
