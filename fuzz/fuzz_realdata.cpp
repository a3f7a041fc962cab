// The real-time client's frame assembly and unpacking through to the
// record handlers and the data agents they feed, against the market fixture: frames of either marker,
// bodies plain, LZW or zlib, arriving cut into receives of a chosen size.
//
// Input: piece size, then frames, each a choice byte (bits 0-1 the type,
// bits 2-3 the body's packing, bit 4 the slow marker, bits 5-7 the count),
// a 16-bit length and the records.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "netclient/RealDataClnt.h"

namespace {

constexpr uint8_t kTypes[] = {8, 100, 52, 7};

class Client : public TRealDataClnt {
 public:
  bool Feed(const std::string &bytes) {
    if (m_nRecvCount + static_cast<int>(bytes.size()) > kReceiveBufferSize) return false;
    std::memcpy(m_RecvBuf + m_nRecvCount, bytes.data(), bytes.size());
    m_nRecvCount += static_cast<int32_t>(bytes.size());
    return MakeFrame();
  }
  // Nothing leaves the harness.
  void RequestSlowNetworkNotice() override {}
  void RequestPushedMessages() override {}
  int32_t NetworkBlockedDate() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  fuzz::ResetTree();
  fuzz::LoadMarketFixture();
  fuzz::SubscribeAgents();
  fuzz::Input in(data, size);
  const size_t piece = 1 + in.U8() % 64 * 131;
  std::string stream;
  while (!in.Empty()) {
    const uint8_t choice = in.U8();
    std::string body = in.Bytes(in.U16() % 8192);
    uint8_t flags = 0;
    switch (choice >> 2 & 3) {
      case 1: body = fuzz::Lzw(body), flags = 0x80; break;
      case 2: body = fuzz::Zlib(body), flags = 0x80; break;
      case 3: flags = 0x80; break;  // said to be packed, and is not
    }
    if (body.size() > kMaxFrameBody) continue;
    const uint8_t count = static_cast<uint8_t>(1 + (choice >> 5));
    stream += fuzz::Frame(kTypes[choice & 3], 0, count, body, flags, choice & 0x10 ? '#' : '&');
  }
  RealUnpackMethod = 0;
  Client client;
  for (size_t at = 0; at < stream.size(); at += piece)
    if (!client.Feed(stream.substr(at, piece))) break;
  fuzz::UnsubscribeAgents();
  fuzz::UnloadMarkets();
  return 0;
}
