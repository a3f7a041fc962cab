/*
 * Keeps the table of shared series and moves changes through it. Subscribing finds or creates an
 * agent and loads its records; the last unsubscribe frees them and empties the slot. Quotes are
 * merged into tick and trend agents only, and a trend agent then passes the change to the bar
 * agents subscribed to it, which rebuild and tell their windows. History replies go straight to
 * the agents whose kind and period they concern. Since messages and subscriptions can move the
 * table, code here works by index and fetches the agent again after such calls.
 */
#include "marketdata/DataAgent.h"

#include <cstring>

#include "foundation/FencedHeap.h"
#include "foundation/UtilData.h"
#include "marketdata/StockLookup.h"
#include "marketdata/HistoryRequests.h"
#include "platform/win/WinWindow.h"

EArray<CDataAgent> DataAgents(64);
uint32_t NextAgentSerial = 1;

namespace {

constexpr int kLatestShown = 50;

// Zero subscriber counts are what marks a slot as free. trendAgent needs -1 because 0 is a valid
// agent index.
CDataAgent ClearedAgent() {
  CDataAgent a;
  std::memset(static_cast<void *>(&a), 0, sizeof(a));
  a.trendAgent = -1;
  return a;
}

bool SameInstrument(const CDataAgent &a, const STKPTR &key) {
  STKPTR k(a.key);
  return k.market == key.market && k.index == key.index;
}

// Base period of the stored bars that an N-minute series is built from.
int MinuteBase(uint32_t n) { return n % 60 == 0 ? 60 : n % 5 == 0 ? 5 : 1; }

// Bar agents ignore withRequests and read their history in any case; reload matters to them alone.
// Kind 4 loads nothing.
void LoadSeries(int index, bool withRequests, int reload) {
  CDataAgent *a = GetDataAgent(index);
  if (!a) return;
  switch (a->kind) {
    case 1:
      CDataAgent::LoadTicks(index, withRequests);
      break;
    case 2:
      CDataAgent::LoadLatestTicks(index, withRequests);
      break;
    case 3:
      CDataAgent::LoadTrend(index, withRequests);
      break;
    default:
      if (a->IsBarKind()) CDataAgent::BuildBars(index, true, reload, 0);
      break;
  }
}

void SendToWindows(int index, int change) {
  // Re-read the agent after every message: a handler may subscribe and move the table.
  for (uint32_t w = 0;; ++w) {
    CDataAgent *a = GetDataAgent(index);
    if (!a || w >= a->windowCount) break;
    SendMessageA(a->windows[w], WM_AGENT_DATA, static_cast<WPARAM>(change), static_cast<LPARAM>(index));
  }
}

}  // namespace

CDataAgent *GetDataAgent(int agent) {
  if (agent < 0 || agent >= DataAgents.GetCount()) return nullptr;
  return &DataAgents.GetAt(agent);
}

// A matching agent whose subscriber list is full is passed over, so the 65th window on a series
// starts a second agent with the same key, kind and period.
int SubscribeDataAgent(const STKPTR &key, int kind, uint32_t period, intptr_t subscriber, int mode) {
  for (int i = 0; i < DataAgents.GetCount(); ++i) {
    CDataAgent &a = DataAgents.GetAt(i);
    if (!a.InUse() || !SameInstrument(a, key) || a.kind != kind || a.period != period) continue;
    if (mode == 0 && a.windowCount < kAgentWindows) {
      a.windows[a.windowCount++] = reinterpret_cast<HWND>(subscriber);
      return i;
    }
    if (mode == 1 && a.agentCount < kAgentSubscribers) {
      a.agents[a.agentCount++] = static_cast<int32_t>(subscriber);
      return i;
    }
  }

  // Free slots are reused before the table grows, and agents in use never change their index,
  // which subscribers hold on to.
  int index = -1;
  for (int i = 0; i < DataAgents.GetCount() && index < 0; ++i)
    if (!DataAgents.GetAt(i).InUse()) index = i;
  if (index >= 0)
    DataAgents.SetAt(index, ClearedAgent());
  else
    index = DataAgents.Add(ClearedAgent());
  if (index < 0) return -1;

  CDataAgent &a = DataAgents.GetAt(index);
  a.key = static_cast<uint32_t>(key);
  a.kind = static_cast<int8_t>(kind);
  a.period = period;
  a.serial = NextAgentSerial++;
  // The subscriber is entered before anything loads: until then the slot counts as free, and the
  // nested subscription below would take it.
  if (mode == 0)
    a.windows[a.windowCount++] = reinterpret_cast<HWND>(subscriber);
  else
    a.agents[a.agentCount++] = static_cast<int32_t>(subscriber);

  if (kind == 1 || kind == 2) {
    a.recordSize = sizeof(TICKREC);
    LoadSeries(index, true, 0);
  } else if (kind == 3) {
    a.recordSize = sizeof(TRENDDATA);
    LoadSeries(index, true, 0);
  } else if (kind >= 5 && kind <= 11) {
    a.recordSize = sizeof(KLINEDATA);
    // The bar agent subscribes by its own index. Trend agents have period 0, so bar agents of
    // different periods on one instrument share one. The nested call may grow the table, so the
    // reference a is not used after it.
    int trend = SubscribeDataAgent(key, 3, 0, index, 1);
    DataAgents.GetAt(index).trendAgent = trend;
    CDataAgent::BuildBars(index, true, 0, 0);
  }
  return index;
}

