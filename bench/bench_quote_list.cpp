// Quotes into open quote lists, the way the main window fans them out: a
// class-1 quote notification (message 2026) to the main window, whose page
// holds four quote lists of the same block, each marking the instrument's
// row and repainting it when it is visible. Lists of 100 and of 5,000
// rows, the quoted instruments in the first visible rows or in the last
// rows, far below the window. Also the full repaint of one list that fills
// a 1920 x 1080 window.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/CountAllocations.h"
#include "bench/support/RunTree.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/ThemeSettings.h"
#include "foundation/UserPath.h"
#include "mainwindow/PageLink.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/MainWindowLink.h"
#include "netclient/QuoteNotify.h"
#include "platform/display/Display.h"
#include "platform/vcl/vcl.h"
#include "platform/win/windows.h"
#include "quotelists/ColumnSchemes.h"
#include "quotelists/TReport.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"
#include "views/ViewPage.h"

namespace {

constexpr int kInstruments = 5000;
constexpr int kLists = 4;
constexpr int kQuoted = 8;  // instruments quoted in turn

std::filesystem::path root;

// A private run tree, its program folder the current one.
void MakeTree() {
  if (!root.empty()) return;
  root = benchsupport::MakeRunTree();
  for (const char *folder : {"bin", "cfg", "user"}) std::filesystem::create_directories(root / folder);
  if (chdir((root / "bin").c_str()) != 0) std::perror("chdir");
  std::strcpy(UserPath, "..\\user\\");
  ConfigureMgr::Instance()->Init();
  for (int i = 11; i <= 13; ++i) ThemeFonts[i] = FontEntry{0, "宋体", 12};
  // Dated as a run tree made before the program started: a folder changed
  // within the last moments is searched again at every settings read.
  struct timespec old[2];
  clock_gettime(CLOCK_REALTIME, &old[0]);
  old[0].tv_sec -= 3600;
  old[1] = old[0];
  for (const char *folder : {"bin", "cfg", "user"})
    if (utimensat(AT_FDCWD, (root / folder).c_str(), old, 0) != 0) std::perror("utimensat");
}

// A futures market of kInstruments contracts, all trading.
void MakeMarket() {
  ClearMarketTable();
  MKTINFO &info = MarketInfo[0];
  std::memset(&info, 0, sizeof info);
  info.id = 2000;
  info.kind = 1;
  std::strcpy(info.folder, "BM");
  info.capacity = kInstruments;
  info.classCount = 1;
  info.classes[0].code = 100;
  info.openTime = 540;
  info.closeTime = 900;
  MarketCount = 1;
  auto *m = new TMarketData(0, info);
  for (int i = 0; i < kInstruments; ++i) {
    STKINFO &e = m->stockInfo[i];
    std::snprintf(e.code, sizeof e.code, "c%04d", i);
    std::snprintf(e.name, sizeof e.name, "合约%04d", i);
    e.priceScale = 100;
    e.decimals = 2;
    e.index = static_cast<uint16_t>(i);
    STKREAL &r = m->realData[i];
    r.preSettle = r.preClose = 350000 + i;
    r.open = r.preClose + 100;
    r.high = r.preClose + 900;
    r.low = r.preClose - 700;
    r.last = r.preClose + (i % 2 ? 300 : -300);
    r.volume = 12000 + i;
    r.amount = 4.2e8 + i;
    r.openInterest = 90000u + static_cast<uint32_t>(i);
    r.bid[0] = {r.last - 100, 12};
    r.ask[0] = {r.last + 100, 7};
  }
  m->loadedCount = kInstruments;
  MarketDataList[0] = m;
}

void DropMarket() {
  delete MarketDataList[0];
  MarketDataList[0] = nullptr;
  ClearMarketTable();
}

class Page : public TForm, public CViewPage {
 public:
  explicit Page(TComponent *owner) : TForm(owner) { SetBorderStyle(bsNone); }
  TWinControl *PageControl() override { return this; }
  void SetActiveChild(TMultiViewChild *) override {}
};

// The page as the main window sees it: each list behind a FrameView.
class ListPane : public FrameView {
 public:
  TReport *view = nullptr;
  int Kind() const override { return view->Attr.kind; }
  bool Loaded() const override { return view->Loaded; }
  HWND Handle() override { return view->Handle(); }
  void Notify(int code, const STKPTR &key, intptr_t a, intptr_t b) override {
    view->Notify(code, key, static_cast<int>(a), b);
  }
  void CollectInstruments(EArray<STKMS> *) override {}
};

class Panes : public FramePage {
 public:
  int PaneCount() override { return static_cast<int>(panes.size()); }
  FrameView *Pane(int i) override { return &panes[static_cast<size_t>(i)]; }
  FrameView *ActivePane() override { return &panes[0]; }
  std::string PagePath() override { return ""; }
  bool HasEmptyPane() override { return false; }
  void SavePage(int) override {}
  std::vector<ListPane> panes;
};

// The main window and a page of `lists` quote lists of one block of `rows`
// members, each list `width` x `height` pixels.
class Setup {
 public:
  Setup(int rows, int lists, int width, int height) {
    MakeTree();
    platform::display::Choose(platform::display::Kind::Headless);
    MakeMarket();
    ClearBlockTables(true);
    ForgetColumnSchemes();
    block_ = AllocBlock();
    SetBlockName(block_->name, "基准");
    block_->kind = kBlockSector;
    block_->market = 0;
    for (int i = 0; i < rows; ++i) AddBlockMember(block_, STKPTR(0, 0, static_cast<uint16_t>(i)));

    frame_ = new TMFrame(Application);
    SetViewFrame(frame_);
    OpenPage(lists, width, height);
  }
  ~Setup() {
    frame_->PageWindow = nullptr;
    delete frame_;  // the page and its lists with it
    SetViewFrame(nullptr);
    Drain();
    ClearBlockTables(true);
    DropMarket();
  }
  // The page with its lists made, shown, loaded and painted.
  void OpenPage(int lists, int width, int height) {
    page_ = new Page(frame_);
    page_->SetBounds(0, 0, width * (lists > 1 ? 2 : 1), height * ((lists + 1) / 2));
    page_->Show();
    for (int i = 0; i < lists; ++i) {
      VIEW_ATTR_15 attr;
      attr.kind = kReportViewKind;
      attr.stock = BytesOf(STKPTR(0, 0, 0));
      attr.tabCount = 1;
      attr.tabIds[0] = block_->id;
      attr.currentBlock = block_->id;
      attr.zoomStep = 1;
      auto *data = new MVCDATA_16;
      data->tabCount = 1;
      data->tabIds[0] = block_->id;
      data->currentBlock = block_->id;
      auto *view = new TReport(page_, &attr, data, nullptr, nullptr);
      view->SetParent(page_);
      view->SetBounds((i % 2) * width, (i / 2) * height, width, height);
      view->Show();
      PostMessageA(view->Handle(), kPaneMsgFirstLoad, 0, 0);
      views_.push_back(view);
      panes_.panes.emplace_back();
      panes_.panes.back().view = view;
    }
    Application->ProcessMessages();
    frame_->PageWindow = &panes_;
  }
  void ClosePage() {
    frame_->PageWindow = nullptr;
    delete page_;  // its lists with it
    page_ = nullptr;
    views_.clear();
    panes_.panes.clear();
    Drain();
  }
  TReport *View(int i) const { return views_[static_cast<size_t>(i)]; }
  bool Loaded() const {
    for (TReport *v : views_)
      if (!v->Loaded || v->Rows().Count() != block_->memberCount) return false;
    return true;
  }

