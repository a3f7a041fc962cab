// The order of the key-down steps, the system keys and the character
// branch with the keyboard search, through the application hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/FrameMessages.h"
#include "marketdata/BlockTables.h"
#include "mainwindow/tests/AppHookFixture.h"

namespace {

using hooktest::HookTest;

// Command ids of the built-in hot keys used here.
constexpr int kTickDetails = 28;     // F1
constexpr int kChartSwitch = 36;     // F5, 图形切换
constexpr int kBackground = 46;      // F10, 基本面资料
constexpr int kOnlineTrading = 48;   // F12
constexpr int kQuoteCycling = 58;    // "-", 循环报价
constexpr int kExit = 76;            // Alt+F4, 退出
constexpr int kDayChart = 10;        // "6+ENTER", 日线
constexpr int kThirdParty = 83;      // F11

class KeySteps : public HookTest {
 protected:
  // The trading page shown, the trading panel unlocked.
  void TradingPage(int mode = 1) {
    area_->Panel11->Tag = 12;
    area_->mode = mode;
  }
};

TEST_F(KeySteps, FunctionKeysPickTradingTreeNodesInTheTradingArea) {
  TradingPage();
  TTreeView *tree = area_->XPTreeView1;
  tree->SetSelected(tree->Items()->Item(2));
  struct Case {
    WORD key;
    std::vector<std::string> log;
  } cases[] = {
      {VK_F1, {"changing 委托", "change 委托"}},
      {VK_F6, {"changing 查询", "change 查询"}},
      {VK_F8, {"changing 转账", "change 转账"}},
      {VK_F9, {"changing 结算", "change 结算"}},
      {VK_F3, {}},  // the selected node: swallowed, nothing runs
      {VK_F7, {}},
  };
  for (const Case &c : cases) {
    Focus("XPEdit1");
    area_->log.clear();
    Press(c.key);
    EXPECT_EQ(area_->log, c.log) << c.key;
    EXPECT_TRUE(Swallowed(c.key)) << c.key;
  }
  // A change the tree's handler refuses is not made.
  area_->allowChange = false;
  area_->log.clear();
  Press(VK_F2);
  EXPECT_EQ(area_->log, (std::vector<std::string>{"changing 撤单"}));
  EXPECT_TRUE(host_.commands.empty());
  // F10 to F12 still run their hot keys (F10 as a system key).
  Press(VK_F11);
  Press(VK_F12);
  Press(VK_F10);
  EXPECT_EQ(host_.commands, (std::vector<int>{kThirdParty, kOnlineTrading, kBackground}));
}

TEST_F(KeySteps, FunctionKeysRunHotKeysOutsideTheTradingTree) {
  struct Case {
    const char *focus;
    int page;
    bool locked;
    std::vector<int> commands;
  } cases[] = {
      // An edit outside the trading area: the function key runs first.
      {"XPEdit12", 12, false, {kChartSwitch}},
      {"chart", 12, false, {kChartSwitch}},
      // In the trading area before login, or locked: the hot key runs.
      {"XPEdit1", 0, false, {kChartSwitch}},
      {"XPEdit1", 12, true, {kChartSwitch}},
  };
  for (const Case &c : cases) {
    area_->Panel11->Tag = c.page;
    host_.locked = c.locked;
    host_.commands.clear();
    Focus(c.focus);
    Press(VK_F5);
    EXPECT_EQ(host_.commands, c.commands) << c.focus;
    EXPECT_TRUE(Swallowed(VK_F5));
  }
}

TEST_F(KeySteps, OtherHotKeysNeverFromAnEditOrTheTradingArea) {
  struct Case {
    const char *focus;
    bool ran;
  } cases[] = {{"chart", true}, {"XPEdit12", false}, {"XPButton33", false}};
  for (const Case &c : cases) {
    host_.commands.clear();
    Focus(c.focus);
    Press(VK_OEM_MINUS);
    EXPECT_EQ(host_.commands, c.ran ? std::vector<int>{kQuoteCycling} : std::vector<int>{}) << c.focus;
    EXPECT_EQ(Swallowed(VK_OEM_MINUS), c.ran) << c.focus;
  }
  // Ctrl+P through the same step.
  Focus("chart");
  host_.commands.clear();
  Hold(VK_CONTROL, true);
  Press('P');
  Hold(VK_CONTROL, false);
  EXPECT_EQ(host_.commands, (std::vector<int>{59}));
}

TEST_F(KeySteps, SystemKeysRunTheirCommands) {
  Press(VK_F10);
  Hold(VK_MENU, true);
  Press(VK_F4);
  Hold(VK_MENU, false);
  EXPECT_EQ(host_.commands, (std::vector<int>{kBackground, kExit}));
  ASSERT_GE(keys_.size(), 2u);
  for (const auto &k : keys_)
    if (k.original == VK_F10 || k.original == VK_F4) {
      EXPECT_EQ(k.message, static_cast<UINT>(WM_SYSKEYDOWN));
      EXPECT_TRUE(k.handled);
    }
}

TEST_F(KeySteps, SuspendedHotKeysAndTheOpenPickerLeaveKeysAlone) {
  class Picker : public SelStockPicker {
   public:
    void SetCurrentChoice(const STKPTR &) override {}
    void Button1Click(TObject *) override {}
  } picker;
  for (int turn = 0; turn < 2; ++turn) {
    if (turn == 0) HotKeysSuspended = 1;
    if (turn == 1) OpenSelStockDlg = &picker;
    host_.commands.clear();
    Focus("chart");
    Press(VK_F5);
    Press(VK_OEM_MINUS);
    Press(VK_F10);
    EXPECT_TRUE(host_.commands.empty()) << turn;
    EXPECT_FALSE(Swallowed(VK_F5)) << turn;
    // The picker leaves characters to the search, whose instrument it takes.
    EXPECT_EQ(searchOpens_, turn) << turn;
    HotKeysSuspended = 0;
    OpenSelStockDlg = nullptr;
  }
  // Suspended, a typed character opens no search either.
  searchOpens_ = 0;
  HotKeysSuspended = 1;
  Press('6');
  HotKeysSuspended = 0;
  EXPECT_EQ(searchOpens_, 0);
}

TEST_F(KeySteps, FastPanelBlockSwallowsQuoteKeysOutsideTheTradingArea) {
  TradingPage(2);
  area_->XPCheckBoxF4->SetChecked(true);
  Focus("chart");
  for (WORD key : {static_cast<WORD>('6'), static_cast<WORD>(VK_F5), static_cast<WORD>(VK_OEM_MINUS)}) {
    Press(key);
    EXPECT_TRUE(Swallowed(key)) << key;
  }
  for (WORD key : {VK_NEXT, VK_PRIOR, VK_ESCAPE, VK_RETURN, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
    Press(key);
    EXPECT_FALSE(Swallowed(key)) << key;
  }
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_EQ(searchOpens_, 0);
  // Off, the keys are the hot keys' again.
  area_->XPCheckBoxF4->SetChecked(false);
  Press(VK_F5);
  EXPECT_EQ(host_.commands, (std::vector<int>{kChartSwitch}));
  // Inside the trading area the block leaves keys to the fields.
  area_->XPCheckBoxF4->SetChecked(true);
  Focus("XPButton33");
  Press('6');
  EXPECT_FALSE(Swallowed('6'));
}

TEST_F(KeySteps, ClosesAnOpenSearchWindowOnASwallowedKey) {
  searchKeys_.clear();
  search_->Show();
  Pump();
  ASSERT_TRUE(IsWindowVisible(search_->Handle()));
  Focus("chart");
  Press(VK_F1);
  EXPECT_EQ(host_.commands, (std::vector<int>{kTickDetails}));
  EXPECT_FALSE(IsWindowVisible(search_->Handle()));
}

class Characters : public HookTest {};

TEST_F(Characters, TypedDigitOpensTheSearchAndEnterRunsItsCommand) {
  std::string editText;
  onSearchShown_ = [&] { editText = search_->Edit1->Text(); };
  searchKeys_ = {VK_RETURN};
  host_.view.kind = 0x1001;
  Focus("chart");
  Press('6');
  EXPECT_EQ(searchOpens_, 1);
  EXPECT_TRUE(shownWhileSuspended_);
  EXPECT_EQ(HotKeysSuspended, 0);
  EXPECT_EQ(editText, "");  // cleared, the character posted into it
  EXPECT_EQ(host_.commands, (std::vector<int>{kDayChart}));
  EXPECT_EQ(search_->viewAttr.kind, 0x1001);
  // Bottom-right of the main window (100, 50, 800 x 600).
  EXPECT_EQ(shownAt_.right, 100 + 800 - 3);
  EXPECT_EQ(shownAt_.bottom, 50 + 600 - 19);
  const auto chars = SeenKeys(WM_CHAR, chart_->Handle());
  ASSERT_EQ(chars.size(), 1u);
  bool handled = false;
  for (const auto &s : seen_)
    if (s.message == WM_CHAR && s.hwnd == chart_->Handle()) handled = s.handled;
  EXPECT_TRUE(handled);
}

TEST_F(Characters, WhichCharactersOpenTheSearch) {
  struct Case {
    const char *focus;
    WPARAM ch;
    bool ctrl;
    bool opens;
    bool handled;
  } cases[] = {
      {"chart", 'a', false, true, true},
      {"chart", '\r', false, false, true},
      {"chart", 0x1B, false, false, true},
      {"chart", ' ', false, false, false},
      {"chart", 1, true, false, false},  // Ctrl+A
      {"chart", 1, false, true, true},
      {"XPEdit12", 'a', false, false, false},
      {"XPButton33", 'a', false, false, false},
  };
  for (const Case &c : cases) {
    Focus(c.focus);
    searchOpens_ = 0;
    if (c.ctrl) Hold(VK_CONTROL, true);
    PostMessageA(GetFocus(), WM_CHAR, c.ch, 0);
    Pump();
    if (c.ctrl) Hold(VK_CONTROL, false);
    EXPECT_EQ(searchOpens_, c.opens ? 1 : 0) << c.focus << " " << c.ch;
    ASSERT_FALSE(seen_.empty());
    bool handled = false;
    for (const auto &s : seen_)
      if (s.message == WM_CHAR && s.original == c.ch) handled = s.handled;
    EXPECT_EQ(handled, c.handled) << c.focus << " " << c.ch;
  }
}

TEST_F(Characters, MinusRunsQuoteCyclingAndOpensNoSearch) {
  Focus("chart");
  Press(VK_OEM_MINUS);
  EXPECT_EQ(host_.commands, (std::vector<int>{kQuoteCycling}));
  EXPECT_EQ(searchOpens_, 0);
  EXPECT_TRUE(SeenKeys(WM_CHAR).empty());
}

TEST_F(Characters, NoSecondSearchWhileOneShows) {
  searchKeys_.clear();
  search_->Show();
  Pump();
  searchOpens_ = 0;
  Focus("chart");
  PostMessageA(chart_->Handle(), WM_CHAR, 'a', 0);
  Pump();
  EXPECT_EQ(searchOpens_, 0);
  EXPECT_TRUE(IsWindowVisible(search_->Handle()));
}

// A code typed fast: the characters after the first are already queued for
// the view when the search opens, and follow the first into its edit.
TEST_F(Characters, TypedAheadCharactersFollowIntoTheSearch) {
  const auto original = search_->Edit1->OnChange;
  for (const std::string typed : {"tf", "510300"}) {
    std::vector<std::string> texts;
    onSearchShown_ = [&] {
      search_->Edit1->OnChange = [&](TObject *s) {
        original(s);
        texts.push_back(search_->Edit1->Text());
        // Posted after whatever the queue holds by now.
        if (texts.size() == 1) PostMessageA(search_->Edit1->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
      };
    };
    searchKeys_.clear();
    searchOpens_ = 0;
    Focus("chart");
    for (char c : typed) PostMessageA(chart_->Handle(), WM_CHAR, static_cast<uint8_t>(c), 1);
    Pump();
    search_->Edit1->OnChange = original;
    EXPECT_EQ(searchOpens_, 1) << typed;
    EXPECT_EQ(texts.empty() ? "" : texts.back(), typed);
    EXPECT_FALSE(IsWindowVisible(search_->Handle()));
  }
}

// An accepted instrument: the active chart follows it, another view gets a
// chart, an open picker takes it.
TEST_F(Characters, ChosenInstrumentGoesWhereTheActiveViewWantsIt) {
  class Picker : public SelStockPicker {
   public:
    std::vector<std::string> log;
    void SetCurrentChoice(const STKPTR &key) override { log.push_back("choice " + std::to_string(key.index)); }
    void Button1Click(TObject *) override { log.push_back("ok"); }
  };
  // The row is taken as the window closes.
  search_->OnClose = [this](TObject *, TCloseAction &) {
    search_->accepted = true;
    search_->resultAction = kSearchShowView;
    search_->chosenKind = kSearchInstrument;
    search_->viewAttr.stock = KeyBytes{0, 0, 7};
  };
  host_.view.id = reinterpret_cast<void *>(0x55);
  const int block = FindBlockOfStock(STKPTR(0, 0, 7));
  const std::string notify = "notify 1 instrument 7 block " + std::to_string(block);
  struct Case {
    int viewKind;
    bool trendFirst;
    bool picker;
    std::vector<std::string> log;
  } cases[] = {
      // Charts: their linked charts follow by 2551 with the view.
      {0x1002, true, false, {notify, "linked 85"}},
      {0x1001, true, false, {notify, "linked 85"}},
      {0x2004, true, false, {notify}},
      {0x2005, true, false, {notify}},
      {0x2001, true, false, {"chart 4097 instrument 7"}},
      {0x2001, false, false, {"chart 4098 instrument 7"}},
      {0x1002, true, true, {}},
  };
  for (const Case &c : cases) {
    Picker picker;
    if (c.picker) OpenSelStockDlg = &picker;
    host_.view.kind = c.viewKind;
    host_.trendFirst = c.trendFirst;
    host_.log.clear();
    Focus("chart");
    PostMessageA(chart_->Handle(), WM_CHAR, '6', 0);
    Pump();
    EXPECT_EQ(host_.log, c.log) << c.viewKind;
    if (c.picker) {
      EXPECT_EQ(picker.log, (std::vector<std::string>{"choice 7", "ok"}));
    }
    OpenSelStockDlg = nullptr;
  }
  EXPECT_EQ(host_.chart.currentBlock, block);
}

TEST_F(Characters, OtherChoicesReachTheirTargets) {
  struct Case {
    int16_t action, kind;
    int32_t value;
    int viewKind;
    std::vector<std::string> log;
  } cases[] = {
      {kSearchOpenPage, kSearchPage, 3, 0x2001, {"page 3"}},
      {kSearchShowView, kSearchIndicator, 0, 0x1002, {"indicator MACD"}},
      // An indicator only goes to a K-line chart.
      {kSearchShowView, kSearchIndicator, 0, 0x1001, {}},
      {kSearchRunCommand, kSearchHotKey, 9, 0x2001, {"command 10"}},
  };
  for (const Case &c : cases) {
    search_->OnClose = [this, c](TObject *, TCloseAction &) {
      search_->accepted = true;
      search_->resultAction = c.action;
      search_->chosenKind = c.kind;
      search_->chosenValue = c.value;
      std::memset(search_->viewAttr.paneIndicators[0], 0, 16);
      std::memcpy(search_->viewAttr.paneIndicators[0], "MACD", 4);
    };
    host_.view.kind = c.viewKind;
    host_.log.clear();
    Focus("chart");
    PostMessageA(chart_->Handle(), WM_CHAR, 'm', 0);
    Pump();
    EXPECT_EQ(host_.log, c.log) << c.action << " " << c.kind;
  }
}

}  // namespace
