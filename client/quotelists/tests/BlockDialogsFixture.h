// The block dialogs' tests: a futures market and a stock market, a user
// market tree of one folder group and one market group, block categories
// of every kind the tree shows, the user's own blocks with their file, a
// main window that records the messages it is sent, and a script of steps
// run one by one inside the dialogs' modal loops (nested ones too).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "marketdata/BlockFiles.h"
#include "marketdata/BlockTables.h"
#include "marketdata/StockLookup.h"
#include "marketdata/UserMarket.h"
#include "marketdata/tests/BlockFixtures.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/display/Display.h"
#include "platform/gdi/TestFont.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinMessageBox.h"
#include "views/tests/PaneFixture.h"

namespace blockdlg {

enum : uint8_t { kFut, kStk };
inline STKPTR Key(uint8_t market, uint16_t index) { return STKPTR(market, 0, index); }
inline BLKSTKPTR Member(uint8_t market, uint16_t index) {
  BLKSTKPTR m{};
  m.market = market;
  m.cls = 0;
  m.index = static_cast<int16_t>(index);
  return m;
}

// Taken before any test moves into its private folder: screenshots go to
// the build folder.
inline const std::filesystem::path g_buildFolder = std::filesystem::current_path();

// Keeps what the dialogs send to the main window.
class MainStandIn : public TForm {
 public:
  using TForm::TForm;
  void WndProc(TMessage &message) override {
    if (message.Msg >= 2000 && message.Msg < 3000) Sent.push_back({message.Msg, message.WParam});
    TForm::WndProc(message);
  }
  std::vector<std::pair<UINT, WPARAM>> Sent;
};

class BlockDialogsTest : public panetest::PaneTest {
 protected:
  static constexpr UINT_PTR kScriptTimer = 0x5C71;

  void SetUp() override {
    PaneTest::SetUp();
    using fixtures::ClassSpec;
    using fixtures::MakeMarket;
    using fixtures::MakeStock;
    std::vector<std::pair<uint16_t, uint16_t>> day = {{900, 1500}};
    fixtures::WriteNameTable("SHFE", {MakeStock(0, "cu0803", "铜0803"), MakeStock(0, "cu0805", "铜0805"),
                                      MakeStock(0, "al0803", "铝0803"), MakeStock(0, "ru0805", "橡胶0805")});
    fixtures::WriteTradingCodes("SHFE", {"CU803", "CU805", "AL803", "RU805"});
    fixtures::WriteNameTable("SSE", {MakeStock(0, "600000", "浦发银行"), MakeStock(0, "600036", "招商银行"),
                                     MakeStock(0, "600255", "鑫科材料"), MakeStock(0, "601398", "工商银行"),
                                     MakeStock(0, "600519", "贵州茅台")});
    fixtures::LoadMarkets({MakeMarket(3, 1, "SHFE", 8, 16, 900, 1500, {ClassSpec{100, "F", day}}),
                           MakeMarket(1000, 0, "SSE", 8, 16, 930, 1500, {ClassSpec{10, "A", day}})});
    ASSERT_EQ(MarketCount, 2);

    // The user market tree: a folder standing for the block of its two
    // groups' instruments, and a market group of the stock market.
    using fixtures::UserMarketRecord;
    platform::testing::TempDir::Write(
        "../cfg/usrmkt.dat",
        fixtures::UserMarketImage({UserMarketRecord(1, -1, "期货", 0, 0, ""),
                                   UserMarketRecord(2, 1, "上期所", 1, 3, "ALLGRP"),
                                   UserMarketRecord(3, -1, "股票", 0, 0, "1"),
                                   UserMarketRecord(4, 3, "上证A股", 1, 1000, "A"),
                                   UserMarketRecord(5, 3, "浦发", 2, 1000, "600000")}));
    ClearBlockTables(true);
    ASSERT_EQ(GetUserMarketMgr()->Load("..\\cfg\\usrmkt.dat"), 1);
    GetUserMarketMgr()->PrepareAll();

    sectors_ = AddBlockType(kCategoryBlockType, "行业板块");
    bank_ = MakeBlock(sectors_, "银行", kBlockSector, {Member(kStk, 0), Member(kStk, 1), Member(kStk, 3)});
    title_ = MakeBlock(sectors_, "^行业", kBlockTitle, {});
    cfg_ = AddBlockType(kCategoryCfgBlocks, "系统板块");
    all_ = MakeBlock(cfg_, "全部", kBlockTitle, {});
    for (uint8_t m : {kFut, kStk})
      for (int i = 0; i < MarketDataList[m]->loadedCount; ++i) AddBlockMember(all_, blockdlg::Key(m, static_cast<uint16_t>(i)));
    user_ = AddBlockType(kCategoryUser, "用户板块");
    std::strcpy(user_->filePath, "..\\user\\blocks.ini");
    platform::testing::TempDir::Write("../user/blocks.ini", "");
    mine_ = MakeBlock(user_, "自选一", kBlockUser, {Member(kFut, 0), Member(kStk, 1)});
    other_ = MakeBlock(user_, "Other", kBlockUser, {Member(kStk, 4)});

    main2_ = new MainStandIn(Application);
    main2_->SetBorderStyle(bsNone);
    main2_->SetBounds(0, 0, 100, 100);
    main2_->Show();
    frame_.window = main2_->Handle();
    platform::HeadlessMessageBoxes().Clear();
    // A step runs from a timer, which a manual clock makes due only when a
    // modal loop has nothing else to do: after the last step's input was
    // handled, and inside a modal loop that step opened.
    Application->OnMessage = [this](MSG &msg, bool &handled) {
      if (msg.message != WM_TIMER || msg.wParam != kScriptTimer || msg.hwnd != main2_->Handle()) return;
      handled = true;
      KillTimer(main2_->Handle(), kScriptTimer);
      if (steps_.empty()) return;
      auto step = std::move(steps_.front());
      steps_.pop_front();
      if (!steps_.empty()) SetTimer(main2_->Handle(), kScriptTimer, 10, nullptr);
      step();
    };
  }
  void TearDown() override {
    steps_.clear();
    ClearBlockTables(true);
    ReleaseUserMarketMgr();
    platform::HeadlessMessageBoxes().Clear();
    PaneTest::TearDown();
  }

