/*
 * Keeps one replaceable function pointer for block lookups: binding installs the function that
 * copies kind, market and class out of the block table, unbinding sets it back to null.
 */
#include "marketdata/RankBlockLookup.h"

#include "marketdata/BlockTables.h"

namespace {

RankBlockLookup g_rankBlocks = nullptr;

}  // namespace

void SetRankBlockLookup(RankBlockLookup lookup) { g_rankBlocks = lookup; }

RankBlockLookup InstalledRankBlockLookup() { return g_rankBlocks; }

bool LookupRankBlock(uint16_t blockId, RankBlock *out) {
  const BLOCK *block = FindBlockById(blockId);
  if (!block || !out) return false;
  *out = RankBlock{block->kind, block->market, block->cls};
  return true;
}

void BindRankBlockLookup(bool bound) { SetRankBlockLookup(bound ? LookupRankBlock : nullptr); }
