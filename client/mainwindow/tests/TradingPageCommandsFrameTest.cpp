// The trade page's commands on the main window built as the program's start
// builds it: "全部转让" as order tasks, the positions' two display modes,
// the login panel's account and seat boxes, and "打印" on the memory
// printer.
#include "mainwindow/tests/TradingPageFixture.h"

using namespace tradingpage;

namespace {

// Drives the trade page's commands on an opened main window and checks what they leave behind:
// queued order tasks, message boxes, queries, list columns, seat files and drawn pages. Answers to
// boxes and dialogs are queued before the command that asks, because nobody is there to click.
// Lists, counters and settings are shared globals, so a test clears what an earlier step left
// before it checks the next one.
TEST_F(TradingPageFrame, CloseAllMakesOneTaskPerClosablePosition) {
  Open();
  // What the command queued when it starts the runner.
  std::vector<OrderScript> started;
  // Takes the place of the runner's start: the tasks are copied out for checking and none is
  // carried out.
  frame_->ListCommands->Link.startTasks = [&started] {
    for (int32_t i = 0; i < OrderTasks.GetCount(); ++i) started.push_back(OrderTasks.GetAt(i));
  };
  ASSERT_NE(Commands().XPButton60, nullptr);
  EXPECT_EQ(Commands().XPButton60->Caption(), "全部转让");
  Commands().XPButton60->Click();
  EXPECT_TRUE(Boxes().empty()) << "no positions: nothing asked";

  auto add = [](const char *contract, char direction, int32_t volume, int32_t frozen, uint8_t kind) {
    InvestorPosition_Lite row{};
    std::strcpy(row.ContractId, contract);
    row.Direction = direction;
    row.Volume = volume;
    row.FrozenVolume = frozen;
    row.DateKind = kind;
    row.HedgeFlag = '1';
    PositionList.Add(row);
  };
  // Closable is the volume less the frozen part: 5 - 2 = 3 here and 3 - 0 = 3 for the next row.
  add("SR405", '2', 5, 2, 0);
  add("CF405", '3', 3, 0, 2);
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  Commands().XPButton60Click();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"提示:对所有持仓执行转让操作，是否确认？  "}));
  EXPECT_EQ(OrderTasks.GetCount(), 0) << "not confirmed";
  EXPECT_TRUE(started.empty());

  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  Commands().XPButton60Click();
  ASSERT_EQ(started.size(), 2u);
  // A task takes the side opposite to the position: held '2' gives direction '1', held '3' gives
  // '0'. The date kind picks the offset flag: kind 0 gives '1', kind 2 gives '3'.
  struct {
    const char *contract, *description;
    char direction, offset;
    uint32_t volume;
  } tasks[] = {{"SR405", "对 SR405(买) 执行全部转让", '1', '1', 3}, {"CF405", "对 CF405(卖) 执行全部转让", '0', '3', 3}};
  for (int i = 0; i < 2; ++i) {
    const OrderScript &task = started[static_cast<size_t>(i)];
    EXPECT_STREQ(task.contract, tasks[i].contract);
    EXPECT_STREQ(task.description, tasks[i].description);
    EXPECT_EQ(task.direction, tasks[i].direction);
    EXPECT_EQ(task.offsetFlag, tasks[i].offset);
    EXPECT_EQ(task.hedgeFlag, '1');
    EXPECT_EQ(task.volume, tasks[i].volume);
    EXPECT_EQ(task.taskKind, 0);
    EXPECT_EQ(task.afterPrevious, 0);
    EXPECT_EQ(task.timeLimit, 0);
  }

  // Everything frozen: the message, no task.
  OrderTasks.Clear();
  started.clear();
  // Called only to empty the record, so the question confirmed above does not show up in the next
  // comparison.
  Boxes();
  PositionList.Clear();
  // 2 - 2 leaves nothing closable. The question is still asked first, so a YES is queued and two
  // boxes are expected.
  add("SR405", '2', 2, 2, 0);
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  Commands().XPButton60Click();
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"提示:对所有持仓执行转让操作，是否确认？  ",
                                               "提示:现有的转让委托还未成交，持仓被冻结，不可转让。"}));
}

