// The trade page of the main window built as the program's start builds it:
// the two panes by the layout preferences and the splitter's share read
// back as the layout applies it, the strips' captions, the investor's name
// down the command strip, the lists' context menus clicked, "全部转让" as
// order tasks, the positions' two display modes, the login panel's account
// and seat boxes, and "打印" on the memory printer.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "autoorders/OrderTasks.h"
#include "foundation/ConfigureMgr.h"
#include "mainwindow/tests/FrameFixture.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Printers.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/windows.h"
#include "tradelists/TradingPageCommands.h"
#include "tradelists/TradingPageLayout.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TraderSeat.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

using namespace frametest;
using platform::gdi::DrawRecord;
using platform::testing::TempDir;

namespace {

int orderQueries = 0, positionQueries = 0, detailQueries = 0, lastPositionWait = -1;
int32_t WINAPI QueryOrder(int32_t) { return ++orderQueries, 0; }
int32_t WINAPI QueryPosition(int32_t wait) {
  lastPositionWait = wait;
  return ++positionQueries, 0;
}
int32_t WINAPI QueryDetail() { return ++detailQueries, 0; }
int32_t WINAPI Investor8001(char *, char *investor, char *) {
  std::memset(investor, 0, 16);
  std::strcpy(investor, "8001");
  return 0;
}

class TradingPageFrame : public FrameTest {
 public:
  void TearDown() override {
    FrameTest::TearDown();
    TraderApi = TraderApiTable{};
    Prefs = TradingPrefs{};
    OrderTasks.Clear();
    OrderList.Clear();
    PositionList.Clear();
    orderQueries = positionQueries = detailQueries = 0;
    lastPositionWait = -1;
  }
  TradingPanel &Open() {
    TMFrame *frame = MakeFrame(1);
    EXPECT_NE(frame, nullptr);
    EXPECT_NE(frame->TradePageCommands, nullptr);
    TradingPanel &panel = *frame->Trading;
    panel.SetLoginStep(12);
    frame->Show();
    frame->TradePanel->SetVisible(true);
    panel.Panel7Resize();
    TraderApi.QueryOrder = QueryOrder;
    TraderApi.QueryInvestorPosition = QueryPosition;
    TraderApi.QueryInvestorPositionDetail = QueryDetail;
    platform::HeadlessMessageBoxes().Clear();
    return panel;
  }
  TradingPageLayout &Layout() { return *frame_->TradePageLayout; }
  TradingPageCommands &Commands() { return *frame_->TradePageCommands; }
  static std::vector<std::string> Shown(TPopupMenu &menu) {
    std::vector<std::string> captions;
    for (int i = 0; i < menu.Items()->Count(); ++i)
      if (menu.Items()->Items(i)->Visible) captions.push_back(menu.Items()->Items(i)->Caption);
    return captions;
  }
  static TMenuItem *Item(TPopupMenu &menu, const std::string &caption) {
    for (int i = 0; i < menu.Items()->Count(); ++i)
      if (menu.Items()->Items(i)->Caption == caption) return menu.Items()->Items(i);
    return nullptr;
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) texts.push_back(b.caption + ":" + b.text);
    platform::HeadlessMessageBoxes().Clear();
    return texts;
  }
};

