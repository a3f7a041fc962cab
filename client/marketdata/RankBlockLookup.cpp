#include "marketdata/RankBlockLookup.h"

#include "marketdata/BlockTables.h"
#include "netclient/InfoRequestBody.h"

bool LookupRankBlock(uint16_t blockId, RankBlock *out) {
  const BLOCK *block = FindBlockById(blockId);
  if (!block || !out) return false;
  *out = RankBlock{block->kind, block->market, block->cls};
  return true;
}

void BindRankBlockLookup(bool bound) { SetRankBlockLookup(bound ? LookupRankBlock : nullptr); }
