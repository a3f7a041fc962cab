/*
 * Finds the category block type that belongs to a market, judged by the first non-empty sector
 * among its blocks.
 */
#include "marketdata/BlockTables.h"

BLOCKTYPE *FindMarketBlockType(int marketIndex) {
  if (marketIndex < 0) return nullptr;
  for (int t = 0; t < BlockTypeCount && t < kMaxBlockTypes; ++t) {
    BLOCKTYPE &type = BlockTypeTable[t];
    if (type.kind != kCategoryBlockType) continue;
    for (int i = 0; i < type.blockCount && i < kMaxCategoryBlocks; ++i) {
      const BLOCK *block = FindBlockById(type.blockIds[i]);
      // Unknown, non-sector and empty blocks decide nothing, so the search moves to the next one.
      if (!block || block->kind != kBlockSector || block->memberCount <= 0) continue;
      if (block->market == marketIndex) return &type;
      break;  // a category is one market's: its first sector decides
    }
  }
  return nullptr;
}
