/*
 * Checks how block files on disk become the global tables BlockTypeTable and BlockTable, and how
 * the user's blocks go back to disk. The loading tests write small files, call LoadBlocksIni or
 * ReloadBlocks and compare names, ids and members with literal values; the save tests also compare
 * the text written. Other tests fill the same tables through the Define functions to check limits
 * and lookups. Since the tables are global, the fixture clears them before and after each of its
 * tests, and a test that reloads fetches its category pointer again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/UserPath.h"
#include "marketdata/BlockFiles.h"
#include "marketdata/BlockGroup.h"
#include "marketdata/BlockTables.h"
#include "marketdata/BlockText.h"
#include "marketdata/UserMarket.h"
#include "marketdata/tests/BlockFixtures.h"

using fixtures::IniText;
using fixtures::Key;
using platform::testing::TempDir;

namespace {

// dir_ is declared before markets_, so it is built first and destroyed last; SetUp and TearDown
// run while both exist.
class BlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    // A save does not make a missing directory, so ../user has to be there before a test saves.
    std::filesystem::create_directories("../user");
    fixtures::LoadBlockMarkets();
    ClearBlockTables(true);
  }
  void TearDown() override {
    ClearBlockTables(true);
    ReleaseUserMarketMgr();
  }

  // Copies the first blockCount entries of blockIds, the part of the array that is in use.
  static std::vector<int> Ids(const BLOCKTYPE &type) {
    return std::vector<int>(type.blockIds, type.blockIds + type.blockCount);
  }
  // Packs each member's market, class and index into one 32-bit key, in table order, so a whole
  // block compares with a list of K values. It also checks on the way that each member's stored
  // position equals its index in the block.
  static std::vector<uint32_t> Members(const BLOCK &block) {
    std::vector<uint32_t> keys;
    for (int i = 0; i < block.memberCount; ++i) {
      const BLKSTKPTR m = block.members[i];
      // The unary plus hands the macro a copied value instead of the field itself.
      EXPECT_EQ(+m.position, i);
      keys.push_back(static_cast<uint32_t>(STKPTR(static_cast<uint8_t>(m.market), m.cls, static_cast<uint16_t>(m.index))));
    }
    return keys;
  }
  // Takes positions in the loaded tables, not exchange ids: K(1, 2) is the third instrument of the
  // second market. The result has the same packing as the keys from Members.
  static uint32_t K(uint8_t market, uint16_t index) { return static_cast<uint32_t>(Key(market, index)); }

  TempDir dir_;
  fixtures::MarketTableScope markets_;
};

}  // namespace

TEST_F(BlocksTest, SectorFilesMakeOneCategoryPerTypeWithItsTitleBlockFirst) {
  // Type 3 gets a title but no index of its own, so it must not become a category.
  fixtures::WriteBlockFile("BlockType.idx", fixtures::BlockTypeImage({{1, "行业"}, {2, "概念"}, {3, "无索引"}}));
  fixtures::WriteBlockFile("Block1.idx",
                           fixtures::BlockIndexImage({{11, "沪深300"}, {12, "ABCDEFGHIJKLMNOPQRST"}}, 2));
  fixtures::WriteBlockFile("Block2.idx", fixtures::BlockIndexImage({{21, "概念一"}}, 5));  // the head claims more
  // Three of the five records resolve, and they keep their file order: 600000 is K(1, 0), 000300
  // is K(1, 2) and CU0803 is K(0, 0). The codes are looked up without regard to case.
  fixtures::WriteBlockFile("11.dat", fixtures::BlockMembersImage({{1000, "600000"},
                                                                  {1000, "000300"},
                                                                  {3, "CU0803"},
                                                                  {999, "600036"},
                                                                  {1000, "NOPE"}},
                                                                 5));
  // The head claims three members but one record follows, so reading has to stop at the end of the
  // data.
  fixtures::WriteBlockFile("12.dat", fixtures::BlockMembersImage({{1000, "600036"}}, 3));
  // Weights are given in percent and stored as fractions: 12.5 becomes 0.125 and 3 becomes 0.03.
  // An instrument without a line, such as 600036, stays at 0.
  TempDir::Write("../cfg/hs300w.ini", IniText({"[WEIGHT]", "600000=12.5", "000300=3"}));

  LoadBlocksIni();
  // Two sector types, the blocks.ini under cfg and the user's blocks.ini make four categories, in
  // that order.
  ASSERT_EQ(BlockTypeCount, 4);
  const BLOCKTYPE &industry = BlockTypeTable[0];
  EXPECT_STREQ(industry.name, "行业板块");
  EXPECT_EQ(industry.kind, kCategoryBlockType);
  EXPECT_EQ(industry.typeId, 1);
  // The title block takes id 0 and the first place in the category; the sectors follow in index
  // order with ids 1 and 2.
  EXPECT_EQ(Ids(industry), (std::vector<int>{0, 1, 2}));
  EXPECT_STREQ(BlockTable[0].name, "^行业板块");
  EXPECT_EQ(BlockTable[0].kind, kBlockTitle);
  EXPECT_EQ(BlockTable[0].memberCount, 0);

  const BLOCK &hs300 = BlockTable[1];
  EXPECT_STREQ(hs300.name, "沪深300");
  EXPECT_EQ(hs300.kind, kBlockSector);
  EXPECT_EQ(hs300.position, 1);
  EXPECT_EQ(hs300.category, 0);
  EXPECT_EQ(Members(hs300), (std::vector<uint32_t>{K(1, 0), K(1, 2), K(0, 0)}));  // unknown market and code skipped
  // The block's market is that of its first member, although its third member lies in market 0.
  EXPECT_EQ(hs300.market, 1);
  EXPECT_FLOAT_EQ(MarketDataList[1]->finance[0].indexWeight, 0.125f);
  EXPECT_FLOAT_EQ(MarketDataList[1]->finance[2].indexWeight, 0.03f);
  EXPECT_FLOAT_EQ(MarketDataList[1]->finance[1].indexWeight, 0.0f);

  EXPECT_STREQ(BlockTable[2].name, "ABCDEFGHIJKLMNO");  // cut to 15
  EXPECT_EQ(Members(BlockTable[2]), (std::vector<uint32_t>{K(1, 1)}));  // the head's count ends at the file's end

  EXPECT_STREQ(BlockTypeTable[1].name, "概念板块");
  // Ids run on across categories: the first used 0 to 2, so this title is 3 and its sector 4.
  EXPECT_EQ(Ids(BlockTypeTable[1]), (std::vector<int>{3, 4}));
  EXPECT_STREQ(BlockTable[3].name, "^概念板块");
  EXPECT_STREQ(BlockTable[4].name, "概念一");
  EXPECT_EQ(BlockTable[4].memberCount, 0);  // no member file

  EXPECT_EQ(BlockTypeTable[2].kind, kCategoryCfgBlocks);
  EXPECT_STREQ(BlockTypeTable[2].filePath, "..\\cfg\\blocks.ini");
  EXPECT_EQ(BlockTypeTable[3].kind, kCategoryUser);
  EXPECT_STREQ(BlockTypeTable[3].name, "用户板块");
  EXPECT_STREQ(BlockTypeTable[3].filePath, "..\\user\\blocks.ini");
  EXPECT_EQ(FindUserBlockType(), &BlockTypeTable[3]);
  EXPECT_EQ(FindSystemBlockType(2), &BlockTypeTable[1]);
  EXPECT_EQ(FindSystemBlockType(3), nullptr);
  EXPECT_FALSE(TempDir::Exists("../cfg/blocks.ini"));  // a missing file is not made
}

TEST_F(BlocksTest, AnOlderLayoutIsReadAndRewrittenInTheCurrentOne) {
  const char *heads[] = {"", "[FileInfo]\r\nVersion=0\r\n"};
  for (const char *head : heads) {
    SCOPED_TRACE(head);
    ClearBlockTables(true);
    // The market may be a name or a two-digit position in the market table: "01" is written back
    // as SSE and "00" as SHFE. Two blanks between market and code are accepted.
    TempDir::Write("../user/blocks.ini", std::string(head) +
                                             IniText({"[自选]", "SHFE CU0803", "01  600036", "SHFE gone",
                                                      "DCE m0805", "[空]", "[两个]", "SSE 600000", "00  al0803"}));
    LoadBlocksIni();
    const BLOCKTYPE *user = FindUserBlockType();
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->blockCount, 3);
    const BLOCK &mine = BlockTable[user->blockIds[0]];
    EXPECT_STREQ(mine.name, "自选");
    EXPECT_EQ(mine.kind, kBlockUser);
    // "SHFE gone" and "DCE m0805" resolve to nothing now, so they are no members, yet the
    // rewritten file below still lists them in their places.
    EXPECT_EQ(Members(mine), (std::vector<uint32_t>{K(0, 0), K(1, 1)}));
    EXPECT_EQ(Members(BlockTable[user->blockIds[2]]), (std::vector<uint32_t>{K(1, 0), K(0, 2)}));
    // Loading alone has rewritten the file; no save was called. Entries are numbered from I1,
    // codes take the spelling of the loaded table (CU0803 becomes cu0803), and the empty block
    // keeps its header.
    EXPECT_EQ(TempDir::Read("../user/blocks.ini"),
              "[FileInfo]\r\nVersion=1\r\n"
              "\r\n[自选]\r\nI1=SHFE cu0803\r\nI2=SSE 600036\r\nI3=SHFE gone\r\nI4=DCE m0805\r\n"
              "\r\n[空]\r\n"
              "\r\n[两个]\r\nI1=SSE 600000\r\nI2=SHFE al0803\r\n");
  }
}

TEST_F(BlocksTest, MembersThatDoNotResolveNowAreWrittenBack) {
  // DCE is not loaded, as after an offline start: its entries keep their places.
  const std::string file =
      IniText({"[FileInfo]", "Version=1", "", "[自选]", "I1=DCE a0801", "I2=SHFE cu0803", "I3=DCE m0805",
               "I4=DCE m0809", "I5=sse 600036", "I6=DCE y0805", "I8=SSE 600000", "[fileinfo]", "[另一个]",
               "I1=SSE 000300"});
  // I7 is left out to make a gap in the numbering, "sse" checks that market names ignore case, and
  // the second [fileinfo] header must not turn into a block.
  TempDir::Write("../user/blocks.ini", file);
  ReloadBlocks();
  const BLOCKTYPE *user = FindUserBlockType();
  ASSERT_NE(user, nullptr);
  ASSERT_EQ(user->blockCount, 2);
  const BLOCK &mine = BlockTable[user->blockIds[0]];
  EXPECT_EQ(Members(mine), (std::vector<uint32_t>{K(0, 0), K(1, 1), K(1, 0)}));  // I8 past the gap too
  // These are I1, I3, I4 and I6, the four DCE entries.
  ASSERT_EQ(mine.unresolved.size(), 4u);

  ASSERT_TRUE(SaveUserBlocks());
  // The save merges resolved and unresolved entries back into their old order and then numbers
  // them without gaps, so I8 becomes I7. Writing the members first and the rest after would
  // reorder the user's block.
  EXPECT_EQ(TempDir::Read("../user/blocks.ini"),
            "[FileInfo]\r\nVersion=1\r\n"
            "\r\n[自选]\r\nI1=DCE a0801\r\nI2=SHFE cu0803\r\nI3=DCE m0805\r\nI4=DCE m0809\r\n"
            "I5=SSE 600036\r\nI6=DCE y0805\r\nI7=SSE 600000\r\n"
            "\r\n[另一个]\r\nI1=SSE 000300\r\n");
  for (const auto &entry : std::filesystem::directory_iterator("../user"))
    EXPECT_EQ(entry.path().filename(), "blocks.ini");  // no temporary file left behind

  // A copy is changed, so the category in the table keeps its real path. Its directory does not
  // exist: the save has to report failure and must not create it.
  BLOCKTYPE orphan = *user;
  std::strcpy(orphan.filePath, "..\\missing\\blocks.ini");
  EXPECT_FALSE(SaveBlocksFile(&orphan));
  EXPECT_FALSE(TempDir::Exists("../missing"));
}

// Whatever the tables can hold, a save gives the file back every block
// and every entry it held.
TEST_F(BlocksTest, ASaveAfterALoadLosesNoBlockOfTheFile) {
  // Names alike in their first 15 bytes are two blocks, not one.
  TempDir::Write("../user/blocks.ini",
                 IniText({"[FileInfo]", "Version=1", "[ABCDEFGHIJKLMNOP1]", "I1=SSE 600000", "I123456789012=DCE a0801",
                          "[ABCDEFGHIJKLMNOP2]", "I2=SHFE cu0803", "I1=SSE 600036"}));
  // The entries of the second block are stored as I2, I1 and come out ordered by number, not by
  // line. I123456789012 has a number too large for 32 bits, yet its entry is kept and saved as I2.
  ReloadBlocks();
  const BLOCKTYPE *user = FindUserBlockType();
  ASSERT_NE(user, nullptr);
  // Both names are cut to the same 15 bytes in the table. The save below still writes the full,
  // different names, so the cut name alone cannot tell which block of the file is meant.
  ASSERT_EQ(user->blockCount, 2);
  EXPECT_STREQ(BlockTable[user->blockIds[1]].name, "ABCDEFGHIJKLMNO");
  ASSERT_TRUE(SaveUserBlocks());
  EXPECT_EQ(TempDir::Read("../user/blocks.ini"),
            "[FileInfo]\r\nVersion=1\r\n"
            "\r\n[ABCDEFGHIJKLMNOP1]\r\nI1=SSE 600000\r\nI2=DCE a0801\r\n"
            "\r\n[ABCDEFGHIJKLMNOP2]\r\nI1=SSE 600036\r\nI2=SHFE cu0803\r\n");
  // A block the user renamed is saved under its new name.
  SetBlockName(BlockTable[user->blockIds[0]].name, "新");
  ASSERT_TRUE(SaveUserBlocks());
  EXPECT_NE(TempDir::Read("../user/blocks.ini").find("\r\n[新]\r\nI1=SSE 600000\r\n"), std::string::npos);

  // More blocks than the table holds, in both layouts: the older one is
  // rewritten at once, and the current one at the next save.
  for (const char *head : {"[FileInfo]\r\nVersion=1\r\n", ""}) {
    SCOPED_TRACE(head);
    std::string file = head;
    // Six blocks more than the table can take, each with one entry, so that a lost block shows as
    // a missing header in the saved text.
    for (int i = 0; i < kMaxBlocks + 6; ++i)
      file += "[B" + std::to_string(i) + (*head ? "]\r\nI1=SSE 600000\r\n" : "]\r\nSSE 600000\r\n");
    TempDir::Write("../user/blocks.ini", file);
    ReloadBlocks();
    ASSERT_NE(FindUserBlockType(), nullptr);
    EXPECT_EQ(BlockCount, kMaxBlocks);
    ASSERT_TRUE(SaveUserBlocks());
    const std::string saved = TempDir::Read("../user/blocks.ini");
    // The first block, the last number below the table's limit, and the last block of the file,
    // which has no slot in the table.
    for (int i : {0, kMaxBlocks - 1, kMaxBlocks + 5})
      EXPECT_NE(saved.find("\r\n[B" + std::to_string(i) + "]\r\nI1=SSE 600000\r\n"), std::string::npos) << i;
  }
}

TEST_F(BlocksTest, NamesThatWouldReadBackAsAnotherStayTwoBlocks) {
  // "[\xD7]" has no closing bracket to the reader (the lead byte takes the
  // ']'), so that block is named "\xD7]"; a block named by a lone lead byte,
  // written as it stands, would read back as the same name, and blocks
  // differing only by case or blanks would merge too.
  TempDir::Write("../user/blocks.ini", IniText({"[FileInfo]", "Version=1", "[\xD7]", "I1=SSE 600000", "[ \xD7", "I1=SSE 600036",
                                                "[abc]", "I1=SHFE cu0803", "[FileInfo2]", "I1=SSE 600000"}));
  ReloadBlocks();
  BLOCKTYPE *user = FindUserBlockType();
  ASSERT_NE(user, nullptr);
  ASSERT_EQ(user->blockCount, 4);
  // The fourth block was [FileInfo2], an ordinary block since only the exact name FileInfo is
  // reserved. Its new name equals "abc" once case and outer blanks are ignored.
  SetBlockName(BlockTable[user->blockIds[3]].name, " ABC ");
  ASSERT_TRUE(SaveUserBlocks());
  ReloadBlocks();
  user = FindUserBlockType();
  ASSERT_NE(user, nullptr);
  ASSERT_EQ(user->blockCount, 4) << TempDir::Read("../user/blocks.ini");
  // One member in each block shows that no two were merged and none lost its entry on the way
  // through the file.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(BlockTable[user->blockIds[i]].memberCount, 1) << i;
}

TEST_F(BlocksTest, DefinedBlocksKeepTheirIdAndCutTheirTexts) {
  uint32_t keys[] = {K(0, 0), K(0, 1)};
  // The name is cut to 15 characters and the key to 31.
  int id = DefineBlock("bond:key-that-is-longer-than-thirty-one", "ABCDEFGHIJKLMNOPQRST", {"a", "b"}, "t", 7, keys, 2, 9);
  ASSERT_EQ(id, 0);
  BLOCK &block = BlockTable[id];
  EXPECT_STREQ(block.name, "ABCDEFGHIJKLMNO");
  EXPECT_STREQ(block.key, "bond:key-that-is-longer-than-th");
  EXPECT_EQ(block.kind, 9);
  EXPECT_EQ(block.value, 7u);
  EXPECT_EQ(BlockTypeTable[block.category].kind, kCategorySystem);
  EXPECT_STREQ(BlockTypeTable[block.category].name, "系统板块");

  ASSERT_GE(DefineMarketBlock("上期所", 0), 0);
  // keepName protects the name through one redefinition: the next call leaves the name and resets
  // the flag, and the one after that renames the block. Members are replaced in both cases.
  block.keepName = 1;
  uint32_t other[] = {K(1, 2)};
  // The full key is passed again, although the table holds its first 31 characters; it must still
  // find the same block and return the same id.
  EXPECT_EQ(DefineBlock("bond:key-that-is-longer-than-thirty-one", "新名", {}, "", 8, other, 1, 9), id);
  EXPECT_STREQ(block.name, "ABCDEFGHIJKLMNO");  // a kept name stays once
  EXPECT_EQ(block.keepName, 0);
  EXPECT_EQ(Members(block), (std::vector<uint32_t>{K(1, 2)}));
  // Market and class follow the new first member, K(1, 2).
  EXPECT_EQ(block.market, 1);
  EXPECT_EQ(block.cls, 1);
  EXPECT_EQ(DefineBlock("bond:key-that-is-longer-than-thirty-one", "新名", {}, "", 8, other, 1, 9), id);
  EXPECT_STREQ(block.name, "新名");
  EXPECT_EQ(BlockTypeTable[0].blockCount, 2);  // redefining adds nothing to the category

  // An empty key or name finds nothing.
  EXPECT_EQ(FindBlockByKey(""), nullptr);
  EXPECT_EQ(FindBlockByName(""), nullptr);
  EXPECT_EQ(FindBlockByName("上期所"), &BlockTable[1]);
  // Two markets are loaded, so position 2 is out of range; class 2 of market 0 is refused
  // likewise.
  EXPECT_EQ(DefineMarketBlock("x", 2), -1);
  EXPECT_EQ(DefineClassBlock("x", 0, 2), -1);
  int cu = DefineClassBlock("铜", 0, 0);
  EXPECT_EQ(Members(BlockTable[cu]), (std::vector<uint32_t>{K(0, 0), K(0, 1)}));
  // This lookup takes the exchange id 3, not the table position 0 used to define the block, and
  // ignores the case of the class code. AL has no block defined and 77 is no loaded market, so
  // both give -1.
  EXPECT_EQ(GetClassBlockId(3, "cu"), cu);
  EXPECT_EQ(GetClassBlockId(3, "AL"), -1);
  EXPECT_EQ(GetClassBlockId(77, "CU"), -1);
}

TEST_F(BlocksTest, TheTablesStopAtTheirLimits) {
  // The same instrument 40000 times: members are not checked for duplicates, and the surplus is
  // dropped without failing the call.
  std::vector<uint32_t> many(40000, K(1, 0));
  int group = DefineGroupBlock("大", many.data(), static_cast<int>(many.size()));
  ASSERT_GE(group, 0);
  EXPECT_EQ(BlockTable[group].memberCount, kMaxBlockMembers);
  EXPECT_EQ(BlockTypeTable[BlockTable[group].category].kind, kCategoryMarketTree);

  // The group block already holds one slot, so starting at 1 fills the table exactly; the next
  // definition of either kind then returns -1.
  for (int i = 1; i < kMaxBlocks; ++i) ASSERT_GE(DefineBlock(("k" + std::to_string(i)).c_str(), "b", {}, "", 0, nullptr, 0, 5), 0);
  EXPECT_EQ(BlockCount, kMaxBlocks);
  EXPECT_STREQ(BlockTable[1023].name, "b");
  EXPECT_EQ(DefineBlock("one more", "b", {}, "", 0, nullptr, 0, 5), -1);
  EXPECT_EQ(DefineMarketBlock("m", 0), -1);
  EXPECT_EQ(AllocBlock(), nullptr);

  ClearBlockTables(true);
  std::vector<std::pair<uint8_t, std::string>> types;
  for (uint8_t t = 1; t <= 40; ++t) {
    types.emplace_back(t, "T" + std::to_string(t));
    fixtures::WriteBlockFile("Block" + std::to_string(t) + ".idx", fixtures::BlockIndexImage({{t, "S"}}, 1));
  }
  fixtures::WriteBlockFile("BlockType.idx", fixtures::BlockTypeImage(types));
  LoadBlocksIni();
  EXPECT_EQ(BlockTypeCount, kMaxBlockTypes);
  EXPECT_EQ(FindSystemBlockType(32)->kind, kCategoryBlockType);
  EXPECT_EQ(FindSystemBlockType(33), nullptr);  // sectors of new types are skipped once the table is full
  EXPECT_EQ(FindUserBlockType(), nullptr);
  // Each of the 32 categories that fit holds a title block and one sector, 64 blocks in all. The
  // types left over use up no block slots, and the user category finds no room either.
  EXPECT_EQ(BlockCount, 64);
}

TEST_F(BlocksTest, TheBlockOfAnInstrumentPrefersMarketTreeGroupsThenWholeMarkets) {
  // The result 0 means that no block was found, but it is also the id of the first block, so
  // callers cannot tell the two apart by the value.
  EXPECT_EQ(FindBlockOfStock(Key(0, 0)), 0);  // no block at all
  uint32_t cu[] = {K(0, 0)};
  int sector = DefineBlock("s", "sector", {}, "", 0, cu, 1, kBlockSector);
  int market = DefineMarketBlock("SHFE", 0);
  EXPECT_EQ(FindBlockOfStock(Key(0, 0)), market);
  EXPECT_EQ(FindBlockOfStock(Key(1, 0)), sector);  // in no block: the first enabled one
  int group = DefineGroupBlock("group", cu, 1);
  EXPECT_EQ(FindBlockOfStock(Key(0, 0)), group);
  // The group, the market and the sector are taken out one after another, the first and last by
  // enabled and the market by inUse; each time the search falls to the next choice.
  BlockTable[group].enabled = 0;
  EXPECT_EQ(FindBlockOfStock(Key(0, 0)), market);
  BlockTable[market].inUse = 0;
  EXPECT_EQ(FindBlockOfStock(Key(0, 0)), sector);
  BlockTable[sector].enabled = 0;
  EXPECT_EQ(FindBlockOfStock(Key(1, 0)), 0);
}

TEST_F(BlocksTest, DamagedBlockFilesLoadWhatIsSound) {
  // The name is longer than the table's 15 characters, and the two bytes at the end are too few
  // for another record.
  fixtures::WriteBlockFile("BlockType.idx", fixtures::BlockTypeImage({{1, std::string(36, 'N')}, {2, "二"}}) + "xx");
  std::string index = fixtures::BlockIndexImage({{11, std::string(17, 'S')}, {12, "B"}}, 1000000);
  index.resize(index.size() - 3);  // the second record cut short
  fixtures::WriteBlockFile("Block1.idx", index);
  fixtures::WriteBlockFile("Block2.idx", "short");
  // The 21-character code matches no instrument and is skipped, the count of 65535 is far beyond
  // the data, and "tail" is an incomplete record. 600000 still loads.
  std::string members = fixtures::BlockMembersImage({{1000, std::string(21, '6')}, {1000, "600000"}}, 65535);
  fixtures::WriteBlockFile("11.dat", members + "tail");
  // Block [a] has a lone lead byte, a market without a code and a text of 300 characters. None
  // resolves, but all three are kept as unresolved.
  TempDir::Write("../user/blocks.ini", std::string("[FileInfo]\r\nVersion=1\r\n[a]\r\nI1=\x81\r\nI2=SSE\r\nI3=") +
                                           std::string(300, 'z') + "\r\n[b\r\nI1=SSE 600000\r\n");
  LoadBlocksIni();
  ASSERT_GE(BlockTypeCount, 1);
  EXPECT_STREQ(BlockTypeTable[0].name, "NNNNNNNNNNNNNNN");
  // The title and sector 11; sector 12 lost three bytes of its record and is dropped.
  ASSERT_EQ(BlockTypeTable[0].blockCount, 2);
  const BLOCK &sector = BlockTable[BlockTypeTable[0].blockIds[1]];
  EXPECT_STREQ(sector.name, "SSSSSSSSSSSSSSS");
  EXPECT_EQ(Members(sector), (std::vector<uint32_t>{K(1, 0)}));
  EXPECT_EQ(FindSystemBlockType(2), nullptr);  // a type without sectors makes no category

  BLOCKTYPE *user = FindUserBlockType();
  ASSERT_NE(user, nullptr);
  ASSERT_GE(user->blockCount, 1);
  // The valid 600000 below the unclosed "[b" must not end up in block [a].
  EXPECT_EQ(BlockTable[user->blockIds[0]].memberCount, 0);
  EXPECT_EQ(BlockTable[user->blockIds[0]].unresolved.size(), 3u);
}

TEST(BlockText, TokensSplitsAndSuffixes) {
  const char list[] = "one\0\0 two\0three\0";
  const char *cursor = list;
  // sizeof counts the embedded zeros and the one the compiler adds, so the walk covers the whole
  // list. Empty entries are passed over and the blank before "two" is dropped.
  int left = sizeof list;
  std::vector<std::string> tokens;
  while (const char *token = NextToken(cursor, left)) tokens.emplace_back(token);
  EXPECT_EQ(tokens, (std::vector<std::string>{"one", "two", "three"}));
  const char unterminated[3] = {'a', 'b', 'c'};
  cursor = unterminated;
  // No zero lies within the three bytes left, so there is no token; the length keeps the reader
  // inside the array.
  left = 3;
  EXPECT_EQ(NextToken(cursor, left), nullptr);

  std::string before, after;
  // The split is at the first separator, so a leading blank gives an empty first part. Further
  // separators after it are skipped, and the line end is removed.
  EXPECT_TRUE(SplitAtChar(" SHFE  cu0803\r\n", ' ', before, after));
  EXPECT_EQ(before, "");
  EXPECT_TRUE(SplitAtChar("SHFE  cu0803\r\n", ' ', before, after));
  EXPECT_EQ(before, "SHFE");
  EXPECT_EQ(after, "cu0803");
  // Without a separator the whole text goes to the first part, the second is emptied, and the
  // result is false.
  EXPECT_FALSE(SplitAtChar("alone\r", ' ', before, after));
  EXPECT_EQ(before, "alone");
  EXPECT_EQ(after, "");

  // The result is the position where the suffix starts: 10 characters less 7 is 3. A suffix longer
  // than the text gives -1.
  EXPECT_EQ(FindSuffixNoCase("HOTKEY.INI", "key.ini"), 3);
  EXPECT_EQ(FindSuffixNoCase("a.ini", "b.ini"), -1);
  EXPECT_EQ(FindSuffixNoCase("ini", "x.ini"), -1);
}
