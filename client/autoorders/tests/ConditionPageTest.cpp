// The condition-order page over a tab control of its own: the rows of both
// tabs, pause and enable, delete, fire at once, modify with the order held,
// the selection into the order panel, and the archive shown and trimmed.
#include <gtest/gtest.h>

#include <filesystem>

#include "autoorders/ConditionOrderPage.h"
#include "autoorders/tests/ConditionDialogFixture.h"
#include "foundation/CTime32.h"
#include "foundation/PrintfText.h"
#include "netclient/login/PlaceControl.h"

namespace autoorders_test {
namespace {

// Runs the page against the global ConditionOrders array and real files under ../user/8001. Tests
// add orders, call XPTabControl4Change to fill the list, then press the page's own buttons and
// compare rows, array, file and message boxes.
class ConditionPageTest : public ConditionDialogFixture {
 protected:
  void SetUp() override {
    ConditionDialogFixture::SetUp();
    host_.SetClientSize(900, 300);
    // Same size as the host, so the panel and list sizes checked in the first test follow from 900
    // by 300: 900 - 10 = 890 wide, 300 - 28 = 272 high.
    tabs_ = Put(new TTabControl(&host_), &host_, 0, 0, 900, 300);
    ConditionPageLink link;
    // Records each contract the page asks to show, in call order. The lambda holds this, so the
    // page must not outlive the fixture.
    link.showContract = [this](const char *contract) { shown_.push_back(contract); };
    page_ = std::make_unique<ConditionOrderPage>(tabs_, std::move(link));
  }
  void TearDown() override {
    // The page points into tabs_, so it goes first, while the base fixture is still set up.
    page_.reset();
    ConditionDialogFixture::TearDown();
  }
  TListItems *Items() { return page_->XPListViewConditionOrder->Items(); }
  // Every row as "<caption>|<column 2>|...|<column 8>".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < Items()->Count(); ++r) {
      TListItem *item = Items()->Item(r);
      std::string line = item->Caption();
      // A blank column still adds its bar. "买订立 3手||||永久" therefore has three empty columns
      // between the order and its expiry.
      for (int c = 0; c < item->SubItems()->Count(); ++c) line += "|" + item->SubItems()->Strings(c);
      rows.push_back(line);
    }
    return rows;
  }
  // Adds to the selection and clears nothing, as holding Ctrl would. Row numbers count from the
  // newest order, so they run against the array index.
  void Select(std::initializer_list<int> rows) {
    // The list runs the selection handler.
    for (int r : rows) Items()->Item(r)->SetSelected(true);
  }
  // Trigger prices in array order, oldest first, which tells which orders survived.
  static std::vector<double> Triggers() {
    std::vector<double> t;
    for (int32_t i = 0; i < ConditionOrders.GetCount(); ++i) t.push_back(ConditionOrders.GetAt(i).Trigger);
    return t;
  }
  static std::string List() { return TempDir::Read("../user/8001/DEALLIST.SET"); }

  TTabControl *tabs_ = nullptr;
  std::unique_ptr<ConditionOrderPage> page_;
  std::vector<std::string> shown_;
};

