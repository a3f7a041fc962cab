// The plug-in's one process-wide state: closed (loaded, or after
// TradeFinalize) until a login opens it. The reply handlers run on the
// component's event thread while an export waits: they share with the
// exports only the atomics here, the two events, the texts that the events
// hand over, and the pool.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace traxil {

class CTradeComClient;

struct PluginState {
  // Set by a login that succeeded; the request exports answer only then.
  bool open = false;
  HWND window = nullptr;
  UINT message = 0;
  // The typed id, replaced by the broker's account id of the login reply.
  char investor[16] = {};
  char password[41] = {};
  // Stored and sent nowhere.
  char thirdText[16] = {};
  // "yyyymmdd" of the login reply; TradeFinalize keeps it.
  char tradeDate[9] = {};
  char configFolder[260] = {};
  char investorFolder[260] = {};
  void *logHandle = nullptr;
  // "ProcessCloseDay" of the shipped settings, read when the library loads.
  int32_t closeToday = 0;
  CTradeComClient *client = nullptr;
  // Auto-reset, made at the load: signalled, no request waits for its reply.
  HANDLE requestGate = nullptr;
  // Auto-reset, made at the load: signalled by the handler of reply 1001.
  HANDLE loginReply = nullptr;
  std::atomic<int32_t> loginState{0};
  std::atomic<int32_t> replyOk{0};
  char replyText[256] = {};
  std::atomic<int32_t> pendingCancel{0};
  // Set by the request exports for the reply handlers: 2102 answers a
  // contract (1) or the openable volume (0); the side asked for the volume;
  // 2110 posts event 16 (1) or 11; 2107 writes the detail file (1) or
  // rebuilds the detail table.
  std::atomic<int32_t> contractMode{0};
  std::atomic<char> maxVolumeDirection{'0'};
  std::atomic<int32_t> singlePosition{0};
  std::atomic<int32_t> detailMode{0};
  // What the plug-in itself loaded, to give back at the unload.
  HMODULE component = nullptr;
  HMODULE logger = nullptr;
};

PluginState &State();

// Posts an event to the host window named at the login.
void PostEvent(uint32_t code, LPARAM lParam);
// The failure form of an event with its text in a block, or lParam 0 when
// no block can be had.
void PostFailure(uint32_t code, const char *text);

}  // namespace traxil
