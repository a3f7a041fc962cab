// The shipped sector files.
#include "marketdata/BlockFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/FileUtil.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinProfile.h"

namespace {

constexpr char kWeightFile[] = "..\\cfg\\hs300w.ini";

// The whole file; empty when it is missing.
std::string ReadFileBytes(const char *path) {
  std::string bytes;
  int32_t file = FileOpen(path, "rb");
  if (file == -1) return bytes;
  int64_t size = FileSize(file);
  // An empty file, or one of 2 GB and more, gives an empty string just like a missing one.
  if (size > 0 && size < (int64_t{1} << 31)) {
    bytes.resize(static_cast<size_t>(size));
    // The second resize cuts the string to the bytes really read, so later size checks hold after
    // a short read.
    bytes.resize(FileRead(file, bytes.data(), 1, static_cast<uint32_t>(size)));
  }
  FileClose(file);
  return bytes;
}

// Copied out byte by byte because a record may start at an offset that does not suit its type's
// alignment. The offset is not checked: callers first work out how many whole records the file
// holds.
template <class Record>
Record RecordAt(const std::string &bytes, size_t offset) {
  Record record;
  std::memcpy(&record, bytes.data() + offset, sizeof record);
  return record;
}

template <size_t N>
std::string FieldText(const char (&field)[N]) {
  // A text that fills the whole field has no terminating zero, so the length is capped at N.
  return std::string(field, strnlen(field, N));
}

// Reads in the machine's own byte order and without a bounds check; the caller compares the file
// size with the head size first.
uint32_t U32At(const std::string &bytes, size_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

uint16_t U16At(const std::string &bytes, size_t offset) {
  uint16_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The result points into the vector and is good only while that stays unchanged. The first entry
// wins if an id occurs twice.
const BlockTypeInfo *FindType(const std::vector<BlockTypeInfo> &types, uint8_t typeId) {
  for (const BlockTypeInfo &type : types)
    if (type.typeId == typeId) return &type;
  return nullptr;
}

// A new category of a block type with its title block; null when either
// cannot be had.
BLOCKTYPE *AddTypeCategory(const BlockTypeInfo *type, uint8_t typeId) {
  // A type id missing from the type list still gets a category, named by the suffix alone.
  std::string name = (type ? type->name : std::string()) + "板块";
  BLOCKTYPE *category = AddBlockType(kCategoryBlockType, name.c_str());
  if (!category) return nullptr;
  category->typeId = typeId;
  BLOCK *title = AllocBlock();
  if (!title) return nullptr;
  title->category = category->id;
  title->kind = kBlockTitle;
  // The position is the block count before the title is added, so it has to be set ahead of
  // AddBlockToType.
  title->position = static_cast<int16_t>(category->blockCount);
  char titleName[15];  // "^" and at most 14 bytes of the name
  CopyBlockText(titleName, sizeof titleName, category->name);
  std::string text = std::string("^") + titleName;
  SetBlockName(title->name, text.c_str());
  AddBlockToType(category, title);
  return category;
}

void LoadSectorMembers(BLOCK *block, uint32_t fileNumber) {
  char path[64];
  std::snprintf(path, sizeof path, "..\\cfg\\Block\\%u.dat", static_cast<unsigned>(fileNumber));
  std::string bytes = ReadFileBytes(path);
  if (bytes.size() < kBlockMembersHeadSize) return;
  size_t count = U16At(bytes, 5);
  // Division drops a record cut off at the end: room for two and a half records counts as 2.
  size_t present = (bytes.size() - kBlockMembersHeadSize) / sizeof(BlockMemberRecord);
  if (count > present) count = present;  // a short file ends the list early
  for (size_t i = 0; i < count; ++i) {
    BlockMemberRecord record = RecordAt<BlockMemberRecord>(bytes, kBlockMembersHeadSize + i * sizeof record);
    uint8_t marketIndex = GetMarketIndex(static_cast<uint16_t>(record.marketId));
    // 255 is the answer for a market id that has no table entry, so it must be ruled out before it
    // is used as an index.
    if (marketIndex == 255 || !MarketDataList[marketIndex]) continue;
    TMarketData *market = MarketDataList[marketIndex];
    std::string code = FieldText(record.code);
    int index = market->GetStockIndex(code.c_str());
    // Stocks are matched by code against the lists loaded so far; one not found is left out and
    // not tried again here, so the lists have to be loaded first.
    if (index < 0) continue;
    // When a member cannot be added the rest is dropped, and those already added stay.
    if (!AddBlockMember(block, STKPTR(&market->stockInfo[index]))) break;
  }
  // Market and class come from the first member that was found, which need not be the first record
  // of the file.
  if (block->memberCount > 0) {
    block->market = static_cast<uint16_t>(block->members[0].market);
    block->cls = block->members[0].cls;
  }
}

void LoadIndexWeights(const BLOCK *block) {
  if (FileAccess(kWeightFile, 0) != 0) return;
  for (int i = 0; i < block->memberCount; ++i) {
    const BLKSTKPTR member = block->members[i];
    TMarketData *market = MarketDataList[member.market];
    // The finance table is indexed like stockInfo, so a member needs both the table and an index
    // below loadedCount; others keep the weight they had.
    if (!market || !market->finance || member.index < 0 || member.index >= market->loadedCount) continue;
    char value[64];
    GetPrivateProfileStringA("WEIGHT", market->stockInfo[member.index].code, "", value, sizeof value, kWeightFile);
    // The file holds percentages and the table fractions: 2.5 becomes 0.025. Text that is no
    // number becomes 0.
    market->finance[member.index].indexWeight = static_cast<float>(std::atof(value) * 0.01);
  }
}

}  // namespace

std::vector<BlockTypeInfo> LoadBlockTypes() {
  std::vector<BlockTypeInfo> types;
  std::string bytes = ReadFileBytes("..\\cfg\\Block\\BlockType.idx");
  if (bytes.size() <= kBlockTypeHeadSize) return types;
  // The number of types follows from the file size alone, whereas the sector and member files
  // carry a count of their own.
  size_t count = (bytes.size() - kBlockTypeHeadSize) / sizeof(BlockTypeRecord);
  for (size_t i = 0; i < count; ++i) {
    BlockTypeRecord record = RecordAt<BlockTypeRecord>(bytes, kBlockTypeHeadSize + i * sizeof record);
    types.push_back({record.typeId, FieldText(record.name)});
  }
  return types;
}

std::vector<SectorInfo> LoadBlockIndex(const std::vector<BlockTypeInfo> &types) {
  std::vector<SectorInfo> sectors;
  for (const BlockTypeInfo &type : types) {
    char path[64];
    std::snprintf(path, sizeof path, "..\\cfg\\Block\\Block%u.idx", static_cast<unsigned>(type.typeId));
    std::string bytes = ReadFileBytes(path);
    // A type whose index file is missing or too short adds no sectors, and the other types still
    // load.
    if (bytes.size() < kBlockIndexHeadSize) continue;
    size_t count = U32At(bytes, 5);
    size_t present = (bytes.size() - kBlockIndexHeadSize) / sizeof(BlockIndexRecord);
    // The count in the head is held to the whole records present, which keeps RecordAt inside the
    // bytes.
    if (count > present) count = present;
    for (size_t i = 0; i < count; ++i) {
      BlockIndexRecord record = RecordAt<BlockIndexRecord>(bytes, kBlockIndexHeadSize + i * sizeof record);
      sectors.push_back({type.typeId, record.fileNumber, FieldText(record.name)});
    }
  }
  return sectors;
}

void LoadSystemBlocks() {
  std::vector<BlockTypeInfo> types = LoadBlockTypes();
  if (types.empty()) return;
  for (const SectorInfo &sector : LoadBlockIndex(types)) {
    BLOCKTYPE *category = FindSystemBlockType(sector.typeId);
    if (!category) {
      // Going on rather than stopping lets later sectors of categories that already exist still
      // load.
      if (BlockTypeCount >= kMaxBlockTypes) continue;  // a sector of a new type is skipped
      category = AddTypeCategory(FindType(types, sector.typeId), sector.typeId);
      if (!category) return;
    }
    // A full category passes over its further sectors only; running out of blocks, below, ends the
    // whole load.
    if (category->blockCount >= kMaxCategoryBlocks) continue;
    BLOCK *block = AllocBlock();
    if (!block) return;  // the table is full
    block->category = category->id;
    block->kind = kBlockSector;
    block->position = static_cast<int16_t>(category->blockCount);
    SetBlockName(block->name, sector.name.c_str());
    AddBlockToType(category, block);
    LoadSectorMembers(block, sector.fileNumber);
    // The weights go to the stocks listed in the block, so this has to follow LoadSectorMembers.
    if (std::strcmp(block->name, "沪深300") == 0) LoadIndexWeights(block);
  }
}
