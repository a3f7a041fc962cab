// The requests for missing history that the data agents and the local file
// loaders make of the information server. Each goes to the information-server
// client when there is one; while there is none it does nothing, unless a
// recorder is installed (tests), which then receives every call instead.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/PackedDateTime.h"

struct HistoryRequest {
  enum Kind { kBars, kTickHistory, kTrend, kTicks, kHistoryTrend };
  Kind kind;
  int marketIndex;
  int stockIndex;
  uint32_t requester;
  int rebuild = 0;  // bars
  int period = 0;   // bars: the period or bar code
  int n = 0;        // bars: the count of base periods
  int reload = 0;   // bars
  int count = 0;    // ticks
  PackedDateTime date = 0;  // history trend
};

using HistoryRequestRecorder = std::function<void(const HistoryRequest &)>;
// An empty recorder removes it.
void SetHistoryRequestRecorder(HistoryRequestRecorder recorder);

// The information-server client's side, which the client installs as its
// pointer comes into the program (netclient/NormalClntPtr.cpp): whether a
// client exists now, and the hand-over to its request operations.
struct HistoryRequestRoute {
  bool (*clientExists)() = nullptr;
  void (*send)(const HistoryRequest &request) = nullptr;
};
void SetHistoryRequestRoute(const HistoryRequestRoute &route);
// True when a request can go anywhere: a client exists or a recorder listens.
bool CanRequestHistory();

void RequestBars(int marketIndex, int stockIndex, int rebuild, int period, int n, int reload, uint32_t requester);
void RequestTickHistory(int marketIndex, int stockIndex, uint32_t requester);
void RequestTrend(int marketIndex, int stockIndex, uint32_t requester);
void RequestTicks(int marketIndex, int stockIndex, int count, uint32_t requester);
void RequestHistoryTrend(int marketIndex, int stockIndex, PackedDateTime date, uint32_t requester);
