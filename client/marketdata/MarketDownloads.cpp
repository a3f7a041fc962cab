/*
 * Holds the installed set of download callbacks, which starts out all null and so reports offline.
 */
#include "marketdata/MarketDownloads.h"

namespace {

MarketDownloads &Installed() {
  static MarketDownloads downloads;
  return downloads;
}

}  // namespace

void SetMarketDownloads(const MarketDownloads &downloads) { Installed() = downloads; }

const MarketDownloads &Downloads() { return Installed(); }

bool MarketsOnline() { return Installed().online && Installed().online(); }