TEST_F(ConditionPageTest, TheLiveTabShowsEveryOrderNewestFirst) {
  // The arguments are the kind, the trigger and, where given, the number of consecutive quotes and
  // the contract. Kind 0 is shown as ">=", kind 1 as "<=", 2 as the opening, 3 as a clock time and
  // -1 as a parked order.
  ConditionOrder one = Condition(0, 3000, 1);
  one.PriceKind = 2;
  one.OrderPrice = 3001;
  one.Volume = 3;
  ConditionOrder three = Condition(1, 3000, 3);
  three.PriceSource = 1;
  three.Direction = '1';
  three.OffsetFlag = '1';
  // The tick offset is worded by direction: 2 on this sell reads as two price steps down.
  three.OffsetTicks = 2;
  three.TimeLimit = 12;
  three.Reorder = 1;
  three.ExpiryDate = 20240603;
  ConditionOrder opening = Condition(2, 0);
  opening.PriceKind = 3;
  opening.OffsetFlag = '6';
  // Stop and profit share one column of three prices. The middle one is not set here and still
  // shows as 0.00.
  opening.StopPrice = 2990;
  opening.ProfitPrice = 3020;
  // A time limit also brings up the reorder column: 5 seconds without Reorder gives "×", while
  // rows without a limit leave both columns blank.
  opening.TimeLimit = 5;
  opening.Flags = 1;
  ConditionOrder timed = Condition(3, 0, 1, "a1405");
  CTime32 at;
  // Hour, minute and second packed as h << 12 | m << 6 | s. Only 4 bytes are copied over the
  // double, so Trigger must not be read as a price for this kind.
  at.value = 9u << 12 | 30u << 6 | 5u;
  std::memcpy(&timed.Trigger, &at.value, 4);
  timed.PriceKind = 5;
  timed.OffsetFlag = '4';
  ConditionOrder parked = Condition(-1, 0, 1, "a1405");
  parked.PriceKind = 6;
  parked.Direction = '1';
  // An offset with the limit-down price: the row shows the price kind alone, with no adjustment
  // text.
  parked.OffsetTicks = 1;
  parked.OffsetFlag = '3';
  // Prices are shown with the contract's own decimals, so 3000.7 on a1405 reads 3001, while cu2406
  // shows two decimals.
  ConditionOrder cheap = Condition(0, 3000.7, 2, "a1405");
  cheap.PriceSource = 2;
  cheap.Direction = '1';
  cheap.OffsetTicks = 1;
  for (const ConditionOrder &o : {one, three, opening, timed, parked, cheap}) Add(o);
  page_->XPTabControl4Change();
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "正常|a1405 卖一价 连续2笔 >= 3001|对手价 向下调整1个价位|卖订立 1手||||永久",
                        "正常|a1405 预埋|跌停价|卖转今 1手||||永久",
                        "正常|a1405 时间到达 09:30:05|涨停价|买转昨 1手||||永久",
                        "暂停|cu2406 开盘时|挂单价|买转今优先 1手|2990.00 / 0.00 / 3020.00|5秒|×|永久",
                        "正常|cu2406 买一价 连续3笔 <= 3000.00|对手价 向下调整2个价位|卖转让 1手||12秒|√|当日",
                        "正常|cu2406 最新价>= 3000.00|3001.00|买订立 3手||||永久",
                    }));
  // Data carries the array index behind a row, which is count - 1 - row: 6 - 1 - 0 = 5 for the top
  // row.
  EXPECT_EQ(reinterpret_cast<intptr_t>(Items()->Item(0)->Data), 5);
  EXPECT_EQ(reinterpret_cast<intptr_t>(Items()->Item(5)->Data), 0);
  TListColumns *columns = page_->XPListViewConditionOrder->Columns();
  EXPECT_EQ(columns->Items(0)->Caption(), "状态");
  EXPECT_EQ(columns->Items(0)->Width(), 60);
  EXPECT_EQ(columns->Items(3)->Width(), 120);
  EXPECT_EQ(columns->Items(7)->Caption(), "有效期");
  EXPECT_EQ(tabs_->Tabs()->Strings(0), " 条件单 ");
  EXPECT_EQ(tabs_->Tabs()->Strings(1), "已触发的条件单");
  // The panel fills the tab control less 10 and 28, the list the panel less 6 and 30.
  EXPECT_EQ(page_->PanelConditionOrder->Width(), 890);
  EXPECT_EQ(page_->PanelConditionOrder->Height(), 272);
  EXPECT_EQ(page_->XPListViewConditionOrder->Width(), 884);
  EXPECT_EQ(page_->XPListViewConditionOrder->Height(), 242);
  // A selected row shows its contract in the order panel.
  Select({1});
  EXPECT_EQ(shown_, std::vector<std::string>{"a1405"});
}

