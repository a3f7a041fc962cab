// Commands and messages of the main window as the program has them: the
// window made as WinMain makes it, with its own page window and no test
// hooks, each command given through its button, item or message.
#include <cstring>
#include <filesystem>

#include "charts/TTechForm.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/ThemeSettings.h"
#include "foundation/UtilData.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/BlockTables.h"
#include "news/AlarmWindows.h"
#include "news/MessageWindows.h"
#include "news/TModifyAlert.h"
#include "news/TTextForm.h"
#include "platform/display/Display.h"
#include "platform/gdi/Surface.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ToolBar.h"
#include "platform/win/Path.h"
#include "platform/win/WinProfile.h"
#include "quotelists/TReport.h"
#include "views/PageIndex.h"
#include "views/PagingList.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/tests/PageGenerators.h"

using namespace frametest;
using platform::testing::TempDir;

namespace {

// Two K-line charts side by side.
std::string TwoChartPage() {
  const std::string chart = pagegen::LeafRecords(16, 0x1002);
  const int32_t first = 20;
  const int32_t second = static_cast<int32_t>(first + 20 + chart.size());
  const std::string body = pagegen::NodeRecord(first, second, 0, 1, 1.0f) + pagegen::NodeRecord(0, 0, 1, 1, 0.5f) +
                           chart + pagegen::NodeRecord(0, 0, 1, 2, 0.5f) + chart;
  return pagegen::Head(16, "两个图", body.size()) + body;
}

TMultiViewChild *PaneOfKind(TMultiViewMain *page, int kind) {
  for (int i = 0; page && i < page->PaneCount(); ++i)
    if (page->PaneAt(i)->Attr.kind == kind) return page->PaneAt(i);
  return nullptr;
}

int ActiveKind(TMultiViewMain *page) {
  TMultiViewChild *active = page ? page->ActivePane() : nullptr;
  return active ? active->Attr.kind : 0;
}

class Program : public ProgramFrame {
 public:
  void SetUp() override {
    ProgramFrame::SetUp();
    // The start page: a quote list and a K-line chart.
    TempDir::Write("../cfg/Default.ppg", pagegen::TwoPanePage(16, "默认"));
  }
};

}  // namespace

// "页面循环", Ctrl+S's command 61 and 75 open the next page of the table.
TEST_F(Program, PageCyclingOpensTheNextPage) {
  TempDir::Write("../cfg/vxpage1.ppg", pagegen::TwoPanePage(16, "一"));
  TempDir::Write("../cfg/vxpage2.ppg", pagegen::TwoPanePage(16, "二"));
  Start();
  ASSERT_EQ(Pages().count, 2);
  frame_->ToolButton23->Click();
  EXPECT_EQ(Page()->Path(), SystemPagePath(1));
  frame_->ExecCommand(61);
  EXPECT_EQ(Page()->Path(), SystemPagePath(2));
  frame_->ExecCommand(75);
  EXPECT_EQ(Page()->Path(), SystemPagePath(1));
}

// Mode 0 starts the online-support client after the start-up; the close
// asks it, through the window bridge, to close (1538).
TEST_F(Program, TheOnlineSupportClientStartsAndIsToldToCloseThroughTheBridge) {
  namespace fs = std::filesystem;
  fs::create_directories("../Kindlink");
  fs::copy_file(VEXON_OUTSIDE, "../Kindlink/Kindlink.exe");
  const std::string log = fs::absolute("../outside.log").string();
  setenv("VEXON_OUTSIDE_LOG", log.c_str(), 1);
  OnlineSrvMode = 0;
  Start();
  OnlineSrvMode = 3;
  auto logged = [&](const std::string &text) { return TempDir::Read("../outside.log").find(text) != std::string::npos; };
  EXPECT_TRUE(PumpUntil([&] { return logged("-HIDE-alice\n1\nend\n"); })) << TempDir::Read("../outside.log");
  // The client connects to the bridge after it started.
  PumpUntil([] { return false; }, 300);
  CloseFrame();
  for (int i = 0; i < 400 && !logged("took 1538"); ++i) PumpUntil([] { return false; }, 5);
  EXPECT_TRUE(logged("took 1538")) << TempDir::Read("../outside.log");
  unsetenv("VEXON_OUTSIDE_LOG");
}

