// The quote list's tests: the panes' application, page and main-window
// stand-ins, a stock market "sse" of 300 instruments, an options market
// "opt" whose instruments have sse's first ones as underlyings, and blocks
// made here: a sector of the first 40, a user block, an empty one.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analytics/OptionsDataCenter.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/BlockTables.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/MarketRights.h"
#include "platform/win/WinMessageBox.h"
#include "quotelists/ColumnSchemes.h"
#include "quotelists/TReport.h"
#include "views/tests/PaneFixture.h"

namespace reportfix {

// Gives every quote list test the same small world and a way to open a list in it. SetUp writes
// the name tables, loads the markets, links the options to their underlyings and then makes the
// blocks, whose members are keys into those markets. A key pairs a market's position in the load
// order with an instrument index, so these constants must follow the order of the LoadMarkets
// call. Open builds a list over some of the blocks and returns once its first load has been
// pumped. TearDown clears blocks before market data and leaves the base class for last.
enum : uint8_t { kSse, kOpt };
inline STKPTR Key(uint8_t market, uint16_t index) { return STKPTR(market, 0, index); }

class ReportTest : public panetest::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    using fixtures::ClassSpec;
    using fixtures::MakeMarket;
    using fixtures::MakeStock;
    std::vector<std::pair<uint16_t, uint16_t>> day = {{930, 1130}, {1300, 1500}};
    std::vector<STKINFO> sse;
    // Codes run from "610000" to "610299", so they have equal length and sort in index order.
    for (int i = 0; i < 300; ++i) {
      const std::string code = Code(i);
      sse.push_back(MakeStock(0, code.c_str(), "股"));
    }
    fixtures::WriteNameTable("sse", sse);
    fixtures::WriteNameTable("opt", {MakeStock(0, "O1", "购一"), MakeStock(0, "O2", "购二"), MakeStock(0, "O3", "购三")});
    // Markets for the column-scheme rules, after the two above.
    for (const char *f : {"fut", "fu2", "bnd", "hk", "fx", "idx", "ff"})
      fixtures::WriteNameTable(f, {MakeStock(0, "X1", "一")});
    // The position in this list becomes the market index: sse 0, opt 1, fut 2, fu2 3. A market
    // inserted in the middle would shift the constants that tests use for the ones after it.
    fixtures::LoadMarkets(
        {MakeMarket(1000, 0, "sse", 8, 400, 930, 1500, {ClassSpec{1, "A", day}}),
         MakeMarket(1100, 0, "opt", 8, 10, 930, 1500, {ClassSpec{110, "O", day}}),
         MakeMarket(2300, 1, "fut", 8, 10, 930, 1500, {ClassSpec{100, "F", day}}),
         MakeMarket(2100, 1, "fu2", 8, 10, 930, 1500, {ClassSpec{100, "F", day}}),
         MakeMarket(3000, 0, "bnd", 8, 10, 930, 1500,
                    {ClassSpec{102, "A", day}, ClassSpec{202, "B", day}, ClassSpec{204, "C", day},
                     ClassSpec{203, "D", day}, ClassSpec{205, "E", day}, ClassSpec{100, "F", day},
                     ClassSpec{201, "G", day}}),
         MakeMarket(5000, 6, "hk", 8, 10, 930, 1500, {ClassSpec{1, "A", day}}),
         MakeMarket(6000, 2, "fx", 8, 10, 930, 1500, {ClassSpec{1, "A", day}}),
         MakeMarket(7000, 3, "idx", 8, 10, 930, 1500, {ClassSpec{1, "A", day}}),
         MakeMarket(8000, 4, "ff", 8, 10, 930, 1500, {ClassSpec{130, "A", day}, ClassSpec{131, "B", day}})});
    // Two markets and the seven of the loop above. Stops the setup early if a market was not
    // loaded, since the keys below would then point at the wrong one.
    ASSERT_EQ(MarketCount, 9);
    std::memset(MarketRightsTable, 0, sizeof MarketRightsTable);
    // The ids match those given to sse and opt in the load; the other entries stay zero from the
    // memset.
    MarketRightsTable[0] = {1000, 0xFFFFFFFFu};
    MarketRightsTable[1] = {1100, 0xFFFFFFFFu};
    // Options O1 and O2 on sse 7, O3 on sse 3.
    OptionsDataCenter *options = OptionsDataCenter::Get();
    options->SetUnderlying(Key(kOpt, 0), Key(kSse, 7));
    options->SetUnderlying(Key(kOpt, 1), Key(kSse, 7));
    options->SetUnderlying(Key(kOpt, 2), Key(kSse, 3));

