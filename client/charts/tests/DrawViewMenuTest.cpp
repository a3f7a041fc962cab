/*
 * Drives the chart's context menu and menu commands, and checks the messages posted to the page
 * and the main window, the chart's fields and the captions. Menu keys are queued first and the
 * real menu is opened afterwards, since its loop takes them from the queue. Dialogs do not wait
 * for a user: RunStandIn receives the form and lets g_modal play the user. Reading the posted
 * messages also removes them, so each count covers only what came since the last one. The hot key
 * table, the modal runner, g_modal and Alarm are global and are restored or cleared after each
 * test.
 */
#include <cstring>

#include "charts/tests/DrawViewFixture.h"
#include "foundation/HotKeys.h"
#include "quotelists/SelStockPicker.h"
#include "news/TAlarm.h"
#include "news/TModifyAlert.h"
#include "platform/vcl/Menus.h"
#include "platform/win/DisplayInput.h"
#include "quotelists/TSelStockDlg.h"

using drawfix::Key;
using drawfix::kFut;
using drawfix::kIdx;
using drawfix::kOpt;

namespace {

// What the modal runner does with the dialog it is handed.
std::function<int(TForm &)> g_modal;
// Without a script the dialog is cancelled, so one that a test did not expect closes at once.
int RunStandIn(TForm &form) { return g_modal ? g_modal(form) : mrCancel; }

class DrawViewMenu : public drawfix::DrawViewTest {
 protected:
  void SetUp() override {
    DrawViewTest::SetUp();
    std::memcpy(savedKeys_, HotKeyTable, sizeof savedKeys_);
    TDrawView::SetModalRunner(RunStandIn);
  }
  void TearDown() override {
    TDrawView::SetModalRunner(nullptr);
    // The stored function can hold references to the test's local variables, which are gone by
    // now.
    g_modal = nullptr;
    std::memcpy(HotKeyTable, savedKeys_, sizeof savedKeys_);
    delete Alarm;
    Alarm = nullptr;
    DrawViewTest::TearDown();
  }
  // The real pop-up, driven by keys waiting for its loop.
  void Choose(TDrawView *chart, std::initializer_list<int> keys) {
    for (int vk : keys) platform::InjectKey(WM_KEYDOWN, vk);
    chart->PopupContextMenu(100, 100);
  }
  std::vector<std::pair<UINT, LPARAM>> PageMessages() {
    std::vector<std::pair<UINT, LPARAM>> out;
    for (const MSG &m : Posted(page_->Handle(), 2539, 2849)) out.push_back({m.message, m.lParam});
    return out;
  }
  size_t Rebuilds() { return Posted(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS).size(); }

  HotKeyEntry savedKeys_[kHotKeyTableSize];
};

TEST_F(DrawViewMenu, TheViewItemsPostToThePageWithTheView) {
  struct Case {
    int downs;  // in "变换画面(&G)"
    UINT message;
  };
  // Two downs reach the submenu and right opens it on its first item, so downs counts from there:
  // 0 gives 2539 and 1 gives 2849.
  for (const Case &c : {Case{0, 2539}, Case{1, 2849}, Case{2, 2540}, Case{3, 2541}, Case{4, 2542}, Case{5, 2544}}) {
    drawfix::TestChart *chart = Open(Key(kFut, 0));
    std::vector<int> keys = {VK_DOWN, VK_DOWN, VK_RIGHT};
    for (int i = 0; i < c.downs; ++i) keys.push_back(VK_DOWN);
    keys.push_back(VK_RETURN);
    for (int vk : keys) platform::InjectKey(WM_KEYDOWN, vk);
    chart->PopupContextMenu(100, 100);
    using Sent = std::pair<UINT, LPARAM>;
    EXPECT_EQ(PageMessages(), (std::vector<Sent>{{c.message, reinterpret_cast<LPARAM>(chart)}})) << c.message;
  }
}

TEST_F(DrawViewMenu, AnIndexShowsNeitherTheTickChartNorBigOrders) {
  struct Case {
    STKPTR key;
    UINT third;  // the third item of "变换画面(&G)"
    bool shown;
  };
  // The keys are the same for both and stop at the third item shown. For the index the tick chart
  // is hidden, so the next item moves up and 2541 is sent instead of 2540.
  for (const Case &c : {Case{Key(kFut, 0), 2540, true}, Case{Key(kIdx, 0), 2541, false}}) {
    drawfix::TestChart *chart = Open(c.key);
    Choose(chart, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN});
    const auto sent = PageMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, c.third);
    EXPECT_EQ(chart->Tickfm->Visible, c.shown);
    EXPECT_EQ(chart->dadantiqu->Visible, c.shown);
  }
}

