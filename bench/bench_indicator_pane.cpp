// One MACD pane of the shipped library painted by the program's formula
// engine (its range, its scale, the DIF and DEA lines and the MACD sticks;
// 600 x 200, the last 200 bars visible) over 10,000 and over 1,000,000 bars
// of history, timed alternately (PairedRatio): the paint should cost the
// same but for the binary searches that map the visible bars.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/EDibBitmap.h"
#include "foundation/ThemeSettings.h"
#include "indicators/FormulaEngine.h"
#include "indicators/VxIndexManager.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"
#include "support/PairedRatio.h"

namespace {

constexpr int kWidth = 600, kHeight = 200, kVisible = 200;

struct Pane {
  std::vector<KLINEDATA> bars;
  std::vector<uint32_t> times;
  CVxIndex index;
  CVxIndexView view;

  Pane(const CVxIndex &definition, const STKINFO &info, int count, EDibBitmap &picture) {
    for (int i = 0; i < count; ++i) {
      KLINEDATA b{};
      b.time = static_cast<uint32_t>(i);  // ascending keys are all the paint needs
      b.close = 10000 + static_cast<int32_t>(900 * std::sin(i / 25.0)) + (i * 7919) % 61;
      b.open = b.close - 20;
      b.high = b.close + 40;
      b.low = b.open - 40;
      b.volume = 100 + i % 30;
      bars.push_back(b);
      times.push_back(b.time);
    }
    index.AssignAndCompile(definition);
    index.Calculate(nullptr, "ab1205", 7, 1, &info, bars.data(), static_cast<uint32_t>(count), true, false);
    view.area = RECT{0, 0, kWidth, kHeight};
    view.first = static_cast<uint32_t>(count - kVisible);
    view.visible = kVisible;
    view.timeAxis = times.data();
    view.timeCount = static_cast<uint32_t>(count);
    view.bars = bars.data();
    view.barCount = static_cast<uint32_t>(count);
    view.barWidth = 2;
    view.barGap = 1;
    view.picture = &picture;
  }
  void Paint(HDC dc) {
    double low = 0, high = 0;
    index.GetValueRange(view, low, high);
    view.low = low;
    view.high = high;
    index.DrawScale(dc, view, RECT{kWidth - 60, 0, kWidth, kHeight}, 0, false, false);
    index.Plot(dc, view, CVxPlotMarks{});
  }
};

void BM_MacdPaneHistory(benchmark::State &state) {
  SetIndexEngine(&FormulaEngine());
  // The shipped file, read by the library's Load from a run tree of its own.
  IndexManager.Clear();
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "vexon_bench_pane" / "bin";
  std::filesystem::create_directories(root);
  std::filesystem::create_directories(root.parent_path() / "cfg");
  std::filesystem::copy_file(VEXON_SYSTEM_LIBRARY, root.parent_path() / "cfg" / "VxIndexS.dat",
                             std::filesystem::copy_options::overwrite_existing);
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(root);
  IndexManager.Load();
  std::filesystem::current_path(was);
  const CVxIndex *macd = IndexManager.FindIndex("MACD");
  if (!macd) {
    state.SkipWithError("no MACD in the library");
    return;
  }
  STKINFO info{};
  info.priceScale = 100;
  info.decimals = 2;
  HDC dc = CreateCompatibleDC(nullptr);
  EDibBitmap picture;
  picture.Create(dc, kWidth, kHeight);
  HGDIOBJ old = picture.Select(dc);
  {
    Pane small(*macd, info, 10000, picture), large(*macd, info, 1000000, picture);
    benchsupport::PairedRatio paired;
    for (auto _ : state) paired.Round(state, [&] { small.Paint(dc); }, [&] { large.Paint(dc); });
    paired.Report(state, "10k_us", "1M_us", "1M/10k", 1);
  }
  picture.Deselect(old);
  picture.Delete();
  DeleteDC(dc);
  IndexManager.Clear();
  SetIndexEngine(nullptr);
}
BENCHMARK(BM_MacdPaneHistory)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
