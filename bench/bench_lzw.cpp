// The servers' LZW bodies decoded by LCompressLite against zlib's
// uncompress on the same quote-like data, side by side, per output byte.
// The data: a frame's worth (just under the 16,384-byte decode area) of
// binary quote records as the real-time feed packs them, prices and
// volumes moving a little from record to record.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "netclient/LCompressLite.h"
#include "tools/mdserver/LzwEncoder.h"

namespace {

std::vector<uint8_t> QuoteRecords() {
  std::mt19937 random(42);
  std::vector<uint8_t> data;
  uint32_t time = 93000, price[8] = {35010, 35020, 2890, 2895, 46210, 46200, 1830, 1835};
  uint64_t volume[8] = {};
  while (data.size() + 44 <= 16000) {
    const int instrument = static_cast<int>(random() % 8);
    uint8_t record[44] = {};
    const uint16_t prefix = static_cast<uint16_t>(42 << 6 | 5);  // length and record type
    std::memcpy(record, &prefix, 2);
    const uint16_t index = static_cast<uint16_t>(100 + instrument);
    std::memcpy(record + 2, &index, 2);
    time += random() % 3 == 0;
    std::memcpy(record + 4, &time, 4);
    price[instrument] += static_cast<uint32_t>(random() % 5) - 2;
    std::memcpy(record + 8, &price[instrument], 4);
    const uint32_t bid = price[instrument] - 1, ask = price[instrument] + 1;
    std::memcpy(record + 12, &bid, 4);
    std::memcpy(record + 16, &ask, 4);
    volume[instrument] += random() % 40;
    const double total = static_cast<double>(volume[instrument]);
    std::memcpy(record + 20, &total, 8);
    const uint32_t sizes[4] = {static_cast<uint32_t>(random() % 50), static_cast<uint32_t>(random() % 50), 7, 9};
    std::memcpy(record + 28, sizes, 16);
    data.insert(data.end(), record, record + 44);
  }
  return data;
}

const std::vector<uint8_t> &Data() {
  static const std::vector<uint8_t> data = QuoteRecords();
  return data;
}

void BM_LzwDecode(benchmark::State &state) {
  const std::vector<uint8_t> packed = mdserver::LzwEncode(Data().data(), Data().size());
  auto decoder = std::make_unique<LCompressLite>();
  std::vector<uint8_t> out(16384);
  int32_t decoded = 0;
  for (auto _ : state) {
    int result = decoder->Decode(packed.data(), static_cast<int32_t>(packed.size()), out.data(),
                                 static_cast<int32_t>(out.size()), &decoded);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(out.data());
  }
  if (decoded != static_cast<int32_t>(Data().size()) || std::memcmp(out.data(), Data().data(), decoded) != 0)
    state.SkipWithError("LZW decoding differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Data().size()));
  state.counters["ratio"] = static_cast<double>(packed.size()) / static_cast<double>(Data().size());
}

void BM_ZlibUncompress(benchmark::State &state) {
  std::vector<uint8_t> packed(compressBound(Data().size()));
  uLongf packedSize = packed.size();
  compress2(packed.data(), &packedSize, Data().data(), Data().size(), Z_DEFAULT_COMPRESSION);
  std::vector<uint8_t> out(16384);
  uLongf decoded = 0;
  for (auto _ : state) {
    decoded = out.size();
    int result = uncompress(out.data(), &decoded, packed.data(), packedSize);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(out.data());
  }
  if (decoded != Data().size() || std::memcmp(out.data(), Data().data(), decoded) != 0)
    state.SkipWithError("zlib decoding differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Data().size()));
  state.counters["ratio"] = static_cast<double>(packedSize) / static_cast<double>(Data().size());
}

}  // namespace

BENCHMARK(BM_LzwDecode);
BENCHMARK(BM_ZlibUncompress);
BENCHMARK_MAIN();
