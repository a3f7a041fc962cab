// A handler that closes its own connection, on either client, over
// loopback: the frame being handled is the last one, whatever was left in
// the receive buffer or still arrives, and the reader touches nothing of
// the closed link.
#include <thread>

#include "netclient/LoginInfo.h"
#include "netclient/RealDataClnt.h"
#include "tools/mdserver/RealServer.h"
#include "tools/mdserver/SplitReply.h"
#include "mainwindow/tests/overstandin/LoginFixture.h"

using mdserver::FrameBytes;
using mdserver::RecordBytes;
using mdserver::StreamFrameBytes;

namespace {

constexpr uint32_t kSession = 0x0BADF00D;

class ClosingInfoClient : public TNormalClnt {
 public:
  int DispatchInfoReply(const uint8_t *body, int length) override {
    got.emplace_back(reinterpret_cast<const char *>(body), length);
    OnClose(0);
    return 0;
  }
  std::vector<std::string> got;
};

class ClosingRealClient : public TRealDataClnt {
 public:
  void HandleRecord(int type, const uint8_t *body, int length) override {
    got.emplace_back(reinterpret_cast<const char *>(body), length);
    OnClose(0);
  }
  std::vector<std::string> got;
};

class HandlerCloseTest : public logintest::LoginTest {
 public:
  int Closed() { return Got(main_, WM_CONNECTION_STATE, 0); }
};

// The first frame's body is "first"; what follows must never be handed on.
struct Stream {
  const char *name;
  std::vector<size_t> cuts;
  bool behind;  // a second frame follows in the same stream
};

const Stream kStreams[] = {
    {"WholeWithAFrameBehind", {}, true},
    {"SplitAfterTheHeader", {10}, false},
    {"SplitInsideTheBody", {12}, true},
    {"SplitInsideTheHeader", {4}, true},
};

TEST_F(HandlerCloseTest, InformationClientStopsAtTheClosingFrame) {
  for (const Stream &s : kStreams) {
    SCOPED_TRACE(s.name);
    ClosingInfoClient client;
    std::thread worker([&] {
      ASSERT_EQ(client.ConnectAndLogin(nullptr), 0);
      ASSERT_EQ(client.StartAsync(), 1);
    });
    worker.join();
    const int before = Closed();
    std::string bytes = FrameBytes(34, "first");
    if (s.behind) bytes += FrameBytes(34, "second");
    server_.Queue(mdserver::Reply{bytes, s.cuts, false});
    InfoRequest r{};
    r.kind = kReqExtNameTable;
    ASSERT_GE(client.SendRequest(r), 0);
    ASSERT_TRUE(PumpUntil([&] { return Closed() > before; }));
    EXPECT_EQ(client.got, std::vector<std::string>{"first"});
    EXPECT_FALSE(client.IsOpen());
    EXPECT_EQ(client.ReceiveCount(), 0);
    EXPECT_EQ(Closed(), before + 1);
  }
}

TEST_F(HandlerCloseTest, RealTimeClientStopsAtTheClosingRecord) {
  for (const Stream &s : kStreams) {
    SCOPED_TRACE(s.name);
    // A server of its own for each stream, so that no earlier link takes it.
    mdserver::RealServer real(kSession);
    ASSERT_TRUE(real.Start());
    Write(kServerIni, "Server", "dsAddr", "127.0.0.1");
    Write(kServerIni, "Server", "Port2", std::to_string(real.Port()));
    LoginSessionId = kSession;
    ClosingRealClient client;
    ASSERT_EQ(client.ConnectAndLogin("alice"), 1);
    ASSERT_TRUE(PumpUntil([&] { return real.LoggedIn(); }));
    const int before = Closed();
    // Two records in the first frame: the second is not for a closed link.
    std::string bytes = StreamFrameBytes(RecordBytes(50, "first") + RecordBytes(50, "same frame"));
    if (s.behind) bytes += StreamFrameBytes(RecordBytes(50, "second"));
    real.Push(bytes, s.cuts);
    ASSERT_TRUE(PumpUntil([&] { return Closed() > before; }));
    EXPECT_EQ(client.got, std::vector<std::string>{"first"});
    EXPECT_FALSE(client.IsOpen());
    EXPECT_EQ(Closed(), before + 1);
  }
}

}  // namespace
