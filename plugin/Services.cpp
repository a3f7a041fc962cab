/*
 * Keeps the layer's function table and the one PluginState, through which the rest of the plug-in
 * reaches the system and its shared data. Attach must have accepted a table before events are
 * posted; Detach undoes it, ending the component's activity before its events and library go.
 */
#include "plugin/Services.h"

#include <cstring>

#include "plugin/Login.h"
#include "plugin/PluginPool.h"
#include "plugin/PluginState.h"
#include "plugin/QueryReplies.h"
#include "plugin/TradeLogger.h"
#include "plugin/TradeReplies.h"
#include "shared/TraderInterface.h"

namespace traxil {
namespace {
const VexonLayerServices *services = nullptr;
}  // namespace

const VexonLayerServices *Services() { return services; }

void Attach(const VexonLayerServices *table) {
  // A layer older than this plug-in lacks entries it calls: stay detached.
  if (!table || table->size < sizeof(VexonLayerServices)) return;
  services = table;
  PluginState &s = State();
  s.closeToday = services->GetPrivateProfileIntA("UI", "ProcessCloseDay", 1, "..\\cfg\\consign.ini") == 1;
  // Auto-reset and unsignalled: one wait takes the gate, and requests find it busy until the login
  // signals it.
  if (!s.requestGate) s.requestGate = services->CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!s.loginReply) s.loginReply = services->CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

void Detach() {
  if (!services) return;
  PluginState &s = State();
  // Unloaded while logged in: the component's threads end before it goes.
  Finalize();
  WaitForNotices();
  ReleaseRetiredMemory();
  ClearContractTable();
  for (HANDLE *event : {&s.requestGate, &s.loginReply}) {
    if (*event) services->CloseHandle(*event);
    *event = nullptr;
  }
  // Freed after Finalize, while none of its threads should still run its code.
  if (s.component) services->FreeLibrary(s.component);
  s.component = nullptr;
  UnloadTradeLogger();
}

PluginState &State() {
  static PluginState state;
  return state;
}

void PostEvent(uint32_t code, LPARAM lParam) {
  const PluginState &s = State();
  services->PostMessageA(s.window, s.message, code, lParam);
}

// A text longer than the block is cut; without a block the event goes out with lParam 0.
void PostFailure(uint32_t code, const char *text) {
  auto *block = static_cast<char *>(TakeBlock());
  if (block) {
    const size_t n = strnlen(text, trader::kBlockSize - 1);
    std::memcpy(block, text, n);
    block[n] = '\0';
  }
  PostEvent(code + TRADE_EVENT_FAILED, reinterpret_cast<LPARAM>(block));
}

}  // namespace traxil
