/*
 * Plays a proxy for one client connection at a time per call: it reads the handshake, records its
 * bytes, chooses a target, connects to it on loopback and then copies data both ways until the
 * tunnel ends. The proxy kind picks the protocol once, at the start of the connection. Each reply
 * passes through one function that can swap in a prepared answer, so tests can disturb a handshake
 * at a chosen step. Settings and records share one mutex, which is held only for short copies and
 * not during socket work. Upstream sockets are closed here, while the client's descriptor is left
 * to the caller.
 */
#include "tools/mdserver/ProxyServer.h"

#include <cctype>
#include <cstring>

#include "tools/mdserver/Frame.h"

namespace mdserver {
namespace {

// Applies to each handshake read, not to the tunnel, which has its own idle limit in net::Pump.
constexpr int kHandshakeMs = 5000;

std::string Base64(const std::string &in) {
  static const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // Three bytes become one 24-bit number, read out as four 6-bit indexes: "a:b" is 0x613A62,
    // giving 24, 19, 41, 34 and so "YTpi".
    uint32_t v = static_cast<uint8_t>(in[i]) << 16 | static_cast<uint8_t>(in[i + 1]) << 8 | static_cast<uint8_t>(in[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += alphabet[v >> s & 63];
  }
  if (i < in.size()) {
    uint32_t v = static_cast<uint8_t>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<uint8_t>(in[i + 1]) << 8;
    out += alphabet[v >> 18 & 63];
    out += alphabet[v >> 12 & 63];
    // One leftover byte gives two characters and "==", two leftover bytes give three characters
    // and "=".
    out += i + 1 < in.size() ? alphabet[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

ProxyServer::ProxyServer(ProxyKind kind) : kind_(kind) {}

// Stop comes first, while the members that Serve works on still exist.
ProxyServer::~ProxyServer() { Stop(); }

void ProxyServer::RequireAuth(const std::string &user, const std::string &password) {
  std::lock_guard lock(mutex_);
  auth_ = true;
  user_ = user;
  password_ = password;
}

void ProxyServer::ForceMethod(uint8_t method) {
  std::lock_guard lock(mutex_);
  forcedMethod_ = method;
}

void ProxyServer::Override(int step, ProxyAnswer answer) {
  std::lock_guard lock(mutex_);
  overrides_[step] = std::move(answer);
}

void ProxyServer::SetUpstream(const std::string &address, uint16_t port) {
  std::lock_guard lock(mutex_);
  upstream_ = net::ParseAddress(address);
  upstreamPort_ = port;
}

void ProxyServer::MapName(const std::string &name, const std::string &address) {
  std::lock_guard lock(mutex_);
  // Names are stored in lower case and looked up the same way, so their case does not matter.
  // Mapping a name again replaces its address.
  names_[Lower(name)] = net::ParseAddress(address);
}

std::vector<std::string> ProxyServer::Handshakes() const {
  std::lock_guard lock(mutex_);
  return handshakes_;
}

std::vector<std::string> ProxyServer::Tunnels() const {
  std::lock_guard lock(mutex_);
  return tunnels_;
}

void ProxyServer::Record(size_t connection, const std::string &bytes) {
  std::lock_guard lock(mutex_);
  handshakes_[connection] += bytes;
}

bool ProxyServer::ReadRecorded(int fd, size_t connection, void *buffer, size_t n) {
  // Nothing is recorded when the read falls short, so a partial field does not show up in
  // Handshakes.
  if (!net::ReadExactly(fd, buffer, n, StopSignal(), kHandshakeMs)) return false;
  Record(connection, std::string(static_cast<char *>(buffer), n));
  return true;
}

bool ProxyServer::Answer(int fd, int step, const std::string &normal) {
  ProxyAnswer replacement;
  bool replaced = false;
  {
    std::lock_guard lock(mutex_);
    if (auto it = overrides_.find(step); it != overrides_.end()) {
      // The replacement is copied and stays in the map, so it applies to the same step of later
      // connections too. Copying also lets the lock go before the write, which may block.
      replacement = it->second;
      replaced = true;
    }
  }
  if (!replaced) return net::WriteAll(fd, normal.data(), normal.size());
  net::WriteAll(fd, replacement.bytes.data(), replacement.bytes.size());
  // A replacement that keeps the connection open changes only the bytes sent. The callers still
  // act on their own result, so a refused login ends the connection whatever was answered.
  return !replacement.close;
}

uint32_t ProxyServer::Resolve(const std::string &host) const {
  uint32_t address = net::ParseAddress(host);
  if (!address) {
    std::lock_guard lock(mutex_);
    auto it = names_.find(Lower(host));
    if (it != names_.end()) address = it->second;
  }
  // The loopback test covers mapped addresses as well as dotted ones. An unknown name is still 0
  // here and fails the same test.
  return net::IsLoopback(address) ? address : 0;
}

void ProxyServer::NoteTunnel(uint32_t address, uint16_t port) {
  std::lock_guard lock(mutex_);
  tunnels_.push_back(net::FormatAddress(address) + ":" + std::to_string(port));
}

void ProxyServer::Serve(int fd, uint32_t) {
  size_t connection;
  {
    std::lock_guard lock(mutex_);
    // The connection is known by its index, not by a reference: a later emplace_back may move the
    // strings, but entries are not removed, so the index stays valid.
    connection = handshakes_.size();
    handshakes_.emplace_back();
  }
  switch (kind_) {
    case ProxyKind::kSocks5: ServeSocks5(fd, connection); break;
    case ProxyKind::kSocks4: ServeSocks4(fd, connection); break;
    case ProxyKind::kHttp: ServeHttp(fd, connection, false); break;
    case ProxyKind::kRelay: ServeHttp(fd, connection, true); break;
  }
}

void ProxyServer::ServeSocks5(int fd, size_t connection) {
  uint8_t head[2];
  if (!ReadRecorded(fd, connection, head, 2) || head[0] != 5 || head[1] == 0) return;
  // The method count is a single byte, so 255 is the most it can announce.
  uint8_t methods[255];
  if (!ReadRecorded(fd, connection, methods, head[1])) return;
  bool auth;
  std::string user, password;
  int forced;
  {
    std::lock_guard lock(mutex_);
    auth = auth_;
    user = user_;
    password = password_;
    forced = forcedMethod_;
  }
  const uint8_t wanted = auth ? 2 : 0;
  // Method 2 is user and password, 0 is no authentication, and 0xFF says that no offered method
  // will do. A forced method replaces this choice even if the client did not offer it; forcing 2
  // without RequireAuth accepts only an empty user and password.
  uint8_t method = std::memchr(methods, wanted, head[1]) ? wanted : 0xFF;
  if (forced >= 0) method = static_cast<uint8_t>(forced);
  if (!Answer(fd, 0, std::string{5, static_cast<char>(method)}) || method == 0xFF) return;
  if (method == 2) {
    uint8_t version, length;
    if (!ReadRecorded(fd, connection, &version, 1) || !ReadRecorded(fd, connection, &length, 1)) return;
    std::string givenUser(length, '\0');
    if (length && !ReadRecorded(fd, connection, givenUser.data(), length)) return;
    if (!ReadRecorded(fd, connection, &length, 1)) return;
    std::string givenPassword(length, '\0');
    if (length && !ReadRecorded(fd, connection, givenPassword.data(), length)) return;
    // Checked only after both fields are read, so a failed login is recorded in full and still
    // gets its answer, with status 1.
    const bool ok = version == 1 && givenUser == user && givenPassword == password;
    if (!Answer(fd, 1, std::string{1, static_cast<char>(ok ? 0 : 1)}) || !ok) return;
  }
  uint8_t request[4];
  if (!ReadRecorded(fd, connection, request, 4) || request[0] != 5 || request[1] != 1) return;
  std::string host;
  if (request[3] == 1) {
    uint8_t a[4];
    if (!ReadRecorded(fd, connection, a, 4)) return;
    // Rebuilt as dotted text so that numeric targets and names take the same path through Resolve.
    host = std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
  } else if (request[3] == 3) {
    uint8_t length;
    if (!ReadRecorded(fd, connection, &length, 1)) return;
    host.resize(length);
    if (length && !ReadRecorded(fd, connection, host.data(), length)) return;
  } else {
    // Other address types, such as IPv6 (4), end the connection without an answer.
    return;
  }
  uint8_t portBytes[2];
  if (!ReadRecorded(fd, connection, portBytes, 2)) return;
  // The port arrives high byte first: 0x1F 0x90 is 8080.
  const uint16_t port = static_cast<uint16_t>(portBytes[0] << 8 | portBytes[1]);
  const uint32_t address = Resolve(host);
  int upstream = address ? net::ConnectLoopback(address, port) : -1;
  const char status = address == 0 ? 4 : upstream < 0 ? 5 : 0;  // host unreachable, refused, granted
  std::string answer{5, status, 0, 1, 127, 0, 0, 1, 0, 0};
  if (status == 0) NoteTunnel(address, port);  // before the answer: the client may look at once
  if (!Answer(fd, 2, answer) || status != 0) {
    // Reached with -1 when no upstream was connected, which CloseFd ignores.
    net::CloseFd(upstream);
    return;
  }
  net::Pump(fd, upstream, StopSignal());
  net::CloseFd(upstream);
}

void ProxyServer::ServeSocks4(int fd, size_t connection) {
  uint8_t request[8];
  if (!ReadRecorded(fd, connection, request, 8) || request[0] != 4 || request[1] != 1) return;
  for (int i = 0; i < 256; ++i) {  // the user id, up to its NUL
    uint8_t c;
    if (!ReadRecorded(fd, connection, &c, 1)) return;
    if (c == 0) break;
  }
  const uint16_t port = static_cast<uint16_t>(request[2] << 8 | request[3]);
  const uint32_t address = static_cast<uint32_t>(request[4]) << 24 | request[5] << 16 | request[6] << 8 | request[7];
  int upstream = net::IsLoopback(address) ? net::ConnectLoopback(address, port) : -1;
  // 90 grants the request, 91 refuses it.
  std::string answer{0, static_cast<char>(upstream >= 0 ? 90 : 91), 0, 0, 0, 0, 0, 0};
  if (upstream >= 0) NoteTunnel(address, port);
  if (!Answer(fd, 0, answer) || upstream < 0) {
    net::CloseFd(upstream);
    return;
  }
  net::Pump(fd, upstream, StopSignal());
  net::CloseFd(upstream);
}

bool ProxyServer::ReadHttpHead(int fd, size_t connection, std::string *head) {
  while (head->size() < 8192) {
    char c;
    // Read byte by byte so that nothing after the blank line is consumed: those bytes already
    // belong to the tunnel and must reach Pump. The head is recorded only once complete.
    if (!net::ReadExactly(fd, &c, 1, StopSignal(), kHandshakeMs)) return false;
    *head += c;
    if (head->size() >= 4 && head->compare(head->size() - 4, 4, "\r\n\r\n") == 0) {
      Record(connection, *head);
      return true;
    }
  }
  return false;
}

void ProxyServer::ServeHttp(int fd, size_t connection, bool relay) {
  std::string head;
  if (!ReadHttpHead(fd, connection, &head)) return;
  const std::string first = head.substr(0, head.find("\r\n"));
  if (relay) {
    uint32_t address;
    uint16_t port;
    {
      std::lock_guard lock(mutex_);
      address = upstream_;
      port = upstreamPort_;
    }
    // The whole request line must match, including the HTTP version; the target in it is fixed and
    // the real one comes from SetUpstream.
    if (first != "CONNECT 127.0.0.1:80 HTTP/1.0") {
      Answer(fd, 0, "HTTP/1.0 400 Bad Request\r\n\r\n");
      return;
    }
    const int upstream = net::ConnectLoopback(address, port);
    if (upstream >= 0) NoteTunnel(address, port);
    // The answer does not depend on the upstream connection: without one the client gets the same
    // line and the connection then ends.
    if (Answer(fd, 0, "HTTP/1.0 200 Connection established\r\n\r\n") && upstream >= 0)
      net::Pump(fd, upstream, StopSignal());
    net::CloseFd(upstream);
    return;
  }
  // "CONNECT host:port HTTP/1.x"
  if (first.compare(0, 8, "CONNECT ") != 0) return;
  const size_t space = first.find(' ', 8);
  const std::string target = first.substr(8, space == std::string::npos ? std::string::npos : space - 8);
  const size_t colon = target.rfind(':');
  if (colon == std::string::npos) return;
  const std::string host = target.substr(0, colon);
  uint32_t portValue = 0;
  for (char c : target.substr(colon + 1)) {
    // Testing the range before each multiplication keeps the number small: at most 65535 * 10 + 9
    // = 655359, far from overflowing 32 bits.
    if (c < '0' || c > '9' || portValue > 65535) return;
    portValue = portValue * 10 + static_cast<uint32_t>(c - '0');
  }
  if (portValue > 65535) return;
  const uint16_t port = static_cast<uint16_t>(portValue);
  bool auth;
  std::string expected;
  {
    std::lock_guard lock(mutex_);
    auth = auth_;
    expected = "basic " + Base64(user_ + ":" + password_);
  }
  if (auth) {
    bool ok = false;
    // at stands on the line end before the header to examine. The closing blank line guarantees a
    // further line end, so end is found each time, and the walk stops at the last one, where at +
    // 2 equals the size.
    for (size_t at = head.find("\r\n"); at != std::string::npos && at + 2 < head.size();) {
      const size_t end = head.find("\r\n", at + 2);
      const std::string line = head.substr(at + 2, end - at - 2);
      const size_t sep = line.find(':');
      if (sep != std::string::npos && Lower(line.substr(0, sep)) == "proxy-authorization") {
        std::string value = line.substr(sep + 1);
        value.erase(0, value.find_first_not_of(' '));
        // The scheme is compared without regard to case, the encoded credentials exactly. Both
        // prefixes are six characters long, hence the same offset; if the header is repeated, the
        // last one decides.
        ok = Lower(value.substr(0, 6)) == "basic " && value.substr(6) == expected.substr(6);
      }
      at = end;
    }
    if (!ok) {
      Answer(fd, 0, "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"vexon\"\r\n\r\n");
      return;
    }
  }
  const uint32_t address = Resolve(host);
  int upstream = address ? net::ConnectLoopback(address, port) : -1;
  // An unknown host and a refused connection give the same answer here, unlike SOCKS5, which tells
  // them apart.
  if (upstream < 0) {
    Answer(fd, 0, "HTTP/1.0 502 Bad Gateway\r\n\r\n");
    return;
  }
  NoteTunnel(address, port);
  if (!Answer(fd, 0, "HTTP/1.0 200 Connection established\r\n\r\n")) {
    net::CloseFd(upstream);
    return;
  }
  net::Pump(fd, upstream, StopSignal());
  net::CloseFd(upstream);
}

}  // namespace mdserver
