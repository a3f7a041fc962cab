// The socket table, the socket window's dispatch of WM_SOCKET_NOTIFY and
// ConnectHost's resolution attempts.
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "netclient/ESock.h"
#include "netclient/NetMessages.h"
#include "netclient/SocketTable.h"
#include "netclient/tests/NetTestSupport.h"

using namespace std::chrono_literals;

namespace {

// Records which handler ran with which error.
class FakeSock : public ESock {
 public:
  // The defaulted comparison lets a test check a whole vector of calls at once, order included.
  // Close is 'X' because 'C' is taken by connect.
  struct Call {
    char handler;
    int error;
    bool operator==(const Call &) const = default;
  };
  void OnReceive(int e) override { calls.push_back({'R', e}); }
  void OnSend(int e) override { calls.push_back({'S', e}); }
  void OnOutOfBand(int e) override { calls.push_back({'O', e}); }
  void OnAccept(int e) override { calls.push_back({'A', e}); }
  void OnConnect(int e) override { calls.push_back({'C', e}); }
  void OnClose(int e) override { calls.push_back({'X', e}); }
  std::vector<Call> calls;
};

class SocketTableTest : public nettest::NetTest {
 public:
  // The locking flag outlives a test, so it is turned on again here for the next one, whatever the
  // test did with it.
  void TearDown() override {
    EnableSocketLocking();
    NetTest::TearDown();
  }
  static HWND SocketWindow() { return GetSocketWindow()->GetHandle(); }
};

// A socket of the table connected to a plain peer.
struct Connected {
  FakeSock sock;
  SOCKET peer = INVALID_SOCKET;
  // Binding to port 0 lets the system pick a free port, which getsockname then reports. The
  // connection completes from the listen backlog, so ConnectHost can return before accept is
  // called and one thread is enough. ConnectHost takes the port in host order, hence ntohs.
  explicit Connected() {
    SOCKET l = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a);
    listen(l, 1);
    int size = sizeof a;
    getsockname(l, reinterpret_cast<sockaddr *>(&a), &size);
    EXPECT_EQ(sock.Create(), 1);
    EXPECT_EQ(sock.ConnectHost("127.0.0.1", ntohs(a.sin_port)), 1);
    peer = accept(l, nullptr, nullptr);
    closesocket(l);
  }
  // Only the peer is closed here; the FakeSock member takes itself out of the table when it is
  // destroyed. A test that closes the peer itself must set it to INVALID_SOCKET, or the handle
  // would be closed twice.
  ~Connected() {
    if (peer != INVALID_SOCKET) closesocket(peer);
  }
};

}  // namespace

TEST_F(SocketTableTest, HoldsSixtyFourSocketsInCreationOrder) {
  std::vector<std::unique_ptr<FakeSock>> socks;
  for (int i = 0; i < 64; ++i) {
    socks.push_back(std::make_unique<FakeSock>());
    ASSERT_EQ(socks.back()->Create(), 1) << i;
  }
  // The 65th socket finds the table full: Create returns 0 and leaves the object closed, so it can
  // be tried again once a place is free.
  FakeSock extra;
  EXPECT_EQ(extra.Create(), 0);
  EXPECT_FALSE(extra.IsOpen());
  EXPECT_EQ(SocketCount(), 64);

  socks[10]->Close();
  const int32_t closed = socks[10]->Handle();
  EXPECT_EQ(closed, -1);
  socks[10]->Close();  // closing again changes nothing
  EXPECT_EQ(SocketCount(), 63);
  EXPECT_EQ(extra.Create(), 1);
  // The counter "at" moves only for sockets still open, so after the gap socks[11] is expected at
  // 10 and socks[63] at 62. The late socket is appended at 63 and does not take the freed place
  // 10.
  for (int i = 0, at = 0; i < 64; ++i) {
    if (i == 10) continue;
    EXPECT_EQ(SocketAt(at++), socks[i].get()) << "the others keep their order";
  }
  EXPECT_EQ(SocketAt(63), &extra);
  EXPECT_EQ(FindSocket(socks[20]->Handle()), socks[20].get());

  // The handle is copied first, since the object that knows it is gone by the time of the lookup.
  const int32_t handle = socks[5]->Handle();
  socks[5].reset();  // destroying an open socket takes it out
  EXPECT_EQ(FindSocket(handle), nullptr);
  EXPECT_EQ(SocketCount(), 63);
  socks.clear();
  extra.Close();
  EXPECT_EQ(SocketCount(), 0);
}