TEST_F(TradingPageFrame, ThePanesFollowThePreferencesAndTheSplitterKeepsTheirShare) {
  TradingPanel &panel = Open();
  TradingPageLayout &layout = Layout();
  struct Case {
    const char *what;
    uint8_t left;
    int lay1, lay2, percent, percentWidth, width, height;
    // The first and the second pane's size along the split; -1 hidden.
    int first, second;
  } cases[] = {
      {"stacked: the bottom pane 400 - 200 - 3", 0, 0, 1, 500000, 500000, 800, 400, 200, 197},
      {"side by side, positions first: 800 - 372 - 3 raised", 1, 0, 1, 500000, 465000, 800, 400, 460, 338},
      {"side by side, orders first: the positions fill the rest", 1, 1, 0, 500000, 293023, 800, 400, 563, 235},
      {"the pane placed first outside 0..3: nothing", 0, 0, 4, 500000, 500000, 800, 400, -1, -1},
      {"side by side, the first pane outside: nothing", 1, -1, 0, 500000, 500000, 800, 400, -1, -1},
      {"the other pane the same: only the first placed", 1, 2, 2, 500000, 400000, 800, 400, 477, -1},
  };
  for (const Case &c : cases) {
    Prefs.Left = c.left;
    Prefs.LayOut1 = c.lay1;
    Prefs.LayOut2 = c.lay2;
    panel.Ratios.percent = c.percent;
    panel.Ratios.percentWidth = c.percentWidth;
    panel.Panel4->SetAlign(alNone);
    panel.Panel4->SetBounds(0, 0, c.width, c.height);
    layout.Panel4Resize();
    TWinControl *first = layout.Pane(c.left ? c.lay1 : c.lay2), *second = layout.Pane(c.left ? c.lay2 : c.lay1);
    if (second == first) second = nullptr;  // one pane named twice
    auto size = [&](TWinControl *pane) {
      if (!pane || !pane->Visible()) return -1;
      return c.left ? pane->Width() : pane->Height();
    };
    if (c.left) {
      EXPECT_EQ(size(first), c.first) << c.what;
      EXPECT_EQ(size(second), c.second) << c.what;
    } else {
      // Stacked, the pane of "LayOut2" is placed at the bottom first.
      EXPECT_EQ(size(first), c.second) << c.what;
      EXPECT_EQ(first ? size(second) : -1, first ? c.first : -1) << c.what;
    }
    int shown = 0;
    for (int n = 0; n < 4; ++n) shown += layout.Pane(n)->Visible();
    EXPECT_EQ(shown, (c.first >= 0) + (c.second >= 0)) << c.what;
    EXPECT_EQ(layout.Splitter3->Visible(), c.first >= 0 && c.second >= 0) << c.what;
  }

  // The splitter moved: side by side the first pane keeps the width it was
  // given, move after move, and the share reaches what is written.
  Prefs.Left = 1;
  Prefs.LayOut1 = 0;
  Prefs.LayOut2 = 1;
  panel.Ratios.percentWidth = 465000;
  layout.Panel4Resize();
  for (int width : {520, 460, 560}) {
    layout.OwnerDrawPanel3->SetWidth(width);
    layout.Splitter3->OnMoved(layout.Splitter3);
    layout.Panel4Resize();
    EXPECT_EQ(layout.OwnerDrawPanel3->Width(), width);
    EXPECT_EQ(frame_->TradeLayout.percentWidth, panel.Ratios.percentWidth);
  }
  // Within the range the layout loads: a first pane wider than that
  // gets the range's end.
  layout.OwnerDrawPanel3->SetWidth(610);
  layout.Splitter3->OnMoved(layout.Splitter3);
  EXPECT_EQ(panel.Ratios.percentWidth, 293023);
  layout.Panel4Resize();
  EXPECT_EQ(layout.OwnerDrawPanel3->Width(), 800 - 234 - 3);
  // Stacked, the bottom pane keeps its height.
  Prefs.Left = 0;
  layout.Panel4Resize();
  for (int height : {150, 240}) {
    layout.OwnerDrawPanel2->SetHeight(height);
    layout.Splitter3->OnMoved(layout.Splitter3);
    layout.Panel4Resize();
    EXPECT_EQ(layout.OwnerDrawPanel2->Height(), height);
    EXPECT_EQ(frame_->TradeLayout.percent, panel.Ratios.percent);
  }

  // The shares the session loads for the investor are the ones the close
  // writes back.
  TraderApi.GetInvestor = Investor8001;
  TempDir::Write("../user/8001/Consign.ini", "[UI]\r\nPPercent=600000\r\nPPercentWidth=400000\r\n");
  frame_->SetupTradePanel(1);
  EXPECT_EQ(panel.Ratios.percent, 600000);
  EXPECT_EQ(frame_->TradeLayout.percent, 600000);
  EXPECT_EQ(frame_->TradeLayout.percentWidth, 400000);
}

