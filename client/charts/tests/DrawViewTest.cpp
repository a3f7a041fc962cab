/*
 * Follows a chart through its life on the page: it is built with a handed-over paging list, laid
 * out at several window sizes, fed by drops and quote notifications, and closed. Posted work is
 * carried out in Pump, so the tests act first, pump, and then look at the grids, the panel or the
 * calls that the test chart recorded in fields such as told and released. Close gives back what
 * the chart holds but leaves the object to be inspected. Two tests run for both orders of the tick
 * list, newest at the top and newest at the bottom.
 */
#include <cstring>
#include <filesystem>

#include "charts/tests/DrawViewFixture.h"
#include "foundation/FencedHeap.h"
#include "charts/DrawViewDropTarget.h"
#include "platform/vcl/DragDrop.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/win/Path.h"
#include "quotelists/HandOverFile.h"
#include "views/TMVCmdBox.h"

using drawfix::Key;
using drawfix::kFut;
using drawfix::kIdx;
using drawfix::kOpt;

namespace {

class DrawView : public drawfix::DrawViewTest {};

TEST_F(DrawView, TakesTheHandedListAndGivesBackWhatItHoldsAtClose) {
  struct Case {
    int references;  // as the page counted them before the chart took one
    bool freed;
  };
  // The count already includes the reference handed to the chart. With 1, closing frees the list;
  // with 2, one reference remains and the test has to release it itself.
  for (const Case &c : {Case{1, true}, Case{2, false}}) {
    PagingList *list = NewPagingList(3);
    ASSERT_NE(list, nullptr);
    list->references = c.references;
    // A list written into the record's last words too: they must not stay.
    VIEW_ATTR_15 attr;
    attr.kind = kViewKLine;
    attr.stock = drawfix::Bytes(Key(kFut, 0));
    // Offset 276 and 8 bytes cover tabIds 60 to 63, four 16-bit words, which have to be zero once
    // the chart is constructed.
    std::memset(reinterpret_cast<uint8_t *>(&attr) + 276, 0xAB, 8);
    auto *chart = new drawfix::TestChart(page_, attr, new MVCDATA_16, PagingRef{2, list});
    charts_.push_back(chart);
    EXPECT_EQ(chart->PagingListOf(), list);
    EXPECT_EQ(chart->PagingPos(), 2);
    EXPECT_EQ(list->references, c.references);  // taken over, not counted again
    EXPECT_EQ(chart->Attr.tabIds[60] | chart->Attr.tabIds[61] | chart->Attr.tabIds[62] | chart->Attr.tabIds[63], 0);
    EXPECT_EQ(chart->tickRowMarkCapacity, kTickRowMarkCount);
    EXPECT_EQ(MemSize(chart->tickRowMarks), sizeof(int32_t) * kTickRowMarkCount);

    chart->SetParent(page_);
    chart->Reload();
    ASSERT_NE(chart->dropTarget, nullptr);
    EXPECT_NE(chart->cmdBox, nullptr);
    // Three different numbers, so the recorded order 3, 2, 1 shows that the quote slot goes first,
    // then the latest tick and then the tick slot.
    chart->quoteSlot = 3;
    chart->latestTickSlot = 2;
    chart->tickSlot = 1;
    chart->displayConverted = true;

    Close(chart);
    EXPECT_EQ(chart->dropTarget, nullptr);
    // A window takes one drop target at a time, so a second registration returns S_OK only if
    // closing has revoked the chart's own.
    auto *other = new CDrawViewDropTarget(chart->Handle());
    EXPECT_EQ(RegisterDragDrop(chart->Handle(), other), S_OK) << "still registered";
    RevokeDragDrop(chart->Handle());
    other->Release();
    EXPECT_EQ(chart->PagingListOf(), nullptr);
    if (!c.freed) {
      EXPECT_EQ(list->references, c.references - 1);
      ReleasePagingList(list);
    }
    EXPECT_EQ(chart->released, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(chart->quoteSlot, -1);
    EXPECT_EQ(chart->latestTickSlot, -1);
    EXPECT_EQ(chart->tickSlot, -1);
    EXPECT_EQ(chart->tickRowMarkCapacity, 0);
    EXPECT_EQ(chart->tickRowMarks, nullptr);
    EXPECT_EQ(chart->cmdBox, nullptr);
    EXPECT_FALSE(chart->displayConverted);
  }
}

TEST_F(DrawView, TheStripHasTheButtonsOfItsKindBesideThePanelOrThePaneStrip) {
  struct Case {
    int16_t kind;
    bool panel;
    std::vector<int> buttons;
  };
  for (const Case &c : {Case{kViewKLine, true, {8, -1, 5, 6, 7}}, Case{kViewIntraday, true, {5, 6, 7}},
                        Case{kViewKLine, false, {8, -1, 5, 6, 7}}}) {
    drawfix::TestChart *chart = Open(Key(kFut, 0), c.kind, c.panel);
    ASSERT_NE(chart->cmdBox, nullptr);
    std::vector<int> kinds;
    for (int i = 0; i < chart->cmdBox->Count(); ++i) kinds.push_back(chart->cmdBox->Kind(i));
    EXPECT_EQ(kinds, c.buttons);
    RECT strip{};
    GetWindowRect(chart->cmdBox->GetHandle(), &strip);
    // GetWindowRect gives screen coordinates, so the corner is brought into the chart's client
    // area before it is compared. The strip ends 1 pixel left of the panel; without a panel it
    // stands left of the pane strip, with 3 pixels to spare in all.
    POINT at{strip.left, strip.top};
    ScreenToClient(chart->Handle(), &at);
    const int x = c.panel ? chart->Panel1->Left() - chart->cmdBox->Width() - 1
                          : chart->ClientWidth() - chart->CmdBox()->Width() - chart->cmdBox->Width() - 3;
    EXPECT_EQ(at.x, x) << c.kind << " panel " << c.panel;
    EXPECT_EQ(at.y, 1);
  }
}

TEST_F(DrawView, ThePanelHidesInANarrowWindowAndComesBackWhileItsItemIsChecked) {
  drawfix::TestChart *chart = Open(Key(kFut, 0), kViewKLine, true, 600);
  // The test fonts measure "0" 6 and "芝" 12 pixels wide.
  ASSERT_EQ(chart->Panel1->Width(), 206);
  ASSERT_TRUE(chart->Panel1->Visible());
  ASSERT_TRUE(chart->N5->Checked);
  struct Step {
    int width;
    bool toggleItem;
    bool visible;
  };
  // The panel needs more than 100 pixels beside it: 306 - 206 = 100 hides it, 307 - 206 = 101
  // shows it. At 500 it stays hidden because the item was unchecked at 400, and it returns once
  // the item is toggled again.
  for (const Step &s : {Step{306, false, false}, Step{307, false, true}, Step{300, false, false},
                        Step{400, false, true}, Step{400, true, false}, Step{250, false, false},
                        Step{500, false, false}, Step{500, true, true}}) {
    if (s.toggleItem) chart->N5Click(nullptr);
    chart->SetBounds(0, 0, s.width, 300);
    Pump();
    EXPECT_EQ(chart->Panel1->Visible(), s.visible) << s.width << (s.toggleItem ? " toggled" : "");
  }
  // Only the two clicks on the item count as changes, not the hiding by width.
  EXPECT_EQ(chart->panelChanges, 2);
}

TEST_F(DrawView, ThePanelPagesTakeWholeRowsAndItsOwnScrollingIsNotTheUsers) {
  for (uint32_t newestOnTop : {0u, 1u}) {
    drawfix::TestChart *chart = Open(Key(kFut, 0), kViewKLine, true, 600, {}, newestOnTop);
    int userScrolls = 0;
    for (TStringGrid *grid : {chart->StringGrid1, chart->StringGrid2})
      grid->OnTopLeftChanged = [&](TObject *) { ++userScrolls; };
    chart->StringGrid1->SetRowCount(40);
    chart->StringGrid2->SetRowCount(30);
    // Panel 300 high: 300 - the quote box - 16, in whole rows of the list's fonts.
    chart->SetBounds(0, 0, 600, 300);
    chart->Panel1Resize(nullptr);
    const int box = chart->MsgPage->Height();
    const int rowHeight = chart->StringGrid1->DefaultRowHeight();
    ASSERT_GT(rowHeight, 0);
    // Integer division drops the part row: with a box of 100 and rows of 14, for example, 184 / 14
    // gives 13 rows and a grid 182 high.
    const int rows = (300 - box - 16) / rowHeight;
    ASSERT_GT(rows, 0);
    EXPECT_EQ(chart->StringGrid1->Height(), rows * rowHeight);
    EXPECT_EQ(chart->StringGrid1->Width(), chart->Panel1->Width() + 10);
    EXPECT_EQ(chart->StringGrid2->Width(), chart->Panel1->Width());
    EXPECT_EQ(chart->StringGrid1->Top(), box);
    chart->StringGrid2->SetTopRow(10);
    // SetTopRow above may itself have called the handler, so counting starts anew just before the
    // view scrolls on its own.
    userScrolls = 0;
    Pump();  // message 2127
    EXPECT_EQ(userScrolls, 0);
    if (newestOnTop) {
      EXPECT_EQ(chart->StringGrid1->TopRow(), 0);
      EXPECT_EQ(chart->StringGrid1->Row(), 0);
    } else {
      EXPECT_EQ(chart->StringGrid1->TopRow(), 40 - rows);
      EXPECT_EQ(chart->StringGrid1->Row(), 39);
    }
    EXPECT_EQ(chart->StringGrid2->TopRow(), 1);
    // The handler is back for the user's own scrolling.
    chart->StringGrid1->SetTopRow(5);
    EXPECT_GE(userScrolls, 1);
  }
}

TEST_F(DrawView, AnInstrumentDroppedOnTheChartSwitchesItAndTheFileGoes) {
  struct Case {
    std::string bytes;
    bool switches;
    uint16_t index;
  };
  using namespace std::string_literals;
  // The file holds market and code, each closed by a null byte, and upper or lower case makes no
  // difference. The s suffix keeps the embedded nulls, at which a plain char pointer would stop. A
  // missing terminator, an empty part or an unknown name switches nothing, yet the file is still
  // removed and the page still gets SetActiveChild.
  for (const Case &c : {Case{"fut\0CD12\0"s, true, 1}, Case{"FUT\0ab1205\0"s, true, 0},
                        Case{"nomarket\0CD12\0"s, false, 0}, Case{"fut\0XX\0"s, false, 0},
                        Case{"fut\0CD12"s, false, 0}, Case{"fut"s, false, 0}, Case{"\0CD12\0"s, false, 0},
                        Case{"fut\0\0"s, false, 0}}) {
    drawfix::TestChart *chart = Open(Key(kIdx, 0));
    page_->Log.clear();
    uint32_t number = 0;
    ASSERT_TRUE(WriteHandOverFile(c.bytes.data(), c.bytes.size(), number));
    char path[MAX_PATH + 16];
    ASSERT_TRUE(HandOverPath(number, path, sizeof path));
    PostMessageA(chart->Handle(), WM_DROP_INSTRUMENT, number, 0);
    Pump();
    EXPECT_FALSE(std::filesystem::exists(platform::HostPath(path)));
    EXPECT_EQ(page_->Log, (std::vector<std::string>{"SetActiveChild"}));
    ASSERT_EQ(chart->told.size(), c.switches ? 1u : 0u) << c.bytes;
    if (c.switches) {
      EXPECT_EQ(chart->told[0].code, 1);
      EXPECT_EQ(chart->told[0].key.market, kFut);
      EXPECT_EQ(chart->told[0].key.index, c.index);
      EXPECT_EQ(chart->told[0].parameter, kFut);
    }
  }
}

TEST_F(DrawView, OnlyTheOptionsGridSortsOnQuotesAndSubscriptionsAreBoundOnEntry) {
  drawfix::TestChart *chart = Open(Key(kFut, 0));
  ASSERT_EQ(chart->optionList.size(), 3u);
  EXPECT_EQ(chart->StringGrid2->RowCount(), 4);
  OptionSortState = {1, true};
  Real(Key(kOpt, 0)).last = 300;
  Real(Key(kOpt, 1)).last = 100;
  Real(Key(kOpt, 2)).last = 200;
  auto order = [&] {
    std::vector<uint16_t> out;
    for (const STKPTR &k : chart->optionList) out.push_back(k.index);
    return out;
  };
  const std::vector<uint16_t> before = order();
  // A quote arriving while the grid is hidden leaves the order alone; once it is shown, the same
  // call sorts by price to 1, 2, 0, that is 100, 200, 300.
  chart->StringGrid2->Hide();
  chart->Notify(0, Key(kOpt, 0), 0, 1);
  EXPECT_EQ(order(), before);
  chart->StringGrid2->Show();
  chart->Notify(0, Key(kOpt, 0), 0, 1);
  EXPECT_EQ(order(), (std::vector<uint16_t>{1, 2, 0}));
  OptionSortState = {};

  EArray<STKMS> list(300);
  chart->CollectInstruments(list);
  EXPECT_EQ(list.GetCount(), 3);
  chart->CollectInstruments(list);  // nothing twice
  EXPECT_EQ(list.GetCount(), 3);
  EArray<STKMS> full(300);
  // Market 9 keeps the filler entries apart from the chart's own, so none is skipped as a
  // duplicate. With 256 entries nothing is added, with 255 all three are, giving 258.
  for (uint16_t i = 0; i < 256; ++i) full.Add(STKMS(9, i));
  chart->CollectInstruments(full);
  EXPECT_EQ(full.GetCount(), 256);
  EArray<STKMS> almost(300);
  for (uint16_t i = 0; i < 255; ++i) almost.Add(STKMS(9, i));
  chart->CollectInstruments(almost);
  EXPECT_EQ(almost.GetCount(), 258) << "the bound is tested once, on entry";

  // An option shows its underlying's quotes too.
  drawfix::TestChart *option = Open(Key(kOpt, 3));
  EArray<STKMS> mine(10);
  option->CollectInstruments(mine);
  ASSERT_EQ(mine.GetCount(), 1);
  EXPECT_TRUE(mine.GetAt(0) == STKMS(Key(kFut, 1)));
}

TEST_F(DrawView, AfterAnInstrumentChangeTheTickListStartsAtItsNewestEnd) {
  for (uint32_t newestOnTop : {0u, 1u}) {
    drawfix::TestChart *chart = Open(Key(kFut, 0), kViewKLine, true, 600, {}, newestOnTop);
    // 29 ticks of the day: 30 rows with the header.
    chart->tickSlot = SubscribeDataAgent(Key(kFut, 0), 1, 0, reinterpret_cast<intptr_t>(chart->Handle()), 0);
    CDataAgent *agent = GetDataAgent(chart->tickSlot);
    ASSERT_NE(agent, nullptr);
    // The old buffer goes back through MemFree and the new one comes from MemAlloc, so the agent
    // still holds memory of the same heap.
    MemFree(agent->records);
    agent->records = static_cast<uint8_t *>(MemAlloc(sizeof(TICKREC) * 29));
    agent->recordSize = sizeof(TICKREC);
    agent->count = 29;
    chart->LoadTickList(true);
    ASSERT_EQ(chart->StringGrid1->RowCount(), 30);
    // Five rows high: the header and four ticks. The last page therefore shows rows 26 to 29, so
    // the top row is 26.
    chart->StringGrid1->SetBounds(0, 45, 100, 5 * chart->StringGrid1->DefaultRowHeight());
    chart->tickListBrowsing = true;
    // Not the first tab, so the check at the end shows that ResetGrids keeps the choice.
    chart->TabChooser->SetTabIndex(1);  // "权"
    chart->ResetGrids();
    EXPECT_FALSE(chart->tickListBrowsing);
    // Below the header row: the newest at the top, or the last page.
    EXPECT_EQ(chart->StringGrid1->TopRow(), newestOnTop ? 1 : 26);
    EXPECT_EQ(chart->StringGrid1->Row(), newestOnTop ? 1 : 29);
    EXPECT_EQ(chart->TabChooser->Tabs()->Strings(chart->TabChooser->TabIndex()), "权");
  }
}

}  // namespace
