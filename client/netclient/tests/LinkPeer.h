// A stand-in for the programs at the other end of the loopback datagram
// links: one UDP socket on 127.0.0.1 with a bounded wait for each datagram.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/win/WinSock.h"

namespace linktest {

inline sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

class UdpPeer {
 public:
  UdpPeer() {
    socket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(bind(socket_, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    int length = sizeof address;
    getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
    SetTimeout(2000);
  }
  ~UdpPeer() { closesocket(socket_); }
  UdpPeer(const UdpPeer &) = delete;
  UdpPeer &operator=(const UdpPeer &) = delete;

  uint16_t Port() const { return port_; }
  void SetTimeout(DWORD ms) {
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&ms), sizeof ms);
  }

  void SendTo(uint16_t port, const std::string &datagram) {
    sockaddr_in to = Loopback(port);
    EXPECT_EQ(sendto(socket_, datagram.data(), static_cast<int>(datagram.size()), 0,
                     reinterpret_cast<const sockaddr *>(&to), sizeof to),
              static_cast<int>(datagram.size()));
  }

  // The next datagram, or an empty text when none came within the time-out.
  std::string Receive(uint16_t *fromPort = nullptr) {
    char buffer[4096];
    sockaddr_in from{};
    int length = sizeof from;
    int n = recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length);
    if (n <= 0) return std::string();
    if (fromPort) *fromPort = ntohs(from.sin_port);
    return std::string(buffer, static_cast<size_t>(n));
  }

 private:
  SOCKET socket_;
  uint16_t port_ = 0;
};

// A port nobody holds now.
inline uint16_t FreeUdpPort() {
  UdpPeer probe;
  return probe.Port();
}

template <class T>
std::string Bytes(const T &value) {
  return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}

inline uint32_t U32At(const std::string &bytes, size_t offset) {
  uint32_t value = 0;
  if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

}  // namespace linktest