TEST_F(ConditionPageTest, PauseAndEnableFollowTheSelection) {
  Add(Condition(0, 3100));
  ConditionOrder paused = Condition(0, 3001);
  paused.Flags = 1;
  Add(paused);
  Add(Condition(0, 3002));
  page_->XPTabControl4Change();
  // Nothing selected: the hint, nothing changed.
  page_->XPButtonCOPause->Click();
  EXPECT_EQ(Shown(), std::vector<std::string>{"提示|请先选中要暂停的条件单，按住 Ctrl 键可进行多选。  "});
  // Row 0 is the active order of 3002 (index 2) and row 1 the paused one of 3001 (index 1). In a
  // mixed selection the button pauses, so the click leaves both paused and the order of 3100
  // alone.
  Select({0, 1});
  EXPECT_EQ(page_->XPButtonCOPause->Caption(), "暂停") << "one of them is active";
  page_->XPButtonCOPause->Click();
  EXPECT_EQ(ConditionOrders.GetAt(2).Flags, 1);
  EXPECT_EQ(ConditionOrders.GetAt(1).Flags, 1);
  EXPECT_EQ(ConditionOrders.GetAt(0).Flags, 0);
  EXPECT_EQ(Items()->Item(0)->Caption(), "暂停");
  EXPECT_EQ(page_->XPButtonCOPause->Caption(), "启用");
  EXPECT_EQ(page_->XPButtonCOPause->Tag, 1);
  // The click has already saved the list: the file equals the magic plus the orders in memory.
  EXPECT_EQ(List(), "VXDL30" + ConditionListBytes());
  // A paused order does not fire.
  Tick(0, 3005);
  EXPECT_EQ(ConditionOrders.GetCount(), 3);
  // No new selection is made: the rows stayed selected through the first click, and the button now
  // enables them.
  page_->XPButtonCOPause->Click();
  EXPECT_EQ(ConditionOrders.GetAt(2).Flags, 0);
  EXPECT_EQ(ConditionOrders.GetAt(1).Flags, 0);
  EXPECT_EQ(Items()->Item(1)->Caption(), "正常");
  EXPECT_EQ(page_->XPButtonCOPause->Caption(), "暂停");
  // One record for each click, not for each order: 5 for the pause, 6 for enabling.
  EXPECT_EQ(Records(3010), (std::vector<std::string>{"5|", "6|"}));
}

TEST_F(ConditionPageTest, DeleteRemovesExactlyTheSelectedOrders) {
  for (int i = 0; i < 6; ++i) Add(Condition(0, 3000 + i));
  page_->XPTabControl4Change();
  // Each removal shifts the orders behind it. If order 0 went first, order 3 would sit at index 2
  // and a remembered index 3 would hit order 4.
  Select({0, 2, 5});  // orders 5, 3 and 0
  // The answer must be queued before the click, because the click does not return until the box is
  // answered.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  page_->Button5->Click();
  EXPECT_EQ(Triggers().size(), 6u);
  EXPECT_EQ(Shown(), std::vector<std::string>{"提示|删除选中的条件单？  "});
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  page_->Button5->Click();
  EXPECT_EQ(Triggers(), (std::vector<double>{3001, 3002, 3004}));
  EXPECT_EQ(Items()->Count(), 3);
  EXPECT_EQ(List(), "VXDL30" + ConditionListBytes());
  // The refused attempt leaves no record; the three deletions together leave one.
  EXPECT_EQ(Records(3010), std::vector<std::string>{"2|手动"});
  // The price index follows the array: a quote of 3002 fires the orders of 3001 and 3002 only.
  Tick(0, 3002);
  EXPECT_EQ(Triggers(), std::vector<double>{3004});
}

