/*
 * Keeps blocks and categories in two fixed arrays and uses their indices as ids. The Define
 * functions take a record from AllocBlock, fill its members through AddBlockMember and list its id
 * in a category; lookups go no further than the two counts. Member buffers belong to the table
 * slots and outlive a record's reset, until ClearBlockTables is told to free them. Ids and
 * pointers into the tables therefore hold only until the next clear.
 */
#include "marketdata/BlockTables.h"

#include <cstdio>
#include <cstring>

#include "foundation/FencedHeap.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/win/GbkText.h"

BLOCK BlockTable[kMaxBlocks];
int32_t BlockCount = 0;
BLOCKTYPE BlockTypeTable[kMaxBlockTypes];
int32_t BlockTypeCount = 0;

namespace {

// 32,768 members of 13 bytes are 425,984 bytes. A slot gets this full size at once, so its buffer
// never has to grow.
constexpr size_t kMemberBufferSize = sizeof(BLKSTKPTR) * kMaxBlockMembers;
static_assert(kMemberBufferSize == 425984);

}  // namespace

void CopyBlockText(char *field, size_t size, const char *text) {
  if (!field || size == 0) return;
  std::string_view source = text ? text : "";
  size_t n = 0;
  // With size 16, fourteen ASCII bytes and a two-byte character would need 16 of the 15 usable
  // bytes, so the copy stops at 14 and the last two bytes stay zero. The text must not lie inside
  // the field, which is zeroed before the copy.
  while (n < source.size()) {
    size_t step = platform::GbkCharLength(source, n);
    if (n + step > size - 1) break;
    n += step;
  }
  std::memset(field, 0, size);
  std::memcpy(field, source.data(), n);
}

namespace {

// The id and the member buffer are left alone: the id is tied to the slot, and dropping the
// pointer would leak the buffer that AllocBlock reuses.
void ClearBlock(BLOCK &block) {
  std::memset(block.name, 0, sizeof block.name);
  block.category = 0;
  block.market = 0;
  block.cls = 0;
  block.position = 0;
  block.inUse = 0;
  block.enabled = 0;
  block.kind = 0;
  block.memberCount = 0;
  block.value = 0;
  std::memset(block.key, 0, sizeof block.key);
  block.texts.clear();
  block.text.clear();
  block.keepName = 0;
  block.unresolved.clear();
  block.section.clear();
}

bool Contains(const BLOCK &block, const STKPTR &key) {
  for (int i = 0; i < block.memberCount; ++i) {
    const BLKSTKPTR &m = block.members[i];
    if (m.market == key.market && m.cls == key.cls && m.index == key.index) return true;
  }
  return false;
}

bool Usable(const BLOCK &block) { return block.inUse && block.enabled; }

// Market and class follow the first member.
void SetMembers(BLOCK *block, const uint32_t *keys, int count) {
  // A null key list leaves the block empty, and the market and class it had before then stay as
  // they are.
  block->memberCount = 0;
  for (int i = 0; keys && i < count; ++i)
    if (!AddBlockMember(block, STKPTR(keys[i]))) break;
  if (block->memberCount > 0) {
    block->market = static_cast<uint16_t>(block->members[0].market);
    block->cls = block->members[0].cls;
  }
}

// Searched from the end, so of several categories of one kind the one added last is used.
BLOCKTYPE *LastTypeOfKind(uint32_t kind) {
  for (int i = BlockTypeCount - 1; i >= 0; --i)
    if (BlockTypeTable[i].kind == kind) return &BlockTypeTable[i];
  return nullptr;
}

// A block of the system category, filled by `fill`; -1 when none can be had.
template <class Fill>
int NewSystemBlock(const char *name, uint8_t kind, Fill fill) {
  BLOCKTYPE *category = GetSystemCategory();
  if (!category) return -1;
  BLOCK *block = AllocBlock();
  if (!block) return -1;
  block->category = category->id;
  block->kind = kind;
  SetBlockName(block->name, name);
  // Runs after AllocBlock's reset, which would otherwise wipe the key, texts and members set here.
  fill(block);
  AddBlockToType(category, block);
  return block->id;
}

// A negative class index takes every class. A market without stockInfo adds nothing, so its block
// is still made but has no members.
void AddMarketMembers(BLOCK *block, const TMarketData *market, int classIndex) {
  if (!market || !market->stockInfo) return;
  for (int i = 0; i < market->loadedCount; ++i) {
    const STKINFO &entry = market->stockInfo[i];
    if (classIndex >= 0 && entry.cls != classIndex) continue;
    if (!AddBlockMember(block, STKPTR(&entry))) break;
  }
}

}  // namespace

void InitBlockTables() { ClearBlockTables(true); }

