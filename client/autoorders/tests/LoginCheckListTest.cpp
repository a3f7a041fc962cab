// The login check list over the trading panel logged in to the test
// plug-in: the rows of the three kinds with their item numbers, texts and
// separators, a shared stop list shown once, each deletion by the mark
// cell and by the context menu logged "登录前" and saved, "全部删除", the
// instrument of a chosen row, and the rows' drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "autoorders/ConditionOrders.h"
#include "autoorders/LoginCheckList.h"
#include "autoorders/PendingOrders.h"
#include "autoorders/PositionStops.h"
#include "autoorders/tests/OrderEntryFixture.h"
#include "foundation/CTime32.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/win/WinCtlCommon.h"

namespace autoorders_test {
namespace {

// Tests fill the global order, position and condition lists through the Arm helpers, call
// FillLoginCheckList to turn them into rows, and read the rows back with Rows, Numbers or RowOf. A
// row is tied to its source by the number kept in its Data, so deletions are aimed by number and
// not by a fixed row index. ShowPage has to run before PressMark, which needs the list's window.
class LoginCheckListTest : public OrderEntryFixture {
 protected:
  void SetUp() override {
    OrderEntryFixture::SetUp();
    ConditionOrders.Clear();
    RebuildConditionIndex();
    checks_ = std::make_unique<LoginCheckList>(*panel_);
    // Borrowed from the panel, so it is valid only while the base fixture keeps the panel alive.
    list_ = panel_->XPListView5;
  }
  void TearDown() override {
    // The check list was built on the panel, so it goes before the base fixture's TearDown. The
    // global lists are emptied here too, because they would carry over into the next test.
    checks_.reset();
    ConditionOrders.Clear();
    RebuildConditionIndex();
    ReleaseAllPositionStops();
    OrderEntryFixture::TearDown();
  }

  // A working order and two opening-trigger orders (list indexes 1 and 2).
  void ArmPending() {
    CVexoOrderField working = MakePendingOrder(Entry(2), '0', '0', '1', 2400, 1, 0);
    // With status '3' the order is not listed, yet it still takes index 0. The trigger orders
    // therefore get the numbers 100010000 and 100020000.
    working.OrderStatus = '3';
    OrderList.Add(working);
    OrderList.Add(MakePendingOrder(Entry(0), '0', '0', '1', 3500, 2, 10000001));
    OrderList.Add(MakePendingOrder(Entry(2), '1', '1', '1', 2410.5, 1, 10000002));
    ASSERT_TRUE(WritePendingOrdersFile());
  }
  // Two rows of a1405 long sharing one list of two records, and c2409 short
  // with a profit alone (rows 0, 1 and 2).
  void ArmStops() {
    for (const char *contract : {"a1405", "a1405"}) AddStopRow(contract, '2', 0);
    AddStopRow("c2409", '3', 2);
    // The arguments after the position are the volume, the stop price, the trailing distance and
    // the profit price, as the row text shows: 2 lots, 3400, 5 and 3600. The 3450 does not appear
    // in the row. A price of 0 is shown as "---".
    ASSERT_TRUE(AddPositionStop(PositionList.GetAt(0), 2, 3400, 5, 3600, 3450, 0));
    ASSERT_EQ(PositionList.GetAt(0).Stops, PositionList.GetAt(1).Stops) << "one shared list";
    ASSERT_TRUE(AddPositionStop(PositionList.GetAt(0), 1, 3390, 0, 0, 0, 0));
    ASSERT_TRUE(AddPositionStop(PositionList.GetAt(2), 1, 0, 0, 2300, 0, 0));
    ASSERT_EQ(PositionList.GetAt(0).Stops->records.size(), 2u);
    ASSERT_FALSE(SavePositionStops(nullptr, false));
  }
  void AddStopRow(const char *contract, char direction, int entry) {
    const int32_t i = AddPosition(contract, direction, 3, 0);
    // The key links the position to its contract; choosing the stop row later must report this
    // same key.
    PositionList.GetAt(i).Key = Entry(entry).Key;
  }
  // The codes, as the rows word them: trigger 0 is a price at or above, 1 at or below, 2 the
  // opening, 3 a time, and -1 is parked. Price kind 1 is the opposite quote, 2 the typed
  // OrderPrice, 3 the own-side quote and 5 the upper limit. Direction '0' buys and '1' sells.
  static ConditionOrder Condition(int entry, int8_t trigger, uint8_t priceKind, char direction, char offset) {
    ConditionOrder o;
    // Clears the fields not set below, so that Flags starts at 0 (not paused) and OffsetTicks and
    // PriceSource at 0 unless a test sets them.
    std::memset(&o, 0, sizeof o);
    std::strcpy(o.ContractId, ContractTable[entry].ContractId);
    o.Key = ContractTable[entry].Key;
    o.TriggerKind = trigger;
    o.PriceKind = priceKind;
    o.Direction = direction;
    o.OffsetFlag = offset;
    o.Volume = 4;
    o.TickCount = 1;
    return o;
  }
  // Indexes 0 to 5: a price rule, a time rule, parked, paused, exchange
  // open, an unknown kind; the parked and the paused ones are not listed.
  void ArmConditions() {
    ConditionOrder price = Condition(0, 0, 2, '0', '0');
    price.Trigger = 3000;
    price.OrderPrice = 3001.5;
    ConditionOrders.Add(price);
    ConditionOrder timed = Condition(2, 3, 1, '1', '1');
    timed.OffsetTicks = 2;
    SYSTEMTIME at{};
    at.wYear = 2024, at.wMonth = 6, at.wDay = 3, at.wHour = 9, at.wMinute = 30, at.wSecond = 15;
    const CTime32 t(at);
    // The time's raw bytes go over the start of Trigger, the field that holds the price in a price
    // rule. A plain assignment would convert the value instead of keeping its bytes. The row shows
    // the time of day alone, 09:30:15.
    std::memcpy(&timed.Trigger, &t.value, sizeof t.value);
    ConditionOrders.Add(timed);
    ConditionOrders.Add(Condition(0, -1, 1, '0', '0'));
    ConditionOrder paused = Condition(0, 1, 1, '0', '0');
    // The flag by itself keeps this order off the list: its trigger kind 1 is an ordinary price
    // rule, which is listed when the flag is clear.
    paused.Flags = 1;
    ConditionOrders.Add(paused);
    ConditionOrder open = Condition(2, 2, 5, '0', '6');
    open.PriceSource = 1;
    ConditionOrders.Add(open);
    ConditionOrder unknown = Condition(2, 4, 3, '1', '3');
    ConditionOrders.Add(unknown);
    RebuildConditionIndex();
    SaveConditionOrders();
  }

