// The indicator library as the program's start installs it, with the main
// window made as WinMain makes it: the "选择指标" submenus, the keyboard
// search, the defaults of a new K-line chart, the display options' checks,
// the engine that compiles a chart's copy, and the static objects.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "charts/TTechForm.h"
#include "foundation/EBufferPool.h"
#include "foundation/ThemeSettings.h"
#include "indicators/IndexFunctions.h"
#include "indicators/VxIndexEngine.h"
#include "indicators/VxIndexManager.h"
#include "mainwindow/DataMenus.h"
#include "mainwindow/IndicatorLibraryLink.h"
#include "mainwindow/tests/FrameFixture.h"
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
