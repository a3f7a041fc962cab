/*
 * Carries the account library's one line to the login server over the terminal's own connection.
 * ForwardLibraryLine starts the relay thread, waits for its port, has the callback point the
 * library there, and waits again until the line is in. CarryLine then sends that line and collects
 * the answer, which ReadRelayReply splits into result and text. The two threads share one
 * LocalRelayBlock on the caller's stack and meet through its polled port, done and stage. A
 * nonzero stage ends the exchange and is returned unchanged.
 */
#include "netclient/RelayForward.h"

#include <cstring>
#include <string>

#include "foundation/UserPath.h"
#include "netclient/LineReader.h"
#include "netclient/LocalRelay.h"
#include "netclient/RelayReply.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"
#include "platform/win/WinTime.h"

namespace {

constexpr const char *kServerIni = ".\\SERVER.INI";
constexpr DWORD kPollMs = 10;

// Writing through a volatile pointer keeps the compiler from dropping the zeroing as a dead store,
// which it could do with a plain memset just before the block goes away.
void Wipe(char *bytes, size_t size) {
  volatile char *p = bytes;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

// Waits until the relay thread has reached `reached` or stored a stage; the
// thread stores one within its own bounds.
template <typename Reached>
int32_t WaitForRelay(const LocalRelayBlock &block, Reached reached) {
  while (!reached() && block.stage.load() == 0) Sleep(kPollMs);
  // Read afresh after the loop, so a stage stored together with the awaited value still counts as
  // a failure.
  return block.stage.load();
}

// Carries the line to the target and reads the answer line into `reply`.
int CarryLine(const ForwardRoute &route, UINT relayPortDefault, const char *line, char (&reply)[kRelayReplySize]) {
  char address[16] = {};
  int port = 0;
  if (route.relay) {
    GetPrivateProfileStringA("Server", "GC", "", address, sizeof address, kServerIni);
    port = static_cast<int>(GetPrivateProfileIntA("Server", "GCPort", relayPortDefault, kServerIni));
  } else {
    ReadLoginServer(address, port);
  }
  TNormalClnt client;
  if (!client.Create()) return kForwardNoSocket;
  // The proxy's handshake and the answer are bounded as the relay is.
  const DWORD timeout = RelayOptions().waitMs;
  // Set once Create has made the socket and before Connect, so that the handshake inside Connect
  // is already bounded.
  setsockopt(static_cast<SOCKET>(client.Handle()), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&timeout),
             sizeof timeout);
  setsockopt(static_cast<SOCKET>(client.Handle()), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char *>(&timeout),
             sizeof timeout);
  ULONG resolved = 0;
  if (client.Connect(address, static_cast<unsigned>(port), &resolved) != 0) return kForwardNoConnection;
  const int length = static_cast<int>(std::strlen(line));
  if (client.Send(line, length, 0) != length) return kForwardShortSend;
  CLineReader reader(reply, kRelayReplySize);
  LineState state;
  // The answer may come in pieces: each receive fills the free tail of `reply`, and the loop goes
  // on only while the reader asks for more.
  do state = reader.Received(client.Receive(reader.Tail(), reader.Room(), 0));
  while (state == kLineMore);
  client.Close();
  return state == kLineDone ? kForwardDone : kForwardNoReply;
}

}  // namespace

ForwardRoute ReadForwardRoute(UINT relayPortDefault) {
  const std::string userIni = std::string(UserPath) + "Server.ini";
  char relay[254] = {};
  GetPrivateProfileStringA("Server", "GC", "", relay, sizeof relay, kServerIni);
  const UINT relayPort = GetPrivateProfileIntA("Server", "GCPort", relayPortDefault, kServerIni);
  ForwardRoute route;
  // All three must hold. With GreenWay=1 but an empty "GC", relay stays false and UseProxy alone
  // decides whether the line is forwarded; an explicit GCPort=0 has the same effect, while a
  // missing one takes the default.
  route.relay = GetPrivateProfileIntA("ProxyServer", "GreenWay", 0, userIni.c_str()) != 0 && relay[0] && relayPort != 0;
  route.proxy = GetPrivateProfileIntA("ProxyServer", "UseProxy", 0, userIni.c_str()) != 0;
  return route;
}

void ReadLoginServer(char (&address)[16], int &port) {
  GetPrivateProfileStringA("Server", "LoginServer", "", address, sizeof address, kServerIni);
  port = static_cast<int>(GetPrivateProfileIntA("Server", "LoginPort", 0, kServerIni));
}

int ForwardLibraryLine(const ForwardRoute &route, UINT relayPortDefault,
                       const std::function<void(const char *address, int port)> &callLibrary, int &result,
                       char (&text)[kRelayReplySize]) {
  // Cleared before the first possible return, so a failure before the answer is parsed leaves 0
  // and an empty text.
  result = 0;
  text[0] = 0;
  LocalRelayBlock block{};
  HANDLE thread = CreateThread(nullptr, 0, LocalRelayThread, &block, 0, nullptr);
  if (!thread) return kRelayNoSocket;
  // The block lives here: whatever the outcome, the thread has ended
  // before it goes (it ends within its own bounds).
  struct Join {
    HANDLE thread;
    LocalRelayBlock &block;
    // Runs on every return below, and before `block` is destroyed because `join` is declared after
    // it. The wipe follows the wait, since the thread may still write the line until it ends.
    ~Join() {
      WaitForSingleObject(thread, INFINITE);
      CloseHandle(thread);
      Wipe(block.line, sizeof block.line);
    }
  } join{thread, block};

  int32_t stage = WaitForRelay(block, [&] { return block.port.load() != 0; });
  if (stage != 0) return stage;
  callLibrary("127.0.0.1", block.port.load());  // it only sends its line
  stage = WaitForRelay(block, [&] { return block.done.load() != 0; });
  if (stage != 0) return stage;

  char reply[kRelayReplySize] = {};
  // block.line is read only after done has been seen; before that the relay thread may still be
  // filling it.
  const int carried = CarryLine(route, relayPortDefault, block.line, reply);
  if (carried != kForwardDone) return carried;
  return ReadRelayReply(reply, result, text, sizeof text) ? kForwardDone : kForwardBadReply;
}
