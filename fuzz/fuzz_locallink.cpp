// The local link's datagrams, sent over loopback to its receive thread
// from one peer socket; the harness then reads back what the link kept.
// Every "LOG|" with an id is answered once, so the harness knows the
// thread has handled all it sent when the answer to its last one comes.
//
// Input: datagrams, each a tag choice, a 16-bit length and the body.
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "netclient/LocalLink.h"
#include "tradelists/TradeMarksSource.h"

namespace {

constexpr const char *kTags[] = {"LOG|", "ERR|", "ASR|", "POS|", "ODR|", "SSB|", "COD|", "XYZ|"};

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

uint16_t FreeUdpPort() {
  SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  sockaddr_in address = Loopback(0);
  bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address);
  int length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
  closesocket(s);
  return ntohs(address.sin_port);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  static uint16_t port = [] {
    InitLinkLock();
    return FreeUdpPort();
  }();
  static SOCKET peer = [] {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address = Loopback(0);
    bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    DWORD ms = 2000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&ms), sizeof ms);
    return s;
  }();
  fuzz::Write("../user/usersetting.ini", "[Parameter]\r\nLinkport=" + std::to_string(port) + "\r\n");
  const int threads = fuzz::ThreadCount();
  if (!StartLinkThread()) std::abort();

  const sockaddr_in to = Loopback(port);
  auto send = [&](const std::string &datagram) {
    sendto(peer, datagram.data(), static_cast<int>(datagram.size()), 0, reinterpret_cast<const sockaddr *>(&to),
           sizeof to);
  };
  int answers = 0;
  fuzz::Input in(data, size);
  while (!in.Empty()) {
    const uint8_t choice = in.U8();
    std::string datagram = (choice & 8 ? std::string() : std::string(kTags[choice & 7])) + in.Bytes(in.U16() % 1400);
    if (datagram.size() < 4) continue;
    if (datagram.compare(0, 4, "LOG|") == 0 && datagram.size() >= 8) ++answers;
    send(datagram);
  }
  // The last word: forget whoever registered, register again, and wait for
  // every answer.
  send("ERR|");
  send(std::string("LOG|\x07\x00\x00\x00", 8));
  ++answers;
  char answer[512];
  for (; answers > 0; --answers)
    if (recvfrom(peer, answer, sizeof answer, 0, nullptr, nullptr) <= 0) break;

  LinkSubscription subscriptions[kMaxLinkSubscriptions];
  int count = 0;
  GetLinkSubscriptions(subscriptions, &count);
  if (count < 0 || count > kMaxLinkSubscriptions) std::abort();
  LinkPosition positions[8], orders[8];
  int held = 0, working = 0;
  GetLinkPositionsAndOrders("cu0803", "", positions, 8, &held, orders, 8, &working);
  if (held < 0 || held > 8 || working < 0 || working > 8) std::abort();
  // The chart marks from the peer's records (no trading panel: the trade
  // login is not done): only whole contract texts of either code, within
  // the chart's room.
  LinkPosition marks[5], orderMarks[5];
  std::memset(marks, 0xEE, sizeof marks);
  std::memset(orderMarks, 0xEE, sizeof orderMarks);
  std::memset(marks, 0, sizeof(LinkPosition) * 4);
  std::memset(orderMarks, 0, sizeof(LinkPosition) * 4);
  GetContractTradeMarks("cu0803", "cu803", marks, 4, orderMarks, 4, STKPTR(255, 255, 0xFFFF));
  for (const LinkPosition *list : {marks, orderMarks}) {
    for (int i = 0; i < 4; ++i) {
      const char *end = static_cast<const char *>(std::memchr(list[i].code, 0, sizeof list[i].code));
      if (!end) std::abort();
      if (list[i].code[0] && strcasecmp(list[i].code, "cu0803") != 0 && strcasecmp(list[i].code, "cu803") != 0)
        std::abort();
    }
    if (reinterpret_cast<const uint8_t *>(&list[4])[0] != 0xEE) std::abort();  // no write past the room
  }
  StopLinkThread();
  fuzz::WaitThreadsDownTo(threads);
  return 0;
}