  BLOCK *MakeBlock(BLOCKTYPE *type, const char *name, uint8_t kind, const std::vector<BLKSTKPTR> &members) {
    BLOCK *b = AllocBlock();
    SetBlockName(b->name, name);
    b->kind = kind;
    for (const BLKSTKPTR &m : members) {
      b->members[b->memberCount] = m;
      b->members[b->memberCount].position = static_cast<int16_t>(b->memberCount);
      ++b->memberCount;
    }
    if (type) {
      b->category = type->id;
      b->position = static_cast<int16_t>(type->blockCount);
      AddBlockToType(type, b);
    }
    return b;
  }

  // Runs `steps` one by one inside the modal loop `action` opens.
  void Scripted(std::deque<std::function<void()>> steps, const std::function<void()> &action) {
    steps_ = std::move(steps);
    SetTimer(main2_->Handle(), kScriptTimer, 10, nullptr);
    action();
    // Steps left once the dialog closed early run now, outside it.
    for (int n = 0; n < 100 && !steps_.empty(); ++n) {
      clock_.Advance(10);
      Pump();
    }
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps were never run";
    steps_.clear();
  }

  // The topmost form of a class now shown.
  template <class Form>
  static Form *Shown() {
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (auto *f = dynamic_cast<Form *>(Screen->Forms(i)); f && f->Visible()) return f;
    return nullptr;
  }

  static void Click(TWinControl *c, POINT p, WPARAM keys = 0) {
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | keys, p));
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, keys, p));
    Pump();
  }
  static void Press(TWinControl *c) { Click(c, {c->Width() / 2, c->Height() / 2}); }
  static POINT Center(const RECT &r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  static void ClickItem(TListBox *list, int index, WPARAM keys = 0) { Click(list, Center(list->ItemRect(index)), keys); }
  static void DoubleClickItem(TListBox *list, int index) {
    ClickItem(list, index);
    ClickItem(list, index);
  }
  static void PressKey(int vk) {
    platform::InjectKeyEvent(vk, true, false);
    platform::InjectKeyEvent(vk, false, false);
    Pump();
  }
  static void Type(TWinControl *edit, const char *text) {
    Press(edit);
    platform::InjectText(text);
    Pump();
  }
  static std::vector<std::string> Items(TListBox *list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->Items()->Count(); ++i) out.push_back(list->Items()->Strings(i));
    return out;
  }
  static std::vector<std::string> TreeTexts(TTreeView *tree) {
    std::vector<std::string> out;
    for (TTreeNode *n = tree->Items()->GetFirstNode(); n; n = n->GetNext())
      out.push_back(std::string(static_cast<size_t>(n->Level()) * 2, ' ') + n->Text());
    return out;
  }
  static std::vector<uint16_t> Indexes(const BLKSTKPTR *members, int count) {
    std::vector<uint16_t> out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<uint16_t>(members[i].index));
    return out;
  }
  static void Shot(HWND window, const char *name) {
    EXPECT_TRUE(platform::display::SaveWindowScreenshot(window, (g_buildFolder / name).string()));
  }

  platform::gdi::ScopedTestFont font_;
  BLOCKTYPE *sectors_ = nullptr, *cfg_ = nullptr, *user_ = nullptr;
  BLOCK *bank_ = nullptr, *title_ = nullptr, *all_ = nullptr, *mine_ = nullptr, *other_ = nullptr;
  MainStandIn *main2_ = nullptr;
  std::deque<std::function<void()>> steps_;
  fixtures::MarketTableScope markets_;
};

}  // namespace blockdlg
