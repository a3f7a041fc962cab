// The order panels' rules on a headless panel: price steps, offset words
// and colours, default volumes, the contract box, buy and sell with the
// automatic split, the keyboard panel's six buttons, the quick-deal bar.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "autoorders/tests/OrderEntryFixture.h"
#include "tradelists/ListWords.h"

namespace {

using autoorders_test::OrderEntryFixture;
using OrderEntryPanels = OrderEntryFixture;

// Exercises the order panels' rules by setting control texts, calling handlers or clicking
// buttons, and comparing the texts, colours, journal lines and log records that result. The
// fixture supplies three contracts and an attached OrderEntry, and each test adds the quotes,
// positions or preferences it needs. The standard and the keyboard panel have separate edits, and
// OrderEntryMode decides which of them the volume rules write to. System flags are globals that
// the fixture does not reset, so a test that sets one clears it before it ends.
TEST_F(OrderEntryPanels, PriceStepsByTicks) {
  // A typed price is first cut down to whole ticks and then moved by one: 10.37 at tick 0.2 holds
  // 51 ticks, so up gives 52 (10.4) and down gives 50 (10.0), while 10.4 is exactly 52 and steps
  // down to 10.2. The result never falls below one tick here, so 0.2 stays and 0.1 becomes 0.2.
  struct Case {
    double tick;
    int decimals;
    const char *text;
    int delta;
    const char *after;
  } cases[] = {
      {0.2, 1, "10.37", 1, "10.4"}, {0.2, 1, "10.37", -1, "10.0"}, {0.2, 1, "10.4", -1, "10.2"},
      {0.2, 1, "0.2", -1, "0.2"},   {0.2, 1, "0.1", -1, "0.2"},    {1, 0, "对手价", 1, "3512"},
      {1, 0, "对手价", -1, "3511"}, {1, 0, "最新价", 1, "3501"},   {1, 0, "涨停价", -1, "3499"},
      {1, 0, "跌停价", 1, "3501"},  {1, 0, "挂单价", -1, "3511"},
  };
  STKREAL &q = Quote(0);
  // With ask 3512 and bid 3511 the opposite-side word steps to 3512 going up and 3511 going down.
  q.ask[0].price = 351200, q.bid[0].price = 351100, q.preClose = 350000;
  // With no last price and no limits, those words start from the previous close: 3500 steps to
  // 3501 or 3499.
  q.last = 0, q.limitUp = 0, q.limitDown = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.delta));
    // Tick and decimals live in different tables, and both must suit the case: the tick sets the
    // step, the decimals the text.
    Entry(0).PriceTick = c.tick;
    Info(0).decimals = static_cast<uint8_t>(c.decimals);
    Choose(0, c.text);
    panel_->XPUpDown1003ChangingEx(c.delta > 0 ? updUp : updDown, c.delta);
    EXPECT_EQ(panel_->XPEdit1002->Text(), c.after);
    // The keyboard panel's edit steps by the same rules.
    panel_->ComboBox1->SetText("a1405");
    // The edit is filled anew, since the first half of the loop changed only the standard panel.
    panel_->XPEdit2->SetText(c.text);
    panel_->XPUpDown3ChangingEx(c.delta > 0 ? updUp : updDown, c.delta);
    EXPECT_EQ(panel_->XPEdit2->Text(), c.after);
  }
  // Both sides empty: the quote words do not step; the market price
  // disables the edit and nothing steps; no instrument, nothing.
  q.ask[0].price = q.bid[0].price = 0;
  Choose(0, "对手价");
  panel_->XPUpDown1003ChangingEx(updUp, 1);
  EXPECT_EQ(panel_->XPEdit1002->Text(), "对手价");
  Choose(0, "3500");
  panel_->ComboBoxPriceType->SetItemIndex(1);
  entry_->ComboBox1005Change();
  EXPECT_FALSE(panel_->XPEdit1002->Enabled());
  panel_->XPEdit1002->SetText("3500");
  panel_->XPUpDown1003ChangingEx(updUp, 1);
  EXPECT_EQ(panel_->XPEdit1002->Text(), "3500");
  // Back to the limit price, so the cases below are not stopped by a disabled edit.
  panel_->ComboBoxPriceType->SetItemIndex(0);
  entry_->ComboBox1005Change();
  // A price that is no finite number does not step; a tick of 0 from the
  // plug-in neither.
  panel_->XPEdit1002->SetText("inf");
  panel_->XPUpDown1003ChangingEx(updUp, 1);
  EXPECT_EQ(panel_->XPEdit1002->Text(), "inf");
  Entry(0).PriceTick = 0;
  panel_->XPEdit1002->SetText("3500");
  panel_->XPUpDown1003ChangingEx(updUp, 1);
  EXPECT_EQ(panel_->XPEdit1002->Text(), "3500");
  // A usable tick again, so the missing instrument alone keeps the price from moving.
  Entry(0).PriceTick = 1;
  panel_->OrderContract = STKPTR(255, 255, 0xFFFF);
  panel_->XPUpDown1003ChangingEx(updUp, 1);
  EXPECT_EQ(panel_->XPEdit1002->Text(), "3500");
}

