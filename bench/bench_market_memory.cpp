// What one market's arrays hold per instrument: a futures market (no bond
// class) and a bond market (class 202), 30,000 instruments each, made as
// the loader makes them. The counters give the bytes of the per-instrument
// arrays per instrument and their ratio; the time is the making and
// freeing of the futures market.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "bench/support/RunTree.h"
#include "foundation/FencedHeap.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"

namespace {

constexpr int kInstruments = 30000;

MKTINFO Market(uint16_t id, uint8_t kind, const char *folder, uint16_t classCode) {
  MKTINFO info;
  std::memset(&info, 0, sizeof info);
  info.id = id;
  info.kind = kind;
  std::strcpy(info.folder, folder);
  std::strcpy(info.extension, "vx");
  info.capacity = kInstruments;
  info.classCount = 1;
  info.classes[0].code = classCode;
  info.openTime = 540;
  info.closeTime = 900;
  return info;
}

double BytesPerInstrument(const TMarketData &m) {
  const size_t bytes = MemSize(m.stockInfo) + MemSize(m.stockExInfo) + MemSize(m.realData) + MemSize(m.finance) +
                       MemSize(m.bondInfo) + MemSize(m.bondValue) + MemSize(m.priceHist);
  return static_cast<double>(bytes) / m.capacity;
}

void BM_MarketArrays(benchmark::State &state) {
  ClearMarketTable();
  const MKTINFO futures = Market(2000, 1, "SQ", 100), bonds = Market(1000, 0, "SH", 202);
  double futuresBytes, bondBytes;
  {
    TMarketData f(0, futures), b(1, bonds);
    futuresBytes = BytesPerInstrument(f);
    bondBytes = BytesPerInstrument(b);
  }
  for (auto _ : state) delete new TMarketData(0, futures);
  state.counters["futures_B/instrument"] = futuresBytes;
  state.counters["bonds_B/instrument"] = bondBytes;
  state.counters["futures/bonds"] = futuresBytes / bondBytes;
  ClearMarketTable();
}
BENCHMARK(BM_MarketArrays)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  const std::filesystem::path root = benchsupport::MakeRunTree();
  std::filesystem::create_directories(root / "bin");
  std::filesystem::current_path(root / "bin");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
