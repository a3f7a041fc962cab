// The window bridge: its frame reader, and an outside program's messages
// to the main window and back over the socket.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/win/WinFolders.h"
#include "platform/win/WindowBridge.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;
using platform::BridgeMessage;

namespace {

std::vector<uint8_t> Bytes(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(BridgeReader, WholeFramesOnlyOfAllowedMessages) {
  // The second message carries the extremes of both 64-bit parameters, so truncation or a lost
  // sign on the way through the bytes would show.
  const BridgeMessage a{2128, 0x10004, 1, -1}, b{2128, 0x10004, 0xFFFFFFFFFFFFFFFFull, INT64_MIN};
  const std::string two = platform::BridgeFrameBytes(a) + platform::BridgeFrameBytes(b);
  struct Case {
    const char *name;
    std::string bytes;
    size_t step;  // fed in pieces of this size
    bool ok;
    std::vector<BridgeMessage> messages;
  };
  std::string longer = platform::BridgeFrameBytes(a);
  // Spoils the first byte of the length and leaves the rest of the frame intact, so the length
  // alone decides.
  longer[0] = 29;
  const Case cases[] = {
      {"TwoAtOnce", two, two.size(), true, {a, b}},
      {"ByteByByte", two, 1, true, {a, b}},
      {"HalfAFrame", two.substr(0, 40), 7, true, {a}},
      {"WrongLength", longer, longer.size(), false, {}},
      {"LengthAloneIsEnough", longer.substr(0, 2), 1, false, {}},
      {"NotAllowed", platform::BridgeFrameBytes({1538, 0, 0, 0}), 30, false, {}},
      {"BadStaysBad", platform::BridgeFrameBytes({99, 0, 0, 0}) + platform::BridgeFrameBytes(a), 60, false, {}},
  };
  for (const Case &c : cases) {
    // A new reader for each case, because both an unfinished frame and a refusal carry over from
    // one Feed to the next.
    platform::BridgeReader reader{2128};
    std::vector<BridgeMessage> out;
    bool ok = true;
    const std::vector<uint8_t> bytes = Bytes(c.bytes);
    // Feed stands left of the &&, so it is still called after a failure and must not produce
    // messages then. The last piece may be short: 40 bytes in steps of 7 give five full pieces and
    // one of 5.
    for (size_t at = 0; at < bytes.size(); at += c.step)
      ok = reader.Feed(bytes.data() + at, std::min(c.step, bytes.size() - at), out) && ok;
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(out, c.messages) << c.name;
  }
}

class Bridge : public WindowTest {
 public:
  // The bridge goes first, while the window it posts to still exists. This also runs after a
  // failed ASSERT, and after a test that has stopped the bridge itself.
  void TearDown() override {
    StopWindowBridge();
    WindowTest::TearDown();
  }
  // Pumps until the window got the message or a second passed.
  std::optional<Logged> WaitFor(HWND h, UINT message) {
    // Pumping has to happen on this thread, which owns the window; between rounds it sleeps 5 ms
    // to give the bridge time to deliver.
    for (int i = 0; i < 200; ++i) {
      Pump();
      if (auto got = Last(h, message)) return got;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }
};

TEST_F(Bridge, OutsideProgramPostsToTheWindowItWasGivenAndTakesMessagesBack) {
  HWND main = Create(WS_OVERLAPPEDWINDOW);
  ASSERT_TRUE(StartWindowBridge(main));
  EXPECT_FALSE(StartWindowBridge(main));  // one bridge per process
  struct stat st;
  const std::string path = platform::BridgeSocketPath(getpid());
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // The mask keeps the permission bits of group and others. A mode of 0600 gives 0, while 0644
  // would give 044 and fail.
  EXPECT_EQ(st.st_mode & 077, 0u);
  ASSERT_EQ(stat(platform::PrivateRuntimeFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);

  platform::BridgeClient prefkit{};
  ASSERT_TRUE(prefkit.Connect(getpid()));
  ASSERT_TRUE(prefkit.Post(reinterpret_cast<uintptr_t>(main), 2128, 3, -2));
  auto got = WaitFor(main, 2128);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->wParam, 3u);
  EXPECT_EQ(got->lParam, -2);

  // The online-support client takes 1538; a program of another file does not.
  platform::BridgeClient support{1538};
  ASSERT_TRUE(support.Connect(getpid()));
  char self[1024];
  // Clients are chosen by the program file they run from. Both are in this process, so its own
  // path matches both.
  ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
  int reached = 0;
  for (int i = 0; i < 200 && reached < 2; ++i) {  // until the bridge has taken both connections
    // Each round sends again to whoever is connected, so the support client may get the notice
    // more than once; one is enough for the check below.
    reached = PostToBridgeClients(self, 1538, 0, 0);
    if (reached < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(reached, 2);
  BridgeMessage m;
  ASSERT_TRUE(support.Receive(&m, 1000));
  EXPECT_EQ(m.message, 1538u);
  EXPECT_EQ(PostToBridgeClients("\\bin\\sh", 1538, 0, 0), 0);
}

TEST_F(Bridge, WrongWindowOrMessageEndsTheConnection) {
  HWND main = Create(WS_OVERLAPPEDWINDOW);
  ASSERT_TRUE(StartWindowBridge(main));
  struct Case {
    const char *name;
    uint64_t window;
    uint32_t message;
  };
  // Each case has one thing wrong: a handle that is off by 4 with the allowed message, or the
  // right handle with a message that is not allowed.
  const Case cases[] = {{"OtherWindow", reinterpret_cast<uintptr_t>(main) + 4, 2128},
                        {"OtherMessage", reinterpret_cast<uintptr_t>(main), 2565}};
  for (const Case &c : cases) {
    platform::BridgeClient client{1538};
    ASSERT_TRUE(client.Connect(getpid()));
    // Succeeds even for a bad frame, because the client only writes it. The refusal shows
    // afterwards, as a closed connection.
    ASSERT_TRUE(client.Post(c.window, c.message, 1, 1));
    BridgeMessage m;
    EXPECT_FALSE(client.Receive(&m, 1000)) << c.name;  // closed, not timed out: well within the time
    // Handles whatever is queued, so a message let through by mistake would be in the log before
    // the check.
    Pump();
    EXPECT_FALSE(Last(main, c.message)) << c.name;
  }
  StopWindowBridge();
  platform::BridgeClient late{1538};
  EXPECT_FALSE(late.Connect(getpid()));
}

// A flood of one notice costs one waiting message, not one per frame.
TEST_F(Bridge, AFloodOfOneNoticeWaitsOnce) {
  HWND main = Create(WS_OVERLAPPEDWINDOW);
  ASSERT_TRUE(StartWindowBridge(main));
  platform::BridgeClient prefkit{};
  ASSERT_TRUE(prefkit.Connect(getpid()));
  for (int i = 0; i < 20000; ++i) ASSERT_TRUE(prefkit.Post(reinterpret_cast<uintptr_t>(main), 2128, 7, 0));
  // Differs from the flood in wParam and comes last on the same connection, so its arrival means
  // that the flood has been dealt with.
  ASSERT_TRUE(prefkit.Post(reinterpret_cast<uintptr_t>(main), 2128, 8, 0));
  int notices = 0;
  bool last = false;
  for (int i = 0; i < 400 && !last; ++i) {
    // Emptied before each pump so that no message is counted twice.
    Log().clear();
    Pump();
    for (const Logged &l : Log()) {
      if (l.hwnd != main || l.message != 2128) continue;
      l.wParam == 8 ? void(last = true) : void(++notices);
    }
    if (!last) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(last);
  EXPECT_GE(notices, 1);
  EXPECT_LT(notices, 100);  // at most one for each time the queue was emptied
}

// Sixteen programs that each hold half a frame are dropped after a second,
// and a real program gets its place.
TEST_F(Bridge, ClientsHoldingHalfAFrameAreDroppedAfterASecond) {
  HWND main = Create(WS_OVERLAPPEDWINDOW);
  ASSERT_TRUE(StartWindowBridge(main));
  const std::string path = platform::BridgeSocketPath(getpid());
  // Raw sockets are used because the test needs to send part of a frame and then stay silent.
  sockaddr_un at{};
  at.sun_family = AF_UNIX;
  // The extra byte copies the terminating null. The path must fit into sun_path, which is a small
  // fixed array.
  std::memcpy(at.sun_path, path.c_str(), path.size() + 1);
  const std::string half = platform::BridgeFrameBytes({2128, reinterpret_cast<uintptr_t>(main), 1, 1}).substr(0, 10);
  std::vector<int> idle;
  for (int i = 0; i < 16; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    // With MSG_NOSIGNAL a connection that is already closed gives an error here instead of ending
    // the process with SIGPIPE.
    ASSERT_EQ(send(fd, half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));
    idle.push_back(fd);
  }
  // Leaves 300 ms beyond the one-second limit for the bridge to notice and close.
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  for (int fd : idle) {
    pollfd p{fd, POLLIN, 0};
    // A closed connection counts as readable, and recv then returns 0. If it were still open with
    // no data, recv would return -1 at once because of MSG_DONTWAIT.
    EXPECT_EQ(poll(&p, 1, 1000), 1);
    char byte;
    EXPECT_EQ(recv(fd, &byte, 1, MSG_DONTWAIT), 0);  // closed by the bridge
    close(fd);
  }
  // Connecting alone would not prove that a place is free; the message reaching the window does.
  platform::BridgeClient prefkit{};
  ASSERT_TRUE(prefkit.Connect(getpid()));
  ASSERT_TRUE(prefkit.Post(reinterpret_cast<uintptr_t>(main), 2128, 5, 5));
  auto got = WaitFor(main, 2128);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->wParam, 5u);
}

}  // namespace