TEST_F(OrderEntryPanels, OffsetWordsKindsAndColours) {
  // One row per trading system. The same kind has another word in each, and 平仓 counts as kind 4 on
  // the last system although the plain closing word 转让 is kind 2 on the others.
  struct System {
    bool forlink, wxbxg;
    std::vector<std::string> items;
    std::vector<int> kinds;
    std::vector<int> colours;  // -1 unchanged
    int open;
  } systems[] = {
      {false, false, {"订立", "转今", "转让", "转昨", "转今优先", "自动"}, {0, 1, 2, 4, 3, 5},
       {16777215, 16575711, 14215660, 14215660, 16575711, -1}, 0},
      {true, false, {"转让", "开仓", "平今", "平昨"}, {2, 0, 1, 4}, {14215660, 16777215, 16575711, 14215660}, 1},
      {false, true, {"平仓", "平今", "开仓"}, {4, 1, 0}, {14215660, 16575711, 16777215}, 2},
  };
  for (const System &s : systems) {
    // The flags must be set before words are looked up, because MapOffsetWord turns 订立 into the
    // system's own opening word: item 0, 1 and 2 in the three rows.
    IsForlinkSystem = s.forlink, IsWxbxgSystem = s.wxbxg;
    SCOPED_TRACE(s.items[0]);
    panel_->ComboBoxOffset->Items()->Clear();
    for (const std::string &w : s.items) panel_->ComboBoxOffset->Items()->Add(w);
    EXPECT_EQ(panel_->FindOffsetItem(MapOffsetWord("订立")), s.open);
    for (size_t i = 0; i < s.items.size(); ++i) {
      EXPECT_EQ(OffsetKindOfWord(s.items[i]), s.kinds[i]) << s.items[i];
      // An arbitrary colour set before each choice shows whether the selection repainted the
      // panel; the automatic kind must leave it at 123.
      panel_->Panel1012->SetColor(static_cast<TColor>(123));
      panel_->ComboBoxOffset->SetItemIndex(static_cast<int>(i));
      entry_->ApplyOffsetSelection();
      EXPECT_EQ(static_cast<int>(panel_->Panel1012->Color()), s.colours[i] < 0 ? 123 : s.colours[i]) << s.items[i];
      // The four closing kinds hide the maximum-volume button; nothing is checked for opening and
      // automatic.
      if (s.kinds[i] >= 1 && s.kinds[i] <= 4) {
        EXPECT_FALSE(panel_->XPButtonMaxVolume->Visible());
      }
    }
  }
  // Later tests and the checks below expect the standard system.
  IsForlinkSystem = IsWxbxgSystem = 0;
  EXPECT_EQ(std::string(MapOffsetWord("转让")), "转让");
  EXPECT_EQ(OffsetFlagOfKind(1), '3');
  EXPECT_EQ(OffsetFlagOfKind(4), '1');
  EXPECT_EQ(OffsetFlagOfKind(3), '6');
  // A kind outside the table falls back to the opening flag '0'.
  EXPECT_EQ(OffsetFlagOfKind(-1), '0');
}

