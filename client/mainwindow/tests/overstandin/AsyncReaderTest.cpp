// The information client in asynchronous mode: frames cut out of the
// stream as the stand-in sends them, whole, several at once or in pieces,
// compressed or broken.
#include <random>
#include <thread>

#include "tools/mdserver/LzwEncoder.h"
#include "mainwindow/tests/overstandin/LoginFixture.h"

using logintest::LoginTest;
using logintest::Outcome;
using mdserver::FrameBytes;
using mdserver::HeaderBytes;

namespace {

// Keeps every frame the reader hands on, with its header.
class RecordingClient : public TNormalClnt {
 public:
  struct Got {
    uint8_t type, count, index;
    std::string body;
  };
  int DispatchInfoReply(const uint8_t *body, int length) override {
    got.push_back({Header().type, Header().count, Header().index,
                   std::string(reinterpret_cast<const char *>(body), length)});
    return 0;
  }
  void Trace(const char *cause) override { causes.push_back(cause); }
  // Fills the receive buffer without a frame, as nothing else can.
  void FillReceiveBuffer() { m_nRecvCount = kReceiveBufferSize; }

  std::vector<Got> got;
  std::vector<std::string> causes;
};

class AsyncReaderTest : public LoginTest {
 public:
  // Logs in on a worker thread, as the login thread does, and turns the
  // client asynchronous there; its events then come to this thread.
  void Start() {
    std::thread worker([this] {
      ASSERT_EQ(client_.ConnectAndLogin(nullptr), 0);
      ASSERT_EQ(client_.StartAsync(), 1);
    });
    worker.join();
    ASSERT_TRUE(client_.IsAsync());
  }
  // The stand-in answers the next request with these bytes.
  void Answer(const std::string &bytes) { Answer(mdserver::Reply{bytes, {}, false}); }
  void Answer(mdserver::Reply reply) {
    server_.Queue(std::move(reply));
    InfoRequest r{};
    r.kind = kReqExtNameTable;
    ASSERT_GE(client_.SendRequest(r), 0);
  }
  bool Closed() { return Got(main_, WM_CONNECTION_STATE, 0) > 0; }

  RecordingClient client_;
};

std::string Body(size_t n, char fill) { return std::string(n, fill); }

}  // namespace

TEST_F(AsyncReaderTest, SeveralFramesInOneReceiveAreAllHandled) {
  Start();
  Answer(FrameBytes(51, "one", 1, 3, 0) + FrameBytes(51, "two", 1, 3, 1) + FrameBytes(51, "three", 1, 3, 2));
  ASSERT_TRUE(PumpUntil([&] { return client_.got.size() == 3; }));
  EXPECT_EQ(client_.got[0].body, "one");
  EXPECT_EQ(client_.got[1].body, "two");
  EXPECT_EQ(client_.got[2].body, "three");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(client_.got[i].index, i);
    EXPECT_EQ(client_.got[i].count, 3);
  }
  EXPECT_FALSE(Closed());
  EXPECT_EQ(client_.ReceiveCount(), 0);
}

TEST_F(AsyncReaderTest, AFrameSplitOverReceivesIsHandledWhenItsLastByteArrives) {
  Start();
  const std::string frame = FrameBytes(10, Body(3000, 'q'));
  // Cut inside the header, inside the body, and one byte before the end;
  // a second frame follows the first in the last piece.
  Answer(mdserver::Reply{frame + FrameBytes(11, "tail"), {4, 10, 1500, frame.size() - 1}, false});
  ASSERT_TRUE(PumpUntil([&] { return client_.got.size() == 2; }));
  EXPECT_EQ(client_.got[0].body, Body(3000, 'q'));
  EXPECT_EQ(client_.got[1].body, "tail");
  EXPECT_TRUE(client_.causes.empty());
}

