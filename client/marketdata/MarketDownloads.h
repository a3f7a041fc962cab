// What the market loader asks of the information-server client, which
// installs it with its pointer (netclient/NormalClntPtr.cpp). Until then,
// and without a client, every market loads from disk.
#pragma once

#include <cstdint>

struct MarketDownloads {
  // A client exists now.
  bool (*online)() = nullptr;
  // The login thread's client compares the name-table heads.
  void (*syncNameTableHeads)(bool compare) = nullptr;
  int (*downloadNameTable)(int marketIndex) = nullptr;
  int (*downloadStockExtras)(int marketIndex) = nullptr;
  bool (*downloadBondValues)(uint16_t marketId) = nullptr;
  // The session cannot go on: the program goes on offline.
  void (*goOffline)() = nullptr;
};

void SetMarketDownloads(const MarketDownloads &downloads);
const MarketDownloads &Downloads();
// False while nothing is installed or no client exists.
bool MarketsOnline();