TEST_F(OrderEntryPanels, DefaultVolumes) {
  Choose(0);
  // Differs from the fixture's 1, so a 4 in the table can only come from the opening default.
  Entry(0).DefaultVolume = 4;
  // On the standard panel the offset decides: opening takes DefaultVolume (4), and closing takes
  // DefaultCloseVolume if it is set (2), else the free part of the selected position (3), else 1.
  // The keyboard panel has no offset to go by, so there the cause decides: 1 gives 4, while 3 and
  // 4 give the position's 3 when one is selected.
  struct Case {
    int mode;
    bool position;
    int32_t defClose;
    int cause;
    const char *offset;
    const char *volume;
  } cases[] = {
      {0, true, 2, 1, "转让", "2"},  {0, true, 0, 1, "转让", "3"},  {0, false, 2, 1, "转让", "2"},
      {0, false, 0, 1, "转让", "1"}, {0, true, 2, 1, "订立", "4"},  {0, true, 0, 1, "转今", "1"},
      {0, true, 0, 3, "转让", "3"},  {0, true, 2, 3, "转今优先", "2"}, {0, true, 0, 3, "订立", "4"},
      {0, true, 0, 4, "转让", "3"},  {1, true, 0, 1, "订立", "4"},  {1, true, 0, 3, "订立", "3"},
      {1, false, 0, 3, "订立", "4"}, {1, true, 0, 4, "订立", "3"},
  };
  // Selected only in the cause 4 rows; the others run with no order selected.
  CVexoOrderField filled{};
  filled.Direction = '0';
  filled.OffsetFlag = '0';
  filled.OrderStatus = '0';
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.offset + " cause " + std::to_string(c.cause));
    ::OrderEntryMode = c.mode;
    PositionList.Clear();
    // Cleared together with the list, since the pointer would refer to a removed row.
    selectedPosition_ = nullptr;
    // 5 held less 2 frozen is the 3 seen in the table.
    if (c.position) selectedPosition_ = &PositionList.GetAt(AddPosition("a1405", '2', 5, 2));
    selectedOrder_ = c.cause == 4 ? &filled : nullptr;
    Entry(0).DefaultCloseVolume = c.defClose;
    panel_->ComboBox1->SetText("a1405");
    panel_->ComboBoxOffset->SetItemIndex(panel_->FindOffsetItem(c.offset));
    entry_->SetDefaultOrderVolume(c.cause);
    EXPECT_EQ((c.mode == 1 ? panel_->XPEdit1 : panel_->XPEdit1001)->Text(), c.volume);
  }
  // An unknown contract on the warehouse-receipt system: the last typed
  // volume, which a "DefVol" of 1 also becomes there.
  ::OrderEntryMode = 0;
  IsWxbxgSystem = 1;
  panel_->XPEdit1001->SetText("7");
  // Setting the text already runs the edit's change handler, which records the volume.
  EXPECT_EQ(LastTypedVolume, 7);
  panel_->ComboBox1001->SetText("zz");
  entry_->SetDefaultOrderVolume(2);
  EXPECT_EQ(panel_->XPEdit1001->Text(), "7");
  // This entry still has the fixture's DefaultVolume of 1, so the expected 7 shows that the typed
  // volume replaces it.
  panel_->ComboBox1001->SetText("c2409");
  panel_->ComboBoxOffset->SetItemIndex(0);
  entry_->SetDefaultOrderVolume(2);
  EXPECT_EQ(panel_->XPEdit1001->Text(), "7");
  IsWxbxgSystem = 0;
}

