// The servers' LZW bodies decoded by LCompressLite beside zlib (the
// real-time client's kept inflate stream) and beside a plain memcpy of the
// same output, on four kinds of body of a frame's worth each (just under the
// 16,384-byte decode area): 5-level quotes as the real-time feed packs
// them, random-walk quote records, text, and incompressible bytes.
// After the run a table gives each decoder's speed as a ratio to zlib and
// to memcpy, each timed beside the other alternately in short slices
// (the "/ratios" runs), so that the machine's swings fall on both alike.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Paired.h"
#include "netclient/InflateStream.h"
#include "netclient/LCompressLite.h"
#include "tools/mdserver/LzwEncoder.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kBodySize = 16000;

template <typename T>
void Put(Bytes &out, T v) {
  const auto *p = reinterpret_cast<const uint8_t *>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

// Record type 2 (147 bytes and its prefix): a trade and five levels a side,
// 32 instruments taking turns, each moving a tick or two.
Bytes FiveLevelQuotes() {
  std::mt19937 random(5);
  Bytes out;
  int32_t last[32];
  for (int i = 0; i < 32; ++i) last[i] = 3000 + 97 * i;
  for (int step = 0; out.size() + 149 <= kBodySize; ++step) {
    const int k = step % 32;
    last[k] += static_cast<int32_t>(random() % 5) - 2;
    Bytes r;
    Put(r, static_cast<uint16_t>(147 << 6 | 2));
    Put(r, uint16_t{2000});
    Put(r, static_cast<uint32_t>(93000 + step / 8));
    Put(r, last[k] + 10);
    Put(r, last[k] - 10);
    Put(r, last[k]);
    Put(r, 1000.0 + step * 3);
    Put(r, uint32_t{5000});
    Put(r, 3.5e7 + step * 1000.0);
    Put(r, 2.0f);
    char code[21] = {};
    std::snprintf(code, sizeof code, "c%02d", k);
    r.insert(r.end(), code, code + 21);
    for (int side = 0; side < 2; ++side)
      for (int l = 0; l < 5; ++l) {
        Put(r, side ? last[k] + 1 + l : last[k] - 1 - l);
        Put(r, static_cast<uint32_t>(random() % 60));
      }
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// 44-byte binary quote records whose times, prices and volumes walk a little.
Bytes RandomWalkQuotes() {
  std::mt19937 random(42);
  Bytes out;
  uint32_t time = 93000, price[8] = {35010, 35020, 2890, 2895, 46210, 46200, 1830, 1835};
  uint64_t volume[8] = {};
  while (out.size() + 44 <= kBodySize) {
    const int k = static_cast<int>(random() % 8);
    Put(out, static_cast<uint16_t>(42 << 6 | 5));
    Put(out, static_cast<uint16_t>(100 + k));
    time += random() % 3 == 0;
    Put(out, time);
    price[k] += static_cast<uint32_t>(random() % 5) - 2;
    Put(out, price[k]);
    Put(out, price[k] - 1);
    Put(out, price[k] + 1);
    volume[k] += random() % 40;
    Put(out, static_cast<double>(volume[k]));
    Put(out, static_cast<uint32_t>(random() % 50));
    Put(out, static_cast<uint32_t>(random() % 50));
    Put(out, uint32_t{7});
    Put(out, uint32_t{9});
  }
  return out;
}

// Lines of a news text in GBK: words, figures and punctuation.
Bytes Text() {
  static const char *const words[] = {"期货", "合约", "成交量", "持仓量", "上涨", "下跌", "交易所", "价格", "今日",
                                      "主力", "收盘", "开盘", "结算价", "保证金", "的", "在", "和", "，", "。", "、"};
  std::mt19937 random(3);
  std::string text;
  while (text.size() < kBodySize) {
    for (int w = 4 + random() % 12; w > 0; --w) {
      text += words[random() % (sizeof words / sizeof *words)];
      if (random() % 6 == 0) text += std::to_string(random() % 100000);
    }
    text += "\r\n";
  }
  text.resize(kBodySize);
  return Bytes(text.begin(), text.end());
}

Bytes Incompressible() {
  std::mt19937 random(9);
  Bytes out(kBodySize);
  for (uint8_t &b : out) b = static_cast<uint8_t>(random());
  return out;
}

struct DataSet {
  const char *name;
  Bytes plain, lzw, zlib;
};

Bytes ZlibPack(const Bytes &plain) {
  uLongf size = compressBound(plain.size());
  Bytes out(size);
  compress2(out.data(), &size, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION);
  out.resize(size);
  return out;
}

const std::vector<DataSet> &Sets() {
  static const std::vector<DataSet> sets = [] {
    std::vector<DataSet> s;
    const std::pair<const char *, Bytes> plain[] = {{"quotes_5_level", FiveLevelQuotes()},
                                                    {"quotes_random_walk", RandomWalkQuotes()},
                                                    {"text", Text()},
                                                    {"incompressible", Incompressible()}};
    for (const auto &[name, bytes] : plain) s.push_back({name, bytes, mdserver::LzwEncode(bytes.data(), bytes.size()), ZlibPack(bytes)});
    return s;
  }();
  return sets;
}

void Finish(benchmark::State &state, const DataSet &set, const Bytes &out, size_t decoded, const char *what) {
  if (decoded != set.plain.size() || std::memcmp(out.data(), set.plain.data(), decoded) != 0)
    state.SkipWithError(what);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(set.plain.size()));
}

void Lzw(benchmark::State &state, const DataSet *set) {
  auto decoder = std::make_unique<LCompressLite>();
  Bytes out(16384);
  int32_t decoded = 0;
  for (auto _ : state) {
    int result = decoder->Decode(set->lzw.data(), static_cast<int32_t>(set->lzw.size()), out.data(),
                                 static_cast<int32_t>(out.size()), &decoded);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  Finish(state, *set, out, static_cast<size_t>(decoded), "LZW decoding differs");
  state.counters["packed"] = static_cast<double>(set->lzw.size()) / static_cast<double>(set->plain.size());
}

void Zlib(benchmark::State &state, const DataSet *set) {
  InflateStream stream;
  Bytes out(16384);
  unsigned long decoded = 0;
  for (auto _ : state) {
    decoded = out.size();
    int result = stream.Uncompress(out.data(), &decoded, set->zlib.data(), set->zlib.size());
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  Finish(state, *set, out, decoded, "zlib decoding differs");
  state.counters["packed"] = static_cast<double>(set->zlib.size()) / static_cast<double>(set->plain.size());
}

void Memcpy(benchmark::State &state, const DataSet *set) {
  Bytes out(16384);
  for (auto _ : state) {
    std::memcpy(out.data(), set->plain.data(), set->plain.size());
    benchmark::ClobberMemory();
  }
  Finish(state, *set, out, set->plain.size(), "copy differs");
}

// The speed ratios of one body, each from a paired run (support/Paired.h):
// the two decoders timed alternately in short slices, the median of the
// rounds' ratios. Output bytes are the same on both sides, so the ratio of
// times is the inverse ratio of speeds.
void Ratios(benchmark::State &state, const DataSet *set) {
  auto decoder = std::make_unique<LCompressLite>();
  InflateStream stream;
  Bytes out(16384);
  auto lzw = [&] {
    int32_t decoded = 0;
    benchmark::DoNotOptimize(decoder->Decode(set->lzw.data(), static_cast<int32_t>(set->lzw.size()), out.data(),
                                             static_cast<int32_t>(out.size()), &decoded));
    benchmark::ClobberMemory();
  };
  auto zlib = [&] {
    unsigned long decoded = out.size();
    benchmark::DoNotOptimize(stream.Uncompress(out.data(), &decoded, set->zlib.data(), set->zlib.size()));
    benchmark::ClobberMemory();
  };
  auto copy = [&] {
    std::memcpy(out.data(), set->plain.data(), set->plain.size());
    benchmark::ClobberMemory();
  };
  benchsupport::PairedRatio lzwZlib, lzwCopy, zlibCopy;
  for (auto _ : state) {
    lzwZlib = benchsupport::MeasurePaired(lzw, zlib, 101, 0.5);
    lzwCopy = benchsupport::MeasurePaired(lzw, copy, 101, 0.5);
    zlibCopy = benchsupport::MeasurePaired(zlib, copy, 101, 0.5);
  }
  state.counters["lzw/zlib"] = lzwZlib.ratio;
  state.counters["lzw/memcpy"] = lzwCopy.ratio;
  state.counters["zlib/memcpy"] = zlibCopy.ratio;
  state.counters["lzw_ns"] = lzwZlib.aNs;
  state.counters["zlib_ns"] = lzwZlib.bNs;
}

// The console output, then the table of the paired ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration) runs_[run.run_name.function_name] = run.counters;
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-20s %10s %10s %12s %14s %15s\n", "data set", "lzw size", "zlib size", "lzw / zlib",
                "lzw / memcpy", "zlib / memcpy");
    for (const DataSet &set : Sets()) {
      const auto found = runs_.find(std::string(set.name) + "/ratios");
      if (found == runs_.end()) continue;
      const double plain = static_cast<double>(set.plain.size());
      auto counter = [&](const char *name) { return static_cast<double>(found->second.at(name)); };
      std::printf("%-20s %10.2f %10.2f %11.2fx %13.3fx %14.3fx\n", set.name, set.lzw.size() / plain,
                  set.zlib.size() / plain, counter("lzw/zlib"), counter("lzw/memcpy"), counter("zlib/memcpy"));
    }
    std::printf("(sizes: packed / plain; speeds: output bytes per second, as paired ratios)\n");
  }

 private:
  std::map<std::string, benchmark::UserCounters> runs_;
};

}  // namespace

int main(int argc, char **argv) {
  for (const DataSet &set : Sets()) {
    const std::string n = set.name;
    benchmark::RegisterBenchmark((n + "/lzw").c_str(), Lzw, &set);
    benchmark::RegisterBenchmark((n + "/zlib").c_str(), Zlib, &set);
    benchmark::RegisterBenchmark((n + "/memcpy").c_str(), Memcpy, &set);
    benchmark::RegisterBenchmark((n + "/ratios").c_str(), Ratios, &set)->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
