/*
 * Registers the markets listed in the ContractMapPriority setting as futures markets, in the order
 * listed.
 */
#include <cstdlib>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "marketdata/MarketTable.h"

void LoadContractMapPriority() {
  std::string text = ConfigureMgr::Instance()->ReadString(8, "Option", "ContractMapPriority", "");
  if (text.size() > 1024) text.resize(1024);
  for (const char *p = text.c_str(); *p;) {
    char *end;
    // Text after the digits is ignored: "2000x,2100" yields 2000 and 2100.
    long id = std::strtol(p, &end, 10);
    // Negative items and ids of no loaded market are passed over.
    if (end != p && id >= 0 && id <= 0xFFFF) {
      uint8_t index = GetMarketIndex(static_cast<uint16_t>(id));
      if (index != 255) RegisterFuturesMarket(index);
    }
    while (*end && *end != ',') ++end;
    if (!*end) break;
    p = end + 1;
  }
}
