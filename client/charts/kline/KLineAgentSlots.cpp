/*
 * Passes the chart's slot requests straight to the process-wide data agents, with the window
 * handle turned into an integer; one stateless object, made at the first call, serves every
 * caller.
 */
#include "charts/kline/KLineAgentSlots.h"

#include "marketdata/DataAgent.h"

namespace {

class AgentSlots : public KLineAgentSlots {
 public:
  int Subscribe(const STKPTR &key, int kind, uint32_t period, HWND window) override {
    return SubscribeDataAgent(key, kind, period, reinterpret_cast<intptr_t>(window), 0);
  }
  void Unsubscribe(int slot, HWND window) override { UnsubscribeDataAgent(slot, reinterpret_cast<intptr_t>(window), 0); }
  void Reload(int slot) override { ReloadDataAgent(slot); }
};

}  // namespace

KLineAgentSlots &DataAgentSlots() {
  static AgentSlots slots;
  return slots;
}
