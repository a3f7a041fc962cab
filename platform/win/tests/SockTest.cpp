// Windows Sockets over loopback: blocking calls and their time-outs, the
// error numbers, cancellation by closesocket from another thread, name
// resolution, and the WSAAsyncSelect notification contract.
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/WinSock.h"
#include "platform/win/WinThread.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Message number given to WSAAsyncSelect; Notes picks the socket notifications out of the window's
// log by it.
constexpr UINT kSocketMessage = 883;

// Port and address go in network byte order. Port 0 lets bind choose a free port.
sockaddr_in Loopback(USHORT port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

const sockaddr *Addr(const sockaddr_in &a) { return reinterpret_cast<const sockaddr *>(&a); }

// A listening socket on 127.0.0.1 at a free port.
SOCKET Listener(USHORT *port, int backlog = 5) {
  SOCKET l = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(0);
  EXPECT_EQ(bind(l, Addr(a), sizeof a), 0);
  EXPECT_EQ(listen(l, backlog), 0);
  int size = sizeof a;
  // Reads back the port that bind chose, since the address passed in held 0.
  EXPECT_EQ(getsockname(l, reinterpret_cast<sockaddr *>(&a), &size), 0);
  *port = ntohs(a.sin_port);
  return l;
}

// A connected pair: `client` made by connect, `server` by accept.
struct Pair {
  SOCKET client = INVALID_SOCKET;
  SOCKET server = INVALID_SOCKET;
  // Closes whatever is still open, also when an assertion ends the test early. A test that closes
  // an end itself must set it to INVALID_SOCKET, or that handle would be closed twice.
  ~Pair() {
    if (client != INVALID_SOCKET) closesocket(client);
    if (server != INVALID_SOCKET) closesocket(server);
  }
};

// One thread is enough, because the system completes the handshake into the listener's queue
// before accept is called. The ASSERT macros need a void function, so the pair is filled through a
// reference.
void MakePair(Pair &p) {
  USHORT port;
  SOCKET l = Listener(&port);
  p.client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a = Loopback(port);
  ASSERT_EQ(connect(p.client, Addr(a), sizeof a), 0);
  p.server = accept(l, nullptr, nullptr);
  ASSERT_NE(p.server, INVALID_SOCKET);
  // The accepted connection lives on without its listener.
  closesocket(l);
}

// The value is a DWORD of milliseconds, as Windows expects, not a timeval.
void SetTimeout(SOCKET s, int option, DWORD ms) {
  ASSERT_EQ(setsockopt(s, SOL_SOCKET, option, reinterpret_cast<const char *>(&ms), sizeof ms), 0);
}

// Starts the socket library on top of the window fixture and takes the two down in reverse order.
// The helpers read the window's message log: tests pump until an expected notification shows up,
// then settle to prove that no further one follows.
class SockTest : public wintest::WindowTest {
 public:
  void SetUp() override {
    WindowTest::SetUp();
    WSADATA data;
    ASSERT_EQ(WSAStartup(0x0202, &data), 0);
    EXPECT_EQ(data.wVersion, 0x0202);
  }
  void TearDown() override {
    // A resolver set by a test may refer to that test's local variables, which are gone by now, so
    // it must not outlive the test.
    platform::SetNameResolver(nullptr);
    WSACleanup();
    WindowTest::TearDown();
  }

  // The socket notifications the window got so far, as (socket, event, error).
  struct Note {
    SOCKET s;
    WORD event;
    WORD error;
    bool operator==(const Note &) const = default;
  };
  // wParam names the socket; lParam packs the event in its low word and the error in its high
  // word.
  static std::vector<Note> Notes(HWND h) {
    std::vector<Note> out;
    for (const wintest::Logged &l : wintest::Log())
      if (l.hwnd == h && l.message == kSocketMessage)
        out.push_back({l.wParam, WSAGETSELECTEVENT(l.lParam), WSAGETSELECTERROR(l.lParam)});
    return out;
  }
  // Compares for equality rather than testing a bit, as each message reports a single event.
  static int Count(HWND h, WORD event) {
    int n = 0;
    for (const Note &note : Notes(h)) n += note.event == event;
    return n;
  }
  // Pumps until the condition holds or the time is up.
  static bool PumpUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = 2000ms) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      Pump();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    // A last look after the deadline, which also gives an answer when the limit is too short for
    // the loop to run at all.
    return done();
  }
  // Pumps for a while so that anything still to come would have come.
  static void Settle() {
    // Thirty rounds with at least 1 ms of sleep each, so a stray notification has about 30 ms to
    // arrive.
    for (int i = 0; i < 30; ++i) {
      Pump();
      std::this_thread::sleep_for(1ms);
    }
  }
};

}  // namespace