  struct Shown {
    uint32_t number;
    std::string kind, contract, volume, description, mark;
    // Lets a whole row be compared at once; a difference in one cell fails the row.
    bool operator==(const Shown &) const = default;
  };
  std::vector<Shown> Rows() const {
    std::vector<Shown> out;
    for (int i = 0; i < list_->Items()->Count(); ++i) {
      TListItem *item = list_->Items()->Item(i);
      Shown s{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item->Data)), item->Caption(), "", "", "", ""};
      std::string *cells[] = {&s.contract, &s.volume, &s.description, &s.mark};
      // The caption is column 0 and the sub-items are columns 1 to 4. A row with fewer sub-items
      // leaves the remaining texts empty, so a separator compares equal to a row of empty strings.
      for (int c = 0; c < 4 && c < item->SubItems()->Count(); ++c) *cells[c] = item->SubItems()->Strings(c);
      out.push_back(s);
    }
    return out;
  }
  std::vector<uint32_t> Numbers() const {
    std::vector<uint32_t> out;
    for (const Shown &s : Rows()) out.push_back(s.number);
    return out;
  }
  // Gives -1 when no row has the number, which the tests use to show that a row is gone.
  // Separators carry 0, so RowOf(0) finds the first of them.
  int RowOf(uint32_t number) const {
    for (int i = 0; i < list_->Items()->Count(); ++i)
      if (reinterpret_cast<uintptr_t>(list_->Items()->Item(i)->Data) == number) return i;
    return -1;
  }
  // The page shown, as the login's end shows it.
  void ShowPage() {
    panel_->SetLoginStep(9);
    panel_->Panel7Resize();
    host_.form->Show();
    Pump();
  }
  // A left press in the mark cell of that row.
  void PressMark(int row) {
    ASSERT_TRUE(list_->HandleAllocated());
    const HWND header = reinterpret_cast<HWND>(SendMessageA(list_->Handle(), LVM_GETHEADER, 0, 0));
    RECT cell{}, line{};
    // Column 4 is the mark cell. The header gives its left and right edges and the list gives the
    // row's top and bottom; the press lands in the middle of both. A cell from 300 to 340 gives x
    // = 320. The zeroed line.left asks for the bounds of the whole row.
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&cell)));
    ASSERT_TRUE(SendMessageA(list_->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&line)));
    list_->OnMouseDown(list_, mbLeft, TShiftState(), (cell.left + cell.right) / 2, (line.top + line.bottom) / 2);
  }
  static std::string StopFile(const std::string &name) { return "../user/8001/stoporder/" + name; }
  static size_t Records(const std::string &file, size_t magic, size_t record) {
    const std::string bytes = TempDir::Read(file);
    // The size check comes first because the subtraction is unsigned: a file shorter than its
    // magic would otherwise wrap round to a huge count.
    return bytes.size() < magic ? 0 : (bytes.size() - magic) / record;
  }

  std::unique_ptr<LoginCheckList> checks_;
  TListView *list_ = nullptr;
};