TEST_F(OrderEntryPanels, TheContractBox) {
  // Tag holds the stage of the choice: 1 while the groups are listed, 2 while one group's
  // contracts are listed, 0 once the text is a contract.
  auto &box = *static_cast<TComboBox *>(panel_->ComboBox1001);
  for (int twice : {0, 1}) {
    SCOPED_TRACE(twice);
    // Written before the drop-down in each pass, so both values of the setting are tried on the
    // same box.
    Shipped("usersetting.ini", "[Parameter]\r\nSelectContractTwice=" + std::to_string(twice) + "\r\n");
    entry_->ComboBox1001DropDown();
    ASSERT_EQ(box.Tag, 1);
    ASSERT_EQ(box.Items()->Count(), ContractNames.GetCount());
    box.SetItemIndex(0);
    // Selecting an item may already have run the change handler. The stage shows it, and a second
    // run would take the new list for the groups.
    if (box.Tag == 1) entry_->ComboBox1001Change();
    const ContractNameList group = ContractNames.GetAt(0);
    // First and Last are both included: a group from 4 to 6 lists 3 contracts.
    EXPECT_EQ(box.Items()->Count(), group.Last - group.First + 1);
    if (twice) {
      EXPECT_EQ(box.Tag, 2) << "the group's contracts wait in the list";
    } else {
      EXPECT_EQ(box.Tag, 0);
      EXPECT_EQ(box.Text(), ContractTable[group.First].ContractId) << "the first contract at once";
    }
  }
  // A shortcut key becomes its contract; the caret goes to the end.
  ShortContractName shortcut{};
  std::strcpy(shortcut.ShortCode, "if");
  std::strcpy(shortcut.ContractId, "IF2406");
  OrderShortcuts.Add(shortcut);
  panel_->Panel12->SetVisible(false);
  panel_->Panel1012->SetVisible(true);
  // Stage 0 makes the handler read the text as typed, not as a choice from the list.
  box.Tag = 0;
  // The stored key is lower case, so this also shows that case is ignored.
  box.SetText("IF");
  entry_->ComboBox1001Change();
  EXPECT_EQ(box.Text(), "IF2406");
  // Leaving it as an event: the hedge items, the instrument, the contract
  // shown in the active view, the default volume.
  panel_->OrderContract = STKPTR(255, 255, 0xFFFF);
  // Drops the calls made so far, so the comparison below covers just this one exit, in order.
  host_.calls.clear();
  entry_->ComboBox1001Exit(&box);
  EXPECT_EQ(static_cast<uint32_t>(panel_->OrderContract), Entry(1).Key);
  EXPECT_EQ(panel_->ComboBoxHedge2->Items()->Count(), 3);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"RequestMaxVolume 0", "ShowContract", "RevealPositionRow"}));
  box.SetText("if2406");
  // Forgets the instrument first, so that leaving the box has to find it again from the text.
  panel_->OrderContract = STKPTR(255, 255, 0xFFFF);
  entry_->ComboBox1001Exit(nullptr);
  EXPECT_EQ(panel_->ComboBoxHedge2->Items()->Count(), 3) << "lower-case if keeps the third choice";
  box.SetText("c2409");
  entry_->ComboBox1001Exit(nullptr);
  EXPECT_EQ(panel_->ComboBoxHedge2->Items()->Count(), 2);
  // Leaving for one of the three lists changes nothing.
  const STKPTR before = panel_->OrderContract;
  box.SetText("IF2406");
  host_.form->Show();
  panel_->SetLoginStep(12);
  panel_->Panel7Resize();
  panel_->XPListView3->SetFocus();
  ASSERT_EQ(GetFocus(), panel_->XPListView3->Handle());
  entry_->ComboBox1001Exit(&box);
  EXPECT_EQ(static_cast<uint32_t>(panel_->OrderContract), static_cast<uint32_t>(before));
  // An unknown contract.
  box.SetText("zz999");
  // With the focus still in the list, the exit would return early as in the case above.
  panel_->ComboBox1001->SetFocus();
  entry_->ComboBox1001Exit(&box);
  // Market 255 marks no instrument, so the previous contract does not stay behind an invalid text.
  EXPECT_EQ(panel_->OrderContract.market, 255);
  EXPECT_EQ(panel_->Label1005->Caption(), "指定的商品不存在或不可交易。");
  EXPECT_EQ(panel_->Label1005->Font()->Color(), clRed);
}

