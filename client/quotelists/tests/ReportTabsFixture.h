// Block tables for the tab commands: the report fixture's blocks under a
// system category, then groups generated from a text: a head block of its
// own kind followed by sub-blocks (kind 2) of a category of kind 2, as the
// block type files lay them out.
#pragma once

#include <string>
#include <vector>

#include "quotelists/TReportCommands.h"
#include "quotelists/tests/ReportFixture.h"

namespace reportfix {

class TabsTest : public ReportTest {
 protected:
  struct Group {
    BLOCK *head = nullptr;
    std::vector<BLOCK *> subs;
  };

  void SetUp() override {
    ReportTest::SetUp();
    // Category 0 is the system's, so that the blocks made by the report
    // fixture offer no sub-block pop-up.
    AddBlockType(kCategorySystem, "系统");
    sectors_ = AddBlockType(kCategoryBlockType, "行业");
    offered_ = 0;
    chosen_ = 0;
    TReport::SetSubBlockChooser([](HMENU, int, int, HWND) { return ++offered_, chosen_; });
  }
  void TearDown() override {
    TReport::SetSubBlockChooser(nullptr);
    SetReportCommandHost({});
    ReportTest::TearDown();
  }

  // A fresh list of these tabs showing `current`.
  TReport *Reopen(std::vector<BLOCK *> tabs, BLOCK *current, STKPTR stock = Key(kSse, 0)) {
    page_->SetActiveChild(nullptr);
    delete view_;
    view_ = nullptr;
    return Open(std::move(tabs), current, stock);
  }

  // A head named `name` of kind `headKind` and `subs` sub-blocks named
  // name + "1", name + "2", ..., each of `members` instruments from `first`.
  Group MakeGroup(const std::string &name, int subs, uint8_t headKind = kBlockMarket, int first = 100,
                  int members = 3) {
    Group g;
    g.head = MakeBlock(name.c_str(), headKind, 0);
    for (int i = 0; i < members * subs; ++i) AddBlockMember(g.head, Key(kSse, static_cast<uint16_t>(first + i)));
    for (int s = 0; s < subs; ++s) {
      BLOCK *b = MakeBlock((name + std::to_string(s + 1)).c_str(), kBlockSector, 0);
      for (int i = 0; i < members; ++i)
        AddBlockMember(b, Key(kSse, static_cast<uint16_t>(first + s * members + i)));
      b->category = sectors_->id;
      AddBlockToType(sectors_, b);
      g.subs.push_back(b);
    }
    return g;
  }

  // The view's tabs as "caption=id" items, checked against the attributes
  // and the pane data on the way.
  std::vector<std::string> Tabs() const {
    std::vector<std::string> out;
    EXPECT_EQ(view_->Tabs->Tabs()->Count(), view_->TabStripCount());
    EXPECT_EQ(+view_->Attr.tabCount, static_cast<uint32_t>(view_->TabStripCount()));
    if (view_->Data) {
      EXPECT_EQ(+view_->Data->tabCount, view_->Attr.tabCount);
    }
    for (int i = 0; i < view_->TabStripCount(); ++i) {
      EXPECT_EQ(+view_->Attr.tabIds[i], view_->TabBlockIds()[i]) << i;
      if (view_->Data) {
        EXPECT_EQ(+view_->Data->tabIds[i], view_->TabBlockIds()[i]) << i;
      }
      const std::string caption = i < view_->Tabs->Tabs()->Count() ? view_->Tabs->Tabs()->Strings(i) : "?";
      out.push_back(caption + "=" + std::to_string(view_->TabBlockIds()[i]));
    }
    return out;
  }
  static std::string T(const BLOCK *b, const std::string &caption) { return caption + "=" + std::to_string(b->id); }
  // By the caption rule.
  static std::string T(const BLOCK *b) { return T(b, ReportTabCaption(*b)); }

  // `n` blocks of one member each (sse 200 + i), named "B0", "B1", ...
  std::vector<BLOCK *> MakeBlocks(int n) {
    std::vector<BLOCK *> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(MakeBlock(("B" + std::to_string(i)).c_str(), kBlockTitle, 0));
      AddBlockMember(out.back(), Key(kSse, static_cast<uint16_t>(200 + i)));
    }
    return out;
  }

  BLOCKTYPE *sectors_ = nullptr;
  static inline int offered_ = 0;
  static inline int chosen_ = 0;
};

}  // namespace reportfix