TEST_F(LoginCheckListTest, EachKindIsListedWithItsNumberAndTextsInItsGroup) {
  ArmPending();
  ArmStops();
  ArmConditions();
  checks_->FillLoginCheckList();
  // A number is the kind times 100000000, plus the list index times 10000, plus the record's place
  // in a stop list. So 200000001 is the second record of position 0, and 300050000 is condition
  // order 5. Position 1 shares the list of position 0 and adds no rows. Condition orders run from
  // the highest index down: 5, 4, 1, 0.
  const std::vector<Shown> expected = {
      {100010000, "开盘触发", "a1405", "2", "开盘后, 以价格 3500.000 买订立", "-"},
      {100020000, "开盘触发", "c2409", "1", "开盘后, 以价格 2410.500 卖转让", "-"},
      {0, "", "", "", "", ""},
      {200000000, "止损止盈", "a1405", "2", "止损: 3400.000  浮动止损: 5.000     止盈: 3600.000  ", "-"},
      {200000001, "止损止盈", "a1405", "1", "止损: 3390.000  浮动止损: ---       止盈: ---       ", "-"},
      {200020000, "止损止盈", "c2409", "1", "止损: ---       浮动止损: ---       止盈: 2300.000  ", "-"},
      {0, "", "", "", "", ""},
      {300050000, "未知", "c2409", "4", "挂单价 卖转今", "-"},
      {300040000, "开盘触发", "c2409", "4", "当开盘时以 涨停价 买转今优先", "-"},
      {300010000, "时间触发", "c2409", "4", "当时间到达 09:30:15 时以 对手价 调整2价位 卖转让", "-"},
      {300000000, "价格触发", "a1405", "4", "当 最新价>=3000.00 时以 3001.50 买订立", "-"},
  };
  const std::vector<Shown> rows = Rows();
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i << ": " << rows[i].description;

  // The other systems' words; the price source and the side of a price rule.
  IsForlinkSystem = 1;
  // Changed in place, so the same order must now read "<=" and name the first ask price. The
  // second fill replaces the rows, which is why positions 0, 7 and the last still point at the
  // same orders.
  ConditionOrders.GetAt(0).TriggerKind = 1;
  ConditionOrders.GetAt(0).PriceSource = 2;
  checks_->FillLoginCheckList();
  EXPECT_EQ(Rows()[0].description, "开盘后, 以价格 3500.000 买开仓");
  EXPECT_EQ(Rows().back().description, "当 卖一价<=3000.00 时以 3001.50 买开仓");
  EXPECT_EQ(Rows()[7].description, "挂单价 卖平今");
}