// An unknown subscriber changes nothing. A subscriber entered twice must be removed twice, as each
// call takes out one entry.
void UnsubscribeDataAgent(int agent, intptr_t subscriber, int mode) {
  CDataAgent *a = GetDataAgent(agent);
  if (!a || !a->InUse()) return;
  if (mode == 0) {
    HWND window = reinterpret_cast<HWND>(subscriber);
    uint32_t at = 0;
    while (at < a->windowCount && a->windows[at] != window) ++at;
    if (at == a->windowCount) return;
    // Closes the gap and keeps the order: with 5 windows and at = 2, the last 2 handles move down
    // by one.
    std::memmove(&a->windows[at], &a->windows[at + 1], sizeof(HWND) * (a->windowCount - at - 1));
    --a->windowCount;
  } else {
    int32_t other = static_cast<int32_t>(subscriber);
    uint32_t at = 0;
    while (at < a->agentCount && a->agents[at] != other) ++at;
    if (at == a->agentCount) return;
    std::memmove(&a->agents[at], &a->agents[at + 1], sizeof(int32_t) * (a->agentCount - at - 1));
    --a->agentCount;
  }
  if (a->InUse()) return;

  int trend = a->trendAgent;
  a->trendAgent = -1;
  // The trend agent lists this one by index, so the link must go before the slot is cleared and
  // can be given to another series.
  if (trend >= 0) UnsubscribeDataAgent(trend, agent, 1);
  a = GetDataAgent(agent);
  // The agent owns both buffers; they are freed before the cleared agent overwrites the pointers.
  MemFree(a->minuteBars);
  MemFree(a->records);
  DataAgents.SetAt(agent, ClearedAgent());
}

// The pointer leads into the agent's own buffer, not to a copy. Of 120 newest ticks the first 70
// are skipped and count becomes 50.
const uint8_t *GetDataAgentData(int agent, int &count) {
  count = 0;
  CDataAgent *a = GetDataAgent(agent);
  if (!a || !a->records) return nullptr;
  count = a->count;
  if (a->kind == 2 && count > kLatestShown) {
    int skip = count - kLatestShown;
    count = kLatestShown;
    return a->records + static_cast<size_t>(skip) * sizeof(TICKREC);
  }
  return a->records;
}

void PeriodToAgentKind(int code, int n, int &kind, uint32_t &period) {
  // Minute codes keep this kind and set only the period: code 5 gives kind 6, period 15. Code 12
  // with n = 3 gives three-day bars, and unlisted codes give one-day bars.
  kind = 6;
  switch (code) {
    case 1: period = 1; return;
    case 2: period = 3; return;
    case 3: period = static_cast<uint32_t>(n); return;
    case 4: period = 5; return;
    case 5: period = 15; return;
    case 6: period = 30; return;
    case 7: period = 60; return;
    case 13: period = 120; return;
    case 14: period = 240; return;
    case 9: kind = 8; period = 1; return;
    case 10: kind = 9; period = 1; return;
    case 11: kind = 10; period = 1; return;
    case 12: kind = 7; period = static_cast<uint32_t>(n); return;
    default: kind = 7; period = 1; return;
  }
}

