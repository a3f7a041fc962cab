// What a ranking request by block id learns of the block table: the block's
// kind, market and class. TBlockGroup installs it while the tables exist.
#pragma once

#include <cstdint>

// What a ranking request needs of a block: its kind (0 a whole market, 1
// one class), market index and class. The block table sets the lookup;
// without one every block counts as missing.
struct RankBlock {
  uint8_t kind;
  uint16_t marketIndex;
  uint8_t cls;
};
using RankBlockLookup = bool (*)(uint16_t blockId, RankBlock *block);
void SetRankBlockLookup(RankBlockLookup lookup);
// The lookup installed now, or null.
RankBlockLookup InstalledRankBlockLookup();

// False for an id that names no block in use.
bool LookupRankBlock(uint16_t blockId, RankBlock *block);
void BindRankBlockLookup(bool bound);
