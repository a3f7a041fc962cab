#include "netclient/InfoRequestQueue.h"

#include <cstring>

#include "foundation/FencedHeap.h"
#include "marketdata/StockKeys.h"
#include "marketdata/StockLookup.h"
#include "netclient/InfoRequestBody.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NetMessages.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinWindow.h"

InfoRequestRing InfoRequests{};

namespace {

InfoRequestRing &Q = InfoRequests;

// The login and re-login threads clear the ring while the GUI thread posts,
// expires and completes: it shares the clients' lock, which the socket
// window already holds around every reply handler.
using RingLock = ClientsLock;

int InFlight() { return static_cast<uint8_t>(Q.next - Q.sent); }
int Queued() { return Q.live - InFlight(); }

bool Queueable(uint8_t kind) {
  switch (kind) {
    case 5: case 8: case 9: case 10: case 12: case 13: case 20: case 22: case 25: case 30: case 31: case 34: case 35:
      return true;
    default:
      return false;
  }
}

void FreeList(InfoRequest &r) {
  if (r.kind == kReqRanking && r.value2) {
    MemFree(reinterpret_cast<void *>(r.value2));
    r.value2 = 0;
  }
}

bool SameCode(const InfoRequest &a, const char *code) {
  return std::strncmp(a.code, code, sizeof a.code) == 0;
}

// Same market and code; bars also the bar kind, tick history and history
// trend also the first value.
bool Equal(const InfoRequest &a, const InfoRequest &b) {
  if (a.kind != b.kind || a.market != b.market || !SameCode(a, b.code)) return false;
  if (a.kind == kReqBars) return a.parameter == b.parameter;
  if (a.kind == kReqTickHistory || a.kind == kReqHistoryTrend) return a.value1 == b.value1;
  return true;
}

int HistoryCount() { return static_cast<uint8_t>(Q.sent - Q.history); }

// What a requester waits for when its request ends without data.
void TellNoAnswer(const InfoRequest &e) {
  if (e.kind != kReqHistoryTrend) return;
  // Told as an empty answer, so that whoever waits for the day stops.
  struct {
    uint32_t key;
    uint32_t date;
  } record{STKPTR(FindStockByCode(e.code, e.market)), e.value1};
  if (HWND main = GetMainWindowHandle()) SendMessageA(main, WM_INFO_REPLY, 0x1F0000, reinterpret_cast<LPARAM>(&record));
}

// The queued request at N, of which no body could be made, leaves the ring
// as if the server had refused it; the requests behind it move up.
void DropRefused() {
  InfoRequest refused = Q.entries[Q.next];
  FreeList(refused);
  for (uint8_t at = Q.next; static_cast<uint8_t>(at + 1) != Q.write; ++at)
    Q.entries[at] = Q.entries[static_cast<uint8_t>(at + 1)];
  Q.entries[--Q.write] = InfoRequest{};  // free again, with no list of another's
  --Q.live;
  TellNoAnswer(refused);
}

// Expires what got no answer in time.
void ExpireRequests(uint32_t now) {
  while (Q.sent != Q.next && now - Q.entries[Q.sent].time >= kRequestExpiryMs) {
    FreeList(Q.entries[Q.sent]);
    ++Q.sent;
    --Q.live;
  }
}

// An equal request queued or in flight.
bool Pending(const InfoRequest &probe) {
  const int live = Q.live;
  uint8_t at = Q.write;
  for (int i = 0; i < live; ++i)
    if (Equal(Q.entries[--at], probe)) return true;
  return false;
}

// An equal request answered less than a second ago; the look-back stops at
// the first older answer.
bool RecentlyAnswered(const InfoRequest &probe) {
  const uint32_t now = GetTickCount();
  uint8_t at = Q.sent;
  for (int i = HistoryCount(); i > 0; --i) {
    const InfoRequest &e = Q.entries[--at];
    if (now - e.time >= kRepeatIntervalMs) return false;
    if (Equal(e, probe)) return true;
  }
  return false;
}

InfoRequest Probe(uint8_t kind, const char *code, uint16_t market) {
  InfoRequest r{};
  r.kind = kind;
  r.market = market;
  std::strncpy(r.code, code ? code : "", sizeof r.code - 1);
  return r;
}

}  // namespace

void ClearRequestQueue() {
  RingLock lock;
  InfoRequests.history = 0;
  InfoRequests.sent = 0;
  InfoRequests.next = 0;
  InfoRequests.write = 0;
  InfoRequests.live = 0;
}

