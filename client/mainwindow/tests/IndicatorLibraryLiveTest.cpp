// The indicator library as the program's start installs it, with the main
// window made as WinMain makes it: the "选择指标" submenus, the keyboard
// search, the defaults of a new K-line chart, the display options' checks,
// the engine that compiles a chart's copy, and the static objects.
#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "charts/TTechForm.h"
#include "foundation/EBufferPool.h"
#include "foundation/ThemeSettings.h"
#include "indicators/IndexFunctions.h"
#include "indicators/TIndexEditorDlg.h"
#include "indicators/TIndexParamDlg.h"
#include "indicators/VxIndexEngine.h"
#include "indicators/VxIndexManager.h"
#include "mainwindow/DataMenus.h"
#include "mainwindow/IndicatorLibraryLink.h"
#include "mainwindow/tests/FrameFixture.h"
#include "mainwindow/tests/Screenshots.h"
#include "platform/display/Display.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/Path.h"
#include "views/TIndexManagerDlg.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/TTimer.h"
#include "quotelists/TQuoteOptionDlg.h"
#include "views/DefaultViewAttr.h"
#include "views/PaneDefaults.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/TSmartKB.h"
#include "views/tests/PageGenerators.h"

using namespace frametest;
using platform::testing::TempDir;

namespace {

using Strings = std::vector<std::string>;

CVxIndex *Definition(const char *name, uint32_t kind, const char *description, const char *formula,
                     std::vector<std::pair<const char *, double>> params = {}) {
  auto *index = new CVxIndex;
  SetIndexName(index->name, name);
  index->flags = kind;
  index->description = description;
  index->formula = formula;
  for (const auto &[param, value] : params) {
    CVxIndexParam p{};
    std::strncpy(p.name, param, sizeof p.name - 1);
    p.value = value;
    p.minimum = 1;
    p.maximum = 100;
    index->AddParam(p);
  }
  return index;
}

Strings Captions(const TMenuItem *menu) {
  Strings out;
  for (int i = 0; menu && i < menu->Count(); ++i) out.push_back(menu->Items(i)->Caption);
  return out;
}

Strings PaneNames(const TTechForm &chart) {
  Strings out;
  for (int i = 0; i < chart.PaneCount(); ++i) out.push_back(chart.paneIndex[i] ? chart.paneIndex[i]->name : "-");
  return out;
}

class Library : public ProgramFrame {
 public:
  void SetUp() override {
    ProgramFrame::SetUp();
    TempDir::Write("../cfg/Default.ppg", pagegen::TwoPanePage(16, "默认"));
    // Two groups, written to the library files.
    IndexManager.Clear();
    IndexManager.AddIndex("主图", Definition("K", kIndexMainChart, "K线", "K: C, KSTICK;"));
    IndexManager.AddIndex("主图", Definition("MA", kIndexOverMain, "均线", "MA5: MA(C,5);"));
    IndexManager.AddIndex("副图", Definition("VOL", kIndexSubChart, "成交量", "VOL: V, VOLSTICK;"));
    IndexManager.AddIndex("副图", Definition("MACD", kIndexSubChart, "平滑异同平均",
                                             "DIF: EMA(CLOSE,SHORT)-EMA(CLOSE,LONG); DEA: EMA(DIF,MID); "
                                             "MACD: (DIF-DEA)*2, COLORSTICK;",
                                             {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}));
    // The main window's creation loads the library again from its files.
    ASSERT_EQ(IndexManager.SaveIndexFiles(), 1);
    for (int i = 0; i < kThemeColorCount; ++i) ThemeColors[i] = RGB(i, 2 * i, 3 * i);
    InstallIndicatorLibrary();  // as the program's start does
  }
  void TearDown() override {
    ProgramFrame::TearDown();
    SetIndexEngine(nullptr);
    SetIndicatorFlagsLookup(nullptr);
    IsMainChartIndicator = nullptr;
    SetIndicatorMenuSource(nullptr);
    SetQuoteOptionHost({});
    IndexManager.Clear();
  }
  TTechForm *Chart() {
    for (int i = 0; Page() && i < Page()->PaneCount(); ++i)
      if (auto *chart = dynamic_cast<TTechForm *>(Page()->PaneAt(i))) return chart;
    return nullptr;
  }
};

// Each submenu shows the library's groups and captions; an item puts its
// indicator into the active K-line chart's selected pane.
TEST_F(Library, TheIndicatorSubmenusShowTheLibraryAndFillTheChart) {
  Start();
  TTechForm *chart = Chart();
  ASSERT_NE(chart, nullptr);
  chart->Activate();
  frame_->MenuItem117->Click();
  frame_->N70->Click();
  for (TMenuItem *menu : {frame_->AnalysisIndicatorMenu, frame_->FeatureIndicatorMenu}) {
    ASSERT_EQ(Captions(menu), (Strings{"主图", "副图"}));
    EXPECT_EQ(Captions(menu->Items(0)), (Strings{"K               K线", "MA              均线"}));
    EXPECT_EQ(Captions(menu->Items(1)), (Strings{"VOL             成交量", "MACD            平滑异同平均"}));
  }
  ASSERT_GE(chart->PaneCount(), 2);
  chart->selectedPane = 1;
  frame_->AnalysisIndicatorMenu->Items(1)->Items(1)->Click();
  EXPECT_STREQ(chart->paneIndex[1]->name, "MACD");
  EXPECT_STREQ(chart->Attr.paneIndicators[1], "MACD");
  frame_->FeatureIndicatorMenu->Items(0)->Items(1)->Click();  // MA over the main pane
  ASSERT_NE(chart->paneIndex[0]->next, nullptr);
  EXPECT_STREQ(chart->paneIndex[0]->next->name, "MA");
}

// Over the installation's own system file: the main window's creation
// loads it and both submenus list its groups and indicators.
class ShippedLibrary : public Library {
 public:
  // Without the two groups of its own: the fixture's run tree holds the
  // shipped file.
  void SetUp() override {
    ProgramFrame::SetUp();
    IndexManager.Clear();
    InstallIndicatorLibrary();
  }
};

TEST_F(ShippedLibrary, TheSubmenusListTheShippedGroups) {
  Start();
  frame_->MenuItem117->Click();
  frame_->N70->Click();
  for (TMenuItem *menu : {frame_->AnalysisIndicatorMenu, frame_->FeatureIndicatorMenu}) {
    ASSERT_EQ(Captions(menu), (Strings{"主图指标", "趋势指标", "超买超卖", "成交量指标"}));
    EXPECT_EQ(Captions(menu->Items(1)), (Strings{"MACD            平滑异同移动平均线", "DMA             平均差"}));
    EXPECT_EQ(menu->Items(0)->Count(), 6);
  }
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
}

// Typed "MACD" finds the library's indicator by its number; Enter puts it
// into the active K-line chart.
TEST_F(Library, TheKeyboardSearchFindsAnIndicatorAndShowsItInTheChart) {
  Start();
  TTechForm *chart = Chart();
  ASSERT_NE(chart, nullptr);
  ASSERT_GE(chart->PaneCount(), 2);
  chart->Activate();
  chart->selectedPane = 1;
  ASSERT_NE(frame_->SmartKB, nullptr);
  ASSERT_EQ(frame_->SmartKB->search.indicators, &LibraryIndicatorCatalog());
  int found = -1;
  TTimer typing(Application);
  typing.SetInterval(20);
  typing.OnTimer = [&](TObject *) {
    TSmartKB *search = frame_->SmartKB;
    if (!search->Visible()) return;
    typing.SetEnabled(false);
    search->Edit1->SetText("MACD");
    for (int r = 0; r < search->search.resultCount; ++r)
      if (search->search.results[r].kind == kSearchIndicator) found = search->search.results[r].index;
    WORD enter = VK_RETURN;
    search->Edit1KeyDown(search->Edit1, enter, TShiftState());
  };
  // A character typed over the chart opens the search, through the
  // application's message hook as the program's loop runs it.
  SetFocus(chart->Handle());
  PostMessageA(chart->Handle(), WM_CHAR, 'M', 0);
  for (int i = 0; i < 300 && !IndexNameIs(chart->paneIndex[1], "MACD"); ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_STREQ(chart->paneIndex[1]->name, "MACD");
  EXPECT_EQ(found, 3) << "numbered through the groups";
  EXPECT_STREQ(LibraryIndicatorCatalog().Name(3), "MACD");
  EXPECT_EQ(LibraryIndicatorCatalog().Name(4), nullptr);
}

// A new K-line chart has K with the sub-panes of [UI] SubGraph, and the
// chart's copy of MACD is compiled: DIF and DEA in the theme's colours from
// 3 on, MACD a COLORSTICK. A new pane's main-chart slots take MA.
TEST_F(Library, ANewKLineChartHasItsDefaultPanesCompiled) {
  Start();
  VIEW_ATTR_15 attr;
  ASSERT_EQ(SetDefaultViewAttr(kViewKLine, attr), 1);
  attr.kind = kViewKLine;
  EXPECT_EQ(attr.paneCount, 3u);
  // A pane without data of its own takes the defaults.
  auto *chart = new TTechForm(nullptr, &attr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(PaneNames(*chart), (Strings{"K", "VOL", "MACD"}));
  EXPECT_STREQ(chart->Data->mainIndicators[0], "MA");
  const CVxIndex &macd = *chart->paneIndex[2];
  ASSERT_EQ(macd.vars.size(), 3u);
  struct Line {
    const char *name;
    int32_t style;
    COLORREF colour;
  } lines[] = {{"DIF", 0, ThemeColors[3]}, {"DEA", 0, ThemeColors[4]}, {"MACD", 1, 0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(macd.vars[i].name, lines[i].name);
    EXPECT_EQ(macd.vars[i].style, lines[i].style) << lines[i].name;
    EXPECT_EQ(macd.vars[i].LineColour(), lines[i].colour) << lines[i].name;
  }
  delete chart;
}

// The display options check the names against the library; the picker and
// the charts' refresh come in the same record.
TEST_F(Library, TheDisplayOptionsAskTheLibrary) {
  const QuoteOptionHost &host = GetQuoteOptionHost();
  ASSERT_NE(host.findIndicator, nullptr);
  EXPECT_NE(host.pickInstrument, nullptr);
  EXPECT_NE(host.refreshChartPanels, nullptr);
  EXPECT_EQ(CheckMainGraph("k,ma", host.findIndicator), "");
  EXPECT_EQ(CheckSubGraph("VOL,MACD", host.findIndicator), "");
  EXPECT_EQ(CheckMainGraph("MACD", host.findIndicator), "MACD 不是主图指标。  ");
  EXPECT_EQ(CheckSubGraph("VOL,RSI", host.findIndicator), "副图指标 RSI 不存在。  ");
}

using platform::testing::ShownForm;

void PressButton(TWinControl *c) {
  const POINT p{c->Width() / 2, c->Height() / 2};
  ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
  ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, 0, p));
  Application->ProcessMessages();
}

void Shoot(TForm *form, const char *name) {
  Application->ProcessMessages();
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(form->Handle(), BesideTheProgram(name).string()));
}

// Two K-line charts side by side, each showing MACD below its price pane.
class LibraryDialogs : public Library {
 public:
  void SetUp() override {
    Library::SetUp();
    const std::string chart = pagegen::LeafRecords(16, 0x1002);
    const int32_t first = 20;
    const int32_t second = static_cast<int32_t>(first + 20 + chart.size());
    const std::string body = pagegen::NodeRecord(first, second, 0, 1, 1.0f) + pagegen::NodeRecord(0, 0, 1, 1, 0.5f) +
                             chart + pagegen::NodeRecord(0, 0, 1, 2, 0.5f) + chart;
    TempDir::Write("../cfg/Default.ppg", pagegen::Head(16, "默认", body.size()) + body);
  }
  std::vector<TTechForm *> Charts() {
    std::vector<TTechForm *> out;
    for (int i = 0; Page() && i < Page()->PaneCount(); ++i)
      if (auto *chart = dynamic_cast<TTechForm *>(Page()->PaneAt(i))) out.push_back(chart);
    return out;
  }
  void ShowMacd(TTechForm *chart) {
    chart->Activate();
    chart->selectedPane = 1;
    chart->SetIndicator("MACD", 1);
    ASSERT_STREQ(chart->paneIndex[1]->name, "MACD");
  }
};

// "修改公式(&F)" opens the editor over the library read from its files; OK
// redefines MACD, the hub passes 2125 to both charts, which compute the new
// lines, and the save thread writes the files once the editor is gone.
TEST_F(LibraryDialogs, AFormulaChangedInTheEditorReachesEveryChartAndTheFiles) {
  Start();
  const std::vector<TTechForm *> charts = Charts();
  ASSERT_EQ(charts.size(), 2u);
  for (TTechForm *chart : charts) ShowMacd(chart);
  ASSERT_EQ(charts[1]->paneIndex[1]->vars.size(), 3u);
  charts[0]->paneIndex[1]->selected = true;
  bool heldWhileOpen = false;
  platform::testing::ModalScript script(Application);
  platform::testing::StartAtFirstTimer(script, frame_->Handle(), {[&] {
    TIndexEditorDlg *editor = ShownForm<TIndexEditorDlg>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Edit1->Text(), "MACD");
    EXPECT_NE(editor->RichEdit1->Text().find("COLORSTICK"), std::string::npos);
    std::thread other([&] {
      heldWhileOpen = !TryEnterCriticalSection(&IndexManager.lock);
      if (!heldWhileOpen) LeaveCriticalSection(&IndexManager.lock);
    });
    other.join();
    editor->RichEdit1->SetText("DIF: EMA(CLOSE,SHORT)-EMA(CLOSE,LONG); DEA: EMA(DIF,MID);");
    for (int r = 1; r <= 3; ++r) editor->StringGrid1->SetCells(4, r, "9");  // defaults within the range
    Shoot(editor, "index-editor.png");
    PressButton(editor->Button1);
    EXPECT_EQ(editor->ModalResult, mrOk) << editor->StaticText1->Caption();
  }});
  charts[0]->F1->Click();
  ASSERT_TRUE(script.Done()) << platform::HeadlessMessageBoxes().Boxes().size();
  EXPECT_TRUE(heldWhileOpen);
  PumpUntil([&] { return charts[1]->paneIndex[1]->vars.size() == 2; }, 10000);
  for (TTechForm *chart : charts) EXPECT_EQ(chart->paneIndex[1]->vars.size(), 2u);
  const std::string redefined = "DIF: EMA(CLOSE,SHORT)-EMA(CLOSE,LONG); DEA: EMA(DIF,MID);";
  std::string formula;
  // The save thread may be slow on a loaded machine: wait up to ten seconds.
  for (int i = 0; i < 1000 && formula != redefined; ++i) {
    CVxIndexManager fresh;
    fresh.LoadIndexFiles();
    if (const CVxIndex *macd = fresh.FindIndex("MACD")) formula = macd->formula;
    fresh.Clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(formula, redefined);
}

// "指标参数(&P)": the values typed change the pane's; the other chart reads
// them again through 2126, and "iparam.dat" holds them.
TEST_F(LibraryDialogs, TheParameterDialogChangesThePaneAndTheOtherChart) {
  Start();
  const std::vector<TTechForm *> charts = Charts();
  ASSERT_EQ(charts.size(), 2u);
  for (TTechForm *chart : charts) ShowMacd(chart);
  charts[0]->Activate();
  charts[0]->selectedPane = 1;
  charts[0]->paneIndex[1]->selected = true;
  platform::testing::ModalScript script(Application);
  platform::testing::StartAtFirstTimer(script, frame_->Handle(), {[&] {
    TIndexParamDlg *dlg = ShownForm<TIndexParamDlg>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Labels[2]->Caption(), "MID:");
    dlg->Edits[0]->SetText("10");
    dlg->CheckBox1->SetChecked(true);
    PressButton(dlg->Button1);
  }});
  charts[0]->P2->Click();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(charts[0]->paneIndex[1]->params[0].value, 10);
  PumpUntil([&] { return charts[1]->paneIndex[1]->params[0].value == 10; }, 10000);
  EXPECT_EQ(charts[1]->paneIndex[1]->params[0].value, 10);
  std::string bytes;
  EXPECT_TRUE(platform::ReadWholeFile(platform::HostPath(std::string(UserPath) + "iparam.dat"), bytes));
  EXPECT_NE(bytes.find("MACD"), std::string::npos);
}