TEST_F(SocketTableTest, NotificationsReachTheHandlerTheirEventNames) {
  Connected c;
  const WPARAM handle = static_cast<WPARAM>(c.sock.Handle());
  struct Case {
    WPARAM handle;
    LPARAM word;
    std::vector<FakeSock::Call> calls;
  };
  // WSAMAKESELECTREPLY puts the event in the low word and the error in the high word. A read
  // without error is passed on only when bytes are waiting, while a read with an error reaches
  // OnReceive regardless.
  const Case cases[] = {
      {0, 0, {}},                                                  // nothing at all
      {handle, FD_READ, {}},                                       // no byte waiting, no error
      {handle, WSAMAKESELECTREPLY(FD_READ, WSAECONNRESET), {{'R', WSAECONNRESET}}},
      {handle, WSAMAKESELECTREPLY(FD_WRITE, 0), {{'S', 0}}},
      {handle, WSAMAKESELECTREPLY(FD_OOB, 0), {{'O', 0}}},
      {handle, WSAMAKESELECTREPLY(FD_ACCEPT, 0), {{'A', 0}}},
      {handle, WSAMAKESELECTREPLY(FD_CONNECT, WSAECONNREFUSED), {{'C', WSAECONNREFUSED}}},
      {handle, WSAMAKESELECTREPLY(FD_CLOSE, WSAECONNABORTED), {{'X', WSAECONNABORTED}}},
      {handle, WSAMAKESELECTREPLY(64, 0), {}},                     // no such event
      {handle + 4, WSAMAKESELECTREPLY(FD_CLOSE, 0), {}},           // no such socket
  };
  for (const Case &k : cases) {
    c.sock.calls.clear();
    // SendMessageA to a window of the same thread runs its procedure before returning, so the
    // calls can be compared at once without pumping.
    EXPECT_EQ(SendMessageA(SocketWindow(), WM_SOCKET_NOTIFY, k.handle, k.word), 0);
    EXPECT_EQ(c.sock.calls, k.calls) << "event word " << k.word;
  }
  // A byte waiting turns a plain read notification into OnReceive.
  send(c.peer, "x", 1, 0);
  ULONG waiting = 0;
  // Loopback delivery is not immediate, so the test polls until the byte can be seen. Sending the
  // notification sooner could look like the "no byte waiting" case.
  for (int i = 0; i < 500 && waiting == 0; ++i) {
    c.sock.IoCtl(FIONREAD, &waiting);
    std::this_thread::sleep_for(1ms);
  }
  c.sock.calls.clear();
  SendMessageA(SocketWindow(), WM_SOCKET_NOTIFY, handle, FD_READ);
  EXPECT_EQ(c.sock.calls, (std::vector<FakeSock::Call>{{'R', 0}}));
  // Other messages are the window's default handling.
  EXPECT_EQ(SendMessageA(SocketWindow(), WM_USER + 5, 0, 0), 0);

  // A notification for a socket closed before it arrived is ignored.
  c.sock.Close();
  c.sock.calls.clear();
  // This uses the handle saved before Close, as a late message would carry it; the lookup finds no
  // socket for it.
  SendMessageA(SocketWindow(), WM_SOCKET_NOTIFY, handle, WSAMAKESELECTREPLY(FD_CLOSE, 0));
  EXPECT_TRUE(c.sock.calls.empty());
}

TEST_F(SocketTableTest, AFullEventQueueDropsTheRest) {
  Connected c;
  const WPARAM handle = static_cast<WPARAM>(c.sock.Handle());
  // The error value serves as a sequence number: 0 to 63 fill the queue and 64 to 69 are dropped,
  // so the check below proves both the limit and first-in, first-out order.
  for (int i = 0; i < 70; ++i) QueueSocketEvent(WM_SOCKET_NOTIFY, handle, WSAMAKESELECTREPLY(FD_WRITE, i));
  QueueSocketEvent(WM_USER, handle, WSAMAKESELECTREPLY(FD_WRITE, 99));  // dropped: the queue is full
  DrainSocketEvents();
  ASSERT_EQ(c.sock.calls.size(), 64u);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(c.sock.calls[i], (FakeSock::Call{'S', i}));
  c.sock.calls.clear();
  // A second drain delivers nothing, which shows that the first one emptied the queue.
  DrainSocketEvents();
  EXPECT_TRUE(c.sock.calls.empty());
}

TEST_F(SocketTableTest, SelectedSocketsHearTheirEventsOnTheGuiThread) {
  Connected c;
  // Winsock reports a connected socket as writable soon after it is selected, so the first event
  // is a send with no error although nothing was written.
  ASSERT_EQ(c.sock.Select(FD_READ | FD_WRITE | FD_CLOSE), 1);
  ASSERT_TRUE(PumpUntil([&] { return !c.sock.calls.empty(); }));
  EXPECT_EQ(c.sock.calls.front(), (FakeSock::Call{'S', 0}));
  c.sock.calls.clear();
  // The peer has sent nothing, so its orderly close arrives as a single close event with error 0
  // and no read before it.
  closesocket(c.peer);
  c.peer = INVALID_SOCKET;
  ASSERT_TRUE(PumpUntil([&] { return !c.sock.calls.empty(); }));
  EXPECT_EQ(c.sock.calls, (std::vector<FakeSock::Call>{{'X', 0}}));
}

