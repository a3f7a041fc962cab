// Data agents: one shared in-memory series of one instrument (the day's
// ticks, the newest ticks, the minute trend, or bars of one period) that
// serves every window showing it. All agents live in one process-wide table
// and are addressed by their index in it; the table moves its elements when
// it grows, so nobody holds a pointer to an agent across a call that may
// subscribe (a subscriber's message handler may).
//
// Kinds: 1 day ticks, 2 newest ticks, 3 minute trend, 4 reserved, 5 and 11
// reserved bar kinds, 6 N-minute bars, 7 N-day bars, 8 weeks, 9 months,
// 10 quarters.
#pragma once

#include <cstdint>

#include "foundation/EArray.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"

// Sent to each subscriber window: wParam the change code (0 appended or
// changed, 100 reloaded, others passed on from a history reply), lParam the
// agent's index.
constexpr UINT WM_AGENT_DATA = 2559;

constexpr int kAgentWindows = 64;
constexpr int kAgentSubscribers = 32;
// Today's one-minute bars of a bar agent.
constexpr int kMinuteBarCapacity = 1444;
// Changes an agent remembers for DataAgentChangedSince.
constexpr int kAgentChangeLog = 16;

// One change of an agent's records: from the lowest index it touched (-1:
// everything, a reload or records shifted), made at `revision`; `previous`
// is the agent's revision before it.
struct AgentChange {
  uint32_t revision;
  uint32_t previous;
  int32_t from;
};

struct CDataAgent {
  uint32_t key;  // the instrument's STKPTR as its 32-bit value
  int8_t kind;
  // Bar kinds: N; trend: 0; tick kinds: the ticks merged since the last load.
  uint32_t period;
  uint8_t *records;
  KLINEDATA *minuteBars;
  int32_t recordSize;
  int32_t count;
  float outerVolume;  // buyer-initiated volume of the day
  float innerVolume;  // seller-initiated volume of the day
  double avgAmount;
  double avgVolume;
  int32_t historyCount;  // leading bars from stored history
  uint8_t lastBarClosed;
  double baseVolume;  // of the last stored bar
  double baseAmount;
  uint32_t serial;
  int32_t trendAgent;  // the kind-3 agent feeding a bar agent, or -1
  HWND windows[kAgentWindows];
  uint32_t windowCount;
  int32_t agents[kAgentSubscribers];
  uint32_t agentCount;
  // The newest change's revision (from one process-wide counter, so that a
  // revision of an agent once in this slot never matches a later one) and
  // the last changes, oldest overwritten first.
  uint32_t revision;
  AgentChange changes[kAgentChangeLog];
  uint32_t changeCount;

  bool InUse() const { return windowCount != 0 || agentCount != 0; }
  bool IsBarKind() const { return kind >= 5 && kind <= 11; }
  STKPTR Key() const { return STKPTR(key); }

  // The series operations, by agent index (see the .cpp files).
  static bool LoadTicks(int agent, bool withRequests);
  static bool LoadLatestTicks(int agent, bool withRequests);
  static bool LoadTrend(int agent, bool withRequests);
  static bool BuildBars(int agent, bool readHistory, int reload, int rebuild);
  static bool MergeTick(int agent, const STKREAL &real, uint32_t flags);
  static bool MergeLatestTick(int agent, const STKREAL &real, uint32_t flags);
  static bool MergeTrendMinute(int agent, const STKREAL &real, uint32_t flags, int &change);

  static void OnRealtime(int agent, const STKREAL &real, uint32_t flags);
  static void OnHistory(int agent, int change, int reload);
  // Rebuilds a bar agent on 0 and 100, then tells its windows.
  static void NotifyWindows(int agent, int change);
  // Windows first, then the subscriber agents.
  static void Notify(int agent, int change);
  // Older bars of a bar agent.
  static void RequestHistory(int agent);
  static double GetAveragePrice(int agent, double divisor);
};

// Quote flags of the real-time client.
constexpr uint32_t kQuoteNewTrade = 0x100;
constexpr uint32_t kQuoteBuyer = 0x200;
constexpr uint32_t kQuoteSeller = 0x400;

extern EArray<CDataAgent> DataAgents;
// The serial of the next new agent; starts at 1 and is never reused.
extern uint32_t NextAgentSerial;

// Null for an index outside the table.
CDataAgent *GetDataAgent(int agent);

// Mode 0: the subscriber is a window handle; mode 1: another agent's index.
// The series is loaded before the call returns; -1 when the table cannot grow.
int SubscribeDataAgent(const STKPTR &key, int kind, uint32_t period, intptr_t subscriber, int mode);
void UnsubscribeDataAgent(int agent, intptr_t subscriber, int mode);
// The records and their count; of the newest ticks only the last 50.
const uint8_t *GetDataAgentData(int agent, int &count);
// What changed since a subscriber's last copy, so that it copies only the
// tail: gives the lowest record index changed since `revision` (the count
// when nothing changed), or -1 when the subscriber must copy everything (a
// reload, records shifted, or a revision too old to tell); `revision` then
// holds the agent's current revision. A revision of 0 always copies all.
int DataAgentChangedSince(int agent, uint32_t &revision);
// Every place that changes an agent's records tells it here: `from` the
// lowest record index changed, -1 for a reload or records shifted or dropped.
void NoteAgentChange(int agent, int from);
void PeriodToAgentKind(int periodCode, int n, int &kind, uint32_t &period);
void ReloadDataAgent(int agent);
// 255 stands for any market or any class.
void ReloadDataAgents(int marketIndex, int classIndex);
void NotifyAgentsRealtime(const STKPTR &key, const STKREAL &real, uint32_t flags);
void NotifyAgentsHistory(const STKPTR &key, int kind, int period, int change, int reload);
