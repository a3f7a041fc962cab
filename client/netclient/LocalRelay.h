// The one-connection listener on 127.0.0.1 that stands in for the login
// server when the account library has to go through the relay or a proxy:
// the library sends its request line here and the terminal carries it on.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/win/WinTypes.h"

// Shared between the caller and LocalRelayThread; zeroed by the caller.
// Each field is written once by the thread (port, then line and the done
// flag, or a stage) and read by the caller after it sees it set.
struct LocalRelayBlock {
  std::atomic<uint8_t> done{0};  // 1 when a whole line came
  char line[127] = {};           // NUL-terminated, its last character '\n'
  std::atomic<int32_t> port{0};  // where the listener accepts, 0 until then
  std::atomic<int32_t> stage{0};  // the failed step, 0 none
};
static_assert(sizeof(LocalRelayBlock) == 136);
static_assert(offsetof(LocalRelayBlock, line) == 1 && offsetof(LocalRelayBlock, port) == 128 &&
              offsetof(LocalRelayBlock, stage) == 132);

// Failure stages.
enum LocalRelayStage : int32_t {
  kRelayNoSockets = 1,   // Windows Sockets could not be started
  kRelayNoSocket = 2,
  kRelayNoPort = 3,
  kRelayListenFailed = 4,
  kRelayAcceptFailed = 5,  // also: nobody from this program came in time
  kRelayLineBroken = 6,    // the connection ended (or the time ran out) before a line end
};

// Where the search for a free port starts and how long the listener waits
// for the library's connection and then for its line. Changed by tests.
struct LocalRelayOptions {
  int firstPort = 800;
  DWORD waitMs = 15000;
};
LocalRelayOptions &RelayOptions();

// The thread routine; its parameter is the LocalRelayBlock. Returns 0; the
// outcome is in the block. Only a connection made from inside this program
// is taken (the account library is loaded into it); any other is closed
// and the listener waits on until its time runs out.
DWORD WINAPI LocalRelayThread(LPVOID block);