TEST_F(LoginCheckListTest, BlankRowsStandOnlyBetweenGroupsThatArePresent) {
  struct Case {
    bool pending, stops, conditions;
    // The separators belong to the stop group: pending and condition orders without stops between
    // them follow each other with no blank row.
    std::vector<uint32_t> numbers;
  };
  const Case cases[] = {
      {false, false, false, {}},
      {true, false, true, {100010000, 100020000, 300050000, 300040000, 300010000, 300000000}},
      {false, true, true, {200000000, 200000001, 200020000, 0, 300050000, 300040000, 300010000, 300000000}},
      {true, true, false, {100010000, 100020000, 0, 200000000, 200000001, 200020000}},
  };
  for (const Case &c : cases) {
    OrderList.Clear();
    // The position rows hold the pointers to the stop lists, so the lists are released while those
    // rows still exist.
    ReleaseAllPositionStops();
    PositionList.Clear();
    ConditionOrders.Clear();
    if (c.pending) ArmPending();
    if (c.stops) ArmStops();
    if (c.conditions) ArmConditions();
    checks_->FillLoginCheckList();
    // The three flags in the message name the failing case, for example 101 for pending and
    // conditions without stops.
    EXPECT_EQ(Numbers(), c.numbers) << c.pending << c.stops << c.conditions;
  }
  // Only parked and paused orders: no group, no blank row after the stops.
  ArmConditions();
  // The higher pair goes first so that indexes 0 and 1 still mean the same orders. Orders 2 and 3,
  // the parked and the paused one, remain beside the pending orders and stops of the last case.
  ConditionOrders.Remove(4, 2);
  ConditionOrders.Remove(0, 2);
  checks_->FillLoginCheckList();
  EXPECT_EQ(Numbers(), (std::vector<uint32_t>{100010000, 100020000, 0, 200000000, 200000001, 200020000}));
}

TEST_F(LoginCheckListTest, EachDeletionIsLoggedBeforeTheLoginAndSavedAtOnce) {
  ArmPending();
  ArmStops();
  ArmConditions();
  bool ordersRedrawn = false;
  checks_->Link.refreshOrders = [&] { ordersRedrawn = true; };
  checks_->FillLoginCheckList();
  ShowPage();

  // The mark cell of the second opening-trigger order.
  PressMark(RowOf(100020000));
  EXPECT_TRUE(Logged("3008|2|登录前|10000002"));
  EXPECT_TRUE(ordersRedrawn);
  ASSERT_EQ(OrderList.GetCount(), 2);
  EXPECT_STREQ(OrderList.GetAt(1).OrderRef, "10000001");
  // The order list still holds two orders, but the file holds one: the working order is not
  // written to it.
  EXPECT_EQ(Records("../user/8001/Pending.dat", 6, sizeof(CVexoOrderField)), 1u);
  EXPECT_EQ(RowOf(100020000), -1);

  // The only record of c2409's list, by the context menu: the list stays,
  // empty, and its file holds the magic alone.
  list_->SetSelected(list_->Items()->Item(RowOf(200020000)));
  bool handled = false;
  list_->OnContextPopup(list_, POINT{5, 5}, handled);
  EXPECT_FALSE(handled) << "the menu shows";
  ASSERT_EQ(checks_->PopupMenu->Items()->Count(), 3);
  EXPECT_EQ(checks_->PopupMenu->Items()->Items(0)->Caption, "删除    (&D)");
  EXPECT_TRUE(checks_->PopupMenu->Items()->Items(1)->IsLine());
  EXPECT_EQ(checks_->PopupMenu->Items()->Items(2)->Caption, "全部删除(&A)");
  checks_->PopupMenu->Items()->Items(0)->Click();
  EXPECT_TRUE(Logged("3009|2|登录前"));
  ASSERT_NE(PositionList.GetAt(2).Stops, nullptr);
  EXPECT_TRUE(PositionList.GetAt(2).Stops->records.empty());
  // The length of 8 takes in the terminating zero, which is part of this file's magic. The file
  // name is the contract, the direction '3' and a further '1'.
  EXPECT_EQ(TempDir::Read(StopFile("c240931.sto")), std::string("vxstop2", 8));
  EXPECT_EQ(Numbers(), (std::vector<uint32_t>{100010000, 0, 200000000, 200000001, 0, 300050000, 300040000, 300010000,
                                              300000000}));

  // One record of the shared list goes from both rows.
  PressMark(RowOf(200000000));
  ASSERT_EQ(PositionList.GetAt(1).Stops->records.size(), 1u);
  // The record left is the second one, with its stop at 3390, or 3390000 in thousandths. Looking
  // through position 1 proves that both positions see the change.
  EXPECT_EQ(MilliPrice(PositionList.GetAt(1).Stops->records[0].stopPrice), 3390000);
  EXPECT_EQ(Records(StopFile("a140521.sto"), 8, sizeof(StopOrder)), 1u);

  // The time order: removed, the rest saved.
  PressMark(RowOf(300010000));
  EXPECT_TRUE(Logged("3010|2|登录前"));
  ASSERT_EQ(ConditionOrders.GetCount(), 5);
  // Removing index 1 shifts the later orders down by one, so numbers taken before a deletion no
  // longer fit the condition orders behind it.
  EXPECT_EQ(ConditionOrders.GetAt(1).TriggerKind, -1) << "the parked one moved up";
  EXPECT_EQ(TempDir::Read("../user/8001/DEALLIST.SET"), std::string(kConditionListMagic, 6) + ConditionListBytes());

  // A blank row, or none, deletes nothing; no menu on them.
  const size_t logged = Log().size();
  const int blank = RowOf(0);
  ASSERT_GE(blank, 0);
  EXPECT_FALSE(checks_->DeleteRow(blank));
  // Count() is one past the last row, so the index itself is out of range here, while the blank
  // row is a real row without an item.
  EXPECT_FALSE(checks_->DeleteRow(list_->Items()->Count()));
  EXPECT_EQ(Log().size(), logged);
  list_->SetSelected(list_->Items()->Item(blank));
  handled = false;
  list_->OnContextPopup(list_, POINT{5, 5}, handled);
  // Setting handled to true tells the control that the popup is dealt with, so no menu opens.
  EXPECT_TRUE(handled);
  list_->SetSelected(nullptr);
  handled = false;
  list_->OnContextPopup(list_, POINT{5, 5}, handled);
  EXPECT_TRUE(handled);

  // A row whose item went meanwhile is left alone.
  const int stale = RowOf(300050000);
  ConditionOrders.Clear();
  EXPECT_FALSE(checks_->DeleteRow(stale));
  EXPECT_EQ(Log().size(), logged);
}