TEST_F(DrawViewMenu, LinkingIsMirroredAndToggledFromTheMenu) {
  drawfix::TestChart *chart = Open(Key(kFut, 0));
  for (bool linked : {false, true}) {
    chart->Linked = linked;
    // The last item is "属性(&O)", the one above it "联动(&S)".
    Choose(chart, {VK_UP, VK_UP, VK_RETURN});
    // Checked is set when the menu opens, so it still shows the state before the toggle, while
    // Linked and the pane data already hold the new one.
    EXPECT_EQ(chart->NSync->Checked, linked);
    EXPECT_EQ(chart->Linked, !linked);
    EXPECT_EQ(+chart->Data->linked, linked ? 0 : 1);
  }
}

TEST_F(DrawViewMenu, TheBlockItemsAreTheUsersOwnBlocksAndAddTheInstrument) {
  BLOCK *first = AllocBlock();
  SetBlockName(first->name, "我的");
  first->kind = kBlockUser;
  BLOCK *group = AllocBlock();
  SetBlockName(group->name, "分组");
  group->kind = kBlockGroup;
  BLOCK *gone = AllocBlock();
  SetBlockName(gone->name, "旧");
  gone->kind = kBlockUser;
  gone->inUse = 0;
  BLOCK *second = AllocBlock();
  SetBlockName(second->name, "第二");
  second->kind = 6;
  drawfix::TestChart *chart = Open(Key(kFut, 1));
  // "加入自选" is the fourth item: into it, the second block.
  Choose(chart, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
  std::vector<std::string> items;
  for (int i = 0; i < chart->AddBk->Count(); ++i)
    items.push_back(chart->AddBk->Items(i)->Caption + "=" + std::to_string(chart->AddBk->Items(i)->Tag));
  // The group block and the one no longer in use are left out; the block of kind 6 is listed. Each
  // item carries its block's id in Tag.
  EXPECT_EQ(items, (std::vector<std::string>{"我的=" + std::to_string(first->id), "第二=" + std::to_string(second->id)}));
  ASSERT_EQ(+second->memberCount, 1);
  EXPECT_EQ(+second->members[0].index, 1);
  EXPECT_EQ(+first->memberCount, 0);
}

TEST_F(DrawViewMenu, CaptionsKeepTheirBlankRunsWithTheCurrentHotKeys) {
  std::memset(HotKeyTable, 0, sizeof HotKeyTable);
  auto bind = [](int slot, int command, uint32_t flags, const char *text) {
    HotKeyTable[slot].commandId = static_cast<uint16_t>(command);
    HotKeyTable[slot].flags = flags;
    std::strcpy(HotKeyTable[slot].keyText, text);
  };
  bind(0, 1, kHotKeyEnter, "0");
  // Bit kHotKeyF1Bit stands for F1, so four further is F5, as the K-line caption shows below.
  bind(1, 36, 1u << (kHotKeyF1Bit + 4), "");
  bind(2, 66, kHotKeyCtrl, "L");
  drawfix::TestChart *chart = Open(Key(kFut, 0));
  chart->UpdateHotKeyCaptions();
  EXPECT_EQ(chart->Tickfm->Caption, "闪电图        0");
  EXPECT_EQ(chart->Keckfm->Caption, "K线图         F5");
  EXPECT_EQ(chart->N5->Caption, "信息窗口      CTRL+L");
  // Without a binding this caption keeps its run of blanks and ends there. A2 is different:
  // unbound it shows its mnemonic, and only a bound key brings the blanks and the key text.
  EXPECT_EQ(chart->Newsfm->Caption, "新闻资讯      ");
  EXPECT_EQ(chart->A2->Caption, "加入预警(&A)");
  bind(3, 81, kHotKeyAlt, "W");
  chart->UpdateHotKeyCaptions();
  EXPECT_EQ(chart->A2->Caption, "加入预警      ALT+W");
  EXPECT_EQ(chart->Back->Caption, "后退          ESC");
}

TEST_F(DrawViewMenu, TheQuoteListCommandFromTheKeyboardTakesAnOptionBackToItsBoard) {
  struct Case {
    STKPTR key;
    bool bySender;
    uint32_t fromList;
    UINT message;
  };
  // 2849 is sent only when all three hold: the chart shows an option, the sender is null and bit
  // 0x8000 is clear. Each of the other cases changes one of them and gets 2539.
  for (const Case &c : {Case{Key(kOpt, 0), false, 0, 2849}, Case{Key(kOpt, 0), true, 0, 2539},
                        Case{Key(kOpt, 0), false, 0x8000, 2539}, Case{Key(kFut, 0), false, 0, 2539}}) {
    drawfix::TestChart *chart = Open(c.key);
    chart->Attr.uiFlags = (chart->Attr.uiFlags & ~0x8000u) | c.fromList;
    chart->RepfmClick(c.bySender ? chart->Repfm : nullptr);
    const auto sent = PageMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, c.message);
  }
}