TEST_F(ConditionPageTest, FireAtOnceWalksTheSelectionAndKeepsTheOrderThatCannotFire) {
  // Firing needs a market to judge the stop by, so a last price of 3000 is set before the orders
  // exist.
  Tick(0, 3000, 2999.8, 3000.2);
  Add(Condition(0, 3100));
  ConditionOrder passed = Condition(0, 3100);
  passed.StopPrice = 3050;  // the market is below the stop of this buy already
  Add(passed);
  Add(Condition(-1, 0));
  page_->XPTabControl4Change();
  page_->XPButton29->Click();
  EXPECT_EQ(Shown(), std::vector<std::string>{"提示|请先选中要立即发出的条件单。按住 Ctrl 键可进行多选。  "});
  // Rows 0, 1 and 2 are the parked order, the one with the stop, and the plain one. The walk must
  // go on past the refusal in the middle, and each firing shortens the array under it.
  Select({0, 1, 2});
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  page_->XPButton29->Click();
  const std::vector<std::string> boxes = Shown();
  // One question for the whole selection and one notice for the refused order. The earlier hint is
  // not counted, since Shown() hands its boxes over once.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "提示|最新价已达到或超过止损价，请先修改止损价。  ") << "asked once";
  ASSERT_EQ(ConditionOrders.GetCount(), 1);
  EXPECT_EQ(ConditionOrders.GetAt(0).StopPrice, 3050);
  ASSERT_EQ(Items()->Count(), 1);
  EXPECT_TRUE(Items()->Item(0)->Selected()) << "the row that did not fire stays selected";
  ASSERT_EQ(TaskCount(), 2);
  EXPECT_EQ(Task(0).taskKind, 2);
  EXPECT_EQ(ReadConditionArchive().size(), 2u);
  // Bit 2 of Flags marks a firing by hand. The mask leaves the pause bit out of the check.
  EXPECT_EQ(ReadConditionArchive()[0].Flags & 2, 2) << "fired by hand";
}

TEST_F(ConditionPageTest, AModifiedOrderKeepsItsPauseAndCannotFireWhileItsDialogIsOpen) {
  Add(Condition(0, 3100));
  ConditionOrder paused = Condition(0, 3200);
  paused.Flags = 1;
  Add(paused);
  page_->XPTabControl4Change();
  // The active order: a quote past its level while the dialog is open.
  Select({1});
  bool held = false;
  // The steps run while the click on Button6 is still inside the modal dialog, which is the only
  // time the hold can be seen.
  script_.Run(host_.Handle(), {[&] {
                held = ConditionOrders.GetAt(0).Flags == 1;
                // 3150 is past the 3100 of the order being edited and short of the paused 3200, so
                // only the hold can keep the count at 2.
                Tick(0, 3150);
                Dialog()->XPButton2->Click();
              }},
              [&] { page_->Button6->Click(); });
  EXPECT_TRUE(held);
  ASSERT_EQ(ConditionOrders.GetCount(), 2) << "not fired while open";
  // The hold borrows the pause flag, so closing must restore the earlier value: 0 here, 1 for the
  // paused order below.
  EXPECT_EQ(ConditionOrders.GetAt(0).Flags, 0);
  // The quote missed during the dialog is not made up for; the next one past the level fires the
  // order.
  Tick(0, 3151);
  ASSERT_EQ(ConditionOrders.GetCount(), 1) << "fires once the dialog is gone";
  // The paused order modified: it stays paused, its row selected again.
  page_->XPTabControl4Change();
  Select({0});
  script_.Run(host_.Handle(), {[&] {
                Type(Dialog()->XPPriceEdit2, "3300.00");
                Ok();
              }},
              [&] { page_->Button6->Click(); });
  ASSERT_EQ(ConditionOrders.GetCount(), 1);
  EXPECT_EQ(ConditionOrders.GetAt(0).Trigger, 3300);
  EXPECT_EQ(ConditionOrders.GetAt(0).Flags, 1);
  EXPECT_TRUE(Items()->Item(0)->Selected());
  EXPECT_EQ(Items()->Item(0)->Caption(), "暂停");
  EXPECT_EQ(List(), "VXDL30" + ConditionListBytes());
  // Without the right nothing opens.
  UserRightsBlock[2] = 0x04;
  // No script runs here, so a dialog that did open would have nothing to close it.
  page_->Button6->Click();
  EXPECT_EQ(Shown(), std::vector<std::string>{"警告|您没有使用条件单的权限。  "});
}

