// The files blocks are loaded from: the shipped sector files under
// "..\cfg\Block\" (block types, the sectors of each type, the members of each
// sector) and the blocks files "..\cfg\blocks.ini" and "%sblocks.ini" of the
// user folder, which the user's blocks are saved to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "marketdata/BlockTables.h"

#pragma pack(push, 1)
// "Block\BlockType.idx": a 4-byte head, then these.
struct BlockTypeRecord {
  uint8_t typeId;
  char name[36];
};
// "Block\Block%u.idx": a 9-byte head whose bytes 5-8 hold the count, then these.
struct BlockIndexRecord {
  uint32_t fileNumber;
  char name[17];
  uint32_t value;  // not used
};
// "Block\%u.dat": a 7-byte head whose bytes 5-6 hold the count, then these.
struct BlockMemberRecord {
  int16_t marketId;
  char code[21];
};
#pragma pack(pop)
static_assert(sizeof(BlockTypeRecord) == 37);
static_assert(sizeof(BlockIndexRecord) == 25);
static_assert(sizeof(BlockMemberRecord) == 23);

constexpr size_t kBlockTypeHeadSize = 4;
constexpr size_t kBlockIndexHeadSize = 9;
constexpr size_t kBlockMembersHeadSize = 7;

struct BlockTypeInfo {
  uint8_t typeId;
  std::string name;
};

struct SectorInfo {
  uint8_t typeId;
  uint32_t fileNumber;
  std::string name;
};

// The block types in file order; none for a missing file or a head alone.
std::vector<BlockTypeInfo> LoadBlockTypes();
// The sectors of every type, type by type in the given order.
std::vector<SectorInfo> LoadBlockIndex(const std::vector<BlockTypeInfo> &types);
// One category per block type, its title block, then its sectors with the
// members that resolve now; the weights of "沪深300" from "..\cfg\hs300w.ini".
void LoadSystemBlocks();

// The sector categories, then "..\cfg\blocks.ini" and the user's blocks file.
void LoadBlocksIni();
// The blocks of a blocks file, each of the given kind; a file in the older
// layout is converted and written back in the current one.
void LoadBlocksFile(BLOCKTYPE *category, uint8_t kind);
void LoadOldBlocksFile(BLOCKTYPE *category, uint8_t kind);
// Writes the category's blocks to its file, replacing the file whole. False
// when it could not be written; the old file then stays as it was.
bool SaveBlocksFile(const BLOCKTYPE *category);
// The user's category to its file.
bool SaveUserBlocks();
