// Blocks (sectors): named lists of instruments, grouped into categories, in
// two fixed process-wide tables. A block is a whole market, one class of a
// market, a sector of the shipped block files, a group of the user's market
// tree, or a list the user made. The tables are filled by TBlockGroup and
// rebuilt whenever the name tables change, which assigns every id anew.
// GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "marketdata/StockKeys.h"

constexpr int kMaxBlocks = 1024;
constexpr int kMaxBlockTypes = 32;
constexpr int kMaxBlockMembers = 32768;
constexpr int kMaxCategoryBlocks = 1024;

// Category kinds.
constexpr uint32_t kCategorySystem = 0;      // market, class and defined blocks
constexpr uint32_t kCategoryCfgBlocks = 1;   // "..\cfg\blocks.ini"
constexpr uint32_t kCategoryBlockType = 2;   // a type of the block type file
constexpr uint32_t kCategoryMarketTree = 3;  // groups of the user's market tree
constexpr uint32_t kCategoryUser = 4;        // the user's own blocks

// Block kinds.
constexpr uint8_t kBlockMarket = 0;
constexpr uint8_t kBlockClass = 1;
constexpr uint8_t kBlockSector = 2;
constexpr uint8_t kBlockTitle = 3;  // also the blocks of "..\cfg\blocks.ini"
constexpr uint8_t kBlockGroup = 4;
constexpr uint8_t kBlockUser = 5;

#pragma pack(push, 1)
struct BLKSTKPTR {
  int16_t market;
  uint8_t cls;
  int16_t index;
  int16_t position;  // 0, 1, 2 ... in load order
  uint8_t extra[6];  // not ours
};
#pragma pack(pop)
static_assert(sizeof(BLKSTKPTR) == 13);

// One entry of a blocks file kept as text; `before` is the number of
// members that preceded it when it was read.
struct BlockEntryText {
  std::string folder;
  std::string code;
  int32_t before;
};

struct BLOCK {
  char name[16];
  int16_t category;
  uint16_t id;  // the record's index in the table
  uint16_t market;
  uint8_t cls;
  int16_t position;
  uint8_t inUse;
  uint8_t enabled;
  uint8_t kind;
  // Up to 32,768, one more than a 16-bit count holds.
  int32_t memberCount;
  BLKSTKPTR *members;  // room for kMaxBlockMembers
  uint32_t value;
  char key[32];
  std::vector<std::string> texts;
  std::string text;
  uint8_t keepName;
  // Entries of a blocks file that name no instrument now, as after an
  // offline start: a save writes them back as they were, in their places.
  std::vector<BlockEntryText> unresolved;
  // The section of the blocks file the block was read from, whole: names
  // are cut to 15 bytes, sections are not, so two blocks never merge at a
  // save. Empty for a block no file gave.
  std::string section;
};

struct BLOCKTYPE {
  char name[16];
  char filePath[260];
  uint32_t kind;
  uint8_t typeId;
  int16_t id;  // its index in the table
  uint16_t blockCount;
  uint16_t blockIds[kMaxCategoryBlocks];  // in display order
};

extern BLOCK BlockTable[kMaxBlocks];
extern int32_t BlockCount;
extern BLOCKTYPE BlockTypeTable[kMaxBlockTypes];
extern int32_t BlockTypeCount;

// Empties both tables at static start-up.
void InitBlockTables();
void ClearBlockTables(bool freeMembers);

// A record in use, reset and with its member buffer; null when the table
// holds 1,024 records or the buffer cannot be had.
BLOCK *AllocBlock();
// A new category at the end of the table, cleared; null when it is full.
BLOCKTYPE *AddBlockType(uint32_t kind, const char *name);
// False when the category lists 1,024 blocks already.
bool AddBlockToType(BLOCKTYPE *type, const BLOCK *block);
// Appends a member; false when the block is full.
bool AddBlockMember(BLOCK *block, const STKPTR &key);
// Copies at most size - 1 bytes, cut at a whole character, zero-filled.
void CopyBlockText(char *field, size_t size, const char *text);
// Block and category names hold 15 bytes.
inline void SetBlockName(char (&name)[16], const char *text) { CopyBlockText(name, sizeof name, text); }

BLOCK *FindBlockById(int id);
BLOCK *FindBlockByName(const char *name);
BLOCK *FindBlockByKey(const char *key);
// The first enabled block holding the instrument, groups of the market tree
// first, then whole markets, then the rest; else the first enabled block,
// or 0.
int FindBlockOfStock(const STKPTR &key);
BLOCK *FindClassBlock(int marketIndex, int classIndex);
int GetClassBlockId(uint16_t marketId, const char *className);
BLOCKTYPE *FindUserBlockType();
BLOCKTYPE *FindSystemBlockType(uint8_t typeId);
// The category of the block type file whose sectors are a market's: the
// first whose sectors with members begin with that market; null when none.
BLOCKTYPE *FindMarketBlockType(int marketIndex);
// The last system category, made when there is none (null when the table is full).
BLOCKTYPE *GetSystemCategory();

int DefineMarketBlock(const char *name, int marketIndex);
int DefineClassBlock(const char *name, int marketIndex, int classIndex);
int DefineGroupBlock(const char *name, const uint32_t *keys, int count);
// A block with the key is redefined in place: same id and category.
int DefineBlock(const char *key, const char *name, const std::vector<std::string> &texts, const std::string &text,
                uint32_t value, const uint32_t *keys, int count, uint8_t kind);
