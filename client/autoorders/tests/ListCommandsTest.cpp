// The orders list's cancels and modify, the quick close, reverse and lock
// of positions and of filled opening orders, the double clicks and the
// stop cells, over the logged-in test plug-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoorders/tests/ListCommandsFixture.h"

namespace {

using autoorders_test::ListOrder;
using Strings = std::vector<std::string>;

// Drives the commands of the orders and positions lists through button clicks, direct handler
// calls and window messages, and checks what they send, queue, log and show. A test fills a list,
// selects rows, scripts the plug-in's answers or the box answers, runs a command and then reads
// the results. Cancels and log records pile up through a test, so later checks compare totals or
// cut off the earlier part. Shown() empties the boxes as it reads them, and calls_ keeps counting
// until it is cleared, so the order of checks matters.
class ListCommands : public autoorders_test::ListCommandsFixture {};

TEST_F(ListCommands, CancelSelectedStopsAtTheFirstFailureAndTellsItOnlyOnTheTradePage) {
  // The same refusal is run on page 12, where it is told, and on page 13, where it stays silent.
  for (int page : {12, 13}) {
    SCOPED_TRACE(page);
    panel_->SetLoginStep(page);
    ListOrders({ListOrder("101", '0', '0', 5, 0, '3'), ListOrder("102", '0', '0', 5, 0, '3'),
                ListOrder("103", '0', '0', 5, 1, '1')});
    SelectOrders({"101", "102", "103"});
    // The journal and the log still hold the first page's entries on the second pass, so the sizes
    // are taken first and just the tail is compared.
    const size_t before = Cancels().size(), logged = LogOf({"3013", "3014"}).size();
    // Scripted results are used up in the order of the requests: 103 gets 0 and 102 gets -7.
    ScriptCancel(0);
    ScriptCancel(-7);
    commands_->XPButton1->Click();
    // Rows run newest first: 103, then 102 fails, and 101 is left alone.
    const Strings cancels = Cancels(), log = LogOf({"3013", "3014"});
    EXPECT_EQ(Strings(cancels.begin() + before, cancels.end()), (Strings{"103 手工撤单", "102 手工撤单"}));
    // The 3013 record is written even for the cancel that is refused; the 3014 with the error code
    // follows it.
    EXPECT_EQ(Strings(log.begin() + logged, log.end()), (Strings{"3013|103|手动", "3013|102|手动", "3014|1|-7"}));
    EXPECT_EQ(Shown(), page == 12 ? Strings{"提示|撤单出错 (-7) "} : Strings{});
    EXPECT_EQ(Called("ClickOrderPanel"), page == 12 ? 1 : 0);
    // Local orders are cleared out once on either page, although the cancelling broke off early.
    EXPECT_EQ(Called("RemoveLocalPendingOrders"), 1);
    calls_.clear();
  }
}

TEST_F(ListCommands, CancelSelectedTellsWhatCouldNotBeCancelledAndFlagsLocalOrders) {
  struct Case {
    const char *name;
    std::vector<CVexoOrderField> orders;
    std::vector<const char *> selected;
    Strings cancels, boxes;
  } cases[] = {
      {"nothing selected", {ListOrder("201", '0', '0', 1, 0, '3')}, {}, {}, {"提示|请先选择需要撤单的委托。  "}},
      {"only filled orders",
       {ListOrder("202", '0', '0', 1, 1, '0'), ListOrder("203", '1', '0', 2, 0, '5')},
       {"202", "203"},
       {},
       {"失败|撤单失败，委托号为空或处于不可撤状态。  "}},
      {"one working, one filled",
       {ListOrder("204", '0', '0', 1, 0, '3'), ListOrder("205", '0', '0', 1, 1, '0')},
       {"204", "205"},
       {"204 手工撤单"},
       {"失败|部分委托撤单失败，委托号为空或处于不可撤状态。  "}},
      {"a working order without a number",
       {ListOrder("", '0', '0', 1, 0, '3')},
       {""},
       {},
       {"失败|撤单失败，委托号为空或处于不可撤状态。  "}},
      {"a local opening-trigger order", {ListOrder("10000001", '0', '0', 1, 0, 'p')}, {"10000001"}, {}, {}},
  };
  // The list is filled by hand because ListOrders takes an initializer list and the case holds a
  // vector.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    OrderList.Clear();
    for (const CVexoOrderField &o : c.orders) OrderList.Add(o);
    lists_->XPPushRadioButton4->SetChecked(true);
    lists_->OnOrderRadioClick(nullptr);
    TListItems *rows = panel_->XPListView1->Items();
    for (int i = 0; i < rows->Count(); ++i) rows->Item(i)->SetSelected(false);
    for (const char *ref : c.selected) {
      // A row's Data is the index of its order in OrderList, not the row number, since the view
      // runs newest first. An empty number is a valid name here and picks the order without one.
      for (int i = 0; i < rows->Count(); ++i)
        if (std::string(OrderList.GetAt(static_cast<int32_t>(reinterpret_cast<intptr_t>(rows->Item(i)->Data))).OrderRef) ==
            ref)
          rows->Item(i)->SetSelected(true);
    }
    const size_t before = Cancels().size();
    commands_->OnOrderCancelClick();
    const Strings cancels = Cancels();
    EXPECT_EQ(Strings(cancels.begin() + before, cancels.end()), c.cancels);
    EXPECT_EQ(Shown(), c.boxes);
    // The focus goes back to the trading area just when a box was shown; the local order and
    // nothing else gets by without one.
    EXPECT_EQ(Called("ClickTradeArea"), c.boxes.empty() ? 0 : 1);
    calls_.clear();
  }
  // The local order was flagged, not sent; the removal drops it.
  EXPECT_FALSE(LeftUnflagged("10000001"));
  // A row whose order is gone from the list is passed over.
  ListOrders({ListOrder("206", '0', '0', 1, 0, '3')});
  // Index 5 lies outside a list of one order, as if the order had gone while its row stayed.
  panel_->XPListView1->Items()->Item(0)->Data = reinterpret_cast<void *>(intptr_t{5});
  // With no names SelectOrders does not look into OrderList, so the false index is not read. The
  // row is then selected directly.
  SelectOrders({});
  panel_->XPListView1->Items()->Item(0)->SetSelected(true);
  const size_t before = Cancels().size();
  commands_->OnOrderCancelClick();
  // Modify passes over the same row too: no request and no box.
  commands_->XPButton30Click();
  EXPECT_EQ(Cancels().size(), before);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ListCommands, CancelAllSendsEveryCancellableOrderUpToTheFirstFailure) {
  ListOrders({ListOrder("10000002", '0', '0', 1, 0, 'p'), ListOrder("301", '0', '0', 1, 0, '3'),
              ListOrder("302", '0', '0', 1, 1, '0'), ListOrder("303", '1', '1', 2, 0, '1'),
              ListOrder("304", '0', '0', 1, 0, '3')});
  // The first result goes to 301, the second to 303. The refusal ends the run, so 304 is not asked
  // for.
  ScriptCancel(0);
  ScriptCancel(-2);
  commands_->XPButton3->Click();
  // Cancel all goes in list order, oldest first, unlike the cancel of selected rows. The filled
  // 302 is skipped, and no row needs to be selected.
  EXPECT_EQ(Cancels(), (Strings{"301 手工撤单", "303 手工撤单"}));
  EXPECT_EQ(LogOf({"3013", "3014"}), (Strings{"3013|301|手动", "3013|303|手动", "3014|1|-2"}));
  // The local order stands first in the list and is dealt with by the flag, without a request to
  // the plug-in.
  EXPECT_FALSE(LeftUnflagged("10000002"));
  EXPECT_EQ(Shown(), Strings{"提示|撤单出错 (-2) "});
  EXPECT_EQ(Called("RemoveLocalPendingOrders"), 1);
  EXPECT_EQ(Called("ClickOrderPanel"), 1);
}

