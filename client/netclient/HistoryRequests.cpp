/*
 * Turns each history request into one HistoryRequest record and passes it to Hand, the single
 * point where its destination is chosen. An installed recorder takes the request and the client
 * never sees it; otherwise it goes to the matching TNormalClnt operation. With neither a recorder
 * nor a client the request is dropped without notice, so callers that need to know ask
 * CanRequestHistory first.
 */
#include "netclient/HistoryRequests.h"

#include <utility>

#include "netclient/NormalClntPtr.h"
#include "netclient/TNormalClnt.h"

namespace {

HistoryRequestRecorder &Recorder() {
  static HistoryRequestRecorder recorder;
  return recorder;
}

// The requester's 32-bit number travels in a pointer-sized argument; it is widened through
// uintptr_t and is not dereferenced here.
void *Token(uint32_t requester) { return reinterpret_cast<void *>(static_cast<uintptr_t>(requester)); }

// The client's own request operations take over from here once it exists.
void Hand(const HistoryRequest &request) {
  if (Recorder()) {
    Recorder()(request);
    return;
  }
  {
    // The lock covers only the test of the pointer and is released before the request is made, so
    // the TNormalClnt operations are entered without this hold on it.
    ClientsLock lock;
    if (!pNormalClnt) return;
  }
  const int m = request.marketIndex, i = request.stockIndex;
  switch (request.kind) {
    case HistoryRequest::kTickHistory: TNormalClnt::RequestTickHistory(m, i, Token(request.requester)); break;
    case HistoryRequest::kTrend: TNormalClnt::RequestTrend(m, i, Token(request.requester)); break;
    case HistoryRequest::kTicks: TNormalClnt::RequestTicks(m, i, request.count, Token(request.requester)); break;
    case HistoryRequest::kHistoryTrend:
      TNormalClnt::RequestHistoryTrend(m, i, request.date, Token(request.requester));
      break;
    case HistoryRequest::kBars:
      TNormalClnt::RequestBars(m, i, request.rebuild, request.period, request.n, request.reload,
                               Token(request.requester));
      break;
  }
}

}  // namespace

// Passing an empty recorder sends later requests to the client again.
void SetHistoryRequestRecorder(HistoryRequestRecorder recorder) { Recorder() = std::move(recorder); }

bool CanRequestHistory() {
  ClientsLock lock;
  // These are the two conditions under which Hand delivers a request. The client may come or go
  // once the lock is released, so the answer holds only for the moment.
  return pNormalClnt != nullptr || static_cast<bool>(Recorder());
}

void RequestBars(int marketIndex, int stockIndex, int rebuild, int period, int n, int reload, uint32_t requester) {
  HistoryRequest r{HistoryRequest::kBars, marketIndex, stockIndex, requester};
  r.rebuild = rebuild;
  r.period = period;
  r.n = n;
  r.reload = reload;
  Hand(r);
}

void RequestTickHistory(int marketIndex, int stockIndex, uint32_t requester) {
  Hand(HistoryRequest{HistoryRequest::kTickHistory, marketIndex, stockIndex, requester});
}

void RequestTrend(int marketIndex, int stockIndex, uint32_t requester) {
  Hand(HistoryRequest{HistoryRequest::kTrend, marketIndex, stockIndex, requester});
}

void RequestTicks(int marketIndex, int stockIndex, int count, uint32_t requester) {
  HistoryRequest r{HistoryRequest::kTicks, marketIndex, stockIndex, requester};
  r.count = count;
  Hand(r);
}

void RequestHistoryTrend(int marketIndex, int stockIndex, PackedDateTime date, uint32_t requester) {
  HistoryRequest r{HistoryRequest::kHistoryTrend, marketIndex, stockIndex, requester};
  r.date = date;
  Hand(r);
}
