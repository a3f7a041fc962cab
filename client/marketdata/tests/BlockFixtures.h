// Generators of the block files and of the user market file, each checking
// a few fields at literal byte offsets of what it made.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "marketdata/BlockFiles.h"
#include "marketdata/UserMarket.h"
#include "marketdata/tests/MarketFixtures.h"

namespace fixtures {

// Copies the record's memory as it stands, so the file layout is the struct layout, padding and
// byte order included. Record must be a plain type without pointers or owning members.
template <class Record>
void AppendRecord(std::string &image, const Record &record) {
  image.append(reinterpret_cast<const char *>(&record), sizeof record);
}

// "..\cfg\Block\BlockType.idx".
inline std::string BlockTypeImage(const std::vector<std::pair<uint8_t, std::string>> &types) {
  std::string image("HEAD", 4);
  for (const auto &type : types) {
    // Zeroed first, so whatever the assignments below leave alone goes into the image as 0 and not
    // as leftover memory.
    BlockTypeRecord record{};
    CopyText(record.name, type.second.c_str());
    record.typeId = type.first;
    AppendRecord(image, record);
  }
  if (!types.empty()) {
    EXPECT_EQ(static_cast<uint8_t>(image[4]), types[0].first);
    // The name field starts after the one-byte type id and is 36 bytes long. A name that fills it
    // may have no terminator, so the length is bounded here and the expected text is cut to match.
    EXPECT_EQ(std::string(image.data() + 5, strnlen(image.data() + 5, 36)), types[0].second.substr(0, 36));
  }
  if (types.size() > 1) {
    // The second record starts 37 bytes after the first, 1 + 36, which would fail if the struct
    // were padded.
    EXPECT_EQ(static_cast<uint8_t>(image[4 + 37]), +types[1].first);
  }
  return image;
}

// "..\cfg\Block\Block%u.idx": the head's count as given.
inline std::string BlockIndexImage(const std::vector<std::pair<uint32_t, std::string>> &sectors, uint32_t count) {
  std::string image("BIDX0", 5);
  // Written as passed and not taken from the list, so a test can build a head that disagrees with
  // the records that follow.
  image.append(reinterpret_cast<const char *>(&count), 4);
  for (const auto &sector : sectors) {
    BlockIndexRecord record{};
    record.fileNumber = sector.first;
    CopyText(record.name, sector.second.c_str());
    // A recognisable filler that the check below finds at byte 30: 9 for the head, 4 for the file
    // number and 17 for the name.
    record.value = 0xDEADBEEF;
    AppendRecord(image, record);
  }
  EXPECT_EQ(U32At(image, 5), count);
  if (!sectors.empty()) {
    EXPECT_EQ(U32At(image, 9), sectors[0].first);
    EXPECT_EQ(std::string(image.data() + 13, strnlen(image.data() + 13, 17)), sectors[0].second.substr(0, 17));
    EXPECT_EQ(U32At(image, 30), 0xDEADBEEFu);
  }
  if (sectors.size() > 1) {
    // Records are 4 + 17 + 4 = 25 bytes, so the second begins at 9 + 25 = 34.
    EXPECT_EQ(U32At(image, 34), sectors[1].first);
  }
  return image;
}

// "..\cfg\Block\%u.dat": the head's count as given.
inline std::string BlockMembersImage(const std::vector<std::pair<int16_t, std::string>> &members, uint16_t count) {
  std::string image("BDAT0", 5);
  // Two bytes here, against four in the sector index, so the first member starts at byte 7.
  image.append(reinterpret_cast<const char *>(&count), 2);
  for (const auto &member : members) {
    BlockMemberRecord record{};
    record.marketId = member.first;
    CopyText(record.code, member.second.c_str());
    AppendRecord(image, record);
  }
  EXPECT_EQ(U16At(image, 5), count);
  if (!members.empty()) {
    EXPECT_EQ(static_cast<int16_t>(U16At(image, 7)), members[0].first);
    EXPECT_EQ(std::string(image.data() + 9, strnlen(image.data() + 9, 21)), members[0].second.substr(0, 21));
  }
  if (members.size() > 1) {
    // A member takes 2 bytes of market id and 21 of code, which puts the second at 7 + 23 = 30.
    EXPECT_EQ(static_cast<int16_t>(U16At(image, 30)), members[1].first);
  }
  return image;
}

inline void WriteBlockFile(const std::string &name, const std::string &image) {
  platform::testing::TempDir::Write("../cfg/Block/" + name, image);
}

inline USRMKTREC UserMarketRecord(int16_t id, int16_t parent, const char *name, uint8_t type, int16_t marketId,
                                  const char *text) {
  USRMKTREC record;
  // Clears the bytes the fields below do not set, so equal arguments give equal records.
  std::memset(&record, 0, sizeof record);
  record.id = id;
  record.parentId = parent;
  CopyText(record.name, name);
  record.type = type;
  record.marketId = marketId;
  CopyText(record.text, text);
  return record;
}

// "..\cfg\usrmkt.dat": the 40-byte head, the records, then `tail` bytes more.
inline std::string UserMarketImage(const std::vector<USRMKTREC> &records, size_t tail = 0) {
  // The head is filler and carries no count, so the number of records has to follow from the size
  // of the image.
  std::string image(40, 'h');
  for (const USRMKTREC &record : records) AppendRecord(image, record);
  // A tail shorter than a record leaves an incomplete one at the end of the file.
  image.append(tail, 'x');
  if (!records.empty()) {
    // Within a record the id is at 0, the parent at 2, the name at 4, the type at 25, the market
    // id at 26 and the text at 28. With 65 bytes of text that makes 93, so the second record
    // starts at 40 + 93 = 133.
    EXPECT_EQ(static_cast<int16_t>(U16At(image, 40)), +records[0].id);
    EXPECT_EQ(static_cast<int16_t>(U16At(image, 42)), +records[0].parentId);
    EXPECT_EQ(std::string(image.data() + 44, strnlen(image.data() + 44, 21)), std::string(records[0].name, strnlen(records[0].name, 21)));
    EXPECT_EQ(static_cast<uint8_t>(image[65]), +records[0].type);
    EXPECT_EQ(static_cast<int16_t>(U16At(image, 66)), +records[0].marketId);
    EXPECT_EQ(std::string(image.data() + 68, strnlen(image.data() + 68, 65)), std::string(records[0].text, strnlen(records[0].text, 65)));
  }
  if (records.size() > 1) {
    EXPECT_EQ(static_cast<int16_t>(U16At(image, 133)), +records[1].id);
  }
  return image;
}

// Two markets: a futures market (index 0) and a stock market with company
// figures (index 1).
inline void LoadBlockMarkets() {
  std::vector<MKTINFO> markets = {
      MakeMarket(3, 1, "SHFE", 8, 16, 900, 1500, {{100, "CU", {{900, 1500}}}, {100, "AL", {{900, 1500}}}}),
      MakeMarket(1000, 0, "SSE", 8, 16, 930, 1500, {{10, "A", {{930, 1500}}}, {20, "IDX", {{930, 1500}}}}),
  };
  // The name tables are written before LoadMarkets runs, so they are in place when the markets are
  // loaded. The first number of each stock is the position of its group in the market above: 0 for
  // "CU" and 1 for "AL".
  WriteNameTable("SHFE", {MakeStock(0, "cu0803", "铜0803"), MakeStock(0, "cu0805", "铜0805"),
                          MakeStock(1, "al0803", "铝0803")});
  WriteNameTable("SSE", {MakeStock(0, "600000", "浦发银行"), MakeStock(0, "600036", "招商银行"),
                         MakeStock(1, "000300", "沪深300")});
  LoadMarkets(markets);
}

// The middle part is fixed at 0; a key that needs another value there must be built directly.
inline STKPTR Key(uint8_t market, uint16_t index) { return STKPTR(market, 0, index); }

}  // namespace fixtures