TEST_F(ListCommands, ModifyInKeyboardModeLoadsTheRestAndPointsAtTheMatchingButton) {
  // 5 lots with 2 traded: the cancel, then 3 lots on the keyboard panel
  // and the pointer on "买订立".
  ListOrders({ListOrder("401", '0', '0', 5, 2, '1'), ListOrder("402", '1', '3', 5, 5, '0')});
  SelectOrders({"401"});
  // A price is put in beforehand so that the empty field afterwards shows the command cleared it.
  panel_->XPEdit2->SetText("3600");
  panel_->XPButton30->Click();
  EXPECT_EQ(Cancels(), Strings{"401 手工撤单"});
  EXPECT_EQ(LogOf({"3013"}), Strings{"3013|401|手动改单"});
  EXPECT_EQ(panel_->ComboBox1->Text(), "a1405");
  // 5 ordered less 2 traded leaves 3 to place again.
  EXPECT_EQ(panel_->XPEdit1->Text(), "3");
  EXPECT_EQ(panel_->XPEdit2->Text(), "");
  EXPECT_EQ(panel_->ComboBox5->Text(), "1.限价");
  EXPECT_TRUE(PointerOn(panel_->XPButton32));
  EXPECT_FALSE(PointerOn(panel_->XPButton33));
  EXPECT_EQ(panel_->XPComboBox8->Text(), "a1405") << "copied to the quick-deal bar";
  EXPECT_EQ(panel_->XPEdit12->Text(), "3");
  EXPECT_TRUE(Shown().empty());

  // A filled order sends nothing and loads the contract's default volume;
  // a sell that closes today's lots points at "卖转今".
  SelectOrders({"402"});
  commands_->XPButton30Click();
  // The count is still that of the first cancel, so the filled order sent nothing.
  EXPECT_EQ(Cancels().size(), 1u);
  EXPECT_EQ(panel_->XPEdit1->Text(), "2");
  EXPECT_TRUE(PointerOn(panel_->XPButton2));

  // A refused cancel asks whether to go on; No leaves the panel alone.
  ListOrders({ListOrder("403", '1', '1', 4, 0, '3', "zz999")});
  SelectOrders({"403"});
  panel_->XPEdit2->SetText("9");
  // The refusal and the box answer are both queued before the command, because it asks for them
  // while it runs.
  ScriptCancel(-5);
  boxes().QueueAnswer(IDNO);
  commands_->XPButton30Click();
  EXPECT_EQ(Shown(), Strings{" 确认|需要修改的委托撤单失败。是否继续修改？  "});
  EXPECT_EQ(LogOf({"3014"}), Strings{"3014|1|-5"});
  EXPECT_EQ(panel_->XPEdit2->Text(), "9") << "not loaded";
  // Yes fills it: 4 lots, and the pointer on "卖转让".
  ScriptCancel(-5);
  boxes().QueueAnswer(IDYES);
  commands_->XPButton30Click();
  EXPECT_EQ(panel_->ComboBox1->Text(), "zz999");
  // zz999 is missing from the contract table and none of its lots were traded, so the order's own
  // 4 is used.
  EXPECT_EQ(panel_->XPEdit1->Text(), "4");
  EXPECT_TRUE(PointerOn(panel_->XPButton35));
  // Drains the confirmation box; otherwise it would turn up in the next comparison of boxes.
  Shown();

  // The standard panel: offset, contract, the whole volume, the price, and
  // the pointer on "买入" for a buy.
  OrderEntryMode = 0;
  panel_->Panel1012->SetVisible(true);
  ListOrders({ListOrder("404", '0', '0', 5, 2, '1')});
  SelectOrders({"404"});
  commands_->XPButton30Click();
  EXPECT_EQ(panel_->ComboBox1002->Text(), "订立");
  EXPECT_EQ(panel_->ComboBox1001->Text(), "a1405");
  EXPECT_EQ(panel_->XPEdit1001->Text(), "5");
  EXPECT_EQ(panel_->XPEdit1002->Text(), "3500.5");
  EXPECT_TRUE(PointerOn(panel_->XPButton1032));
  OrderEntryMode = 1;

  // Nothing selected.
  SelectOrders({});
  commands_->XPButton30Click();
  EXPECT_EQ(Shown(), Strings{"提示|请先选择需要修改的委托。  "});
  // calls_ was not cleared in this test, so the 1 says that none of the earlier commands moved the
  // focus there.
  EXPECT_EQ(Called("ClickTradeArea"), 1);
}

