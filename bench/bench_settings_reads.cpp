// The trading date of an intraday tick (CWorkdayMgr::CalendarToTradeDate,
// which every tick of a night market asks), with "..\cfg\usersetting.ini"
// holding the markets that open on the trading day itself. A: a day market,
// which needs no setting; B: a night market, which asks the setting.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "bench/support/Paired.h"
#include "bench/support/RunTree.h"
#include "foundation/CDateTime.h"
#include "marketdata/WorkdayMgr.h"
#include "marketdata/MarketTable.h"

namespace {

void MakeMarkets() {
  ClearMarketTable();
  for (int m = 0; m < 2; ++m) {
    MKTINFO &info = MarketInfo[m];
    std::memset(&info, 0, sizeof info);
    info.id = static_cast<uint16_t>(m == 0 ? 1000 : 5001);
    std::strcpy(info.folder, m == 0 ? "SH" : "NT");
    info.openTime = m == 0 ? 570 : 1260;
    info.closeTime = m == 0 ? 900 : 1590;
  }
  MarketCount = 2;
}

void BM_TradeDateOfATick(benchmark::State &state) {
  MakeMarkets();
  CWorkdayMgr *days = CWorkdayMgr::Instance();
  const CDateTime tuesday(2024, 3, 12);
  benchsupport::RunPaired(
      state, [&] { benchmark::DoNotOptimize(days->CalendarToTradeDate(0, tuesday)); },
      [&] { benchmark::DoNotOptimize(days->CalendarToTradeDate(1, tuesday)); });
  ClearMarketTable();
}
BENCHMARK(BM_TradeDateOfATick)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  const std::filesystem::path root = benchsupport::MakeRunTree();
  for (const char *folder : {"bin", "cfg"}) std::filesystem::create_directories(root / folder);
  std::ofstream(root / "cfg" / "usersetting.ini") << "[MktID]\r\nOpenDayAsTradeDay=5002,5003\r\n[Align]\r\nITEM_NAME=1\r\n";
  // Dated as a tree made before the program started.
  struct timespec old[2];
  clock_gettime(CLOCK_REALTIME, &old[0]);
  old[0].tv_sec -= 3600;
  old[1] = old[0];
  for (const char *name : {"bin", "cfg", "cfg/usersetting.ini"}) utimensat(AT_FDCWD, (root / name).c_str(), old, 0);
  std::filesystem::current_path(root / "bin");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
