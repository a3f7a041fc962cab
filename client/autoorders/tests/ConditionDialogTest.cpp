// The condition-order dialog: the record it builds field by field, the
// checks of OK in their order with their texts and focus, the tick-multiple
// question, the offset words, the views' heights, the two preferences it
// writes, a listed order loaded and kept, the price steps, and the one way
// in for a new order with its refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "autoorders/ConditionOrderDialog.h"
#include "autoorders/tests/ConditionDialogFixture.h"
#include "foundation/CTime32.h"
#include "platform/display/Display.h"
#include "trading/TradeEvents.h"

namespace autoorders_test {
namespace {

// Taken before a test moves into its own folder: the screenshot goes to the
// build folder.
const std::filesystem::path g_buildFolder = std::filesystem::current_path();

// Each test here starts with SetCO=1 on disk. A test that presses OK in the simplified view
// changes that stored value, so later dialogs in the same test need the file written again if they
// must open advanced.
class ConditionDialogTest : public ConditionDialogFixture {
 protected:
  void SetUp() override {
    ConditionDialogFixture::SetUp();
    // New orders open in the advanced view.
    TempDir::Write("../user/8001/Consign.ini", "[UI]\r\nSetCO=1\r\n");
  }
};

// Five orders vary the price text, then three vary the condition kind. Each is accepted and
// appended, so Last() reads the record just made and the closing log check counts 5 + 3 = 8
// entries.
TEST_F(ConditionDialogTest, TheRecordIsBuiltFromTheControls) {
  struct Case {
    const char *price;
    int offset;           // the hint: 0 open, 2 close
    bool today;           // "当日"
    uint8_t kind;         // the price kind stored
    double orderPrice;
    // A 5 here marks the rows that keep a waiting time; it is not the number expected in the
    // record. Those rows must store the 7 typed last, and the rows with -1 must store -1.
    int32_t timeLimit;
    double stop;          // as stored: only an opening order keeps it
  } cases[] = {
      {"对手价", 0, false, 1, 0, 5, 3030},
      {"挂单价", 0, true, 3, 0, 5, 3030},
      {"涨停价", 0, false, 5, 0, -1, 3030},
      {"跌停价", 2, false, 6, 0, -1, 0},
      {"3001", 2, true, 2, 3001, -1, 0},
  };
  // The sell orders use trigger 3010 and stop 3030, because a sell stop has to lie above the
  // trigger. The same 3030 is typed for the closing rows too, where the record must still hold 0.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.price);
    const int result = New({[&] {
                             TSetConditionOrderDlg *d = Dialog();
                             // Seconds typed first: only the two words keep them.
                             Type(d->XPEdit14, "9");
                             Type(d->XPPriceEdit1, c.price);
                             // Ticked for every price, including those with no cancel row. The
                             // limit-price words and the plain number must still give TimeLimit -1
                             // and Reorder 0, so the price text decides and not the tick alone.
                             d->XPCheckBox8->SetChecked(true);
                             Type(d->XPEdit14, "7");
                             d->XPComboBox1->SetItemIndex(2);
                             d->XPComboBox2->SetItemIndex(1);
                             Type(d->XPEdit2, "3");
                             Type(d->XPPriceEdit2, "3010");
                             Type(d->XPPriceEdit3, "3030");
                             d->XPComboBox3->SetItemIndex(c.today ? 1 : 0);
                             Ok();
                           }},
                           c.price, 1, c.offset, 4);
    // An accepted dialog returns 1 and a cancelled one 0. The check has to stop the test here,
    // since Last() would index -1 in an empty list.
    ASSERT_EQ(result, 1);
    const ConditionOrder o = Last();
    EXPECT_STREQ(o.ContractId, "cu2406");
    EXPECT_EQ(o.Key, Key(0));
    EXPECT_EQ(o.Direction, '1');
    // The hint passed in and the stored flag are coded differently: hint 0 becomes '0', while hint
    // 2 becomes '1'.
    EXPECT_EQ(o.OffsetFlag, c.offset == 0 ? '0' : '1');
    EXPECT_EQ(o.HedgeFlag, HedgeCharacter);
    EXPECT_EQ(o.Volume, 4);
    EXPECT_EQ(o.TriggerKind, 1);
    EXPECT_EQ(o.PriceSource, 2);
    EXPECT_EQ(o.TickCount, 3);
    EXPECT_EQ(o.Trigger, 3010);
    EXPECT_EQ(o.PriceKind, c.kind);
    // The price words leave the number at 0 and are told apart by PriceKind; the typed "3001" is
    // stored as kind 2 together with 3001.
    EXPECT_EQ(o.OrderPrice, c.orderPrice);
    EXPECT_EQ(o.OffsetTicks, 0);
    EXPECT_EQ(o.TimeLimit, c.timeLimit == 5 ? 7 : -1);
    EXPECT_EQ(o.Reorder, c.timeLimit == 5 ? 1 : 0);
    EXPECT_EQ(o.StopPrice, c.stop);
    // Item 1 of the expiry box stores the test's trading day as the number 20240603, and item 0
    // stores 0, meaning no end date.
    EXPECT_EQ(o.ExpiryDate, c.today ? 20240603u : 0u);
    EXPECT_EQ(o.Flags, 0);
  }
  // The other condition kinds.
  struct Kind {
    int button;  // 7 opening, 8 time, 9 parked
    int8_t stored;
  } kinds[] = {{7, 2}, {8, 3}, {9, -1}};
  // No trigger price is typed for these kinds, yet OK accepts them: their trigger edit is disabled
  // and the missing-price check does not apply. The time kind alone enables the picker.
  for (const Kind &k : kinds) {
    ASSERT_EQ(New({[&] {
                TSetConditionOrderDlg *d = Dialog();
                Pick(k.button == 7 ? d->XPRadioButton7 : k.button == 8 ? d->XPRadioButton8 : d->XPRadioButton9);
                EXPECT_FALSE(d->XPPriceEdit2->Enabled());
                EXPECT_EQ(d->DateTimePicker1->Enabled(), k.button == 8);
                Ok();
              }}),
              1);
    EXPECT_EQ(Last().TriggerKind, k.stored);
    if (k.stored == 3) {
      EXPECT_EQ(ConditionTriggerTime(Last()), 145500) << "the picker starts at 14:55:00";
    }
  }
  // Every new order logged, the log's 3010 "0|".
  EXPECT_EQ(Records(3010), std::vector<std::string>(8, "0|"));
}

// Every row breaks one rule and expects one box, the focus on the offending edit and an empty
// order list. Equality is refused as well: a buy stop of 3000 at a trigger of 3000 fails.
TEST_F(ConditionDialogTest, OkChecksInOrderAndKeepsTheDialogOpenOnTheField) {
  struct Case {
    const char *name;
    int direction;
    const char *price, *trigger, *stop, *trail, *profit;
    // A parked order has no trigger, so stop and profit are measured against the order price when
    // that is a number. With a price word there is no number either, and the two are compared with
    // each other: for a buy, stop 2990 over profit 2980 is refused.
    bool parked;
    const char *text;
    int focus;  // 2 trigger, 3 stop, 4 trail, 5 profit
  } cases[] = {
      {"no trigger", 0, "对手价", "", "", "", "", false, "请指定条件价格。  ", 2},
      {"buy stop at the trigger", 0, "对手价", "3000", "3000", "", "", false, "止损价应小于触发价格。  ", 3},
      {"sell stop below", 1, "对手价", "3000", "2990", "", "", false, "止损价应大于触发价格。  ", 3},
      {"buy profit below", 0, "对手价", "3000", "", "", "2990", false, "止盈价应大于触发价格。  ", 5},
      {"sell profit above", 1, "对手价", "3000", "", "", "3010", false, "止盈价应小于触发价格。  ", 5},
      {"buy stop above the price", 0, "3001", "", "3002", "", "", true, "止损价应小于下单价格。  ", 3},
      {"sell stop below the price", 1, "3001", "", "3000", "", "", true, "止损价应大于下单价格。  ", 3},
      {"buy profit below the price", 0, "3001", "", "", "", "3000", true, "止盈价应大于下单价格。  ", 5},
      {"sell profit above the price", 1, "3001", "", "", "", "3002", true, "止盈价应小于下单价格。  ", 5},
      {"buy stop above profit", 0, "对手价", "", "2990", "", "2980", true, "止损价应小于止盈价。  ", 3},
      {"sell stop below profit", 1, "对手价", "", "2980", "", "2990", true, "止损价应大于止盈价。  ", 3},
      {"trail alone", 0, "对手价", "", "", "5", "", true,
       "浮动止损必须与止损同时指定，单独使用时浮动止损无效。  ", 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> boxes;
    bool open = false, focused = false;
    const int result = New({[&] {
                             TSetConditionOrderDlg *d = Dialog();
                             if (c.parked) Pick(d->XPRadioButton9);
                             Type(d->XPPriceEdit1, c.price);
                             Type(d->XPPriceEdit2, c.trigger);
                             Type(d->XPPriceEdit3, c.stop);
                             Type(d->XPPriceEdit4, c.trail);
                             Type(d->XPPriceEdit5, c.profit);
                             // Clicked directly instead of through Ok(), which would report the
                             // expected refusal as a test failure.
                             d->XPButton1->Click();
                             boxes = Shown();
                             // Result and focus are sampled inside the modal loop, before the
                             // cancel click below changes the result and ends the dialog.
                             open = d->ModalResult == mrNone;
                             // The two leading nulls let the row's focus number match the edit's
                             // own number, so 3 selects XPPriceEdit3. Rows must therefore use 2 to
                             // 5.
                             TWinControl *edits[] = {nullptr, nullptr, d->XPPriceEdit2, d->XPPriceEdit3,
                                                     d->XPPriceEdit4, d->XPPriceEdit5};
                             focused = HasFocus(edits[c.focus]);
                             d->XPButton2->Click();
                           }},
                           c.price, c.direction);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(boxes, std::vector<std::string>{std::string("提示|") + c.text});
    EXPECT_TRUE(open);
    EXPECT_TRUE(focused);
    EXPECT_EQ(ConditionOrders.GetCount(), 0);
  }
  // The same buy with a stop of 2990 passes.
  EXPECT_EQ(New({[] {
              TSetConditionOrderDlg *d = Dialog();
              Type(d->XPPriceEdit2, "3000");
              Type(d->XPPriceEdit3, "2990");
              Ok();
            }}),
            1);
  EXPECT_EQ(Last().StopPrice, 2990);
  // A contract the table lacks: refused first, the focus on the box.
  std::vector<std::string> boxes;
  bool focused = false;
  New({[&] {
    TSetConditionOrderDlg *d = Dialog();
    d->XPComboBox4->SetText("zz999");
    d->XPComboBox4->OnChange(d->XPComboBox4);
    Type(d->XPPriceEdit2, "3000");
    d->XPButton1->Click();
    boxes = Shown();
    // A combo box may hand the focus to its inner edit window, so a focused child counts too.
    // GetFocus() is tested first because it returns null when no window of the thread has the
    // focus.
    focused = HasFocus(d->XPComboBox4) || (GetFocus() && IsChild(d->XPComboBox4->Handle(), GetFocus()));
    d->XPButton2->Click();
  }});
  EXPECT_EQ(boxes, std::vector<std::string>{"提示|指定的商品不可交易。  "});
  EXPECT_TRUE(focused);
}

// The buy stop 2995.5 lies below the trigger 3000, so it passes the refusing checks and reaches
// the question about multiples of the tick. Cancel returns to the edit; OK accepts the price
// unrounded.
TEST_F(ConditionDialogTest, AStopOffTheTickGridIsAskedAboutAndKeptOnOk) {
  // a1405 has a tick of 1 and no decimals.
  std::vector<platform::HeadlessMessageBox::Shown> asked;
  bool focused = false;
  const int result = New({[&] {
                           TSetConditionOrderDlg *d = Dialog();
                           Type(d->XPPriceEdit2, "3000");
                           Type(d->XPPriceEdit3, "2995.5");
                           // The answer is queued before the click because the box is opened and
                           // answered within that call. The boxes are then copied out before Clear
                           // empties them.
                           platform::HeadlessMessageBoxes().QueueAnswer(IDCANCEL);
                           d->XPButton1->Click();
                           asked = Boxes();
                           platform::HeadlessMessageBoxes().Clear();
                           focused = HasFocus(d->XPPriceEdit3) && d->ModalResult == mrNone;
                           platform::HeadlessMessageBoxes().QueueAnswer(IDOK);
                           Ok();
                         }},
                         "对手价", 0, 0, 1, 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "提示");
  EXPECT_EQ(asked[0].text, "止损价不是 1 的倍数。如启用了“止损时以止损价下单”功能，下单可能失败。  \n"
                           "如需修改止损价，请点击“取消”。  ");
  // The mask strips icon and default-button bits, leaving just the set of buttons to compare.
  EXPECT_EQ(asked[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
  EXPECT_TRUE(focused);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(Last().StopPrice, 2995.5);
  // On the grid, or 0, nothing is asked.
  platform::HeadlessMessageBoxes().Clear();
  EXPECT_EQ(New({[] {
              TSetConditionOrderDlg *d = Dialog();
              Type(d->XPPriceEdit2, "3000");
              Type(d->XPPriceEdit3, "2995");
              Type(d->XPPriceEdit5, "3020");
              Ok();
            }},
                "对手价", 0, 0, 1, 1),
            1);
  EXPECT_TRUE(Boxes().empty());
}

// The words in the settings file choose which buttons show, how they are placed and what the label
// says, while each button keeps its own stored offset. A new dialog is built for each button,
// since OK sets its result.
TEST_F(ConditionDialogTest, OffsetWordsComeFromTheListAndKeepTheirOffsets) {
  TempDir::Write("../cfg/consign.ini", "[UI]\r\nOffsetFlagList=开仓,平今,平仓\r\n");
  const char expected[] = {'0', '3', '1'};
  for (int i = 0; i < 3; ++i) {
    // The dialog is never shown here. Its handlers are called directly and ModalResult is read
    // afterwards, so no modal loop or script is needed.
    TSetConditionOrderDlg d(nullptr);
    d.InitNewOrder(&ContractTable[0], 0, 0, "对手价", 1);
    TRadioButton *buttons[] = {d.XPRadioButton3, d.XPRadioButton4, d.XPRadioButton5};
    EXPECT_EQ(d.Label1->Caption(), "开平");
    EXPECT_EQ(d.XPRadioButton3->Caption(), "开仓");
    EXPECT_EQ(d.XPRadioButton4->Caption(), "平今");
    EXPECT_EQ(d.XPRadioButton5->Caption(), "平仓");
    EXPECT_FALSE(d.XPRadioButton10->Visible());
    for (int b = 0; b < 3; ++b) {
      EXPECT_TRUE(buttons[b]->Visible());
      // Shown buttons stand 60 pixels apart from the left edge: 0, 60 and 120 for the three words.
      EXPECT_EQ(buttons[b]->Left(), 60 * b);
    }
    Pick(buttons[i]);
    // Stops only for the opening button.
    EXPECT_EQ(d.XPPriceEdit3->Visible(), i == 0);
    Type(d.XPPriceEdit2, "3000");
    d.XPButton1Click(d.XPButton1);
    ASSERT_EQ(d.ModalResult, mrOk);
    EXPECT_EQ(Last().OffsetFlag, expected[i]);
  }
  // The default list: two buttons, the second moved up beside the first.
  TempDir::Write("../cfg/consign.ini", "");
  // InitNewOrder is not called for this one, so the label and the button layout asserted below are
  // already settled by the constructor.
  TSetConditionOrderDlg d(nullptr);
  EXPECT_EQ(d.Label1->Caption(), "订转");
  EXPECT_TRUE(d.XPRadioButton3->Visible());
  EXPECT_FALSE(d.XPRadioButton4->Visible());
  EXPECT_TRUE(d.XPRadioButton5->Visible());
  EXPECT_EQ(d.XPRadioButton5->Left(), 60);
}

// Each hidden condition row takes 25 pixels off the full height: 473 with both rows, 448 with one
// missing, 423 with neither.
TEST_F(ConditionDialogTest, TheAdvancedViewsHeightFollowsTheRowsShown) {
  struct Case {
    const char *settings;
    int height;
    bool open, time;
  } cases[] = {
      {"", 473, true, true},
      {"[Option]\r\nAllowConOrdTime=0\r\n", 448, true, false},
      {"[Option]\r\nAllowConOrdAtOpen=0\r\n", 448, false, true},
      {"[Option]\r\nAllowConOrdAtOpen=0\r\nAllowConOrdTime=0\r\n", 423, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.height);
    TempDir::Write("../cfg/Trading.ini", c.settings);
    // Rewritten for every case, because the OK at the end of the previous one is pressed in the
    // simplified view and stores SetCO=0. Without it the next dialog would fail the Advanced()
    // check.
    TempDir::Write("../user/8001/Consign.ini", "[UI]\r\nSetCO=1\r\n");
    TSetConditionOrderDlg d(nullptr);
    d.InitNewOrder(&ContractTable[0], 0, 0, "对手价", 1);
    ASSERT_TRUE(d.Advanced());
    EXPECT_EQ(d.Height(), c.height);
    EXPECT_EQ(d.XPButton3->Caption(), "简化");
    EXPECT_EQ(d.XPRadioButton7->Visible(), c.open);
    EXPECT_EQ(d.XPRadioButton8->Visible(), c.time);
    EXPECT_EQ(d.DateTimePicker1->Visible(), c.time);
    // The buttons and the note follow; the parked row sits under the last row shown.
    EXPECT_EQ(d.XPButton1->Top(), d.ClientHeight() - 35);
    EXPECT_EQ(d.Label16->Top(), d.XPButton1->Top() - 40);
    // The two flags count as 0 or 1, so the parked row's top is 79 with both rows shown, 54 with
    // one and 29 with none.
    EXPECT_EQ(d.XPRadioButton9->Top(), 4 + 25 * (1 + c.open + c.time));
    // The simplified view: the order panel hidden, the summary shown.
    d.XPButton3Click(d.XPButton3);
    EXPECT_EQ(d.XPButton3->Caption(), "高级");
    EXPECT_FALSE(d.Panel3->Visible());
    EXPECT_TRUE(d.Label2->Visible());
    EXPECT_LT(d.Height(), c.height);
    // Without the time row an order can still be made for the opening or by hand.
    Pick(c.open ? d.XPRadioButton7 : d.XPRadioButton9);
    d.XPButton1Click(d.XPButton1);
    EXPECT_EQ(d.ModalResult, mrOk);
    EXPECT_EQ(Last().TriggerKind, c.open ? 2 : -1);
  }
}

TEST_F(ConditionDialogTest, TheExpiryPreferenceIsWrittenBeforeTheChecksAndTheViewOnOk) {
  TSetConditionOrderDlg d(nullptr);
  d.InitNewOrder(&ContractTable[0], 0, 0, "挂单价", 1);
  // The cancel row shows in the advanced view: the expiry comes from the
  // preference (none: "永久"), the box ticked, 5 seconds.
  EXPECT_EQ(d.XPComboBox3->ItemIndex(), 0);
  EXPECT_TRUE(d.XPCheckBox8->Checked());
  EXPECT_EQ(d.XPEdit14->Text(), "5");
  d.XPComboBox3->SetItemIndex(1);
  d.XPButton1Click(d.XPButton1);  // no trigger price: refused
  EXPECT_EQ(d.ModalResult, mrNone);
  // ConsignInt gives -7 for a missing key, so 1 shows that the refused OK really wrote the expiry
  // choice.
  EXPECT_EQ(ConsignInt("Script", "COExpiredDefault"), 1);
  EXPECT_EQ(ConsignInt("UI", "SetCO"), 1) << "not written by a refusal";
  d.XPButton3Click(d.XPButton3);
  Type(d.XPPriceEdit2, "3000");
  d.XPButton1Click(d.XPButton1);
  EXPECT_EQ(d.ModalResult, mrOk);
  EXPECT_EQ(ConsignInt("UI", "SetCO"), 0);
  // The next new order opens simplified, its expiry "当日".
  TSetConditionOrderDlg next(nullptr);
  next.InitNewOrder(&ContractTable[0], 0, 0, "挂单价", 1);
  EXPECT_FALSE(next.Advanced());
  EXPECT_EQ(next.XPComboBox3->ItemIndex(), 1);
  EXPECT_FALSE(next.XPCheckBox8->Checked());
  EXPECT_EQ(next.Label2->Caption(), "cu2406，价格 挂单价，数量 1");
}

// The order sits between two others, so overwriting slot 1 can be told from appending or replacing
// a neighbour: the count stays 3 and slot 1 holds the result.
TEST_F(ConditionDialogTest, AListedOrderIsLoadedAndWrittenBackInItsPlace) {
  ConditionOrder o = Condition(0, 3012.4);
  o.OffsetFlag = '6';
  o.Direction = '1';
  o.PriceSource = 1;
  o.TickCount = 4;
  o.PriceKind = 3;
  o.TimeLimit = 12;
  o.Reorder = 1;
  o.Volume = 9;
  o.ExpiryDate = 20240603;
  Add(Condition(-1, 0));
  Add(o);
  Add(Condition(2, 0));
  TSetConditionOrderDlg d(nullptr);
  d.LoadOrder(&ContractTable[0], 1);
  EXPECT_TRUE(d.XPRadioButton10->Checked()) << "转今优先, though the list does not show it";
  EXPECT_TRUE(d.XPRadioButton2->Checked());
  EXPECT_TRUE(d.Advanced());
  EXPECT_EQ(d.XPPriceEdit2->Text(), "3012.40");
  EXPECT_EQ(d.XPEdit2->Text(), "4");
  EXPECT_EQ(d.XPComboBox1->ItemIndex(), 1);
  EXPECT_EQ(d.XPComboBox2->ItemIndex(), 0);
  EXPECT_EQ(d.XPPriceEdit1->Text(), "挂单价");
  EXPECT_EQ(d.XPEdit14->Text(), "12");
  EXPECT_EQ(d.XPComboBox3->ItemIndex(), 1);
  EXPECT_FALSE(d.XPPriceEdit3->Visible()) << "not an opening order";
  d.XPButton1Click(d.XPButton1);
  ASSERT_EQ(d.ModalResult, mrOk);
  ASSERT_EQ(ConditionOrders.GetCount(), 3);
  ConditionOrder back = ConditionOrders.GetAt(1);
  // All but the time of the change is as it was.
  back.CreatedTime = o.CreatedTime;
  EXPECT_EQ(Bytes(back), Bytes(o));
  // A changed order is logged as "1|", where a new one gives "0|".
  EXPECT_EQ(Records(3010), std::vector<std::string>{"1|"});
  // A time of day comes back into the picker.
  ConditionOrder timed = Condition(3, 0);
  CTime32 at;
  // Hours sit above two six-bit fields for minutes and seconds: 9 * 4096 + 30 * 64 + 5 = 38789,
  // read back as 09:30:05.
  at.value = 9u << 12 | 30u << 6 | 5u;
  // The packed time goes into the first four bytes of the trigger field as raw bits. Plain
  // assignment would convert it to a price number and lose that layout.
  std::memcpy(&timed.Trigger, &at.value, 4);
  Add(timed);
  TSetConditionOrderDlg t(nullptr);
  t.LoadOrder(&ContractTable[0], 3);
  EXPECT_TRUE(t.XPRadioButton8->Checked());
  EXPECT_EQ(t.DateTimePicker1->DisplayText(), "09:30:05");
  // A loaded order can open simplified although SetUp stored SetCO=1.
  EXPECT_FALSE(t.Advanced());
}

TEST_F(ConditionDialogTest, PriceStepsStartFromTheQuoteOnTheTickGrid) {
  Tick(0, 3000, 2999.8, 3000.4);
  TSetConditionOrderDlg d(nullptr);
  d.InitNewOrder(&ContractTable[0], 0, 0, "对手价", 1);
  d.StepPrice(d.XPPriceEdit3, true);
  EXPECT_EQ(d.XPPriceEdit3->Text(), "3000.40") << "ask 1";
  d.StepPrice(d.XPPriceEdit3, true);
  EXPECT_EQ(d.XPPriceEdit3->Text(), "3000.60");
  d.StepPrice(d.XPPriceEdit5, false);
  EXPECT_EQ(d.XPPriceEdit5->Text(), "2999.80") << "bid 1";
  Type(d.XPPriceEdit2, "3000.33");
  d.StepPrice(d.XPPriceEdit2, true);
  EXPECT_EQ(d.XPPriceEdit2->Text(), "3000.40") << "onto the grid";
  // The trail starts from nothing; steps never go below 0.
  d.StepPrice(d.XPPriceEdit4, true);
  EXPECT_EQ(d.XPPriceEdit4->Text(), "0.20");
  d.StepPrice(d.XPPriceEdit4, false);
  d.StepPrice(d.XPPriceEdit4, false);
  EXPECT_EQ(d.XPPriceEdit4->Text(), "0.00");
  // The wheel steps the price edit that has the focus.
  d.Show();
  d.XPPriceEdit5->SetFocus();
  ASSERT_TRUE(HasFocus(d.XPPriceEdit5));
  SendMessageA(d.XPPriceEdit5->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(d.XPPriceEdit5->Text(), "3000.00");
  // The wheel distance is a signed value in the high word, so -120 is cast to WORD to keep its
  // bits. Two notches down from 3000.00 give 2999.60.
  SendMessageA(d.XPPriceEdit5->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  SendMessageA(d.XPPriceEdit5->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(d.XPPriceEdit5->Text(), "2999.60");
  d.Hide();
  // The spinner's arrows step its own edit.
  bool allow = true;
  // The handler changes the edit itself and clears allow, which keeps the spinner from also moving
  // its own position.
  d.XPUpDownP1->OnChangingEx(d.XPUpDownP1, allow, 1, updDown);
  EXPECT_FALSE(allow);
  EXPECT_EQ(d.XPPriceEdit1->Text(), "2999.80") << "a word is no number: bid 1 again";
}

TEST_F(ConditionDialogTest, ThePriceWordsAndTheVolumePicker) {
  TSetConditionOrderDlg d(nullptr);
  d.InitNewOrder(&ContractTable[0], 0, 0, "3001", 1);
  EXPECT_FALSE(d.XPCheckBox8->Visible()) << "a number has no cancel row";
  d.XPPriceEdit1Click(d.XPPriceEdit1);
  EXPECT_TRUE(d.XPListBox1->Visible());
  d.XPListBox1->SetItemIndex(2);
  d.XPListBox1Click(d.XPListBox1);
  EXPECT_EQ(d.XPPriceEdit1->Text(), "涨停价");
  EXPECT_FALSE(d.XPListBox1->Visible());
  EXPECT_FALSE(d.XPCheckBox8->Visible());
  // Going back from a limit price to a word that can wait must bring the cancel row back.
  d.XPListBox1->SetItemIndex(1);
  d.XPListBox1Click(d.XPListBox1);
  EXPECT_TRUE(d.XPCheckBox8->Visible());
  // Leaving a text that is neither a price nor a word puts the default word in.
  Prefs.DefaultPrice = 1;
  Type(d.XPPriceEdit1, "");
  d.XPPriceEdit1Exit(d.XPPriceEdit1);
  EXPECT_EQ(d.XPPriceEdit1->Text(), "挂单价");
  Type(d.XPPriceEdit1, "abc");
  // Changed after the typing and before the exit handler, so the default word is looked up when
  // the edit is left.
  Prefs.DefaultPrice = 0;
  d.XPPriceEdit1Exit(d.XPPriceEdit1);
  EXPECT_EQ(d.XPPriceEdit1->Text(), "对手价");
  d.XPEdit3Click(d.XPEdit3);
  EXPECT_TRUE(d.PanelVolumePicker1->Visible());
  // The seventh picker button stands for 15; pressing it fills the volume edit and closes the
  // panel.
  d.XPButtonVolumePicker[6]->Click();
  EXPECT_EQ(d.XPEdit3->Text(), "15");
  EXPECT_FALSE(d.PanelVolumePicker1->Visible());
  d.XPButton3Click(d.XPButton3);
  EXPECT_EQ(d.Label2->Caption(), "cu2406，价格 对手价，数量 15");
  // A volume below the spinner's minimum is raised to it.
  Type(d.XPEdit3, "0");
  Type(d.XPPriceEdit2, "3000");
  d.XPButton1Click(d.XPButton1);
  EXPECT_EQ(Last().Volume, 1);
}

// The right is checked first, then the contract, and the dialog opens after both pass. The modal
// flag is on while it runs and off again afterwards; OK also saves the list and shows the page.
TEST_F(ConditionDialogTest, TheWayInRefusesWithoutTheRightOrTheContractAndSavesOnOk) {
  int flags = 0, pages = 0;
  ConditionOrderLink link;
  // Switching on adds 1 and switching off subtracts 1, so a balanced pair ends at 0. The value 1
  // can be seen from inside the dialog alone.
  link.modalFlags = [&](bool on) { flags += on ? 1 : -1; };
  link.showPage = [&] { ++pages; };
  SetConditionOrderLink(std::move(link));
  UserRightsBlock[2] = 0x04;
  EXPECT_FALSE(OpenConditionOrderDialog("cu2406", 0, 0, "对手价", 1));
  EXPECT_EQ(Shown(), std::vector<std::string>{"警告|您没有使用条件单的权限。  "});
  // Compared with 0x04 this adds bit 0x08, and with it the refusal about the right gives way to
  // the one about the contract.
  UserRightsBlock[2] = 0x0C;
  EXPECT_FALSE(OpenConditionOrderDialog("zz999", 0, 0, "对手价", 1));
  EXPECT_EQ(Shown(), std::vector<std::string>{"提示|指定的商品不存在或不可交易。  "});
  bool flagged = false;
  bool ok = false;
  // The script is run directly because New() calls ShowConditionOrderDialog and would bypass the
  // entry point under test.
  script_.Run(host_.Handle(),
              {[&] {
                flagged = flags == 1;
                TSetConditionOrderDlg *d = Dialog();
                // "A1405" was passed in, so the lookup ignores case and the dialog shows the
                // table's spelling.
                EXPECT_EQ(d->XPComboBox4->Text(), "a1405");
                EXPECT_TRUE(d->XPRadioButton2->Checked());
                EXPECT_TRUE(d->XPRadioButton4->Checked()) << "offset hint 1: close today";
                Type(d->XPPriceEdit2, "3000");
                Ok();
              }},
              [&] { ok = OpenConditionOrderDialog("A1405", 1, 1, "3001", 3); });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(flagged);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(pages, 1);
  ASSERT_EQ(ConditionOrders.GetCount(), 1);
  // The saved file is the six-character tag followed by the raw bytes of the one record, with no
  // count between them.
  EXPECT_EQ(TempDir::Read("../user/8001/DEALLIST.SET"), "VXDL30" + Bytes(ConditionOrders.GetAt(0)));
  // "取消" stores nothing and shows no page.
  script_.Run(host_.Handle(), {[] { Dialog()->XPButton2->Click(); }},
              [&] { ok = OpenConditionOrderDialog("a1405", 0, 0, "3001", 3); });
  // ok was still true from the accepted order, so false here comes from the cancelled call.
  EXPECT_FALSE(ok);
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(ConditionOrders.GetCount(), 1);
}

TEST_F(ConditionDialogTest, Screenshot) {
  bool saved = false;
  New({[&] {
    TSetConditionOrderDlg *d = Dialog();
    Type(d->XPPriceEdit2, "3000.00");
    Type(d->XPPriceEdit3, "2990.00");
    Type(d->XPPriceEdit5, "3020.00");
    // Paints at once, so the capture shows the prices just typed instead of waiting for a later
    // paint message.
    d->Repaint();
    saved = platform::display::SaveWindowScreenshot(d->Handle(), (g_buildFolder / "condition-dialog.png").string());
    d->XPButton2->Click();
  }});
  EXPECT_TRUE(saved);
}

}  // namespace
}  // namespace autoorders_test