TEST_F(DrawViewMenu, AnAlertRebuildsTheSubscriptionsOnlyWhenAdded) {
  drawfix::TestChart *chart = Open(Key(kFut, 0));
  chart->A2Click(nullptr);  // no alert engine: nothing
  Alarm = new TAlarm;
  std::string label;
  bool flagged = false;
  g_modal = [&](TForm &form) {
    auto &editor = dynamic_cast<TModifyAlert &>(form);
    label = editor.Label5->Caption();
    flagged = frame_.dialogShowing;
    for (uint32_t t : editor.Alert.thresholds) EXPECT_EQ(t, 0xFFFFFFFFu);
    return mrOk;
  };
  Rebuilds();
  // One alert more than the engine holds: each of the first kMaxAlarms posts one rebuild, the
  // extra one posts none.
  for (int n = 0; n < kMaxAlarms + 1; ++n) {
    chart->A2Click(nullptr);
    EXPECT_EQ(Rebuilds(), n < kMaxAlarms ? 1u : 0u) << n;
  }
  EXPECT_EQ(label, "甲(ab1205)");
  EXPECT_TRUE(flagged);
  EXPECT_FALSE(frame_.dialogShowing);
  g_modal = [](TForm &) { return mrCancel; };
  // A full engine would post nothing either, so a new one is needed to show that the cancel is the
  // reason.
  delete Alarm;
  Alarm = new TAlarm;
  chart->A2Click(nullptr);
  EXPECT_EQ(Rebuilds(), 0u);
}

TEST_F(DrawViewMenu, TheInstrumentPickerSwitchesOnOkAndOpensOnlyOnce) {
  drawfix::TestChart *chart = Open(Key(kFut, 0));
  int shown = 0;
  int result = mrOk;
  g_modal = [&](TForm &form) {
    ++shown;
    auto &picker = dynamic_cast<TSelStockDlg &>(form);
    EXPECT_EQ(OpenSelStockDlg, static_cast<SelStockPicker *>(&picker));
    picker.SetCurrentChoice(Key(kFut, 1));
    // A second one while this one is open is not made.
    chart->N2Click(nullptr);
    return result;
  };
  chart->N2Click(nullptr);
  // Would be higher if the nested click in the script had opened a picker of its own.
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(chart->told.size(), 1u);
  EXPECT_EQ(chart->told[0].code, 1);
  EXPECT_EQ(+chart->told[0].key.index, 1);
  EXPECT_EQ(chart->told[0].parameter, kFut);
  EXPECT_EQ(OpenSelStockDlg, nullptr);
  result = mrCancel;
  chart->N2Click(nullptr);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(chart->told.size(), 1u);  // cancelled: unchanged
}

}  // namespace