void ClearBlockTables(bool freeMembers) {
  // Every slot is visited, not just those below BlockCount, so that each id equals its index. With
  // freeMembers false the buffers stay on their slots for AllocBlock to reuse.
  for (int i = 0; i < kMaxBlocks; ++i) {
    BLOCK &block = BlockTable[i];
    ClearBlock(block);
    block.id = static_cast<uint16_t>(i);
    if (freeMembers && block.members) {
      MemFree(block.members);
      block.members = nullptr;
    }
  }
  std::memset(BlockTypeTable, 0, sizeof BlockTypeTable);
  BlockCount = 0;
  BlockTypeCount = 0;
}

BLOCK *AllocBlock() {
  if (BlockCount >= kMaxBlocks) return nullptr;
  BLOCK *block = nullptr;
  // The first slot out of use is taken before the table grows.
  for (int i = 0; i < BlockCount && !block; ++i)
    if (!BlockTable[i].inUse) block = &BlockTable[i];
  bool appended = !block;
  if (appended) {
    block = &BlockTable[BlockCount];
    block->id = static_cast<uint16_t>(BlockCount);
  }
  if (!block->members) {
    block->members = static_cast<BLKSTKPTR *>(MemAlloc(kMemberBufferSize));
    if (!block->members) return nullptr;
  }
  // Counted only once the buffer is there: a failed allocation leaves BlockCount as it was and the
  // slot free for the next call.
  if (appended) ++BlockCount;
  uint16_t id = block->id;
  ClearBlock(*block);
  block->inUse = 1;
  block->enabled = 1;
  block->kind = kBlockUser;
  char name[32];
  // A default until the caller sets a name: id 7 gives "板块07", and ids from 100 up print all their
  // digits.
  std::snprintf(name, sizeof name, "板块%02d", static_cast<int>(id));
  SetBlockName(block->name, name);
  return block;
}

BLOCKTYPE *AddBlockType(uint32_t kind, const char *name) {
  if (BlockTypeCount >= kMaxBlockTypes) return nullptr;
  BLOCKTYPE *type = &BlockTypeTable[BlockTypeCount];
  std::memset(type, 0, sizeof *type);
  type->id = static_cast<int16_t>(BlockTypeCount);
  type->kind = kind;
  CopyBlockText(type->name, sizeof type->name, name);
  ++BlockTypeCount;
  return type;
}

bool AddBlockToType(BLOCKTYPE *type, const BLOCK *block) {
  if (!type || !block || type->blockCount >= kMaxCategoryBlocks) return false;
  type->blockIds[type->blockCount++] = block->id;
  return true;
}

bool AddBlockMember(BLOCK *block, const STKPTR &key) {
  if (!block->members || block->memberCount >= kMaxBlockMembers) return false;
  BLKSTKPTR &m = block->members[block->memberCount];
  m.market = key.market;
  m.cls = key.cls;
  m.index = static_cast<int16_t>(key.index);
  // The count is at most 32,767 here, as a full block was turned away above, so the 16-bit
  // position holds it.
  m.position = static_cast<int16_t>(block->memberCount);
  ++block->memberCount;
  return true;
}

BLOCK *FindBlockById(int id) {
  if (id < 0 || id >= BlockCount || !BlockTable[id].inUse) return nullptr;
  return &BlockTable[id];
}

// Compares with the stored name, which holds at most 15 bytes; a longer text never matches unless
// the caller cuts it the same way first.
BLOCK *FindBlockByName(const char *name) {
  if (!name || !*name) return nullptr;
  for (int i = 0; i < BlockCount; ++i)
    if (BlockTable[i].inUse && std::strcmp(BlockTable[i].name, name) == 0) return &BlockTable[i];
  return nullptr;
}

BLOCK *FindBlockByKey(const char *key) {
  if (!key || !*key) return nullptr;
  for (int i = 0; i < BlockCount; ++i)
    if (BlockTable[i].inUse && std::strcmp(BlockTable[i].key, key) == 0) return &BlockTable[i];
  return nullptr;
}

int FindBlockOfStock(const STKPTR &key) {
  // Each pass runs over the table in id order, so within a pass the lowest id wins. Separate
  // passes let a group with a high id beat a market block with a low one.
  auto search = [&](auto wanted) -> int {
    for (int i = 0; i < BlockCount; ++i) {
      const BLOCK &block = BlockTable[i];
      if (Usable(block) && wanted(block.kind) && Contains(block, key)) return block.id;
    }
    return -1;
  };
  int id = search([](uint8_t kind) { return kind == kBlockGroup; });
  if (id < 0) id = search([](uint8_t kind) { return kind == kBlockMarket; });
  if (id < 0) id = search([](uint8_t kind) { return kind != kBlockGroup && kind != kBlockMarket; });
  if (id >= 0) return id;
  for (int i = 0; i < BlockCount; ++i)
    if (Usable(BlockTable[i])) return BlockTable[i].id;
  // Also the answer when no block is usable, so 0 alone does not prove that such a block exists.
  return 0;
}

