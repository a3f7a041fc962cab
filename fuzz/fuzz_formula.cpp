// Any bytes as a formula. A failure points inside the text (position and
// position + length within it); a success compiles again, from the stored
// upper-cased formula, to the same compiled form, and is calculated over a
// small series in full and then incrementally, with no crash, hang or
// undefined behaviour.
//
// Input: a byte whose low bit switches the instrument check off, then the
// formula (up to its first NUL).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "indicators/FormulaCompiler.h"
#include "indicators/FormulaEvaluator.h"
#include "indicators/FormulaListing.h"
#include "indicators/VxIndexEngine.h"
#include "foundation/PackedDateTime.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/DataAgent.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinTime.h"

// The harness loads no market tables: every instrument is missing, so the
// check refuses each reference it meets and a reference has no data.

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// 64 day bars with rises, falls, a flat stretch and a zero price.
std::vector<KLINEDATA> Bars() {
  std::vector<KLINEDATA> bars(64);
  for (uint32_t i = 0; i < bars.size(); ++i) {
    KLINEDATA &b = bars[i];
    b = KLINEDATA{};
    b.time = MakePackedDateTime(2010, 1 + i / 28, 1 + i % 28, 9, i % 60);
    b.close = i >= 20 && i < 30 ? 1000 : static_cast<int32_t>(900 + (i * 37) % 211) * (i == 40 ? 0 : 1);
    b.open = b.close + static_cast<int32_t>(i % 7) - 3;
    b.high = b.close + 20;
    b.low = b.close - 20;
    b.volume = 100 + i;
  }
  return bars;
}

void Calculate(CVxIndex &index) {
  static const std::vector<KLINEDATA> bars = Bars();
  STKINFO info{};
  info.priceScale = 100;
  index.Calculate(nullptr, "cu1009", 7, 1, &info, bars.data(), 60, false, false);
  index.Calculate(nullptr, "cu1009", 7, 1, &info, bars.data(), 61, false, true);
  index.Calculate(nullptr, "cu1009", 7, 1, &info, bars.data(), 64, false, false);
}

// The engine the charts use, so that the indicator's calculation runs.
struct Engine : CVxIndexEngine {
  bool Compile(CVxIndex &, const char *) override { return false; }
  bool Evaluate(CVxIndex &index, const CVxIndexInput &input, uint32_t from) override {
    return CalculateIndicator(index, input, from);
  }
  bool UsesInstrument(const CVxIndex &index, const STKPTR &key) override { return IndexUsesInstrument(index, key); }
  bool GetValueRange(const CVxIndex &, uint32_t, uint32_t, double &, double &) override { return false; }
  void Plot(const CVxIndex &, HDC, const RECT &, uint32_t, uint32_t, double, double) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const bool skipCheck = data[0] & 1;
  // Exactly the text's bytes on the heap, so that a read past it is caught.
  const size_t length = strnlen(reinterpret_cast<const char *>(data + 1), size - 1);
  char *text = static_cast<char *>(std::malloc(length + 1));
  std::memcpy(text, data + 1, length);
  text[length] = 0;

  CVxIndex index;
  SetIndexName(index.name, "F");
  index.paramCount = 2;
  std::strcpy(index.params[0].name, "N");
  std::strcpy(index.params[1].name, "M");
  if (!CompileFormula(index, text, skipCheck)) {
    const int position = index.error.position, errorLength = index.error.length;
    Check(!index.error.message.empty());
    Check(position >= 0 && static_cast<size_t>(position) <= length);
    Check(errorLength >= 0 && static_cast<size_t>(position) + static_cast<size_t>(errorLength) <= length);
  } else {
    const std::string listing = ListCompiledFormula(index);
    const std::string stored = index.formula;
    Check(stored.size() == length);
    CVxIndex again;
    again.paramCount = 2;
    std::memcpy(again.params, index.params, sizeof index.params);
    Check(CompileFormula(again, stored.c_str(), skipCheck));
    Check(ListCompiledFormula(again) == listing);
    static Engine engine;
    SetIndexEngine(&engine);
    Calculate(index);
    Check(index.computed == 64 || (index.flags & kIndexAlwaysFull));
    SetIndexEngine(nullptr);
  }
  std::free(text);
  return 0;
}