void CDataAgent::NotifyWindows(int agent, int change) {
  CDataAgent *a = GetDataAgent(agent);
  if (!a) return;
  // Rebuilds without reading stored history again; other change codes go to the windows with the
  // bars as they are.
  if ((change == 0 || change == 100) && a->IsBarKind()) BuildBars(agent, false, 0, 0);
  SendToWindows(agent, change);
}

// Goes one level deep: subscriber agents tell their windows, but not agents of their own.
void CDataAgent::Notify(int agent, int change) {
  SendToWindows(agent, change);
  for (uint32_t s = 0;; ++s) {
    CDataAgent *a = GetDataAgent(agent);
    if (!a || s >= a->agentCount) break;
    NotifyWindows(a->agents[s], change);
  }
}

// Bar agents do nothing here, because the quote reaches them through their trend agent. A tick
// that is not merged sends no message at all.
void CDataAgent::OnRealtime(int agent, const STKREAL &real, uint32_t flags) {
  CDataAgent *a = GetDataAgent(agent);
  if (!a) return;
  int change = 0;
  switch (a->kind) {
    case 1:
      if (!MergeTick(agent, real, flags)) return;
      break;
    case 2:
      if (!MergeLatestTick(agent, real, flags)) return;
      break;
    case 3:
      if (!MergeTrendMinute(agent, real, flags, change)) {
        // The windows still learn that the quote moved; the bars follow no trend change.
        SendToWindows(agent, 0);
        return;
      }
      break;
    default:
      return;
  }
  Notify(agent, change);
}

void CDataAgent::OnHistory(int agent, int change, int reload) {
  CDataAgent *a = GetDataAgent(agent);
  if (!a) return;
  // Code 100 alone reloads without new requests; a nonzero reload allows them.
  if (change == 100 || reload) {
    LoadSeries(agent, reload != 0, reload);
  } else if (change == 255 && a->IsBarKind()) {
    BuildBars(agent, true, 0, 1);
    // The bars are already rebuilt, so windows get the plain change code 0.
    change = 0;
  }
  Notify(agent, change);
}

void ReloadDataAgent(int agent) {
  CDataAgent *a = GetDataAgent(agent);
  if (!a || !a->InUse()) return;
  if (a->IsBarKind()) {
    // The trend comes first because the bars are built on it.
    if (a->trendAgent >= 0) ReloadDataAgent(a->trendAgent);
    CDataAgent::BuildBars(agent, true, 0, 0);
  } else {
    LoadSeries(agent, true, 0);
  }
  SendToWindows(agent, 100);
  for (uint32_t s = 0;; ++s) {
    a = GetDataAgent(agent);
    if (!a || s >= a->agentCount) break;
    CDataAgent::NotifyWindows(a->agents[s], 100);
  }
}

void ReloadDataAgents(int marketIndex, int classIndex) {
  for (int i = 0; i < DataAgents.GetCount(); ++i) {
    const CDataAgent &a = DataAgents.GetAt(i);
    if (!a.InUse()) continue;
    STKPTR key(a.key);
    if (marketIndex != 255 && key.market != marketIndex) continue;
    // The class is bits 8 to 15 of the key: 0x00010203 has class 2.
    if (classIndex != 255 && static_cast<uint8_t>(a.key >> 8) != classIndex) continue;
    ReloadDataAgent(i);
  }
}

void NotifyAgentsRealtime(const STKPTR &key, const STKREAL &real, uint32_t flags) {
  for (int i = 0; i < DataAgents.GetCount(); ++i) {
    const CDataAgent &a = DataAgents.GetAt(i);
    if (a.InUse() && SameInstrument(a, key)) CDataAgent::OnRealtime(i, real, flags);
  }
}

