#include "plugin/Services.h"

#include <cstring>

#include "plugin/PluginPool.h"
#include "plugin/PluginState.h"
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
  State().closeToday = services->GetPrivateProfileIntA("UI", "ProcessCloseDay", 1, "..\\cfg\\consign.ini") == 1;
}

void Detach() {
  if (!services) return;
  ClosePool();
  ReleaseRetiredMemory();
}

PluginState &State() {
  static PluginState state;
  return state;
}

void PostEvent(uint32_t code, LPARAM lParam) {
  const PluginState &s = State();
  services->PostMessageA(s.window, s.message, code, lParam);
}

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