TEST_F(OrderEntryPanels, TheAutomaticSplit) {
  Prefs.ExpressOrder = true;
  // Sets instrument and price; the volume of 10 and the automatic choice follow separately.
  Choose(0, "3500");
  panel_->XPEdit1001->SetText("10");
  // A buy closes the '3' positions: 5 less 2 frozen gives 3 of today, the next row gives 4 of
  // earlier days, and the remaining 10 - 3 - 4 = 3 open new ones. The '2' row lies on the buyer's
  // own side and must not be used.
  AddPosition("a1405", '3', 5, 2, 2);
  AddPosition("a1405", '3', 4, 0, 1);
  AddPosition("a1405", '2', 9, 0, 2);
  panel_->XPCheckBox2->SetChecked(true);
  entry_->XPButton1032Click(panel_->XPButton1032);
  std::vector<std::string> sent = Inserts();
  ASSERT_EQ(sent.size(), 3u);
  // The order of the inserts is fixed too: today's part, then the earlier part, then the opening.
  EXPECT_NE(sent[0].find("volume=3 direction=0 offset=3"), std::string::npos) << sent[0];
  EXPECT_NE(sent[1].find("volume=4 direction=0 offset=1"), std::string::npos) << sent[1];
  EXPECT_NE(sent[2].find("volume=3 direction=0 offset=0"), std::string::npos) << sent[2];
  EXPECT_TRUE(Logged("a1405|0|3|1|3500.000|3|手动")) << "3011 carries the close today asked for";
  // The first refusal ends the split.
  Script(1, "资金不足");
  entry_->XPButton1032Click(panel_->XPButton1032);
  // Three inserts from before plus the single refused one; the other parts are not sent.
  EXPECT_EQ(Inserts().size(), 4u);
  // Warehouse receipts with hedge '2' refuse the split.
  IsWxbxgSystem = 1;
  HedgeCharacter = '2';
  // The refusal above may have shown a box, and the comparison below expects exactly one.
  platform::HeadlessMessageBoxes().Clear();
  entry_->XPButton1032Click(panel_->XPButton1033);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"下单出错: 仓单不能使用自动下单方式。"}));
  // The count has not moved, so the split was refused before anything reached the plug-in.
  EXPECT_EQ(Inserts().size(), 4u);
  // The flag outlives the test; the hedge character is set again by SetUp.
  IsWxbxgSystem = 0;
}

TEST_F(OrderEntryPanels, TheKeyboardPanelsSixButtons) {
  ::OrderEntryMode = 1;
  Prefs.ExpressOrder = true;
  panel_->ComboBox1->SetText("IF2406");
  panel_->OrderContract = STKPTR(Entry(1).Key);
  panel_->XPEdit1->SetText("2");
  panel_->XPEdit2->SetText("3500");
  // Each button is named by a pointer to member, so one loop can click all six. Together they
  // cover both directions with each of opening, close today and close.
  struct Case {
    TWinControl *TradingArea::*button;
    const char *sent;
  } cases[] = {
      {&TradingArea::XPButton32, "direction=0 offset=0"}, {&TradingArea::XPButton2, "direction=1 offset=3"},
      {&TradingArea::XPButton35, "direction=1 offset=1"}, {&TradingArea::XPButton33, "direction=1 offset=0"},
      {&TradingArea::XPButton34, "direction=0 offset=3"}, {&TradingArea::XPButton37, "direction=0 offset=1"},
  };
  // Counts the clicks, so a button that sends nothing or sends twice fails at once.
  int n = 0;
  for (const Case &c : cases) {
    TWinControl *button = (*panel_).*c.button;
    ASSERT_NE(button, nullptr);
    SCOPED_TRACE(button->Caption());
    static_cast<TButton *>(button)->Click();
    const std::vector<std::string> sent = Inserts();
    ASSERT_EQ(sent.size(), static_cast<size_t>(++n));
    const std::string want = std::string("contract=IF2406 exchange=CFFEX price=3500.000000 volume=2 ") + c.sent;
    // Close today goes out as '1' where the exchange does not separate it.
    std::string expected = want;
    if (!NeedsCloseToday("CFFEX")) {
      // The 7 characters of "offset=" are skipped, so only the digit changes: offset=3 becomes
      // offset=1.
      const size_t at = expected.find("offset=3");
      if (at != std::string::npos) expected[at + 7] = '1';
    }
    // Compares only the leading fields, because a journal line may carry more after them.
    EXPECT_EQ(sent.back().substr(0, expected.size()), expected);
  }
}