TEST_F(ConditionPageTest, TheArchiveTabShowsTheLastHundredAndTrimsALongArchive) {
  // Builds n records fired one second apart from 09:00:00, with odd ones marked as fired by hand.
  // Record 150 has trigger 3150 and time 09:02:30.
  const auto archive = [](int n, const char *magic = "VXDD13") {
    std::string bytes = magic;
    for (int i = 0; i < n; ++i) {
      ConditionOrder o = Condition(0, 3000 + i);
      o.CreatedTime.wYear = 2024;
      o.CreatedTime.wMonth = 6;
      o.CreatedTime.wDay = 3;
      o.CreatedTime.wHour = 9;
      o.CreatedTime.wMinute = static_cast<WORD>(i / 60);
      o.CreatedTime.wSecond = static_cast<WORD>(i % 60);
      o.Flags = i % 2 ? 2 : 0;
      bytes += Bytes(o);
    }
    return bytes;
  };
  // More than 150 records are cut to the newest 100; exactly 150 stay. Another magic shows no
  // rows, and viewing leaves that file as it is.
  struct Case {
    int records;
    const char *magic;
    size_t rows;
    bool rewritten;
  } cases[] = {{151, "VXDD13", 100, true}, {150, "VXDD13", 100, false}, {30, "VXDD13", 30, false},
               {151, "VXDD12", 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.records);
    // The 4 stray bytes make no row. They vanish only when the file is rewritten.
    const std::string before = archive(c.records, c.magic) + "torn";
    TempDir::Write("../user/8001/Dealed.dat", before);
    tabs_->SetTabIndex(1);
    page_->XPTabControl4Change();
    ASSERT_EQ(static_cast<size_t>(Items()->Count()), c.rows);
    const std::string after = TempDir::Read("../user/8001/Dealed.dat");
    if (c.rewritten) {
      // 151 - 100 = 51 old records are skipped, so the kept bytes start at 6 + 51 * 128 = 6534.
      EXPECT_EQ(after, "VXDD13" + before.substr(6 + 51 * 128, 100 * 128));
    } else {
      EXPECT_EQ(after, before);
    }
    // An empty list has no first row to compare.
    if (c.rows == 0) continue;
    const int newest = c.records - 1;
    EXPECT_EQ(Rows()[0], PrintfText("2024-06-03 09:%02u:%02u|cu2406 最新价>= %i.00|对手价|买订立 1手||||%s",
                                    newest / 60, newest % 60, 3000 + newest, newest % 2 ? "手动" : "自动"));
  }
  EXPECT_FALSE(page_->XPButtonCOPause->Visible());
  EXPECT_FALSE(page_->Button6->Visible());
  EXPECT_FALSE(page_->XPButton29->Visible());
  EXPECT_EQ(page_->Button5->Caption(), "全部删除");
  // With the other buttons hidden the delete button moves to the left edge; on the live tab it
  // returns to 145.
  EXPECT_EQ(page_->Button5->Left(), 1);
  EXPECT_EQ(page_->XPListViewConditionOrder->Columns()->Items(0)->Caption(), "触发时间");
  EXPECT_EQ(page_->XPListViewConditionOrder->Columns()->Items(7)->Caption(), "触发方式");
  // "全部删除" removes the archive without a question.
  TempDir::Write("../user/8001/Dealed.dat", archive(3));
  page_->XPTabControl4Change();
  page_->Button5->Click();
  EXPECT_FALSE(std::filesystem::exists("../user/8001/Dealed.dat"));
  EXPECT_EQ(Items()->Count(), 0);
  EXPECT_TRUE(Boxes().empty());
  // Back on the live tab the buttons return.
  tabs_->SetTabIndex(0);
  page_->XPTabControl4Change();
  EXPECT_TRUE(page_->XPButtonCOPause->Visible());
  EXPECT_EQ(page_->Button5->Caption(), "删除");
  EXPECT_EQ(page_->Button5->Left(), 145);
}

}  // namespace
}  // namespace autoorders_test