// 2128 with 0 or 1: what "颜色字体" wrote shows at once.
TEST_F(Program, DisplayOptionsChangedReloadTheTheme) {
  Start();
  for (WPARAM what : {0, 1}) {
    const COLORREF colour = what ? RGB(7, 8, 9) : RGB(1, 2, 3);
    ConfigureMgr::Instance()->WriteInt(2, ("Color" + std::to_string(CurrentTheme)).c_str(), "COLOR17",
                                       static_cast<int>(colour));
    SendMessageA(frame_->Handle(), WM_DISPLAY_OPTIONS_CHANGED, 0, static_cast<LPARAM>(what));
    EXPECT_EQ(ThemeColors[16], colour);
    EXPECT_EQ(static_cast<COLORREF>(frame_->DrawGrid1->Color()), colour) << "the quote row recoloured";
  }
}

TEST_F(Program, TheBackButtonIsHintedBackEsc) {
  Start();
  EXPECT_EQ(frame_->ToolButton1->Hint, "后退 ESC");
}

// F10 over the quote list opens company information; "后退" and Esc take
// the pane back to the list.
TEST_F(Program, BackAndEscapeReturnFromAViewOpenedOverTheQuoteList) {
  Start();
  TMultiViewChild *list = PaneOfKind(Page(), kViewQuoteList);
  ASSERT_NE(list, nullptr);
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way ? "Esc" : "后退");
    list = PaneOfKind(Page(), kViewQuoteList);
    ASSERT_NE(list, nullptr);
    list->Activate();
    frame_->ExecCommand(46);
    ASSERT_TRUE(PumpUntil([&] { return ActiveKind(Page()) == kViewCompanyInfo; }));
    if (way == 0) {
      frame_->ToolButton1->Click();
    } else {
      TMultiViewChild *info = Page()->ActivePane();
      PostMessageA(info->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
    EXPECT_TRUE(PumpUntil([&] { return ActiveKind(Page()) == kViewQuoteList; }));
  }
}

// 2551 from a linked chart: the other linked chart takes its instrument.
TEST_F(Program, LinkedChartsFollowALinkedChart) {
  TempDir::Write("../cfg/Default.ppg", TwoChartPage());
  Start();
  ASSERT_EQ(Page()->PaneCount(), 2);
  frame_->N11->Click();  // "联动(&S)"
  TMultiViewChild *source = Page()->PaneAt(0), *other = Page()->PaneAt(1);
  ASSERT_TRUE(source->Linked && other->Linked);
  source->Attr.stock = KeyBytes{0, 0, 2};
  SendMessageA(frame_->Handle(), WM_LINKED_SWITCH, 0, reinterpret_cast<LPARAM>(source));
  EXPECT_EQ(other->Attr.stock.market, 0);
  EXPECT_EQ(other->Attr.stock.index, 2);
  // Not a pane of the page: nothing is followed.
  SendMessageA(frame_->Handle(), WM_LINKED_SWITCH, 0, 12345);
  EXPECT_EQ(other->Attr.stock.index, 2);
}

// Attributes handed to the linked charts bring their paging list or none:
// with none, a chart gives up the list it paged through before.
TEST_F(Program, LinkedChartsTakeTheListHandedBesideTheAttributesOrNone) {
  TempDir::Write("../cfg/Default.ppg", TwoChartPage());
  Start();
  frame_->N11->Click();  // "联动(&S)"
  PagingList *list = NewPagingList(2);
  ASSERT_NE(list, nullptr);
  list->entries[0] = STKPTR(0, 0, 1);
  list->entries[1] = STKPTR(0, 0, 2);
  AddPagingReference(list);  // kept alive for the checks
  VIEW_ATTR_15 attr = Page()->PaneAt(0)->Attr;
  attr.stock = KeyBytes{0, 0, 2};
  Page()->ShowInLinkedViews(attr, false, PagingRef{1, list});
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Page()->PaneAt(i)->Paging.list, list);
    EXPECT_EQ(Page()->PaneAt(i)->Paging.position, 1);
  }
  EXPECT_EQ(list->references, 3);
  attr.stock = KeyBytes{0, 0, 1};
  Page()->ShowInLinkedViews(attr, false, PagingRef{});
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Page()->PaneAt(i)->Paging.list, nullptr) << i;
  EXPECT_EQ(list->references, 1);
  ReleasePagingList(list);
}