TEST_F(TradingPageFrame, TheStripsCaptionsAndTheNameDownTheCommandStrip) {
  TradingPanel &panel = Open();
  TRadioButton *held = frame_->Lists->XPPushRadioButton1;
  ASSERT_NE(held, nullptr);
  held->SetChecked(true);
  frame_->Lists->XPPushRadioButton2->SetVisible(true);
  Prefs.Left = 0;
  panel.Panel4->SetAlign(alNone);
  panel.Panel4->SetBounds(0, 0, 800, 400);
  Layout().Panel4Resize();
  platform::gdi::DrawRecorder recorder;
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    for (TRadioButton *b : {held, frame_->Lists->XPPushRadioButton2}) {
      InvalidateRect(b->Handle(), nullptr, TRUE);
      UpdateWindow(b->Handle());
    }
  }
  struct {
    const char *text;
    COLORREF colour;
  } captions[] = {{"持", 4210752}, {"仓", 4210752}, {"套", 10526880}, {"利", 10526880}};
  for (const auto &c : captions) {
    const DrawRecord *r = recorder.FindText(c.text);
    ASSERT_NE(r, nullptr) << c.text << "\n" << recorder.Dump();
    EXPECT_EQ(r->textColor, c.colour) << c.text;
    EXPECT_EQ(r->face, "宋体");
    EXPECT_EQ(r->fontHeight, -12);
    EXPECT_EQ(r->fontWeight, FW_BOLD);
  }
  EXPECT_LT(recorder.FindText("持")->rect.top, recorder.FindText("仓")->rect.top) << "one above the other";

  char line[3];
  struct {
    const char *text;
    int position;
    const char *line;
  } copies[] = {{"张三", 0, "张"}, {"张三", 2, " "}, {"张三", 4, "三"}, {"欧阳小明", 2, "阳"},
                {"欧阳小明", 8, ""}, {"ab", -1, ""}};
  for (const auto &c : copies) {
    strncopy(line, c.text, 2, c.position);
    EXPECT_STREQ(line, c.line) << c.position;
  }

  // A two-character name on three lines, the middle one blank; higher by 18
  // side by side.
  TBitmap strip;
  strip.SetSize(20, 300);
  for (bool side : {false, true}) {
    recorder.Clear();
    {
      platform::gdi::ScopedDrawRecording recording(recorder);
      PanelCmdBtnDraw(*strip.Canvas(), RECT{0, 0, 20, 300}, "张三", side);
    }
    const std::vector<const DrawRecord *> texts = recorder.Texts();
    ASSERT_EQ(texts.size(), 3u) << recorder.Dump();
    const char *lines[] = {"张", " ", "三"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(texts[i]->text, lines[i]);
      ASSERT_FALSE(texts[i]->points.empty());
      EXPECT_EQ(texts[i]->points[0].x, 4);
      EXPECT_EQ(texts[i]->points[0].y, 300 - (3 - i) * 14 - (side ? 36 : 18));
      EXPECT_EQ(texts[i]->face, "Tahoma");
      EXPECT_EQ(texts[i]->fontHeight, 14);
      EXPECT_EQ(texts[i]->fontWeight, FW_BOLD);
      EXPECT_EQ(texts[i]->textColor, 4210752u);
    }
  }
  // The program's strip paints the name of the login.
  panel.Label14->SetCaption("李四");
  recorder.Clear();
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    InvalidateRect(panel.PanelCmdBtn->Handle(), nullptr, TRUE);
    UpdateWindow(panel.PanelCmdBtn->Handle());
  }
  EXPECT_NE(recorder.FindText("李"), nullptr) << recorder.Dump();
  EXPECT_NE(recorder.FindText("四"), nullptr);
}

