// What a ranking request by block id learns of the block table: the block's
// kind, market and class. TBlockGroup installs it while the tables exist.
#pragma once

#include <cstdint>

struct RankBlock;

// False for an id that names no block in use.
bool LookupRankBlock(uint16_t blockId, RankBlock *block);
void BindRankBlockLookup(bool bound);