TEST_F(ListCommands, QuickCommandsOnPositionsQueueTheirTasks) {
  struct Case {
    const char *name;
    void (OrderCommands::*command)();
    InvestorPosition_Lite row;
    Strings tasks, boxes;
  } cases[] = {
      {"reverse of 5 with 2 frozen",
       &OrderCommands::OnPositionReverseClick,
       Holding("a1405", '2', 5, 2),
       {"a1405 1 1 1 3 0 对 a1405(买) 快捷反手（转让）", "a1405 1 0 1 3 1 对 a1405(买) 快捷反手（反向订立）"},
       {}},
      {"lock of the same", &OrderCommands::OnPositionLockClick, Holding("a1405", '2', 5, 2),
       {"a1405 1 0 1 5 0 对 a1405(买) 快捷锁仓"}, {}},
      {"close of today's short lots", &OrderCommands::OnPositionCloseClick, Holding("a1405", '3', 4, 1, 2),
       {"a1405 0 3 1 3 0 对 a1405(卖) 快捷转让"}, {}},
      {"close of lots all frozen", &OrderCommands::OnPositionCloseClick, Holding("a1405", '2', 5, 5), {},
       {"提示|现有的转让委托还未成交，持仓被冻结，不可转让。"}},
      {"reverse of lots all frozen", &OrderCommands::OnPositionReverseClick, Holding("a1405", '3', 2, 2), {},
       {"提示|现有的转让委托还未成交，持仓被冻结，不可转让。"}},
  };
  // The tasks read contract, direction, offset, hedge, volume, afterPrevious, description. Closing
  // and reversing use the free lots, 5 - 2 = 3, while the lock opens all 5 against the position.
  // The opening half of a reverse has afterPrevious 1, so it is tied to the close before it.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ClearTasks();
    calls_.clear();
    ListPositions({c.row});
    SelectPositions({0});
    (commands_.get()->*c.command)();
    EXPECT_EQ(QueuedTasks(), c.tasks);
    EXPECT_EQ(Shown(), c.boxes);
    // The runner is started once for a command, even when it queued two tasks, and not at all when
    // it queued none.
    EXPECT_EQ(Called("StartOrderTasks"), c.tasks.empty() ? 0 : 1);
  }
  // Without a selection, and by the buttons.
  ClearTasks();
  ListPositions({Holding("a1405", '2', 5, 0), Holding("zz999", '3', 1, 0)});
  SelectPositions({});
  commands_->XPButton22->Click();
  commands_->XPButton23->Click();
  commands_->XPButton24->Click();
  EXPECT_EQ(Shown(), (Strings{"提示|请先选中需要转让的商品。按住 Ctrl 键可进行多选。  ",
                              "提示|请先选中需要反手的商品。按住 Ctrl 键可进行多选。  ",
                              "提示|请先选中需要锁仓的商品。按住 Ctrl 键可进行多选。  "}));
  SelectPositions({0, 1});
  commands_->XPButton24->Click();
  // A long position is locked by a sell and a short one by a buy, so the direction is 1 for a1405
  // and 0 for zz999.
  EXPECT_EQ(QueuedTasks(), (Strings{"a1405 1 0 1 5 0 对 a1405(买) 快捷锁仓", "zz999 0 0 1 1 0 对 zz999(卖) 快捷锁仓"}));
  // The close acts only on the "持仓" view.
  ClearTasks();
  // Both radio buttons are set by hand and no click handler is called. The close then returns
  // without even a box.
  lists_->XPPushRadioButton2->SetChecked(true);
  lists_->XPPushRadioButton1->SetChecked(false);
  commands_->OnPositionCloseClick();
  EXPECT_TRUE(QueuedTasks().empty());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ListCommands, QuickCommandsOnFilledOpeningOrdersQueueTheTradedLots) {
  // 501 is filled, 502 was ended after 2 of 4 lots, 503 has nothing traded and 504 is a closing
  // order. The first two qualify.
  ListOrders({ListOrder("501", '0', '0', 5, 5, '0'), ListOrder("502", '1', '0', 4, 2, '5', "zz999"),
              ListOrder("503", '0', '0', 5, 0, '3'), ListOrder("504", '0', '1', 5, 5, '0')});
  SelectOrders({"501", "502", "503", "504"});
  commands_->XPButton40->Click();
  // Rows newest first; the contract missing from the table closes with '1'.
  EXPECT_EQ(QueuedTasks(), (Strings{"zz999 0 1 1 2 0 对 zz999(卖) 快捷转让", "a1405 1 3 1 5 0 对 a1405(买) 快捷转让"}));
  ClearTasks();
  SelectOrders({"501"});
  commands_->XPButton26->Click();
  EXPECT_EQ(QueuedTasks(), (Strings{"a1405 1 3 1 5 0 对 a1405(买) 快捷反手（转让）",
                                    "a1405 1 0 1 5 1 对 a1405(买) 快捷反手（反向订立）"}));
  ClearTasks();
  // 501 is still selected from the reverse above.
  commands_->XPButton41->Click();
  EXPECT_EQ(QueuedTasks(), Strings{"a1405 1 0 1 5 0 对 a1405(买) 快捷锁仓"});
  // One start for each of the three commands so far; the close with two tasks counts once.
  EXPECT_EQ(Called("StartOrderTasks"), 3);
  ClearTasks();
  SelectOrders({"503", "504"});
  commands_->XPButton40Click();
  commands_->XPButton26Click();
  commands_->XPButton41Click();
  // Selected rows that do not qualify get the same message as an empty selection.
  EXPECT_EQ(Shown(), (Strings{"提示|请先选中需要转让的“已成交订立委托”。按住 Ctrl 键可进行多选。  ",
                              "提示|请先选中需要反手的“已成交订立委托”。按住 Ctrl 键可进行多选。  ",
                              "提示|请先选中需要锁仓的“已成交订立委托”。按住 Ctrl 键可进行多选。  "}));
  EXPECT_TRUE(QueuedTasks().empty());
}