// The value axis chosen in the K-line chart's own menu is the one the
// analysis menu shows checked when it opens, alone; the analysis menu's
// item sets the chart's.
TEST_F(Program, TheAnalysisMenuShowsTheChartsValueAxis) {
  Start();
  auto *chart = dynamic_cast<TTechForm *>(PaneOfKind(Page(), kViewKLine));
  ASSERT_NE(chart, nullptr);
  chart->Activate();
  struct Case {
    TMenuItem *TTechForm::*own;
    TMenuItem *TMFrame::*shown;
  };
  for (const Case &c : {Case{&TTechForm::P1, &TMFrame::P1}, Case{&TTechForm::V1, &TMFrame::V1},
                        Case{&TTechForm::L1, &TMFrame::L2}}) {
    SCOPED_TRACE((chart->*c.own)->Caption);
    (chart->*c.own)->Click();
    frame_->MenuItem117->Click();  // "分析" opens
    EXPECT_TRUE((frame_->*(c.shown))->Checked);
    for (TMenuItem *item : {frame_->V1, frame_->P1, frame_->L2}) {
      if (item != frame_->*c.shown) {
        EXPECT_FALSE(item->Checked) << item->Caption;
      }
    }
  }
  frame_->P1->Click();
  EXPECT_TRUE(chart->P1->Checked);
  EXPECT_FALSE(chart->L1->Checked);
  EXPECT_TRUE(frame_->P1->Checked);
  EXPECT_FALSE(frame_->L2->Checked);
  // The ex-rights items likewise show one mode.
  chart->N27->Click();  // "前复权"
  frame_->MenuItem117->Click();
  EXPECT_TRUE(frame_->N42->Checked);
  EXPECT_FALSE(frame_->N40->Checked);
}

// After a reconnection a list sorted by the server asks again, under a new
// request number; a list in block order does not.
TEST_F(Program, AfterAReconnectionSortedListsAskAgain) {
  Start();
  auto *list = dynamic_cast<TReport *>(PaneOfKind(Page(), kViewQuoteList));
  ASSERT_NE(list, nullptr);
  for (uint32_t column : {0u, 11u}) {
    list->Attr.sortColumn = column;
    const int32_t before = list->SortRequestNumber();
    SendMessageA(frame_->Handle(), WM_RELOGIN_DONE, 0, 0);
    EXPECT_EQ(list->SortRequestNumber(), before + (column ? 1 : 0)) << "column " << column;
  }
}

// A deleted user block leaves every quote list's tabs and the quote row.
TEST_F(Program, ADeletedUserBlockLeavesTheTabsAndTheQuoteRow) {
  Start();
  auto *list = dynamic_cast<TReport *>(PaneOfKind(Page(), kViewQuoteList));
  ASSERT_NE(list, nullptr);
  // The list's own block first (the first free record), then the user's.
  BLOCK *shown = AllocBlock();
  ASSERT_NE(shown, nullptr);
  std::strcpy(shown->name, "沪深");
  shown->kind = 2;
  ASSERT_TRUE(list->AddBlockTab(shown->id, false));
  BLOCK *mine = AllocBlock();
  ASSERT_NE(mine, nullptr);
  std::strcpy(mine->name, "我的");
  mine->kind = 5;
  const int id = mine->id;
  ASSERT_TRUE(list->AddBlockTab(id, false));
  auto holds = [&] {
    for (int i = 0; i < list->TabStripCount(); ++i)
      if (list->TabBlockIds()[i] == id) return true;
    return false;
  };
  ASSERT_TRUE(holds());
  frame_->QuoteRowPanel->SetVisible(true);
  frame_->QuoteRowBlock = mine;
  frame_->QuoteRowBlockId = id;
  const int tabs = list->TabStripCount();
  SendMessageA(frame_->Handle(), WM_QUOTE_ROW_CHANGED, static_cast<WPARAM>(id), 0);
  EXPECT_FALSE(holds());
  EXPECT_EQ(list->TabStripCount(), tabs - 1);
  EXPECT_EQ(frame_->QuoteRowBlockId, -1);
}