// The copies between the live panel and the quick-deal bar run no change
// event of the controls they write.
TEST_F(OrderEntryPanels, TheQuickDealCopiesDetachTheChangeEvents) {
  int changes = 0;
  for (TWinControl *c : {panel_->XPEdit12, panel_->XPPriceEdit2}) static_cast<TEdit *>(c)->OnChange = [&](TObject *) { ++changes; };
  static_cast<TComboBox *>(panel_->XPComboBox8)->OnChange = [&](TObject *) { ++changes; };
  // The panel's own handlers are kept and put back before the button is clicked, since the
  // counters replace them meanwhile.
  auto edit1001 = static_cast<TEdit *>(panel_->XPEdit1001)->OnChange;
  auto edit1002 = static_cast<TEdit *>(panel_->XPEdit1002)->OnChange;
  Choose(0, "3500");
  panel_->XPEdit1001->SetText("3");
  // Filling the controls may have counted, so the count starts again.
  changes = 0;
  static_cast<TEdit *>(panel_->XPEdit1001)->OnChange = [&](TObject *) { ++changes; };
  static_cast<TEdit *>(panel_->XPEdit1002)->OnChange = [&](TObject *) { ++changes; };
  panel_->CopyOrderPanelToFastPanel(true, true, true);
  EXPECT_EQ(panel_->XPComboBox8->Text(), "a1405");
  EXPECT_EQ(panel_->XPEdit12->Text(), "3");
  EXPECT_EQ(panel_->XPPriceEdit2->Text(), "3500");
  // Values unlike those in the live panel, so the copy back has something to change.
  panel_->XPEdit12->SetText("4");
  panel_->XPPriceEdit2->SetText("3501");
  // The two texts just set ran the counters on the bar's edits.
  changes = 0;
  panel_->CopyFastPanelToOrderPanel(true, true, true);
  EXPECT_EQ(panel_->XPEdit1001->Text(), "4");
  EXPECT_EQ(panel_->XPEdit1002->Text(), "3501");
  EXPECT_EQ(changes, 0);
  static_cast<TEdit *>(panel_->XPEdit1001)->OnChange = edit1001;
  static_cast<TEdit *>(panel_->XPEdit1002)->OnChange = edit1002;
  // A quick-deal button places the order from the bar's fields.
  Prefs.ExpressOrder = true;
  // This button sells with close today. The expected 3501 and 4 are the values typed into the bar,
  // not the first 3500 and 3.
  static_cast<TButton *>(panel_->QuickDealButtons[3])->Click();
  ASSERT_EQ(Inserts().size(), 1u);
  // A match at position 0 means the line begins with this text; later fields are ignored.
  EXPECT_EQ(Inserts()[0].rfind("contract=a1405 exchange=DCE price=3501.000000 volume=4 direction=1 offset=3", 0), 0u)
      << Inserts()[0];
}

