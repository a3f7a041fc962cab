// The reply handler's tests share a client whose frames are given by hand,
// a body builder, and a market "sh" (id 1000) with the instruments "600000"
// and "600001"; its stored table also holds "..\\x", a code that would leave
// its folder and so is no instrument.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "marketdata/StockLookup.h"
#include "marketdata/tests/MarketFixtures.h"
#include "marketdata/HistoryRequests.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/NetMessages.h"
#include "netclient/TNormalClnt.h"
#include "netclient/tests/NetTestSupport.h"
#include "platform/testing/TempDir.h"

namespace replytest {

class ReplyClient : public TNormalClnt {
 public:
  int Frame(uint8_t type, uint8_t index, uint8_t count, const std::string &body) {
    m_Header = InfoFrameHeader{kFrameMarker, type, count, index, static_cast<uint16_t>(body.size()), 0, 0, 0};
    return DispatchInfoReply(reinterpret_cast<const uint8_t *>(body.data()), static_cast<int>(body.size()));
  }
};

struct Bytes {
  std::string s;
  Bytes &U8(uint32_t v) { return s += static_cast<char>(v), *this; }
  Bytes &U16(uint32_t v) { return U8(v & 0xFF).U8(v >> 8 & 0xFF); }
  Bytes &U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Bytes &F32(float v) { return s.append(reinterpret_cast<const char *>(&v), 4), *this; }
  Bytes &F64(double v) { return s.append(reinterpret_cast<const char *>(&v), 8), *this; }
  Bytes &Code(const char *c) {
    std::string f(c);
    f.resize(21, '\0');
    return s += f, *this;
  }
  Bytes &Zeros(size_t n) { return s.append(n, '\0'), *this; }
};

inline std::string Slurp(const char *path) { return platform::testing::TempDir::Read(path); }

class InfoReplyTest : public nettest::NetTest {
 public:
  void SetUp() override {
    NetTest::SetUp();
    using fixtures::MakeMarket;
    fixtures::WriteNameTable("sh", {fixtures::MakeStock(0, "600000", "A"), fixtures::MakeStock(0, "..\\x", "X"),
                                    fixtures::MakeStock(0, "600001", "B")});
    fixtures::LoadMarkets({MakeMarket(1000, 0, "sh", 8, 100, 930, 1500, {{1, "A", {{930, 1130}}}})});
    ASSERT_EQ(MarketCount, 1);
    ASSERT_NE(FindStockByCode("600000", 0), nullptr);
    ASSERT_EQ(MarketDataList[0]->loadedCount, 2);
    key_ = STKPTR(FindStockByCode("600000", 0));
    ClearRequestQueue();
    wintest::Log().clear();
  }
  void TearDown() override {
    SetHistoryRequestRecorder(nullptr);
    std::memset(&InfoRequests, 0, sizeof InfoRequests);
    scope_.DeleteMarkets();
    NetTest::TearDown();
  }

  // Each request under a code of its own, so that no repeat rule drops it.
  void Ask(uint8_t kind) {
    InfoRequest r{};
    r.kind = kind;
    std::snprintf(r.code, sizeof r.code, "Q%d", asked_++);
    PostInfoRequest(r);
  }
  std::vector<wintest::Logged> Sent(UINT message) {
    Pump();
    std::vector<wintest::Logged> out;
    for (const auto &l : wintest::Log())
      if (l.hwnd == main_ && l.message == message) out.push_back(l);
    return out;
  }

  static Bytes TrendHead(const char *code = "600000", uint16_t id = 1000) {
    Bytes b;
    b.U16(id).Code(code).Zeros(2).U8(1);  // variant 1 at 25
    return b;
  }
  static void WireTrend(Bytes &b, int32_t price, double volume, float inner) {
    b.U32(price).U32(77).F64(volume).Zeros(20).F32(inner).U32(5);
  }

  fixtures::MarketTableScope scope_;
  ReplyClient client_;
  uint32_t key_ = 0;
  int asked_ = 0;
};

}  // namespace replytest