TEST_F(TradingPageFrame, DisplayModesAccountAndSeatBoxes) {
  TradingPanel &panel = Open();
  TListView *list = panel.XPListView3;
  ASSERT_GT(list->Columns()->Count(), 14);
  InvestorPosition_Lite row{};
  // A row must be present before each switch of mode, otherwise the emptied list would prove
  // nothing.
  PositionList.Add(row);
  panel.RadioByOrder->SetChecked(true);
  EXPECT_EQ(detailQueries, 1);
  EXPECT_FALSE(Commands().PositionsByContract);
  EXPECT_EQ(list->Columns()->Items(13)->Width(), 90);
  EXPECT_EQ(list->Columns()->Items(14)->Width(), 90);
  EXPECT_EQ(PositionList.GetCount(), 0);
  PositionList.Add(row);
  panel.RadioByVariety->SetChecked(true);
  EXPECT_EQ(positionQueries, 1);
  EXPECT_EQ(lastPositionWait, 1);
  EXPECT_TRUE(Commands().PositionsByContract);
  EXPECT_EQ(list->Columns()->Items(13)->Width(), 0);
  EXPECT_EQ(PositionList.GetCount(), 0);

  // Enter in the account box moves on only with a text.
  auto *password = dynamic_cast<TWinControl *>(panel.XPEdit5);
  ASSERT_NE(password, nullptr);
  panel.AccountCombo->SetText("");
  Commands().XPComboBox1KeyUp(VK_RETURN);
  EXPECT_FALSE(password->Focused());
  panel.AccountCombo->SetText("8001");
  Commands().XPComboBox1KeyUp(VK_TAB);
  EXPECT_FALSE(password->Focused());
  panel.SetLoginStep(0);  // the login page shows
  panel.Panel7Resize();
  WORD enter = VK_RETURN;
  panel.AccountCombo->OnKeyUp(panel.AccountCombo, enter, {});
  EXPECT_TRUE(password->Focused());

  // A seat chosen: its file becomes the shared one, it is saved as chosen
  // and the area set up again (which fills the seat box anew).
  TempDir::Write("../cfg/TraderSeat.ini",
                 "[SeatList]\r\nS1=one,一号席位,one.dll,one.ini\r\nS2=two,二号席位,two.dll,two.ini\r\n");
  TempDir::Write("../cfg/one.ini", "[seat]\r\nname=one\r\n");
  TempDir::Write("../cfg/two.ini", "[seat]\r\nname=two\r\n");
  // The seat manager reads the list again only now, so the files have to be written before this
  // call.
  TraderSeatMgr::Instance()->Reload();
  TComboBox *seats = panel.XPComboBoxSeats;
  seats->Items()->Clear();
  // Three entries against two seats in the file: the count of 2 further down can only come from a
  // refill.
  for (const char *item : {"一号席位", "二号席位", "旧的"}) seats->Items()->Add(item);
  seats->SetItemIndex(1);
  // Setting the index in code does not raise the change event, so the handler is called by hand,
  // after the index it reads.
  seats->OnChange(seats);
  EXPECT_EQ(frame_->TradeSeatIndex, 1);
  EXPECT_EQ(TraderSeatMgr::Instance()->GetSelectedSeat(), 1);
  EXPECT_EQ(TempDir::Read("../cfg/consign.ini"), "[seat]\r\nname=two\r\n");
  EXPECT_EQ(seats->Items()->Count(), 2) << "the box filled again from the seats";
  EXPECT_EQ(seats->ItemIndex(), 1);
}

TEST_F(TradingPageFrame, PrintingTheQueryTextOnTheMemoryPrinter) {
  TradingPanel &panel = Open();
  auto *memory = new TMemoryPrinter;
  // SetPrinter hands back the printer it replaces; previous owns that one and deletes it at the
  // end of the test, while the memory printer stays installed.
  std::unique_ptr<TPrinter> previous(SetPrinter(memory));
  platform::HeadlessDialogs().Clear();
  panel.XPMemo3->SetText("第一行\r\n第二行\r\n");
  platform::HeadlessDialogs().QueueCancel();
  frame_->TradeQueryPage->XPButton36->Click();
  EXPECT_EQ(platform::HeadlessDialogs().Shown(), (std::vector<std::string>{"print"}));
  EXPECT_TRUE(memory->Printed.empty()) << "cancelled: nothing printed";

  // Enough lines for a second page, then one line taller than a page, then
  // one more: each line at x 200, the first of a page at y 200.
  std::string text;
  const int lines = 150;
  for (int i = 0; i < lines; ++i) text += "行" + std::to_string(i) + "\r\n";
  text += std::string(20000, 'x') + "\r\n";
  text += "末行\r\n";
  panel.XPMemo3->SetText(text);
  platform::HeadlessDialogs().QueuePrint(true);
  platform::gdi::DrawRecorder recorder;
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    frame_->TradeQueryPage->XPButton36->Click();
  }
  // Holds pointers to the recorder's own records, so the recorder must not be cleared while they
  // are in use.
  std::vector<const DrawRecord *> printed;
  for (const DrawRecord *r : recorder.Texts())
    if (r->face == "宋体" && r->op == "DrawText") printed.push_back(r);
  // Stops the test on a wrong count, since the checks below index up to lines + 1.
  ASSERT_EQ(printed.size(), static_cast<size_t>(lines + 2)) << recorder.Dump().substr(0, 4000);
  const int pageBottom = memory->PageHeight() - 200;
  int pages = 1;
  for (size_t i = 0; i < printed.size(); ++i) {
    EXPECT_EQ(printed[i]->rect.left, 200);
    if (i == 0) {
      // A change of device context between two neighbouring lines marks a new page.
      EXPECT_EQ(printed[i]->rect.top, 200);
    } else if (printed[i]->dc != printed[i - 1]->dc) {
      ++pages;
      EXPECT_EQ(printed[i]->rect.top, 200) << "a new page begins at the top, line " << i;
    } else {
      // The line before took 1.2 line heights: its rectangle.
      const int step = printed[i]->rect.top - printed[i - 1]->rect.top;
      EXPECT_EQ(step, printed[i - 1]->rect.bottom - printed[i - 1]->rect.top) << "line " << i;
      EXPECT_GT(step, 0);
    }
    EXPECT_LE(printed[i]->rect.bottom, pageBottom) << "clipped to the printable area, line " << i;
  }
  EXPECT_EQ(printed[lines]->text.size(), 20000u);
  EXPECT_EQ(printed[lines + 1]->text, "末行");
  EXPECT_NE(printed[lines]->dc, printed[lines - 1]->dc) << "the tall line on a fresh page";
  EXPECT_NE(printed[lines + 1]->dc, printed[lines]->dc) << "and the next line after it";
  // At least two pages for the 150 short lines, one for the tall line and one for the last: 2 + 1
  // + 1 = 4.
  EXPECT_GE(pages, 4);
  EXPECT_EQ(static_cast<int>(memory->Printed.size()), pages);
}

}  // namespace