// The bar's own changes: a shortcut becomes its contract in the live panel,
// an unknown contract leaves no instrument, the bar's price steps by the
// live panel's rules.
TEST_F(OrderEntryPanels, TheQuickDealBarsChanges) {
  ShortContractName shortcut{};
  std::strcpy(shortcut.ShortCode, "cc");
  std::strcpy(shortcut.ContractId, "c2409");
  OrderShortcuts.Add(shortcut);
  // Typed in capitals against the lower-case key.
  panel_->XPComboBox8->SetText("CC");
  entry_->XPComboBox8Change();
  EXPECT_EQ(panel_->XPComboBox8->Text(), "c2409");
  EXPECT_EQ(panel_->ComboBox1001->Text(), "c2409");
  panel_->XPComboBox8->SetText("zz");
  entry_->XPComboBox8Change();
  EXPECT_EQ(panel_->OrderContract.market, 255);
  // With no contract to supply a default, the volume is 1.
  EXPECT_EQ(panel_->XPEdit1001->Text(), "1");
  Entry(0).PriceTick = 0.2;
  Info(0).decimals = 1;
  Choose(0, "10.37");
  // The step starts from the bar's own price, so 10.37 is copied there first.
  panel_->CopyOrderPanelToFastPanel(true, true, true);
  // The same rule as on the live panel: 10.37 holds 51 ticks of 0.2, and one more gives 10.4. Both
  // edits must show it.
  entry_->XPUpDown2ChangingEx(updUp, 1);
  EXPECT_EQ(panel_->XPPriceEdit2->Text(), "10.4");
  EXPECT_EQ(panel_->XPEdit1002->Text(), "10.4");
  // No handler is called by hand from here on; the edits' own change events carry price and volume
  // across.
  panel_->XPPriceEdit2->SetText("10.6");
  EXPECT_EQ(panel_->XPEdit1002->Text(), "10.6") << "the bar's price into the live panel";
  panel_->XPEdit12->SetText("6");
  EXPECT_EQ(panel_->XPEdit1001->Text(), "6");
}

// The volume pads and the price words: a pad's caption into the volume,
// the word list's choice into the price, a quote label's price into the
// keyboard panel's edit.
TEST_F(OrderEntryPanels, PadsAndPriceWords) {
  // A click in the volume edit opens the pad, and choosing a number closes it again.
  static_cast<TEdit *>(panel_->XPEdit1001)->OnClick(panel_->XPEdit1001);
  EXPECT_TRUE(panel_->Panel22->Visible());
  // The first index picks the panel, 0 for the standard and 1 for the keyboard one, and the second
  // the pad button.
  panel_->VolumePads[0][7]->Click();
  EXPECT_EQ(panel_->XPEdit1001->Text(), "100");
  EXPECT_FALSE(panel_->Panel22->Visible());
  EXPECT_EQ(LastTypedVolume, 100);
  Choose(0, "3500");
  panel_->ListBoxPriceKind->SetItemIndex(3);
  // The choice takes effect in the click handler, which reads the selected index: 3 becomes both
  // the price kind and its word.
  panel_->ListBoxPriceKind->OnClick(panel_->ListBoxPriceKind);
  EXPECT_EQ(panel_->OrderPriceKind, 3);
  EXPECT_EQ(panel_->XPEdit1002->Text(), "涨停价");
  ::OrderEntryMode = 1;
  panel_->VolumePads[1][4]->Click();
  EXPECT_EQ(panel_->XPEdit1->Text(), "10");
  panel_->XPButton127->Click();
  EXPECT_TRUE(panel_->XPListBox2->Visible());
  panel_->XPListBox2->SetItemIndex(1);
  panel_->XPListBox2->OnClick(panel_->XPListBox2);
  EXPECT_EQ(panel_->KeyboardPriceKind, 1);
  EXPECT_EQ(panel_->XPEdit2->Text(), "挂单价");
  EXPECT_FALSE(panel_->XPListBox2->Visible());
  // The leading blanks in the caption must not reach the edit.
  panel_->Label36->SetCaption("  3512");
  panel_->Label36->OnClick(panel_->Label36);
  EXPECT_EQ(panel_->XPEdit2->Text(), "3512");
  // A zero in the label means there is no quote, so the 3512 from the previous click stays.
  panel_->Label20->SetCaption("0.00");
  panel_->Label20->OnClick(panel_->Label20);
  EXPECT_EQ(panel_->XPEdit2->Text(), "3512") << "no price in the label";
}

}  // namespace
