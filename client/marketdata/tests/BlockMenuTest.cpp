#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/UserPath.h"
#include "marketdata/BlockGroup.h"
#include "marketdata/BlockMenu.h"
#include "marketdata/BlockTables.h"
#include "marketdata/UserMarket.h"
#include "marketdata/tests/BlockFixtures.h"
#include "platform/vcl/Menus.h"

using fixtures::UserMarketRecord;
using platform::testing::TempDir;

namespace {

class BlockMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    std::filesystem::create_directories("../user");
    fixtures::LoadBlockMarkets();
    ClearBlockTables(true);
    templ_.OnClick = [this](TObject *sender) { clicked_.push_back(static_cast<TMenuItem *>(sender)); };
  }
  void TearDown() override {
    ClearBlockTables(true);
    ReleaseUserMarketMgr();
    CBlockTreeMgr::Release();
  }
  // Loads the tree and its blocks as the main window does, then builds the menu.
  void Build(const std::vector<USRMKTREC> &records) {
    TempDir::Write("../cfg/usrmkt.dat", fixtures::UserMarketImage(records));
    group_.reset();  // its tree goes with it
    group_ = std::make_unique<TBlockGroup>();
    CBlockTreeMgr::Instance()->BuildMenu(&blocks_, &templ_);
  }
  static std::vector<std::string> Captions(const TMenuItem *item) {
    std::vector<std::string> captions;
    for (int i = 0; i < item->Count(); ++i) captions.push_back(item->Items(i)->Caption);
    return captions;
  }
  static CUserMarketBaseNode *NodeOf(const TMenuItem *item) {
    return reinterpret_cast<CUserMarketBaseNode *>(item->Tag);
  }

  TempDir dir_;
  fixtures::MarketTableScope markets_;
  std::unique_ptr<TBlockGroup> group_;
  TMenuItem blocks_{nullptr};  // the "板块" menu
  TMenuItem templ_{nullptr};
  std::vector<TMenuItem *> clicked_;
};

std::vector<USRMKTREC> Tree() {
  std::vector<USRMKTREC> tree = {
      UserMarketRecord(1, -1, "期货", 0, 0, "\x01"),
      UserMarketRecord(2, 1, "上期所", 0, 0, ""),  // first of two, stands for its block: a line follows
      UserMarketRecord(3, 2, "铜", 1, 3, "CU"),
      UserMarketRecord(6, 1, "所有品种", 0, 0, ""),
      UserMarketRecord(7, 6, "铝", 1, 3, "AL"),
      UserMarketRecord(9, -1, "浦发", 2, 1000, "600000"),
      UserMarketRecord(13, -1, "ABCDEFGHIJKLMNOPQRST", 0, 0, ""),
      UserMarketRecord(14, 13, "股", 2, 1000, "600036"),
      UserMarketRecord(20, -1, "沪深", 0, 0, "\x01"),
      UserMarketRecord(21, 20, "全部", 1, 1000, "allgrp"),
      UserMarketRecord(22, 20, "A股", 1, 1000, "A"),
      UserMarketRecord(30, -1, "单", 0, 0, "\x01"),
      UserMarketRecord(31, 30, "全部", 1, 3, "ALLGRP"),  // an only child: no line
      UserMarketRecord(40, -1, "多", 0, 0, "\x01"),
  };
  for (int i = 0; i < 40; ++i) tree.push_back(UserMarketRecord(static_cast<int16_t>(100 + i), 40, "c", 2, 3, "cu0803"));
  return tree;
}

}  // namespace

TEST_F(BlockMenuTest, TheTreeBecomesMenuItemsInFileOrder) {
  Build(Tree());
  ASSERT_EQ(Captions(&blocks_),
            (std::vector<std::string>{"期货", "浦发", "ABCDEFGHIJKLMNOPQRST", "沪深", "单", "多"}));
  TMenuItem *futures = blocks_.Items(0);
  EXPECT_EQ(Captions(futures), (std::vector<std::string>{"上期所", "-", "所有品种"}));
  EXPECT_EQ(Captions(futures->Items(0)), std::vector<std::string>{});  // a plain item for its whole block
  EXPECT_EQ(Captions(blocks_.Items(3)), (std::vector<std::string>{"所有品种", "-", "A股"}));
  EXPECT_EQ(Captions(blocks_.Items(4)), (std::vector<std::string>{"所有品种"}));
  EXPECT_EQ(blocks_.Items(5)->Count(), 32);  // a folder keeps its first 32 children
  EXPECT_EQ(blocks_.Items(2)->Count(), 0);

  // Each item carries its node; folders and groups remember their item.
  CUserMarketMgr *mgr = GetUserMarketMgr();
  EXPECT_EQ(NodeOf(futures), mgr->GetNodeById(1));
  EXPECT_EQ(mgr->GetNodeById(1)->menuItem, futures);
  EXPECT_EQ(NodeOf(blocks_.Items(3)->Items(0)), mgr->GetNodeById(21));
  EXPECT_EQ(mgr->GetNodeById(21)->menuItem, blocks_.Items(3)->Items(0));
  EXPECT_EQ(NodeOf(blocks_.Items(1)), mgr->GetNodeById(9));
  EXPECT_EQ(mgr->GetNodeById(9)->menuItem, nullptr);
  EXPECT_EQ(futures->Items(1)->Tag, 0);

  // The blocks the items open, named as the tree names them.
  struct Case {
    const TMenuItem *item;
    const char *block;
  } cases[] = {
      {futures->Items(0), "上期所"},
      {futures->Items(2), "期货"},  // "所有品种" takes its parent's name
      {blocks_.Items(2), "IJKLMNOPQRST"},  // the last 12 of a 20-character name
      {blocks_.Items(3)->Items(0), "沪深"},
      {blocks_.Items(3)->Items(2), "A股"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.block);
    const BLOCK *block = FindBlockById(NodeOf(c.item)->result);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->name, c.block);
  }
}

TEST_F(BlockMenuTest, EveryItemFiresTheTemplatesHandler) {
  Build(Tree());
  blocks_.Items(1)->Click();
  blocks_.Items(0)->Items(2)->Click();
  ASSERT_EQ(clicked_.size(), 2u);
  EXPECT_EQ(static_cast<uint32_t>(FromUserMarketNode(NodeOf(clicked_[0]))), static_cast<uint32_t>(fixtures::Key(1, 0)));
  EXPECT_EQ(NodeOf(clicked_[1])->Id(), 6);
  EXPECT_FALSE(blocks_.Items(0)->Items(1)->OnClick);  // the line has none
}

TEST_F(BlockMenuTest, EmptyAndDamagedTrees) {
  Build({});
  EXPECT_EQ(blocks_.Count(), 0);

  // An id given twice leads a submenu back to itself: it shows once, empty.
  blocks_.Clear();
  Build({UserMarketRecord(5, -1, "环", 0, 0, "\x01"), UserMarketRecord(6, 5, "A", 0, 0, "\x01"),
         UserMarketRecord(5, 6, "B", 0, 0, "\x01")});
  ASSERT_EQ(Captions(&blocks_), std::vector<std::string>{"环"});
  ASSERT_EQ(Captions(blocks_.Items(0)), std::vector<std::string>{"A"});
  ASSERT_EQ(Captions(blocks_.Items(0)->Items(0)), std::vector<std::string>{"环"});
  EXPECT_EQ(blocks_.Items(0)->Items(0)->Items(0)->Count(), 0);
}