// "指标管理" of the main window's menu shows the library; closing it after a
// new group starts the save.
TEST_F(LibraryDialogs, TheManagerOpensThroughTheMenu) {
  Start();
  const int saves = IndexManager.SaveRequests();
  platform::testing::ModalScript script(Application);
  platform::testing::StartAtFirstTimer(script, frame_->Handle(), {[&] {
    TIndexManagerDlg *dlg = ShownForm<TIndexManagerDlg>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->ListBox1->Items()->Count(), 4);
    dlg->TreeView1->FullExpand();
    dlg->TreeView1->SetSelected(dlg->TreeView1->Items()->Item(2));
    Shoot(dlg, "index-manager.png");
    dlg->Modified = true;
    PressButton(dlg->Button9);
  }});
  frame_->N81->Click();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(IndexManager.SaveRequests(), saves + 1);
}

// Among the static objects: the three pools come and go with the start-up,
// and the library is emptied at exit.
TEST(IndicatorStatics, ThePoolsAndTheLibraryFollowTheStartUp) {
  const StartupStep pools = FunctionPoolsStartup();
  ASSERT_NE(pools.construct, nullptr);
  pools.construct();
  ASSERT_NE(WindowStatePool, nullptr);
  EXPECT_EQ(WindowStatePool->GetBlockSize(), 8224u);
  EXPECT_EQ(LongWindowStatePool->GetBlockSize(), 65560u);
  EXPECT_EQ(SmallStatePool->GetBlockSize(), 48u);
  EXPECT_NE(SmallStatePool->Alloc(), nullptr);
  pools.destroy();
  EXPECT_EQ(WindowStatePool, nullptr);
  EXPECT_EQ(SmallStatePool, nullptr);

  IndexManager.AddIndex("副图", Definition("VOL", 0, "", "VOL: V;"));
  IndicatorManagerStartup().destroy();
  EXPECT_EQ(IndexManager.FindIndex("VOL"), nullptr);
}

}  // namespace
