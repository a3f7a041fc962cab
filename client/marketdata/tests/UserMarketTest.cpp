/*
 * Loads a menu tree of folders, groups and single instruments from a binary file, then checks its
 * nodes and the blocks made from them. Loading creates the nodes and links them by parent id.
 * Constructing a TBlockGroup afterwards defines the blocks, and the result of a folder or group
 * then holds its block id, or -1 when it has none. The manager, the block tables and the user path
 * are global, so the fixture prepares them before each test and clears the tables and manager
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/UserPath.h"
#include "marketdata/BlockGroup.h"
#include "marketdata/BlockTables.h"
#include "marketdata/UserMarket.h"
#include "marketdata/tests/BlockFixtures.h"

using fixtures::UserMarketRecord;
using platform::testing::TempDir;

namespace {

// Names the same file that WriteTree creates, written with backslashes as the loader receives it.
constexpr char kFile[] = "..\\cfg\\usrmkt.dat";

class UserMarketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    std::filesystem::create_directories("../user");
    fixtures::LoadBlockMarkets();
    ClearBlockTables(true);
  }
  // The manager and the tables outlive the fixture object; without this, the next test would find
  // nodes and blocks of the previous tree.
  void TearDown() override {
    ClearBlockTables(true);
    ReleaseUserMarketMgr();
  }
  // A tail above zero appends that many bytes after the last record, for files whose size does not
  // fit a whole number of records.
  static void WriteTree(const std::vector<USRMKTREC> &records, size_t tail = 0) {
    TempDir::Write("../cfg/usrmkt.dat", fixtures::UserMarketImage(records, tail));
  }
  static std::vector<int> Ids(const std::vector<CUserMarketBaseNode *> &nodes) {
    std::vector<int> ids;
    for (const CUserMarketBaseNode *node : nodes) ids.push_back(node->Id());
    return ids;
  }

  TempDir dir_;
  fixtures::MarketTableScope markets_;
};

// A submenu of futures, with a folder that stands for all of its groups, and
// a stock folder.
std::vector<USRMKTREC> Tree() {
  // The arguments are node id, parent id (-1 for a root), name, type, market id and text. Type 0
  // is a folder, and the text "\x01" makes it a submenu. Type 1 is a group, chosen by class code
  // or, with ALLGRP in either letter case, the whole market. Type 2 is one instrument, chosen by
  // its code. Market ids 3 and 1000 are loaded as indexes 0 and 1; 77 is not loaded.
  return {
      UserMarketRecord(1, -1, "期货", 0, 0, "\x01"),
      UserMarketRecord(2, 1, "上期所", 0, 0, ""),
      UserMarketRecord(3, 2, "全部", 1, 3, "allgrp"),
      UserMarketRecord(4, 2, "铜", 1, 3, "cu"),
      UserMarketRecord(5, 2, "锌", 1, 3, "ZN"),  // no such class
      UserMarketRecord(6, 1, "所有品种", 0, 0, ""),
      UserMarketRecord(7, 6, "铝", 1, 3, "AL"),
      UserMarketRecord(8, 6, "沪深", 1, 1000, "ALLGRP"),
      UserMarketRecord(9, -1, "浦发", 2, 1000, "600000"),
      UserMarketRecord(10, -1, "未知", 2, 77, "x"),
      UserMarketRecord(11, 1, "第三类", 3, 0, ""),
      UserMarketRecord(12, 11, "孤儿", 1, 3, "CU"),
      UserMarketRecord(13, -1, "ABCDEFGHIJKLMNOPQRST", 0, 0, ""),
      UserMarketRecord(14, 13, "股", 2, 1000, "600036"),
  };
}

}  // namespace

TEST_F(UserMarketTest, TheTreeLoadsItsNodesAndChildrenInFileOrder) {
  WriteTree(Tree());
  CUserMarketMgr *mgr = GetUserMarketMgr();
  ASSERT_EQ(mgr->Load(kFile), 1);
  EXPECT_EQ(mgr->GetNodeCount(), 13);  // the record of type 3 is skipped
  EXPECT_EQ(mgr->header[0], 'h');
  EXPECT_EQ(Ids(mgr->GetRoots()), (std::vector<int>{1, 9, 10, 13}));
  EXPECT_EQ(Ids(mgr->GetChildren(1)), (std::vector<int>{2, 6}));
  EXPECT_EQ(Ids(mgr->GetChildren(11)), (std::vector<int>{12}));  // a parent that is no node: nowhere in the tree
  // Positions count the kept nodes: ids 1 to 10 take 0 to 9, the skipped 11 takes none, and 12
  // follows at 10.
  EXPECT_EQ(mgr->IndexOfNode(12), 10);
  EXPECT_EQ(mgr->IndexOfNode(11), -1);

  CUserMarketBaseNode *futures = mgr->GetNodeById(1);
  EXPECT_EQ(futures->GetMenuChildCount(), 2);
  EXPECT_EQ(futures->GetChildId(1), 6);
  // A position at or beyond the child count yields -1, so callers can tell the end of the list
  // without asking for the count.
  EXPECT_EQ(futures->GetChildId(2), -1);
  EXPECT_EQ(futures->GetChildId(40), -1);
  EXPECT_EQ(mgr->GetNodeById(2)->GetMenuChildCount(), 0);  // not a submenu
  EXPECT_EQ(mgr->GetNodeById(2)->GetChildCount(), 3);
  EXPECT_EQ(static_cast<CUserMarketGroupNode *>(mgr->GetNodeById(3))->marketIndex, 0);

  EXPECT_EQ(static_cast<uint32_t>(FromUserMarketNode(mgr->GetNodeById(9))), static_cast<uint32_t>(fixtures::Key(1, 0)));
  // A null target makes the call count without storing anything. The returned number is what
  // matters here.
  EXPECT_EQ(mgr->GetNodeById(9)->CollectInstruments(nullptr), 1);
  EXPECT_EQ(mgr->GetNodeById(10)->result, -1);
  EXPECT_EQ(mgr->GetNodeById(10)->CollectInstruments(nullptr), 0);
  // The two CU instruments are already among the three of the whole market, so the sum 3 + 2 + 0 =
  // 5 includes duplicates.
  EXPECT_EQ(mgr->GetNodeById(2)->CollectInstruments(nullptr), 5);  // all three, then the two CU, then none
}

TEST_F(UserMarketTest, PreparingTheTreeDefinesItsBlocks) {
  WriteTree(Tree());
  // Load is not called in this test. The blocks come with the construction of the group, so the
  // tree file must be written before it and the results read after it.
  TBlockGroup group;
  CUserMarketMgr *mgr = GetUserMarketMgr();
  EXPECT_EQ(mgr->GetNodeById(1)->result, -1);  // a submenu has no block of its own

  const BLOCK *all = FindBlockById(mgr->GetNodeById(2)->result);
  ASSERT_NE(all, nullptr);
  EXPECT_STREQ(all->name, "上期所");
  EXPECT_EQ(all->kind, kBlockGroup);
  // The block keeps the duplicates too: its five members match the count that CollectInstruments
  // gives for the same folder.
  EXPECT_EQ(all->memberCount, 5);
  EXPECT_EQ(mgr->GetNodeById(3)->result, -1);  // groups under a folder without the flag are only collected

  const BLOCK *everything = FindBlockById(mgr->GetNodeById(6)->result);
  ASSERT_NE(everything, nullptr);
  EXPECT_STREQ(everything->name, "期货");  // "所有品种" takes its parent's name
  EXPECT_EQ(everything->memberCount, 4);  // one AL, then the three SSE instruments
  EXPECT_EQ(+everything->members[0].market, 0);
  EXPECT_EQ(+everything->members[1].market, 1);

  const BLOCK *long13 = FindBlockById(mgr->GetNodeById(13)->result);
  ASSERT_NE(long13, nullptr);
  EXPECT_STREQ(long13->name, "IJKLMNOPQRST");  // the last 12 characters
  EXPECT_EQ(long13->memberCount, 1);

  // The tree's blocks come first in both tables.
  EXPECT_EQ(BlockTypeTable[0].kind, kCategoryMarketTree);
  // Being defined first gives this block the id 0, so 0 is a valid id and a check for no block has
  // to compare with -1.
  EXPECT_EQ(all->id, 0);
  ASSERT_NE(FindUserBlockType(), nullptr);
  EXPECT_EQ(FindBlockOfStock(fixtures::Key(0, 0)), all->id);
}

TEST_F(UserMarketTest, GroupsDefineClassAndMarketBlocksOfTheirOwnUnderASubmenu) {
  // Node 1 is a submenu and gets no block itself, so each group below it defines one. Under a
  // plain folder the same groups would merely add to the folder's block.
  WriteTree({UserMarketRecord(1, -1, "期货", 0, 0, "\x01"), UserMarketRecord(2, 1, "上期所全部", 1, 3, "ALLGRP"),
             UserMarketRecord(3, 1, "铜", 1, 3, "CU"), UserMarketRecord(4, -1, "无父", 1, 3, "allgrp")});
  TBlockGroup group;
  CUserMarketMgr *mgr = GetUserMarketMgr();
  const BLOCK *market = FindBlockById(mgr->GetNodeById(2)->result);
  ASSERT_NE(market, nullptr);
  EXPECT_EQ(market->kind, kBlockMarket);
  EXPECT_STREQ(market->name, "期货");  // a whole-market group is named after its parent
  EXPECT_EQ(market->memberCount, 3);
  const BLOCK *copper = FindBlockById(mgr->GetNodeById(3)->result);
  ASSERT_NE(copper, nullptr);
  EXPECT_EQ(copper->kind, kBlockClass);
  EXPECT_STREQ(copper->name, "铜");
  EXPECT_EQ(copper->memberCount, 2);
  EXPECT_EQ(mgr->GetNodeById(4)->result, -1);  // a root group has no parent to be named after
}

TEST_F(UserMarketTest, AFolderKeepsItsFirst32Children) {
  std::vector<USRMKTREC> records = {UserMarketRecord(1, -1, "多", 0, 0, "\x01")};
  // The children get the ids 100 to 139. The first 32 are kept, which ends at 100 + 31 = 131.
  for (int i = 0; i < 40; ++i) records.push_back(UserMarketRecord(static_cast<int16_t>(100 + i), 1, "c", 2, 3, "cu0803"));
  WriteTree(records);
  CUserMarketMgr *mgr = GetUserMarketMgr();
  ASSERT_EQ(mgr->Load(kFile), 1);
  EXPECT_EQ(mgr->GetNodeById(1)->GetChildCount(), 32);
  EXPECT_EQ(mgr->GetNodeById(1)->GetChildId(31), 131);
}

TEST_F(UserMarketTest, FileSizesAndDamage) {
  // The head takes 40 bytes: a file with just the head loads as an empty tree, 30 bytes or none
  // fail. Ten bytes after the last record are ignored. The short head follows a case with 13
  // nodes, so its count of 0 shows that a failed load leaves no old nodes behind.
  struct Case {
    const char *name;
    std::string image;
    int result;
    int nodes;
  } cases[] = {
      {"head only", std::string(40, 'h'), 1, 0},
      {"ten bytes over", fixtures::UserMarketImage(Tree(), 10), 1, 13},
      {"short head", std::string(30, 'h'), 0, 0},
      {"empty", std::string(), 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir::Write("../cfg/usrmkt.dat", c.image);
    EXPECT_EQ(GetUserMarketMgr()->Load(kFile), c.result);
    EXPECT_EQ(GetUserMarketMgr()->GetNodeCount(), c.nodes);
  }
  std::filesystem::remove("../cfg/usrmkt.dat");
  // An absent file counts as an empty tree and succeeds, unlike a file of zero length.
  EXPECT_EQ(GetUserMarketMgr()->Load(kFile), 1);
  EXPECT_EQ(GetUserMarketMgr()->GetNodeCount(), 0);

  // Unterminated texts, and ids that make the tree loop back on itself.
  USRMKTREC noEnds = UserMarketRecord(1, -1, "", 2, 3, "");
  // The fields are filled to their last byte, so no terminator remains from the record. Loading
  // has to end the name itself, at 20 characters.
  std::memset(noEnds.name, 'N', sizeof noEnds.name);
  std::memset(noEnds.text, 'T', sizeof noEnds.text);
  // The id 5 occurs twice, once as a root and once below node 6, which is itself a child of 5. A
  // walk by ids would go 5, 6, 5 without end.
  WriteTree({noEnds, UserMarketRecord(5, -1, "环", 0, 0, ""), UserMarketRecord(6, 5, "A", 0, 0, ""),
             UserMarketRecord(5, 6, "B", 0, 0, ""), UserMarketRecord(7, 6, "C", 2, 3, "cu0805")});
  TBlockGroup group;
  CUserMarketMgr *mgr = GetUserMarketMgr();
  // Duplicate ids are not dropped on loading; all five records become nodes.
  EXPECT_EQ(mgr->GetNodeCount(), 5);
  EXPECT_EQ(std::strlen(mgr->GetNode(0)->record.name), 20u);
  EXPECT_EQ(mgr->GetNode(0)->result, -1);
  const BLOCK *loop = FindBlockById(mgr->GetNodeById(5)->result);
  ASSERT_NE(loop, nullptr);
  // The walk ends and meets instrument 7 once, although the ids would lead back to it.
  EXPECT_EQ(loop->memberCount, 1);
}
