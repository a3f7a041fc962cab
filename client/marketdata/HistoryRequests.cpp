/*
 * Builds a record for each kind of history request and passes it to a single hand-over point. An
 * installed recorder takes the request, otherwise the route sends it if a client exists, and
 * otherwise it is dropped without a result to the caller.
 */
#include "marketdata/HistoryRequests.h"

#include <utility>

namespace {

// A function-local static is built at first use, so a setter called during another file's static
// initialisation still finds it ready.
HistoryRequestRecorder &Recorder() {
  static HistoryRequestRecorder recorder;
  return recorder;
}

HistoryRequestRoute &Route() {
  static HistoryRequestRoute route;
  return route;
}

bool ClientExists() { return Route().clientExists && Route().clientExists(); }

// The client's own request operations take over from here once it exists.
void Hand(const HistoryRequest &request) {
  if (Recorder()) {
    Recorder()(request);
    return;
  }
  if (!ClientExists()) return;
  // The pointer is called without a test, so a route whose clientExists can return true must also
  // set send.
  Route().send(request);
}

}  // namespace

void SetHistoryRequestRecorder(HistoryRequestRecorder recorder) { Recorder() = std::move(recorder); }

void SetHistoryRequestRoute(const HistoryRequestRoute &route) { Route() = route; }

bool CanRequestHistory() { return ClientExists() || static_cast<bool>(Recorder()); }

void RequestBars(int marketIndex, int stockIndex, int rebuild, int period, int n, int reload, uint32_t requester) {
  // Fields not set here keep their default of 0.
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