TEST_F(SocketTableTest, ConnectHostTriesThreeTimesHalfASecondApart) {
  std::atomic<int> asked{0};
  platform::SetNameResolver([&](const std::string &, ULONG *) {
    ++asked;
    return false;
  });
  FakeSock sock;
  ASSERT_EQ(sock.Create(), 1);
  // A value no lookup would give here, so that an unwanted store shows.
  ULONG resolved = 12345;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sock.ConnectHost("nowhere.test", 13792, &resolved), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(asked.load(), 3);
  EXPECT_EQ(sock.GetLastError(), WSAEINVAL);
  EXPECT_EQ(resolved, 12345u) << "nothing stored for a name that did not resolve";
  // Three attempts have two waits of 500 ms between them, about 1000 ms; the bound of 950 leaves
  // room for timer granularity.
  EXPECT_GE(took, 950ms);
  EXPECT_LT(took, 3s);

  // Closed from another thread during the first wait: no second attempt.
  asked = 0;
  // The close comes at about 120 ms, inside the first wait of 500 ms. Returning before 400 ms
  // shows that the wait itself is cut short, not just that the next attempt is skipped.
  std::thread closer([&] {
    std::this_thread::sleep_for(120ms);
    sock.Close();
  });
  const auto again = std::chrono::steady_clock::now();
  EXPECT_EQ(sock.ConnectHost("nowhere.test", 13792), 0);
  const auto cancelled = std::chrono::steady_clock::now() - again;
  closer.join();
  EXPECT_EQ(asked.load(), 1);
  EXPECT_LT(cancelled, 400ms);
}

TEST_F(SocketTableTest, ConnectHostStoresTheAddressItConnectsTo) {
  Name("md.test", "127.0.0.1");
  SOCKET l = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a);
  listen(l, 4);
  int size = sizeof a;
  getsockname(l, reinterpret_cast<sockaddr *>(&a), &size);
  FakeSock sock;
  ASSERT_EQ(sock.Create(), 1);
  ULONG resolved = 0;
  EXPECT_EQ(sock.ConnectHost("md.test", ntohs(a.sin_port), &resolved), 1);
  // The address is stored in network byte order, as the resolver delivers it.
  EXPECT_EQ(resolved, htonl(INADDR_LOOPBACK));
  closesocket(l);
}

// With the locking flag off, as after a client turned asynchronous, a
// worker that builds new sockets beside the GUI thread still cannot tear
// the table.
TEST_F(SocketTableTest, TheTableStaysWholeWhileTwoThreadsChangeItWithLockingOff) {
  DisableSocketLocking();
  EXPECT_EQ(SocketLockingEnabled(), 0);
  std::atomic<int> lost{0};
  // Each thread holds at most 30 sockets, 60 together, so the table of 64 does not fill up and
  // Create is not refused for lack of room. Fixed seeds give each thread the same sequence of
  // choices on every run.
  auto churn = [&lost](unsigned seed) {
    std::vector<std::unique_ptr<FakeSock>> open;
    for (int i = 0; i < 3000; ++i) {
      seed = seed * 1103515245 + 12345;
      if (open.size() < 30 && (seed >> 16) % 3) {
        open.push_back(std::make_unique<FakeSock>());
        if (!open.back()->Create()) open.pop_back();
      } else if (!open.empty()) {
        open.erase(open.begin() + (seed >> 8) % open.size());
      }
      // Every round looks up all of the thread's own sockets, so an entry lost or overwritten by
      // the other thread's change is counted. The vector closes what is left when the thread ends,
      // which is why the count must be 0 after the joins.
      for (const auto &s : open)
        if (FindSocket(s->Handle()) != s.get()) ++lost;
    }
  };
  std::thread a(churn, 1u), b(churn, 2u);
  a.join();
  b.join();
  EXPECT_EQ(lost.load(), 0);
  EXPECT_EQ(SocketCount(), 0);
  EnableSocketLocking();
  EXPECT_EQ(SocketLockingEnabled(), 1);
}

TEST_F(SocketTableTest, CreateStartsWindowsSocketsWhenNobodyHas) {
  WSACleanup();  // the fixture's start: the library is not started now
  FakeSock sock;
  // Winsock refuses socket calls before WSAStartup, so Create can succeed here only by starting
  // the library itself.
  EXPECT_EQ(sock.Create(), 1);
  sock.Close();
  WSADATA data;
  WSAStartup(0x0202, &data);  // for the fixture's cleanup; the client's own start stays
}