namespace {

struct LimitCase {
  const char *name;
  std::string bytes;
  size_t handled;
  const char *cause;  // null: the connection stays
};

const std::string kGood = FrameBytes(10, "ok");
const LimitCase kLimits[] = {
    {"Body8192IsValid", FrameBytes(10, Body(8192, 'm')), 1, nullptr},
    {"Body8193IsNot", HeaderBytes('&', 10, 1, 0, 8193, 0) + Body(100, 'm'), 0, "收到错误的包头 (AnalyzeInfoHead)"},
    {"IndexEqualToCount", HeaderBytes('&', 10, 2, 2, 0, 0), 0, "收到错误的包头 (AnalyzeInfoHead)"},
    {"BadMarkerBehindAGoodFrame", kGood + HeaderBytes('#', 10, 1, 0, 0, 0), 1, "收到错误的包头 (AnalyzeInfoBody)"},
    {"BadIndexBehindAGoodFrame", kGood + HeaderBytes('&', 10, 1, 1, 0, 0), 1, "收到错误的包头 (AnalyzeInfoBody)"},
};

void PrintTo(const LimitCase &c, std::ostream *out) { *out << c.name; }

class FrameLimit : public AsyncReaderTest, public ::testing::WithParamInterface<LimitCase> {};

}  // namespace

TEST_P(FrameLimit, IsChecked) {
  const LimitCase &c = GetParam();
  Start();
  Answer(c.bytes);
  if (c.cause) {
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }));
    EXPECT_FALSE(client_.IsOpen());
    EXPECT_EQ(client_.causes, std::vector<std::string>{c.cause});
  } else {
    ASSERT_TRUE(PumpUntil([&] { return client_.got.size() == c.handled; }));
    EXPECT_FALSE(Closed());
  }
  EXPECT_EQ(client_.got.size(), c.handled);
}

INSTANTIATE_TEST_SUITE_P(Async, FrameLimit, ::testing::ValuesIn(kLimits),
                         [](const ::testing::TestParamInfo<LimitCase> &info) { return info.param.name; });

TEST_F(AsyncReaderTest, CompressedBodiesAreDecodedAndABadOneClosesTheConnection) {
  Start();
  std::mt19937 random(3);
  std::string data(14000, '\0');
  for (char &c : data) c = static_cast<char>('0' + random() % 4);
  // Small blocks: the body crosses several dictionary resets.
  const std::string frame = mdserver::CompressedFrameBytes(10, data, 0, 1, 0, 1200);
  ASSERT_LE(frame.size(), 10u + 8192u);
  Answer(frame);
  ASSERT_TRUE(PumpUntil([&] { return client_.got.size() == 1; }));
  EXPECT_EQ(client_.got[0].body, data);

  mdserver::Frame bad;
  bad.type = 10;
  bad.flags = mdserver::kCompressedFlag;
  bad.body = "WMC16" + Body(20, 'z');
  Answer(mdserver::FrameBytes(bad));
  ASSERT_TRUE(PumpUntil([&] { return Closed(); }));
  EXPECT_EQ(client_.causes, std::vector<std::string>{"解压失败1 (AnalyzeInfoBody)"});
  EXPECT_EQ(client_.got.size(), 1u);
}

TEST_F(AsyncReaderTest, TheServersCloseIsReportedOnce) {
  Start();
  Answer(mdserver::Reply{FrameBytes(10, "last"), {}, true});
  ASSERT_TRUE(PumpUntil([&] { return Closed(); }));
  EXPECT_EQ(client_.got.size(), 1u);
  EXPECT_FALSE(client_.IsOpen());
  client_.OnClose(0);  // closed already: nothing more is reported
  Pump();
  EXPECT_EQ(Got(main_, WM_CONNECTION_STATE, 0), 1);
}

TEST_F(AsyncReaderTest, AFullReceiveBufferWithoutAFrameClosesTheConnection) {
  Start();
  client_.FillReceiveBuffer();
  client_.OnReceive(0);
  EXPECT_FALSE(client_.IsOpen());
  Pump();
  EXPECT_EQ(Got(main_, WM_CONNECTION_STATE, 0), 1);
  EXPECT_EQ(client_.ReceiveCount(), 0);
}

TEST_F(AsyncReaderTest, HeartbeatsAndRequestsGoOutInAsynchronousMode) {
  Start();
  const size_t before = server_.Received().size();
  EXPECT_EQ(client_.SendHeartbeat(), 1);
  ASSERT_TRUE(server_.WaitForFrames(before + 1, 2000));
  const mdserver::Frame heartbeat = server_.Received().back().frame;
  EXPECT_EQ(heartbeat.type, 1);
  EXPECT_EQ(heartbeat.sequence, 0);
  EXPECT_TRUE(heartbeat.body.empty());
  // Destroying an open client reports the end of its connection.
  {
    RecordingClient other;
    ASSERT_EQ(other.ConnectAndLogin(nullptr), 0);
  }
  Pump();
  EXPECT_EQ(Got(main_, WM_CONNECTION_STATE, 0), 1);
}
