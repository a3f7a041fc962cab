// Logged in through the built plug-in against the stand-ins with the
// contracts of a scenario; the events drained with each block copied and
// given back to the pool once.
#pragma once

#include <cstring>
#include <vector>

#include "plugin/tests/LoginFixture.h"

namespace logintest {

inline constexpr const char *kLost = "与服务器的连接已断开。";

inline broker::Options Trading() {
  broker::Options o = DefaultBroker();
  o.contracts = {{"cu2409", "沪铜2409", 5, 10, 70000}, {"al2409", "沪铝2409", 5, 5, 19000}};
  return o;
}

struct Event {
  uint32_t code;
  bool failed;
  std::vector<char> block;  // empty for lParam 0
};

class Requests : public LoginFixture {
 protected:
  void Open(broker::Options options = Trading()) {
    StartBroker(options);
    Load();
    // In steps the login's reply comes once the login waits for it.
    if (options.stepMode) broker_->ReleaseAfter(100);
    ASSERT_EQ(Initialize(), 0);
    opened_ = true;
    ASSERT_EQ(Take(1).size(), 1u);
  }
  // The host's side of the end: what is still queued is drained (each block
  // given back), then the finalise logs the blocks still out, which must be
  // none.
  void TearDown() override {
    if (module_ && opened_) {
      while (!Take(1, 100).empty()) {
      }
      Finalize();
      const std::string log = TradeLog();
      const size_t at = log.rfind(kBlocksOut);
      if (at == std::string::npos)
        ADD_FAILURE() << "no count of the blocks still out in the trade log";
      else
        EXPECT_EQ(log.substr(at, log.find('\n', at) - at), std::string(kBlocksOut) + "0");
    }
    LoginFixture::TearDown();
  }
  // Waits for n events (at most 3 s), copies each block and returns it once.
  std::vector<Event> Take(size_t n, int ms = 3000) {
    std::vector<Event> got;
    WaitFor(
        [&] {
          for (const MSG &m : Events()) {
            Event e{TradeEventCodeOf(m.wParam), TradeEventFailed(m.wParam), {}};
            if (m.lParam) {
              const char *block = reinterpret_cast<const char *>(m.lParam);
              e.block.assign(block, block + trader::kBlockSize);
              Get<decltype(::TraderDllFree)>("TraderDllFree")(reinterpret_cast<void *>(m.lParam));
            }
            got.push_back(std::move(e));
          }
          return got.size() >= n;
        },
        ms);
    return got;
  }
  std::vector<std::string> Sent() const {
    std::vector<std::string> sent;
    for (const std::string &line : broker_->Journal())
      if (line.rfind("request ", 0) == 0) sent.push_back(line.substr(8));
    return sent;
  }
  int32_t Insert(const char *contract, double price, int32_t volume, char direction, char offset, char *reply,
                 char *error) {
    return Get<decltype(::OrderInsert)>("OrderInsert")(contract, "EFAF", price, volume, direction, offset, '1', '0',
                                                       reply, error);
  }
  int32_t Ready() { return Get<decltype(::IsReady)>("IsReady")(); }
  static constexpr const char *kBlocksOut = "0|未归还的缓冲块 ";
  bool opened_ = false;
  template <class Record>
  static Record As(const Event &e) {
    Record r;
    std::memcpy(&r, e.block.data(), sizeof r);
    return r;
  }
};

}  // namespace logintest
