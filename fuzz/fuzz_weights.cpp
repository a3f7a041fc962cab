// Any bytes as an instrument's ex-rights file: read by the bar cache, both
// adjustments of a fixed series with extreme prices, and the records' texts
// into small buffers. The records read are the file's whole ones, the cache
// keeps its length and times, and a text stays within its buffer.
//
// Input: a byte choosing the text buffer's size (0-63), then the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charts/kline/KLineBars.h"
#include "charts/kline/KLineSeriesSource.h"
#include "fuzz/support/FuzzSupport.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/tests/MarketFixtures.h"

namespace {

class FixedSeries final : public KLineSeriesSource {
 public:
  FixedSeries() {
    const int32_t prices[] = {0, 1, -1, 1000, 999999, INT32_MAX, INT32_MIN, 123456789};
    for (uint32_t i = 0; i < 64; ++i) {
      KLINEDATA b;
      std::memset(&b, 0, sizeof b);
      b.time = MakePackedDateTime(1990 + i, 1 + i % 12, 1 + (i * 7) % 28, i % 24, i % 60);
      b.open = prices[i % 8];
      b.high = prices[(i + 1) % 8];
      b.low = prices[(i + 2) % 8];
      b.close = prices[(i + 3) % 8];
      bars.push_back(b);
    }
  }
  const KLINEDATA *Records(int, int &count) override {
    count = static_cast<int>(bars.size());
    return bars.data();
  }
  int ChangedSince(int, uint32_t &revision) override {
    revision = 1;
    return -1;
  }
  void RequestHistory(int) override {}
  std::vector<KLINEDATA> bars;
};

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::Init();
  fixtures::WriteNameTable("sh", {fixtures::MakeStock(0, "600000", "A")});
  fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "sh", 8, 10, 930, 1500, {{20, "A", {{930, 1500}}}})});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Setup();
  if (size == 0) return 0;
  const size_t textSize = data[0] % 64;
  const std::string file(reinterpret_cast<const char *>(data + 1), size - 1);
  fuzz::Write("../data/sh/weight/600000.wgt", file);

  static FixedSeries series;
  KLineBars bars(&series);
  bars.SetInstrument(STKPTR(0, 0, 0));
  bars.SetBarSlot(1);
  if (!bars.LoadWeights()) abort();
  if (bars.weightCount() != file.size() / sizeof(WEIGHTREC)) abort();

  for (int mode : {kExRightsForward, kExRightsBackward, kExRightsNone}) {
    bars.SetExRightsMode(mode);
    if (!bars.LoadBars(false, false, 2) || bars.barCount() != series.bars.size()) abort();
    for (uint32_t i = 0; i < bars.barCount(); ++i)
      if (bars.bars()[i].time != series.bars[i].time || bars.timeAxis()[i] != series.bars[i].time) abort();
  }

  const PackedDateTime ranges[][2] = {{0, UINT32_MAX},
                                      {MakePackedDateTime(2000, 1, 1, 0, 0), MakePackedDateTime(2010, 12, 31, 23, 59)},
                                      {UINT32_MAX, 0}};
  for (const auto &range : ranges) {
    char buffer[80];
    std::memset(buffer, 'x', sizeof buffer);
    const bool made = bars.FormatExRights(buffer, textSize, range[0], range[1]);
    for (size_t i = textSize; i < sizeof buffer; ++i)
      if (buffer[i] != 'x') abort();
    if (made && strnlen(buffer, textSize) >= textSize) abort();
    if (made && !bars.HasExRightsBetween(range[0], range[1])) abort();
  }
  return 0;
}