void NotifyAgentsHistory(const STKPTR &key, int kind, int period, int change, int reload) {
  for (int i = 0; i < DataAgents.GetCount(); ++i) {
    const CDataAgent &a = DataAgents.GetAt(i);
    if (!a.InUse() || !SameInstrument(a, key)) continue;
    // Minute replies carry a base period and concern each series built from it: period 5 reaches
    // 15 and 30 minutes, but not 120, whose base is 60. A day reply reaches week, month and
    // quarter bars as well.
    bool matches;
    if (kind == 6 && (period == 60 || period == 5 || period == 1))
      matches = a.kind == 6 && MinuteBase(a.period) == period;
    else if (kind == 7)
      matches = a.kind >= 7 && a.kind <= 11;
    else if (kind == 1 || kind == 2 || kind == 4)
      matches = a.kind == kind;
    else
      matches = a.kind == kind && a.period == static_cast<uint32_t>(period);
    if (matches) CDataAgent::OnHistory(i, change, reload);
  }
}

// Asks for nothing once the series holds MaxRecords. Minute periods are split into the largest
// base and a multiple: 120 gives code 7 with n = 2, 15 gives code 4 with n = 3.
void CDataAgent::RequestHistory(int agent) {
  CDataAgent *a = GetDataAgent(agent);
  if (!a || a->count >= MaxRecords) return;
  int code = 0, n = 1;
  switch (a->kind) {
    case 6:
      if (a->period % 60 == 0) {
        code = 7;
        n = static_cast<int>(a->period / 60);
      } else if (a->period % 5 == 0) {
        code = 4;
        n = static_cast<int>(a->period / 5);
      } else {
        code = 1;
        n = static_cast<int>(a->period);
      }
      break;
    case 7:
      code = 8;
      n = static_cast<int>(a->period);
      break;
    case 8: code = 9; break;
    case 9: code = 10; break;
    case 10: code = 11; break;
    default: return;
  }
  STKPTR key(a->key);
  RequestBars(key.market, key.index, 0, code, n, 1, a->serial);
}

double CDataAgent::GetAveragePrice(int agent, double divisor) {
  CDataAgent *a = GetDataAgent(agent);
  if (!a || !(a->avgVolume > 0)) return 0;
  const STKINFO *entry = GetStockInfo(STKPTR(a->key));
  if (!entry) return 0;
  // A name table without a contract size counts one unit a contract.
  double size = entry->contractSize ? entry->contractSize : 1;
  // The result stays in scaled price units: scale 100, amount 600000, volume 20, size 10 and
  // divisor 1 give 300000, a price of 3000.
  return entry->priceScale * a->avgAmount / a->avgVolume / size / divisor;
}

namespace {
uint32_t LastAgentRevision = 0;
}

void NoteAgentChange(int agent, int from) {
  CDataAgent *a = GetDataAgent(agent);
  if (!a) return;
  if (++LastAgentRevision == 0) ++LastAgentRevision;  // 0 means "never copied"
  // changeCount keeps rising while the slot wraps, so the 17th change overwrites the first.
  AgentChange &c = a->changes[a->changeCount % kAgentChangeLog];
  c.revision = LastAgentRevision;
  c.previous = a->revision;
  c.from = from < 0 ? -1 : from;
  ++a->changeCount;
  a->revision = LastAgentRevision;
}

int DataAgentChangedSince(int agent, uint32_t &revision) {
  const uint32_t since = revision;
  CDataAgent *a = GetDataAgent(agent);
  if (!a) {
    revision = 0;
    return -1;
  }
  revision = a->revision;
  if (since == 0 || a->revision == 0 || since > a->revision) return -1;
  if (since == a->revision) return a->count;
  // The newest-first shown window of the latest ticks moves with every tick.
  if (a->kind == 2) return -1;
  int lowest = a->count;
  const uint32_t held = a->changeCount < kAgentChangeLog ? a->changeCount : kAgentChangeLog;
  // Walks from the newest change back, keeping the lowest index. For since = 10, revision 12
  // (previous 11, from 7) and then 11 (previous 10, from 5) give 5. The previous field ends the
  // walk, as revisions of one agent have gaps where other agents changed.
  for (uint32_t n = 0; n < held; ++n) {
    const AgentChange &c = a->changes[(a->changeCount - 1 - n) % kAgentChangeLog];
    if (c.revision <= since) return lowest;
    if (c.from < 0) return -1;
    if (c.from < lowest) lowest = c.from;
    if (c.previous <= since) return lowest;
  }
  // Older than the log remembers.
  return -1;
}