TEST_F(LoginCheckListTest, ADeletionKeepsTheLastVisibleRowInView) {
  for (int i = 0; i < 40; ++i) {
    ConditionOrder o = Condition(0, 0, 1, '0', '0');
    o.Trigger = 3000 + i;
    ConditionOrders.Add(o);
  }
  RebuildConditionIndex();
  checks_->FillLoginCheckList();
  ShowPage();
  const HWND h = list_->Handle();
  const int count = list_->Items()->Count();
  // FALSE asks for the row to be entirely visible, not just partly, so the list starts the
  // deletion scrolled to its end.
  SendMessageA(h, LVM_ENSUREVISIBLE, static_cast<WPARAM>(count - 1), FALSE);
  const int top = static_cast<int>(SendMessageA(h, LVM_GETTOPINDEX, 0, 0));
  ASSERT_GT(top, 0) << "the list scrolls";
  // The row before the last is deleted, so the last order survives and moves up one place. With 40
  // rows, row 38 goes and the old row 39 becomes row 38, which is count - 2 below.
  EXPECT_TRUE(checks_->DeleteRow(count - 2));
  ASSERT_EQ(list_->Items()->Count(), count - 1);
  // A top index of 0 would mean that the list had jumped back to its start after the deletion.
  EXPECT_GT(SendMessageA(h, LVM_GETTOPINDEX, 0, 0), 0) << "still at the end";
  RECT last{}, client{};
  GetClientRect(h, &client);
  ASSERT_TRUE(SendMessageA(h, LVM_GETITEMRECT, static_cast<WPARAM>(count - 2), reinterpret_cast<LPARAM>(&last)));
  EXPECT_LE(last.bottom, client.bottom) << "the last row shown";
}