int MergeQueuedRequest(const InfoRequest &request) {
  RingLock lock;
  const uint8_t kind = request.kind;
  const bool mergeable = kind == kReqBars || kind == kReqTrend || kind == kReqTicks || kind == kReqWeights ||
                         kind == kReqTickHistory || kind == kReqHistoryTrend;
  if (kind == kReqRanking) {
    uint8_t at = Q.write;
    for (int i = Queued(); i > 0; --i) {
      InfoRequest &e = Q.entries[--at];
      if (e.kind == kReqRanking && e.requester == request.requester) {
        FreeList(e);
        e = request;
        return 0;
      }
    }
    return 1;
  }
  if (!mergeable) return 1;

  uint8_t at = Q.write;
  for (int i = Queued(); i > 0; --i) {
    InfoRequest &e = Q.entries[--at];
    if (e.kind != kind) continue;
    if (Equal(e, request)) return 0;
    if (e.requester == request.requester) {
      e = request;
      return 0;
    }
  }
  for (int i = InFlight(); i > 0; --i)
    if (Equal(Q.entries[--at], request)) return 0;
  if (kind == kReqWeights) {
    for (int i = HistoryCount(); i > 0; --i)
      if (Equal(Q.entries[--at], request)) return 0;
  } else if (kind == kReqTrend || kind == kReqTickHistory) {
    const uint32_t now = GetTickCount();
    for (int i = HistoryCount(); i > 0; --i) {
      const InfoRequest &e = Q.entries[--at];
      if (now - e.time < kRepeatIntervalMs && Equal(e, request)) return 0;
    }
  }
  return 1;
}

void PostInfoRequest(const InfoRequest &request) {
  if (!Queueable(request.kind)) return;
  RingLock lock;
  ExpireRequests(GetTickCount());
  if (Q.live >= 256) {
    InfoRequest dropped = request;
    FreeList(dropped);
    return;
  }
  if (MergeQueuedRequest(request)) {
    // The oldest answer makes room. With no answers kept the ring is simply
    // full, and W stays on S instead of overtaking it; an answer that came
    // while the ring was full is the one the next request overwrites.
    if (Q.write == Q.history && Q.history != Q.sent) ++Q.history;
    Q.entries[Q.write] = request;
    ++Q.write;
    ++Q.live;
    if (Q.write == Q.history && Q.history != Q.sent) ++Q.history;
  }
  SendQueuedRequests();
}

void SendQueuedRequests() {
  RingLock lock;
  for (int room = kMaxRequestsInFlight - InFlight(); room > 0 && Queued() > 0;) {
    InfoRequest &e = Q.entries[Q.next];
    e.time = GetTickCount();
    // Only a client that is handed over to this thread: one that a login
    // thread is still logging in, or replacing, is left alone.
    TNormalClnt *client = AsyncNormalClnt();
    const int result = client ? client->SendRequest(e) : 0;
    if (result == kRequestRefused) {
      // The caller's fault, not the link's.
      DropRefused();
      continue;
    }
    if (result < 0) client->OnClose(0);
    FreeList(e);
    ++Q.next;
    --room;
  }
}

void CompleteInfoRequest(const InfoFrameHeader &header) {
  RingLock lock;
  if (Q.sent != Q.next) {
    InfoRequest &e = Q.entries[Q.sent];
    if (header.type == 2) TellNoAnswer(e);
    if (header.type == 2 || header.type == InfoRequestType(e.kind)) {
      e.time = GetTickCount();
      ++Q.sent;
      --Q.live;
    }
  }
  SendQueuedRequests();
}

int IsTickHistoryPending(const char *code, uint16_t market, uint32_t value1) {
  RingLock lock;
  InfoRequest probe = Probe(kReqTickHistory, code, market);
  probe.value1 = value1;
  return Pending(probe) || RecentlyAnswered(probe) ? 1 : 0;
}

int IsTrendPending(const char *code, uint16_t market) {
  RingLock lock;
  const InfoRequest probe = Probe(kReqTrend, code, market);
  return Pending(probe) || RecentlyAnswered(probe) ? 1 : 0;
}

int IsTicksPending(const char *code, uint16_t market) {
  RingLock lock;
  return Pending(Probe(kReqTicks, code, market)) ? 1 : 0;
}

int RequestsInFlight() {
  RingLock lock;
  return InFlight();
}

int RequestsQueued() {
  RingLock lock;
  return Queued();
}

int IsBarRequestPending(const char *code, uint16_t market, uint8_t barKind) {
  RingLock lock;
  InfoRequest probe = Probe(kReqBars, code, market);
  probe.parameter = barKind;
  return Pending(probe) ? 1 : 0;
}

int FindSortRequestInFlight(void **window, uint32_t *cookie) {
  RingLock lock;
  uint8_t at = Q.sent;
  for (int i = InFlight(); i > 0; --i, ++at) {
    const InfoRequest &e = Q.entries[at];
    if (e.kind != kReqRanking) continue;
    if (window) *window = e.requester;
    if (cookie) *cookie = e.cookie;
    return e.market;
  }
  return -1;
}
