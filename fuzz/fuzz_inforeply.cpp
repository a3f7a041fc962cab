// The information client's replies, every type, as frames on the
// asynchronous link against the market fixture: the client is connected
// over loopback and asynchronous, 15 requests are in flight and more are
// queued behind them (one whose body is refused, so a completed reply can
// close the link inside the dispatch), and the frames arrive cut into
// receives of a chosen size.
//
// Input: piece size, 15 request kinds in flight, then frames, each a type
// choice (bit 7: LZW body), index, count, a 16-bit length and the body.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/TNormalClnt.h"

namespace {

constexpr uint8_t kTypes[] = {2, 10, 11, 20, 12, 52, 30, 18, 51, 120, 31, 34, 101, 121, 123, 60};
constexpr uint8_t kKinds[] = {kReqTrend, kReqTicks, kReqBars, kReqWeights, kReqTickHistory, kReqHistoryTrend,
                              kReqSystemMessages, kReqExtNameTable, kReqBondInfo, kReqBondValues, kReqNameTable};

class Client : public TNormalClnt {
 public:
  // As a receive would: appends, then cuts out what is whole.
  bool Feed(const std::string &bytes) {
    if (m_nRecvCount + static_cast<int>(bytes.size()) > kReceiveBufferSize) return false;
    std::memcpy(m_RecvBuf + m_nRecvCount, bytes.data(), bytes.size());
    m_nRecvCount += static_cast<int32_t>(bytes.size());
    return AnalyzeInfoHead();
  }
};

// Each under a code of its own, so that no repeat rule drops it.
void Ask(uint8_t kind, int n) {
  InfoRequest r{};
  r.kind = kind;
  std::snprintf(r.code, sizeof r.code, "Q%d", n);
  r.value1 = 20240315u + static_cast<uint32_t>(n);
  r.parameter = kind == kReqBars ? 8 : 0;
  PostInfoRequest(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  fuzz::ResetTree();
  fuzz::LoadMarketFixture();
  static fuzz::Loopback *listener = new fuzz::Loopback;

  fuzz::Input in(data, size);
  const size_t piece = 1 + in.U8() % 64 * 131;
  auto *client = new Client;
  ULONG resolved = 0;
  if (!client->Create() || client->Connect("127.0.0.1", listener->Port(), &resolved) != 0) std::abort();
  const SOCKET server = listener->Accept();
  ReplaceNormalClnt(client);
  if (!StartNormalClntAsync()) std::abort();

  ClearRequestQueue();
  for (int i = 0; i < kMaxRequestsInFlight; ++i) Ask(kKinds[in.U8() % sizeof kKinds], i);
  InfoRequest refused{};
  refused.kind = kReqRanking;
  refused.parameter = 0xFFFFFFFFu;  // no such column: the body cannot be built
  PostInfoRequest(refused);
  Ask(kReqTicks, 100);
  if (RequestsInFlight() != kMaxRequestsInFlight || RequestsQueued() != 2) std::abort();

  std::string stream;
  while (!in.Empty()) {
    const uint8_t choice = in.U8();
    const uint8_t index = in.U8();
    const uint8_t count = in.U8();
    std::string body = in.Bytes(in.U16() % 4096);
    uint8_t flags = 0;
    if (choice & 0x80) {
      body = fuzz::Lzw(body);
      flags = 0x80;
    }
    if (body.size() > kMaxFrameBody) continue;
    stream += fuzz::Frame(kTypes[choice % sizeof kTypes], index, count, body, flags);
  }
  for (size_t at = 0; at < stream.size() && client->IsOpen(); at += piece)
    if (!client->Feed(stream.substr(at, piece))) break;

  ReplaceNormalClnt(nullptr);
  closesocket(server);
  ClearRequestQueue();
  fuzz::UnloadMarkets();
  return 0;
}