BLOCK *FindClassBlock(int marketIndex, int classIndex) {
  for (int i = 0; i < BlockCount; ++i) {
    BLOCK &block = BlockTable[i];
    if (block.inUse && block.kind == kBlockClass && block.market == marketIndex && block.cls == classIndex)
      return &block;
  }
  return nullptr;
}

int GetClassBlockId(uint16_t marketId, const char *className) {
  uint8_t marketIndex = GetMarketIndex(marketId);
  if (marketIndex == 255) return -1;
  int classIndex = FindClassByKey(marketIndex, className);
  if (classIndex < 0) return -1;
  BLOCK *block = FindClassBlock(marketIndex, classIndex);
  return block ? block->id : -1;
}

BLOCKTYPE *FindUserBlockType() { return LastTypeOfKind(kCategoryUser); }

BLOCKTYPE *FindSystemBlockType(uint8_t typeId) {
  for (int i = 0; i < BlockTypeCount; ++i)
    if (BlockTypeTable[i].kind == kCategoryBlockType && BlockTypeTable[i].typeId == typeId) return &BlockTypeTable[i];
  return nullptr;
}

BLOCKTYPE *GetSystemCategory() {
  BLOCKTYPE *category = LastTypeOfKind(kCategorySystem);
  return category ? category : AddBlockType(kCategorySystem, "系统板块");
}

int DefineMarketBlock(const char *name, int marketIndex) {
  if (marketIndex < 0 || marketIndex >= MarketCount) return -1;
  return NewSystemBlock(name, kBlockMarket, [&](BLOCK *block) {
    block->market = static_cast<uint16_t>(marketIndex);
    AddMarketMembers(block, MarketDataList[marketIndex], -1);
  });
}

int DefineClassBlock(const char *name, int marketIndex, int classIndex) {
  if (marketIndex < 0 || marketIndex >= MarketCount) return -1;
  if (classIndex < 0 || classIndex >= MarketInfo[marketIndex].classCount || classIndex >= kMaxClasses) return -1;
  return NewSystemBlock(name, kBlockClass, [&](BLOCK *block) {
    block->market = static_cast<uint16_t>(marketIndex);
    block->cls = static_cast<uint8_t>(classIndex);
    AddMarketMembers(block, MarketDataList[marketIndex], classIndex);
  });
}

int DefineGroupBlock(const char *name, const uint32_t *keys, int count) {
  BLOCKTYPE *category = nullptr;
  for (int i = 0; i < BlockTypeCount && !category; ++i)
    if (BlockTypeTable[i].kind == kCategoryMarketTree) category = &BlockTypeTable[i];
  // Shares its caption with the system category; the kind tells the two apart, so they must be
  // looked up by kind.
  if (!category) category = AddBlockType(kCategoryMarketTree, "系统板块");
  if (!category) return -1;
  BLOCK *block = AllocBlock();
  if (!block) return -1;
  block->category = category->id;
  block->kind = kBlockGroup;
  SetBlockName(block->name, name);
  SetMembers(block, keys, count);
  AddBlockToType(category, block);
  return block->id;
}

int DefineBlock(const char *key, const char *name, const std::vector<std::string> &texts, const std::string &text,
                uint32_t value, const uint32_t *keys, int count, uint8_t kind) {
  char stableKey[32];  // compared as it is stored
  CopyBlockText(stableKey, sizeof stableKey, key);
  // Keys are stored in 31 bytes, so two that differ only beyond that mean the same block. An empty
  // key matches nothing and makes a new block on each call.
  if (BLOCK *block = FindBlockByKey(stableKey)) {
    // keepName protects a non-empty name through one redefinition; it is cleared below, so the
    // next one sets the name it is given.
    if (!block->name[0] || !block->keepName) SetBlockName(block->name, name);
    block->texts = texts;
    block->text = text;
    block->value = value;
    block->kind = kind;
    block->keepName = 0;
    if (!block->members) {
      block->members = static_cast<BLKSTKPTR *>(MemAlloc(kMemberBufferSize));
      if (!block->members) {
        block->memberCount = 0;
        return block->id;
      }
    }
    SetMembers(block, keys, count);
    return block->id;
  }
  return NewSystemBlock(name, kind, [&](BLOCK *block) {
    std::memcpy(block->key, stableKey, sizeof block->key);
    block->texts = texts;
    block->text = text;
    block->value = value;
    SetMembers(block, keys, count);
  });
}