TEST_F(TradingPageFrame, TheListsMenusShowByTheSettingsAndRunTheirCommands) {
  Open();
  WritePrivateProfileStringA("UI", "ShowQuickOperating", "0", "..\\cfg\\usersetting.ini");
  ConfigureMgr::Instance()->WriteInt(7, "Trade", "HideChangeOrder", 0);
  std::unique_ptr<TPopupMenu> orders = Commands().OrdersMenu();
  EXPECT_EQ(Shown(*orders), (std::vector<std::string>{"刷新(&R)", "-", "撤单(&Q)", "全部撤单(&A)", "改单(&M)"}));
  std::unique_ptr<TPopupMenu> positions = Commands().PositionsMenu();
  EXPECT_EQ(Shown(*positions), (std::vector<std::string>{"刷新(&R)", "-", "止损止盈(&S)"}));

  WritePrivateProfileStringA("UI", "ShowQuickOperating", "1", "..\\cfg\\usersetting.ini");
  ConfigureMgr::Instance()->WriteInt(7, "Trade", "HideChangeOrder", 1);
  orders = Commands().OrdersMenu();
  EXPECT_EQ(Shown(*orders), (std::vector<std::string>{"刷新(&R)", "-", "撤单(&Q)", "全部撤单(&A)", "-",
                                                      "快捷转让(&C)", "快捷反手(&O)", "快捷锁仓(&L)"}));
  positions = Commands().PositionsMenu();
  EXPECT_EQ(Shown(*positions), (std::vector<std::string>{"刷新(&R)", "-", "快捷转让(&C)", "快捷反手(&O)",
                                                         "快捷锁仓(&L)", "-", "止损止盈(&S)"}));
  ConfigureMgr::Instance()->WriteInt(7, "Trade", "HideChangeOrder", 0);

  // The items run the lists' commands.
  Item(*orders, "刷新(&R)")->Click();
  EXPECT_EQ(orderQueries, 1);
  // Past the queries' interval, the orders' query answered.
  frame_->TradeCommands->LastQueryTick = 0;
  frame_->Trading->XPButton4->Tag = 0;
  Item(*positions, "刷新(&R)")->Click();
  EXPECT_EQ(orderQueries, 2) << "a click refreshes from the orders on";
  InvestorPosition_Lite row{};
  std::strcpy(row.ContractId, "SR405");
  row.Direction = '2';
  row.Volume = 2;
  PositionList.Add(row);
  Item(*positions, "快捷转让(&C)")->Click();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"提示:请先选中需要转让的商品。按住 Ctrl 键可进行多选。  "}));
  Item(*positions, "止损止盈(&S)")->Click();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"提示:请先选中需要修改止损止盈价的商品。  "})) << "the stop dialog's command";

  // The orders strip: its menu's marks follow the pressed button, a choice
  // or a click in either half presses the other.
  TRadioButton *all = frame_->Lists->XPPushRadioButton4, *working = frame_->Lists->XPPushRadioButton3;
  all->SetVisible(true);
  all->SetChecked(true);
  std::unique_ptr<TPopupMenu> strip = Commands().OrdersStripMenu();
  EXPECT_EQ(Shown(*strip), (std::vector<std::string>{"当日委托(&O)", "可撤单(&C)"}));
  EXPECT_TRUE(Item(*strip, "当日委托(&O)")->Checked);
  EXPECT_FALSE(Item(*strip, "可撤单(&C)")->Checked);
  Item(*strip, "可撤单(&C)")->Click();
  EXPECT_TRUE(working->Checked());
  EXPECT_FALSE(all->Checked());
  const int height = working->Parent()->ClientHeight();
  ASSERT_GT(height, 2);
  Commands().OwnerDrawPanel2Click(1);
  EXPECT_TRUE(all->Checked());
  Commands().OwnerDrawPanel2Click(height - 1);
  EXPECT_TRUE(working->Checked());
}

TEST_F(TradingPageFrame, CloseAllMakesOneTaskPerClosablePosition) {
  Open();
  // What the command queued when it starts the runner.
  std::vector<OrderScript> started;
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
  Boxes();
  PositionList.Clear();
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
  TraderSeatMgr::Instance()->Reload();
  TComboBox *seats = panel.XPComboBoxSeats;
  seats->Items()->Clear();
  for (const char *item : {"一号席位", "二号席位", "旧的"}) seats->Items()->Add(item);
  seats->SetItemIndex(1);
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
  std::vector<const DrawRecord *> printed;
  for (const DrawRecord *r : recorder.Texts())
    if (r->face == "宋体" && r->op == "DrawText") printed.push_back(r);
  ASSERT_EQ(printed.size(), static_cast<size_t>(lines + 2)) << recorder.Dump().substr(0, 4000);
  const int pageBottom = memory->PageHeight() - 200;
  int pages = 1;
  for (size_t i = 0; i < printed.size(); ++i) {
    EXPECT_EQ(printed[i]->rect.left, 200);
    if (i == 0) {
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
  EXPECT_GE(pages, 4);
  EXPECT_EQ(static_cast<int>(memory->Printed.size()), pages);
}

}  // namespace