    for (int i = 11; i <= 13; ++i) ThemeFonts[i] = FontEntry{0, "宋体", 12};
    // Must come before the blocks are made, as it empties the tables they are put into.
    ClearBlockTables(true);
    sector_ = MakeBlock("板块", kBlockSector, 40);
    user_ = MakeBlock("自选", kBlockUser, 5);
    empty_ = MakeBlock("空", kBlockTitle, 0);
    // Column schemes kept from an earlier test would otherwise carry over into this one.
    ForgetColumnSchemes();
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    view_ = nullptr;
    ClearBlockTables(true);
    DataCenter::ReleaseAll();
    PaneTest::TearDown();
  }

  // Fills the block with instruments 0 to count - 1 of one market. A count of 0 gives an empty
  // block that a test can fill in its own order with AddBlockMember.
  BLOCK *MakeBlock(const char *name, uint8_t kind, int count, uint8_t market = kSse) {
    BLOCK *b = AllocBlock();
    SetBlockName(b->name, name);
    b->kind = kind;
    b->market = market;
    for (int i = 0; i < count; ++i) AddBlockMember(b, Key(market, static_cast<uint16_t>(i)));
    return b;
  }

  // A loaded list of the blocks' tabs, showing `current`, placed 400 x 300.
  TReport *Open(std::vector<BLOCK *> tabs, BLOCK *current, STKPTR stock, int32_t topRow = 0) {
    VIEW_ATTR_15 attr;
    attr.kind = kReportViewKind;
    attr.stock = BytesOf(stock);
    attr.tabCount = static_cast<uint32_t>(tabs.size());
    // Tabs are named by block id, so the blocks must already exist, and the caller keeps their
    // number within the tabIds array.
    for (size_t i = 0; i < tabs.size(); ++i) attr.tabIds[i] = tabs[i]->id;
    attr.currentBlock = current->id;
    attr.zoomStep = 1;
    attr.topRow = topRow;
    // The pane data carries the tabs and columns, as a page's pane would.
    auto *data = new MVCDATA_16;
    data->tabCount = attr.tabCount;
    std::memcpy(data->tabIds, attr.tabIds, sizeof data->tabIds);
    data->currentBlock = attr.currentBlock;
    data->columnCount = 0;
    // view_ now points at the new list, and an earlier one is not closed here. A test that needs
    // both must save the old pointer first, and one that opens lists in a loop closes each itself.
    view_ = new TReport(page_, &attr, data, nullptr, nullptr);
    view_->SetParent(page_);
    view_->SetBounds(0, 0, 400, 300);
    view_->Show();
    // The first load is a posted message, so the rows are there only after the Pump that follows.
    PostMessageA(view_->Handle(), kPaneMsgFirstLoad, 0, 0);
    Pump();
    return view_;
  }
  std::vector<uint16_t> Order() const {
    std::vector<uint16_t> out;
    // The unary plus passes a plain value, because push_back would otherwise bind a reference to
    // the field itself.
    for (int i = 0; i < view_->Rows().Count(); ++i) out.push_back(+view_->Rows().Rows()[i].index);
    return out;
  }
  // The code of sse instrument i.
  static std::string Code(int i) { return "6" + std::to_string(10000 + i); }
  static std::vector<uint16_t> Indexes(const BLOCK &b) {
    std::vector<uint16_t> out;
    for (int i = 0; i < b.memberCount; ++i) out.push_back(static_cast<uint16_t>(b.members[i].index));
    return out;
  }

  fixtures::MarketTableScope markets_;
  BLOCK *sector_ = nullptr, *user_ = nullptr, *empty_ = nullptr;
  // The list opened last, on which the input helpers of the derived fixture act.
  TReport *view_ = nullptr;
};

}  // namespace reportfix