 private:
  BLOCK *block_ = nullptr;
  static void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  TMFrame *frame_ = nullptr;
  Page *page_ = nullptr;
  std::vector<TReport *> views_;
  Panes panes_;
};

// Args: rows in the list; 1 for instruments in the first visible rows, 0
// for the last rows.
void BM_QuoteIntoFourLists(benchmark::State &state) {
  const int rows = static_cast<int>(state.range(0));
  const bool visible = state.range(1) != 0;
  Setup setup(rows, kLists, 960, 540);
  if (!setup.Loaded()) {
    state.SkipWithError("the lists did not load");
    return;
  }
  const int visibleRows = setup.View(0)->DrawGrid1->VisibleRowCount();
  if (visibleRows < kQuoted || rows < visibleRows + kQuoted) {
    state.SkipWithError("list too small for the case");
    return;
  }
  std::vector<STKPTR> keys;
  for (int i = 0; i < kQuoted; ++i) keys.emplace_back(0, 0, static_cast<uint16_t>(visible ? 1 + i : rows - 1 - i));
  const uint32_t flags = kQuoteLastChanged | kQuoteVolumeChanged | kQuoteTrade;
  NotifyQuote(keys[0], flags, 5);  // the rows' index and the glyphs made before timing
  const long before = benchsupport::Allocations();
  size_t next = 0;
  for (auto _ : state) {
    NotifyQuote(keys[next], flags, 5);
    next = (next + 1) % keys.size();
  }
  const double quotes = static_cast<double>(state.iterations());
  state.counters["allocs/quote"] = static_cast<double>(benchsupport::Allocations() - before) / quotes;
  state.counters["ns/quote"] = benchmark::Counter(quotes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QuoteIntoFourLists)
    ->ArgNames({"rows", "visible"})
    ->Args({100, 1})
    ->Args({5000, 1})
    ->Args({100, 0})
    ->Args({5000, 0});

// A page of four lists of 960 x 540 opened in the main window: the lists
// made, shown, their first load and first paint; the page is closed again
// untimed.
void BM_OpenPageOfFourLists(benchmark::State &state) {
  Setup setup(kInstruments, kLists, 960, 540);
  setup.ClosePage();
  for (auto _ : state) {
    setup.OpenPage(kLists, 960, 540);
    state.PauseTiming();
    if (!setup.Loaded()) state.SkipWithError("the lists did not load");
    setup.ClosePage();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenPageOfFourLists)->Unit(benchmark::kMillisecond);

// One list of 5,000 rows in a 1920 x 1080 window, invalidated and painted
// whole: every visible cell from the instruments' records.
void BM_FullRepaint1920x1080(benchmark::State &state) {
  Setup setup(kInstruments, 1, 1920, 1080);
  if (!setup.Loaded()) {
    state.SkipWithError("the list did not load");
    return;
  }
  TReport *view = setup.View(0);
  HWND grid = view->DrawGrid1->Handle();
  InvalidateRect(grid, nullptr, FALSE);
  UpdateWindow(grid);
  const long before = benchsupport::Allocations();
  for (auto _ : state) {
    InvalidateRect(grid, nullptr, FALSE);
    UpdateWindow(grid);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["cells"] = view->DrawGrid1->VisibleRowCount() * static_cast<double>(view->DrawGrid1->VisibleColCount());
  state.counters["allocs/repaint"] = static_cast<double>(benchsupport::Allocations() - before) / frames;
}
BENCHMARK(BM_FullRepaint1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
