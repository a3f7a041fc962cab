/*
 * Resolves a trading code by asking the futures markets in index order; the first market that
 * yields a record ends the search.
 */
#include "mainwindow/LinkContracts.h"

#include <cstring>
#include <string>

#include "marketdata/ContractLookup.h"
#include "marketdata/MarketTable.h"

const STKINFO *FindLinkContract(const char *code) {
  if (!code || !code[0]) return nullptr;
  const size_t length = strnlen(code, 32);
  for (int n = 0; n < GetFuturesMarketCount(); ++n) {
    const int market = GetFuturesMarketIndex(n);
    if (const STKINFO *found = FindContractByTradeCode(code, market)) return found;
    if (length != 5) continue;
    // AB123 becomes AB1123, tried only after the given code failed in the same market.
    const std::string longer = std::string(code, 2) + "1" + std::string(code + 2, 3);
    if (const STKINFO *found = FindContractByTradeCode(longer.c_str(), market)) return found;
  }
  return nullptr;
}