// The version notice: a welcome on the first run, the update text for a
// newer version, the system messages for a version seen before.
TEST_F(Program, TheVersionNoticeWelcomesUpdatesOrShowsTheSystemMessages) {
  Start();
  const WPARAM notice = static_cast<WPARAM>(120) << 16 | 1;
  auto stored = [] { return GetPrivateProfileIntA("General", "AppVersion", 0, "..\\cfg\\Version.ini"); };
  SendMessageA(frame_->Handle(), WM_INFO_REPLY, notice, 0);
  EXPECT_EQ(stored(), ProgramVersion);
  ASSERT_NE(SysMsgDlg, nullptr);
  EXPECT_EQ(SysMsgDlg->Kind, 'u');
  EXPECT_EQ(SysMsgDlg->Caption(), "欢迎使用");
  const std::string text = TempDir::Read("update.txt");
  EXPECT_EQ(text.rfind("URL:", 0), 0u) << text;
  EXPECT_NE(text.find("#v" + std::to_string(ProgramVersion)), std::string::npos);

  WritePrivateProfileStringA("General", "AppVersion", "1", "..\\cfg\\Version.ini");
  SendMessageA(frame_->Handle(), WM_INFO_REPLY, notice, 0);
  EXPECT_EQ(SysMsgDlg->Caption(), "软件更新提示");
  EXPECT_NE(TempDir::Read("update.txt").find("软件更新提示"), std::string::npos);

  SendMessageA(frame_->Handle(), WM_INFO_REPLY, notice, 0);
  ASSERT_NE(SysMsgDlg, nullptr);
  EXPECT_EQ(SysMsgDlg->Kind, 'a') << "seen before: the system messages";
}

// The frame is the window's three lines, with no caption above the menu
// bar, also after a change of activation.
TEST_F(Program, TheFrameIsThreeLinesAndTheMenuBarIsAtTheTop) {
  Start();
  frame_->SetWindowState(wsNormal);
  frame_->SetBounds(50, 40, 900, 600);
  RECT window{};
  GetWindowRect(frame_->Handle(), &window);
  POINT origin{0, 0};
  ClientToScreen(frame_->Handle(), &origin);
  EXPECT_EQ(origin.x - window.left, 3);
  EXPECT_EQ(origin.y - window.top, 3);
  for (BOOL active : {FALSE, TRUE}) {
    SendMessageA(frame_->Handle(), WM_NCACTIVATE, active, 0);
    PumpUntil([] { return false; }, 100);
    auto surface = platform::display::WindowSurface(frame_->Handle());
    ASSERT_NE(surface, nullptr);
    for (int line = 0; line < 3; ++line)
      EXPECT_EQ(platform::gdi::PixelToColor(surface->Get(200, line)), FrameBorderColors[line]) << line;
    // Below the lines the menu bar begins, not a caption.
    EXPECT_NE(platform::gdi::PixelToColor(surface->Get(200, 8)), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_NE(platform::gdi::PixelToColor(surface->Get(200, 8)), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_NE(platform::gdi::PixelToColor(surface->Get(200, 8)), RGB(0, 0, 0));
  }
}

// F10 over a K-line chart: the company information of its instrument from
// the information folder; a fired alert's 2530 shows it in the
// fired-alerts window.
TEST_F(Program, CompanyInformationAndAFiredAlertReachTheirWindows) {
  Start();
  TMultiViewChild *chart = PaneOfKind(Page(), kViewKLine);
  ASSERT_NE(chart, nullptr);
  chart->Activate();
  const STKPTR shown(chart->Attr.stock.market, chart->Attr.stock.cls, chart->Attr.stock.index);
  const std::string path = CompanyInfoPath(shown);
  ASSERT_FALSE(path.empty());
  TempDir::Write(platform::HostPath(path), "公司概况");
  frame_->ExecCommand(46);
  ASSERT_TRUE(PumpUntil([&] { return ActiveKind(Page()) == kViewCompanyInfo; }));
  auto *info = dynamic_cast<TTextForm *>(Page()->ActivePane());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Text->Text(), "公司概况");

  ASSERT_NE(Alarm, nullptr);
  AlarmData alert;
  alert.key = shown;
  for (uint32_t &t : alert.thresholds) t = kAlarmUnset;
  alert.thresholds[kAlarmPriceAbove] = 1;
  ASSERT_GE(Alarm->AddAlert(alert), 0);
  STKREAL real{};
  real.last = 5;
  Alarm->CheckQuote(shown, real);
  ASSERT_TRUE(PumpUntil([] { return AlarmWin && AlarmWin->Visible(); }));
  EXPECT_EQ(AlarmWin->Grid->Cells(1, 1), AlertInstrumentLabel(shown));
}
