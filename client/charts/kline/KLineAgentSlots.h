// How the K-line chart subscribes, releases and reloads its data agents;
// tests hand in their own to see every request in order.
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"

class KLineAgentSlots {
 public:
  virtual ~KLineAgentSlots() = default;
  // The slot, or -1 when no agent can be had.
  virtual int Subscribe(const STKPTR &key, int kind, uint32_t period, HWND window) = 0;
  virtual void Unsubscribe(int slot, HWND window) = 0;
  virtual void Reload(int slot) = 0;
};

// The process-wide data agents.
KLineAgentSlots &DataAgentSlots();