TEST_F(LoginCheckListTest, DeleteAllEmptiesEveryListedGroupAndKeepsWhatWasNotShown) {
  ArmPending();
  ArmStops();
  ArmConditions();
  checks_->FillLoginCheckList();
  panel_->XPButton51->Click();
  EXPECT_EQ(list_->Items()->Count(), 0);
  const std::vector<std::string> log = Log();
  std::vector<std::string> marks;
  for (const std::string &l : log)
    if (l.find("|2|登录前") != std::string::npos) marks.push_back(l);
  // Deleting all logs one line for each kind, not one for each item, in the order of the groups.
  // The 3008 line ends with an empty order reference, where a single deletion gives the reference.
  EXPECT_EQ(marks, (std::vector<std::string>{"3008|2|登录前|", "3009|2|登录前", "3010|2|登录前"}));
  ASSERT_EQ(OrderList.GetCount(), 1) << "the working order stays";
  EXPECT_EQ(OrderList.GetAt(0).OrderStatus, '3');
  // With no trigger order left the file is still written, holding just its 6-byte magic.
  EXPECT_EQ(TempDir::Read("../user/8001/Pending.dat"), "VXPO03");
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    ASSERT_NE(PositionList.GetAt(i).Stops, nullptr) << i;
    EXPECT_TRUE(PositionList.GetAt(i).Stops->records.empty());
  }
  EXPECT_EQ(TempDir::Read(StopFile("a140521.sto")), std::string("vxstop2", 8));
  EXPECT_EQ(TempDir::Read(StopFile("c240931.sto")), std::string("vxstop2", 8));
  ASSERT_EQ(ConditionOrders.GetCount(), 2) << "the parked and the paused order were never listed";
  EXPECT_EQ(ConditionOrders.GetAt(0).TriggerKind, -1);
  EXPECT_EQ(ConditionOrders.GetAt(1).Flags, 1);
  EXPECT_EQ(Records("../user/8001/DEALLIST.SET", 6, kConditionRecordSize), 2u);
  // The working, parked and paused orders are still in their lists, and none of them counts as
  // active.
  EXPECT_FALSE(HasActiveAutoOrders());

  // The menu's last entry does the same.
  ArmPending();
  checks_->FillLoginCheckList();
  list_->SetSelected(list_->Items()->Item(0));
  // The emptied stop lists and the parked and paused orders give no rows, so the two new trigger
  // orders are all that is listed. The entry is clicked directly, without opening the menu.
  checks_->PopupMenu->Items()->Items(2)->Click();
  EXPECT_EQ(list_->Items()->Count(), 0);
  EXPECT_EQ(TempDir::Read("../user/8001/Pending.dat"), "VXPO03");
}

TEST_F(LoginCheckListTest, AChosenRowShowsItsInstrumentWhenContractsFollow) {
  ArmPending();
  ArmStops();
  ArmConditions();
  std::vector<uint32_t> shown;
  // Collects the reported keys in order, so that a missing or an extra call shows in the
  // comparison.
  checks_->Link.showInstrument = [&](const STKPTR &key) { shown.push_back(static_cast<uint32_t>(key)); };
  checks_->FillLoginCheckList();
  Prefs.SyncContract = true;
  for (uint32_t number : {100010000u, 0u, 200020000u, 300040000u})
    list_->OnSelectItem(list_, list_->Items()->Item(RowOf(number)), true);
  // Four rows are chosen but three keys arrive, because the separator has no instrument. The last
  // two are equal: the c2409 stop and condition order 4 are on the same contract.
  EXPECT_EQ(shown, (std::vector<uint32_t>{Entry(0).Key, Entry(2).Key, Entry(2).Key}));
  Prefs.SyncContract = false;
  list_->OnSelectItem(list_, list_->Items()->Item(0), true);
  // Still three: with SyncContract off, choosing a row reports nothing.
  EXPECT_EQ(shown.size(), 3u);
}

TEST_F(LoginCheckListTest, TheMarkIsDrawnAsTheBlueUnderlinedLinkDelete) {
  ArmPending();
  checks_->FillLoginCheckList();
  ShowPage();
  ASSERT_TRUE(list_->Showing());
  platform::gdi::DrawRecorder recorder;
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    // Forces the painting at once, inside the scope of the recording, so that the drawn texts
    // reach the recorder.
    RedrawWindow(list_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
  }
  int links = 0;
  for (const platform::gdi::DrawRecord *r : recorder.Texts()) {
    // "-" is just the stored text of the mark cell; the drawing puts "删除" in its place.
    EXPECT_NE(r->text, "-") << "the mark is never drawn as itself";
    if (r->text == "删除") {
      ++links;
      EXPECT_EQ(r->textColor, RGB(0, 0, 255));
      EXPECT_TRUE(r->underline);
    }
    if (r->text == "开盘触发") {
      EXPECT_TRUE(r->flags & DT_END_ELLIPSIS);
    }
    if (r->text == "a1405") {
      EXPECT_FALSE(r->underline);
    }
  }
  // One link for each of the two trigger orders; the working order has no row and so no link.
  EXPECT_EQ(links, 2) << recorder.Dump();
}

}  // namespace
}  // namespace autoorders_test
