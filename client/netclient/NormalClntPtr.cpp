#include "netclient/NormalClntPtr.h"

#include <cstdint>

#include "marketdata/HistoryRequests.h"
#include "marketdata/MarketDownloads.h"
#include "netclient/RealDataClnt.h"
#include "netclient/SocketTable.h"
#include "netclient/TNormalClnt.h"

TNormalClnt *pNormalClnt = nullptr;

namespace {

void *Token(uint32_t requester) { return reinterpret_cast<void *>(static_cast<uintptr_t>(requester)); }

bool ClientExists() {
  ClientsLock lock;
  return pNormalClnt != nullptr;
}

// The market data's history requests, once a client exists.
void Send(const HistoryRequest &request) {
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

// Installed with the client's pointer, which every user of the client links.
const bool kHistoryRouteInstalled = (SetHistoryRequestRoute({ClientExists, Send}), true);

// The market loader's downloads. The table and bond downloads run on the
// login thread's own client, read without the lock as before.
MarketDownloads ClientDownloads() {
  MarketDownloads d;
  d.online = [] { return pNormalClnt != nullptr; };
  d.syncNameTableHeads = [](bool compare) {
    // The login thread's own client, not yet asynchronous: no other thread
    // replaces it meanwhile.
    TNormalClnt *client;
    {
      ClientsLock lock;
      client = pNormalClnt;
    }
    if (client) client->SyncNameTableHeads(compare);
  };
  d.downloadNameTable = [](int marketIndex) { return pNormalClnt->DownloadNameTable(marketIndex); };
  d.downloadStockExtras = [](int marketIndex) { return pNormalClnt->DownloadStockExtras(marketIndex); };
  d.downloadBondValues = [](uint16_t marketId) { return pNormalClnt->DownloadBondValues(marketId); };
  d.goOffline = [] { ReplaceNormalClnt(nullptr); };
  return d;
}
const bool kDownloadsInstalled = (SetMarketDownloads(ClientDownloads()), true);

}  // namespace

// The socket table's own lock: the socket window runs every handler under
// it, and closing or selecting a socket takes it, so a second lock could be
// taken in the opposite order by the GUI thread and a login thread.
MyMutex &ClientsMutex() { return SocketLock(); }

TNormalClnt *AsyncNormalClnt() { return pNormalClnt && pNormalClnt->IsAsync() ? pNormalClnt : nullptr; }

void ReplaceNormalClnt(TNormalClnt *client) {
  ClientsLock lock;
  TNormalClnt *old = pNormalClnt;
  pNormalClnt = client;
  if (old && old != client) {
    old->Close();
    delete old;
  }
}

void ReplaceRealDataClnt(TRealDataClnt *client) {
  ClientsLock lock;
  TRealDataClnt *old = pRealDataClnt;
  pRealDataClnt = client;
  if (old && old != client) {
    old->Close();
    delete old;
  }
}

int StartNormalClntAsync() {
  ClientsLock lock;
  return pNormalClnt ? pNormalClnt->StartAsync() : 0;
}

void CloseClientSockets() {
  ClientsLock lock;
  if (pNormalClnt) pNormalClnt->Close();
  if (pRealDataClnt) pRealDataClnt->Close();
}

void DeleteClients() {
  ClientsLock lock;
  ReplaceRealDataClnt(nullptr);
  if (pNormalClnt && pNormalClnt->IsAsync()) ReplaceNormalClnt(nullptr);
}
