// The trade page of the main window built as the program's start builds it:
// the two panes by the layout preferences and the splitter's share read
// back as the layout applies it, the strips' captions, the investor's name
// down the command strip and the lists' context menus clicked (the page's
// other commands: TradingPageCommandsFrameTest.cpp).
#include "mainwindow/tests/TradingPageFixture.h"

using namespace tradingpage;

namespace {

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

}  // namespace