TEST_F(SockTest, StreamRoundTripWithAvailableCountAndOrderlyClose) {
  Pair p;
  MakePair(p);
  EXPECT_EQ(send(p.client, "hello world", 11, 0), 11);
  ULONG waiting = 0;
  // Data may reach the other end a little after send returns, so the count is polled up to 200
  // times, about 1 ms apart, until all 11 bytes are there.
  for (int i = 0; i < 200 && waiting < 11; ++i) {
    ASSERT_EQ(ioctlsocket(p.server, FIONREAD, &waiting), 0);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(waiting, 11u);
  char buffer[32] = {};
  // Peeking leaves the five bytes queued, so the next receive still gets all 11.
  EXPECT_EQ(recv(p.server, buffer, 5, MSG_PEEK), 5);
  EXPECT_EQ(recv(p.server, buffer, sizeof buffer, 0), 11);
  EXPECT_EQ(std::string(buffer, 11), "hello world");

  sockaddr_in peer{};
  int size = sizeof peer;
  ASSERT_EQ(getpeername(p.server, reinterpret_cast<sockaddr *>(&peer), &size), 0);
  EXPECT_EQ(peer.sin_family, AF_INET);
  EXPECT_STREQ(inet_ntoa(peer.sin_addr), "127.0.0.1");

  closesocket(p.client);
  p.client = INVALID_SOCKET;
  // Zero bytes means the peer closed in an orderly way; it is not an error.
  EXPECT_EQ(recv(p.server, buffer, sizeof buffer, 0), 0);
}

TEST_F(SockTest, ErrorNumbersAreTheWindowsOnes) {
  USHORT port;
  SOCKET l = Listener(&port);
  closesocket(l);  // nothing listens there now
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(port);
  EXPECT_EQ(connect(s, Addr(a), sizeof a), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAECONNREFUSED));  // one value, as on Windows
  closesocket(s);

  char c;
  // The handle was closed just above, so both the receive and a second close must find no socket
  // behind it.
  EXPECT_EQ(recv(s, &c, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(closesocket(s), SOCKET_ERROR);
  EXPECT_EQ(socket(AF_UNSPEC, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);

  // A non-blocking socket with nothing to read would block.
  Pair p;
  MakePair(p);
  ULONG on = 1;
  ASSERT_EQ(ioctlsocket(p.server, FIONBIO, &on), 0);
  EXPECT_EQ(recv(p.server, &c, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
}

TEST_F(SockTest, SocketsNeedAStartedLibrary) {
  WSACleanup();  // the fixture's start
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  // Even a dotted address, which needs no lookup, is refused before the library is started.
  EXPECT_EQ(gethostbyname("127.0.0.1"), nullptr);
  WSADATA data;
  // The low byte is the major version and the high byte the minor one: 0x0101 asks for 1.1, 0x0001
  // for 1.0. The start that succeeds is paired with a cleanup; the refused one needs none.
  EXPECT_EQ(WSAStartup(0x0101, &data), 0);
  WSACleanup();
  EXPECT_EQ(WSAStartup(0x0001, &data), WSAVERNOTSUPPORTED);
  ASSERT_EQ(WSAStartup(0x0202, &data), 0);  // for the fixture's cleanup
  SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
  EXPECT_NE(s, INVALID_SOCKET);
  closesocket(s);
}

TEST_F(SockTest, ReceiveAndSendTimeOutsEndWithWsaETimedOut) {
  Pair p;
  MakePair(p);
  SetTimeout(p.server, SO_RCVTIMEO, 100);
  DWORD ms = 0;
  int size = sizeof ms;
  ASSERT_EQ(getsockopt(p.server, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char *>(&ms), &size), 0);
  EXPECT_EQ(ms, 100u);
  char c;
  auto start = Clock::now();
  EXPECT_EQ(recv(p.server, &c, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  auto took = Clock::now() - start;
  // The lower bound of 90 ms leaves room for timer rounding below the 100 ms asked for, and the
  // upper one is wide enough for a busy machine.
  EXPECT_GE(took, 90ms);
  EXPECT_LT(took, 1500ms);

  // Nobody reads the other end: the send buffers fill and the send times out.
  SetTimeout(p.client, SO_SNDTIMEO, 100);
  std::vector<char> block(1 << 16, 'x');
  int result = 0;
  // Stops at the first failed send. The bound of 2000 blocks of 64 KiB, 125 MiB at most, keeps the
  // loop finite if the buffers never fill.
  for (int i = 0; i < 2000 && result >= 0; ++i) result = send(p.client, block.data(), static_cast<int>(block.size()), 0);
  EXPECT_EQ(result, SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
}

TEST_F(SockTest, ClosingFromAnotherThreadEndsABlockingReceiveOrConnectAtOnce) {
  // A receive that would wait for ever.
  Pair p;
  MakePair(p);
  // Carries the result and the error number together, because the last error belongs to the thread
  // that made the call and must be read there.
  std::promise<std::pair<int, int>> received;
  std::thread reader([&] {
    char c;
    int n = recv(p.server, &c, 1, 0);
    received.set_value({n, WSAGetLastError()});
  });
  // Lets the reader get inside recv first. A receive begun after the close would report
  // WSAENOTSOCK instead of WSAEINTR.
  std::this_thread::sleep_for(50ms);
  auto start = Clock::now();
  closesocket(p.server);
  auto result = received.get_future();
  ASSERT_EQ(result.wait_for(2s), std::future_status::ready);
  EXPECT_LT(Clock::now() - start, 500ms);
  EXPECT_EQ(result.get(), std::make_pair(SOCKET_ERROR, WSAEINTR));
  reader.join();
  p.server = INVALID_SOCKET;

  // A connect that waits: the listener's queue is full, so the handshake
  // never completes.
  USHORT port;
  SOCKET l = Listener(&port, 0);
  sockaddr_in a = Loopback(port);
  SOCKET first = socket(AF_INET, SOCK_STREAM, 0);
  ULONG on = 1;
  // Non-blocking, so this connect returns at once while the open socket keeps its place in the
  // queue.
  ioctlsocket(first, FIONBIO, &on);
  connect(first, Addr(a), sizeof a);  // takes the one place in the queue
  std::this_thread::sleep_for(20ms);
  SOCKET waiting = socket(AF_INET, SOCK_STREAM, 0);
  std::promise<std::pair<int, int>> connected;
  std::thread connector([&] {
    int rc = connect(waiting, Addr(a), sizeof a);
    connected.set_value({rc, WSAGetLastError()});
  });
  auto done = connected.get_future();
  // A time-out is the wanted outcome here: it shows that the connect is really blocked before the
  // close is tried on it.
  EXPECT_EQ(done.wait_for(200ms), std::future_status::timeout) << "the connect did not wait";
  start = Clock::now();
  closesocket(waiting);
  ASSERT_EQ(done.wait_for(2s), std::future_status::ready);
  EXPECT_LT(Clock::now() - start, 500ms);
  EXPECT_EQ(done.get(), std::make_pair(SOCKET_ERROR, WSAEINTR));
  connector.join();
  closesocket(first);
  closesocket(l);
}

TEST_F(SockTest, DatagramsCarryTheirSenderAndTimeOut) {
  SOCKET a = socket(AF_INET, SOCK_DGRAM, 0);
  SOCKET b = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  sockaddr_in where = Loopback(0);
  ASSERT_EQ(bind(b, Addr(where), sizeof where), 0);
  int size = sizeof where;
  // Replaces port 0 with the one the system gave, so that the sends below have a real destination.
  getsockname(b, reinterpret_cast<sockaddr *>(&where), &size);
  EXPECT_EQ(sendto(a, "ping", 4, 0, Addr(where), sizeof where), 4);
  char buffer[16];
  sockaddr_in from{};
  int fromSize = sizeof from;
  // Keeps a lost datagram from hanging the test.
  SetTimeout(b, SO_RCVTIMEO, 1000);
  EXPECT_EQ(recvfrom(b, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromSize), 4);
  EXPECT_EQ(std::string(buffer, 4), "ping");
  EXPECT_EQ(from.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  // A datagram longer than the buffer is cut and reported.
  sendto(a, "0123456789", 10, 0, Addr(where), sizeof where);
  EXPECT_EQ(recvfrom(b, buffer, 4, 0, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
  // The cut datagram was taken off the queue whole, its last six bytes included, so the next
  // receive finds nothing and times out.
  SetTimeout(b, SO_RCVTIMEO, 50);
  EXPECT_EQ(recvfrom(b, buffer, sizeof buffer, 0, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  closesocket(a);
  closesocket(b);
}

TEST_F(SockTest, DottedAddressesAndNames) {
  struct Case {
    const char *text;
    ULONG host;
  };
  // A part starting with 0x is hexadecimal and one with a leading 0 is octal, so 012 is 10 and 08
  // is refused. With fewer than four parts the last one fills the remaining bytes: in 1.2.3 the 3
  // takes the low 16 bits, giving 0x01020003, and a single number is the whole address. Text after
  // a blank is ignored, while a fifth part, a trailing dot or a last part of 256 makes the address
  // invalid.
  const Case cases[] = {
      {"127.0.0.1", 0x7F000001},  {"10.1.2.3", 0x0A010203},   {"0x7f.1", 0x7F000001}, {"012.0.0.1", 0x0A000001},
      {"1.2.3", 0x01020003},      {"3232235777", 0xC0A80101}, {"1.2.3.4 tail", 0x01020304},
      {"1.2.3.256", INADDR_NONE}, {"1.2.3.", INADDR_NONE},    {"", INADDR_NONE},     {"host.name", INADDR_NONE},
      {"08.1.1.1", INADDR_NONE},  {"1.2.3.4.5", INADDR_NONE},
  };
  for (const Case &c : cases)
    EXPECT_EQ(inet_addr(c.text), c.host == INADDR_NONE ? INADDR_NONE : htonl(c.host)) << c.text;

  // Records each name passed to the resolver, so the end of the test can tell that the dotted
  // address never got there.
  std::vector<std::string> asked;
  // The resolver delivers the address in network byte order; returning false makes gethostbyname
  // fail with WSAHOST_NOT_FOUND.
  platform::SetNameResolver([&](const std::string &name, ULONG *address) {
    asked.push_back(name);
    if (name != "md.example") return false;
    *address = htonl(0x7F000005);
    return true;
  });
  hostent *h = gethostbyname("md.example");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->h_length, 4);
  EXPECT_EQ(*reinterpret_cast<ULONG *>(h->h_addr_list[0]), htonl(0x7F000005));
  // The address list ends with a null pointer, so there is just the one address.
  EXPECT_EQ(h->h_addr_list[1], nullptr);
  EXPECT_EQ(gethostbyname("nowhere.example"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
  h = gethostbyname("127.0.0.9");  // a dotted address is never looked up
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(*reinterpret_cast<ULONG *>(h->h_addr_list[0]), htonl(0x7F000009));
  EXPECT_EQ(asked, (std::vector<std::string>{"md.example", "nowhere.example"}));
}

TEST_F(SockTest, AsyncSelectPostsEachEventOnceUntilReEnabled) {
  HWND h = Create(WS_POPUP);
  Pair p;
  MakePair(p);
  // Selecting also makes the socket non-blocking, which the WSAEWOULDBLOCK results further down
  // rely on.
  ASSERT_EQ(WSAAsyncSelect(p.client, h, kSocketMessage, FD_READ | FD_WRITE | FD_CLOSE), 0);
  // The first selection of a connected socket posts FD_WRITE once.
  ASSERT_TRUE(PumpUntil([&] { return Count(h, FD_WRITE) == 1; }));
  Settle();
  // Compares the whole list, so an early FD_READ or FD_CLOSE would fail here too.
  EXPECT_EQ(Notes(h), (std::vector<Note>{{p.client, FD_WRITE, 0}}));

  // Data: one FD_READ, however long it is left unread.
  wintest::Log().clear();
  send(p.server, "0123456789", 10, 0);
  ASSERT_TRUE(PumpUntil([&] { return Count(h, FD_READ) == 1; }));
  Settle();
  EXPECT_EQ(Count(h, FD_READ), 1);
  // A receive that leaves data posts FD_READ again; one that takes the rest does not.
  char buffer[16];
  // Four of the ten bytes are taken; the six left over bring the second FD_READ, and the receive
  // of those six brings none.
  EXPECT_EQ(recv(p.client, buffer, 4, 0), 4);
  ASSERT_TRUE(PumpUntil([&] { return Count(h, FD_READ) == 2; }));
  EXPECT_EQ(recv(p.client, buffer, sizeof buffer, 0), 6);
  Settle();
  EXPECT_EQ(Count(h, FD_READ), 2);
  EXPECT_EQ(recv(p.client, buffer, sizeof buffer, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

  // Selecting again posts no second FD_WRITE.
  ASSERT_EQ(WSAAsyncSelect(p.client, h, kSocketMessage, FD_READ | FD_WRITE | FD_CLOSE), 0);
  Settle();
  // The log was cleared after the first FD_WRITE, so the count starts from zero here.
  EXPECT_EQ(Count(h, FD_WRITE), 0);

  // A send that would block arms FD_WRITE, which comes once the peer has read.
  std::vector<char> block(1 << 16, 'x');
  // Adds up what the system accepted, since a send may take only part of a block; the peer has to
  // read exactly this many bytes later.
  int sent = 0, n;
  while ((n = send(p.client, block.data(), static_cast<int>(block.size()), 0)) > 0) sent += n;
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  Settle();
  EXPECT_EQ(Count(h, FD_WRITE), 0);
  std::vector<char> sink(1 << 16);
  // If bytes went missing, the receive would time out and fail the assertion instead of waiting
  // for ever.
  SetTimeout(p.server, SO_RCVTIMEO, 200);
  for (int got = 0; got < sent;) {
    int r = recv(p.server, sink.data(), static_cast<int>(sink.size()), 0);
    ASSERT_GT(r, 0);
    got += r;
  }
  ASSERT_TRUE(PumpUntil([&] { return Count(h, FD_WRITE) == 1; }));

  // The peer's close: data first, then FD_CLOSE once.
  wintest::Log().clear();
  send(p.server, "bye", 3, 0);
  closesocket(p.server);
  p.server = INVALID_SOCKET;
  ASSERT_TRUE(PumpUntil([&] { return Count(h, FD_READ) == 1; }));
  Settle();
  EXPECT_EQ(Count(h, FD_CLOSE), 0) << "the close came before the data were read";
  EXPECT_EQ(recv(p.client, buffer, sizeof buffer, 0), 3);
  ASSERT_TRUE(PumpUntil([&] { return Count(h, FD_CLOSE) == 1; }));
  // With the three bytes read and the close reported, a receive returns 0 rather than
  // WSAEWOULDBLOCK.
  EXPECT_EQ(recv(p.client, buffer, sizeof buffer, 0), 0);
  Settle();
  EXPECT_EQ(Count(h, FD_CLOSE), 1);
  // Error 0 marks an orderly close, and nothing may follow it in the log.
  EXPECT_EQ(Notes(h).back(), (Note{p.client, FD_CLOSE, 0}));
}

TEST_F(SockTest, AsyncSelectMadeOnAWorkerThreadReachesTheWindowsLoop) {
  HWND h = Create(WS_POPUP);
  Pair p;
  MakePair(p);
  // The worker has ended before any data are sent, so delivery must not depend on the selecting
  // thread still running; the messages arrive in the loop pumped by the test's thread.
  std::thread worker([&] { EXPECT_EQ(WSAAsyncSelect(p.client, h, kSocketMessage, FD_READ | FD_CLOSE), 0); });
  worker.join();
  send(p.server, "x", 1, 0);
  ASSERT_TRUE(PumpUntil([&] { return Count(h, FD_READ) == 1; }));
  closesocket(p.server);
  p.server = INVALID_SOCKET;
  char c;
  EXPECT_EQ(recv(p.client, &c, 1, 0), 1);
  ASSERT_TRUE(PumpUntil([&] { return Count(h, FD_CLOSE) == 1; }));

  // A closed socket is never notified again, and its late messages name a
  // socket that no longer exists.
  closesocket(p.client);
  // Keeps the old handle value to compare with the logged messages and to try a selection on a
  // closed socket.
  SOCKET gone = p.client;
  p.client = INVALID_SOCKET;
  Settle();
  for (const Note &n : Notes(h)) EXPECT_EQ(n.s, gone);
  EXPECT_EQ(WSAAsyncSelect(gone, h, kSocketMessage, FD_READ), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST_F(SockTest, AsyncConnectAndAcceptAreNotified) {
  HWND h = Create(WS_POPUP);
  USHORT port;
  SOCKET l = Listener(&port);
  ASSERT_EQ(WSAAsyncSelect(l, h, kSocketMessage, FD_ACCEPT), 0);
  SOCKET c = socket(AF_INET, SOCK_STREAM, 0);
  // Selected before connecting, so the connect below cannot wait: it returns WSAEWOULDBLOCK and
  // its outcome comes later as FD_CONNECT.
  ASSERT_EQ(WSAAsyncSelect(c, h, kSocketMessage, FD_CONNECT | FD_WRITE), 0);
  sockaddr_in a = Loopback(port);
  EXPECT_EQ(connect(c, Addr(a), sizeof a), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  ASSERT_TRUE(PumpUntil([&] { return Count(h, FD_ACCEPT) == 1 && Count(h, FD_CONNECT) == 1; }));
  // Checked without further pumping, so FD_WRITE must already be in the log once the connect and
  // the accept have been reported.
  EXPECT_EQ(Count(h, FD_WRITE), 1);
  SOCKET s = accept(l, nullptr, nullptr);
  EXPECT_NE(s, INVALID_SOCKET);
  // The listener became non-blocking through its own selection, so with the queue empty a second
  // accept fails at once instead of waiting.
  EXPECT_EQ(accept(l, nullptr, nullptr), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  // A selected socket cannot be made blocking again.
  ULONG off = 0;
  EXPECT_EQ(ioctlsocket(c, FIONBIO, &off), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  // An FD_CONNECT with error 0 is what tells a successful connect from a failed one.
  for (const Note &n : Notes(h)) EXPECT_EQ(n.error, 0);
  closesocket(s);
  closesocket(c);
  closesocket(l);
}