TEST_F(ListCommands, DoubleClickOnAnOrderCancelsOrPreparesAClose) {
  ListOrders({ListOrder("601", '0', '0', 2, 0, '3')});
  POINT p = RowPoint(panel_->XPListView1, 0);
  // "DirectCancelOrder" on: no question. The list's own double click
  // takes the row under the pointer.
  POINT screen = p;
  // The list's own double click looks at the real pointer, so it is moved over the row as well as
  // passing the point in the message.
  ClientToScreen(panel_->XPListView1->Handle(), &screen);
  SetCursorPos(screen.x, screen.y);
  SendMessageA(panel_->XPListView1->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(Cancels(), Strings{"601 手工撤单"});
  EXPECT_TRUE(Shown().empty());
  // Off: asked; No sends nothing.
  Prefs.DirectCancelOrder = false;
  boxes().QueueAnswer(IDNO);
  commands_->XPListView1LButtonDblClk(p.x, p.y);
  EXPECT_EQ(Shown(), Strings{"确认|撤销选中的委托吗？  "});
  EXPECT_EQ(Cancels().size(), 1u);
  // A refusal on the trade page.
  boxes().QueueAnswer(IDYES);
  // The answer Yes lets the request go out, and the plug-in then refuses it with -4, which gives a
  // second box after the question.
  ScriptCancel(-4);
  commands_->XPListView1LButtonDblClk(p.x, p.y);
  EXPECT_EQ(Shown(), (Strings{"确认|撤销选中的委托吗？  ", "提示|撤单出错 (-4) "}));
  EXPECT_EQ(LogOf({"3014"}), Strings{"3014|1|-4"});
  Prefs.DirectCancelOrder = true;

  // A filled opening order: "ClickOrderToClose" off refuses, on prepares
  // the close on the keyboard panel (the contract closes today's lots).
  ListOrders({ListOrder("602", '0', '0', 3, 3, '0')});
  // The list was filled anew, so the point is taken again.
  p = RowPoint(panel_->XPListView1, 0);
  Prefs.ClickOrderToClose = false;
  commands_->XPListView1LButtonDblClk(p.x, p.y);
  EXPECT_EQ(Shown(), Strings{"失败|撤单失败，委托处于不可撤状态。  "});
  Prefs.ClickOrderToClose = true;
  calls_.clear();
  panel_->XPEdit2->SetText("1");
  commands_->XPListView1LButtonDblClk(p.x, p.y);
  EXPECT_EQ(panel_->ComboBox1->Text(), "a1405");
  EXPECT_EQ(panel_->XPEdit2->Text(), "");
  // A filled buy is closed by a sell, and with today's lots closed separately the pointer lands on
  // "卖转今".
  EXPECT_TRUE(PointerOn(panel_->XPButton2));
  EXPECT_EQ(Called("SetDefaultOrderVolume 4"), 1);
  // The two requests are the first double click and the refused one; preparing a close adds none.
  EXPECT_EQ(Cancels().size(), 2u) << "nothing sent";

  // Without a number.
  ListOrders({ListOrder("", '0', '0', 3, 0, '3')});
  commands_->XPListView1LButtonDblClk(p.x, p.y);
  EXPECT_EQ(Shown(), Strings{"失败|由于委托号为空，撤单失败。  "});

  // A local opening-trigger order is deleted at once, without a request.
  ListOrders({ListOrder("501", '0', '0', 1, 0, '3'), ListOrder("10000003", '1', '0', 2, 0, 'p')});
  // Finds which of the two rows shows the local order instead of relying on the sort order.
  const int local = std::string(OrderList.GetAt(static_cast<int32_t>(
                                    reinterpret_cast<intptr_t>(panel_->XPListView1->Items()->Item(0)->Data)))
                                    .OrderRef) == "10000003"
                        ? 0
                        : 1;
  p = RowPoint(panel_->XPListView1, local);
  calls_.clear();
  commands_->XPListView1LButtonDblClk(p.x, p.y);
  EXPECT_EQ(LogOf({"3008"}), Strings{"3008|2||10000003|a1405|3500.500|1|0|1|2"});
  // The order leaves both the array and the view at once, and the pending orders are saved so that
  // the deletion lasts.
  ASSERT_EQ(OrderList.GetCount(), 1);
  EXPECT_STREQ(OrderList.GetAt(0).OrderRef, "501");
  EXPECT_EQ(panel_->XPListView1->Items()->Count(), 1);
  EXPECT_EQ(Called("SavePendingOrders"), 1);
  EXPECT_EQ(Cancels().size(), 2u);
}

TEST_F(ListCommands, DoubleClickOnAPositionClosesQuicklyOrPreparesTheClose) {
  ListPositions({Holding("a1405", '2', 5, 2, 2), Holding("a1405", '3', 3, 3)});
  POINT first = RowPoint(panel_->XPListView3, 0), second = RowPoint(panel_->XPListView3, 1);
  // All 3 lots of the second row are frozen, so it is refused before the quick-close setting plays
  // a part.
  commands_->XPListView3LButtonDblClk(second.x, second.y);
  EXPECT_EQ(Shown(), Strings{"提示|现有的转让委托还未成交，持仓被冻结，不可转让。"});
  // "FastClosePosition" on: the close task of the available lots.
  Prefs.FastClosePosition = true;
  commands_->XPListView3LButtonDblClk(first.x, first.y);
  // 5 held less 2 frozen gives 3 lots, sold with '3' because the row's date kind is 2.
  EXPECT_EQ(QueuedTasks(), Strings{"a1405 1 3 1 3 0 对 a1405(买) 快捷转让"});
  EXPECT_EQ(Called("StartOrderTasks"), 1);
  // Off: the keyboard panel gets the contract and only "卖转今" stays on.
  ClearTasks();
  Prefs.FastClosePosition = false;
  commands_->XPListView3LButtonDblClk(first.x, first.y);
  EXPECT_TRUE(QueuedTasks().empty());
  EXPECT_EQ(panel_->ComboBox1->Text(), "a1405");
  // The five other buttons are disabled, so a long position of today's lots can be closed in just
  // the one matching way.
  for (TWinControl *b : {panel_->XPButton32, panel_->XPButton33, panel_->XPButton34, panel_->XPButton37,
                         panel_->XPButton35})
    EXPECT_FALSE(b->Enabled()) << b->Text();
  EXPECT_TRUE(panel_->XPButton2->Enabled());
  EXPECT_EQ(Called("SetDefaultOrderVolume 3"), 1);
}

TEST_F(ListCommands, TheStopCellsOpenTheStopDialogOnlyWithTheStopRight) {
  std::vector<std::string> dialogs;
  TradeReturnLink link;
  // The hook writes into a local of this test. TearDown installs an empty link, and nothing may
  // call the hook once the body has returned.
  link.showStopDialog = [&dialogs](InvestorPosition_Lite &row, double tick, int32_t) {
    dialogs.push_back(std::string(row.ContractId) + " " + row.Direction + " tick " + std::to_string(tick));
  };
  SetTradeReturnLink(link);
  ListPositions({Holding("a1405", '2', 5, 0)});
  // Columns 9 and 10 are the stop cells; column 3, the volume, serves as a cell that must not open
  // the dialog.
  const POINT loss = RowPoint(panel_->XPListView3, 0, 9), profit = RowPoint(panel_->XPListView3, 0, 10),
              volume = RowPoint(panel_->XPListView3, 0, 3);
  UserRightsBlock[2] = 0x04;
  commands_->XPListView3MouseDown(mbLeft, loss.x, loss.y);
  commands_->XPListView3MouseDown(mbLeft, profit.x, profit.y);
  commands_->XPListView3MouseDown(mbLeft, volume.x, volume.y);
  commands_->XPListView3MouseDown(mbRight, loss.x, loss.y);
  // Four presses give two dialogs: the volume cell and the right button open none. The tick of 1
  // is the one a1405 has in the contract table.
  EXPECT_EQ(dialogs, (Strings{"a1405 2 tick 1.000000", "a1405 2 tick 1.000000"}));
  EXPECT_EQ(LogOf({"3009"}).size(), 4u) << "the dialog's records, twice each";
  EXPECT_TRUE(Shown().empty());
  UserRightsBlock[2] = 0;
  commands_->XPListView3MouseDown(mbLeft, loss.x, loss.y);
  // Without bit 0x04 the same press shows a warning, and the dialog count stays at 2.
  EXPECT_EQ(Shown(), Strings{"警告|您没有使用止损止盈的权限。  "});
  EXPECT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(Called("ClickTradeArea"), 1);
}

}  // namespace
