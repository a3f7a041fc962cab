/*
 * Builds a one-market table and a set of quote frames, then feeds the frames through the client
 * while counting allocations and window messages. MakeMarket comes first, since Frames spreads its
 * quotes by the market size stored there; RunStream makes its own frames and takes the window from
 * the caller. DropMarket ends the run by releasing what MakeMarket put in slot 0.
 */
#include "bench/support/QuoteStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "bench/support/CountAllocations.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/InfoFrameHeader.h"
#include "netclient/MainWindowLink.h"

namespace benchsupport {

long Notified = 0;

namespace {

// Sets the stride between quoted instruments: at 32 it is 1 and the indexes are 0 to 31; at 5,000
// it is 156 and they run 155, 311 and so on.
int marketSize = kInstruments;

// The market index of the n-th quoted instrument.
int Quoted(int n) { return (n + 1) * (marketSize / kInstruments) - 1; }

LRESULT CALLBACK Receiver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages below WM_USER, such as those of the window's creation, go to the default procedure
  // and stay out of the count.
  if (message >= WM_USER) {
    ++Notified;
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::string QuoteRecord(int instrument, int step) {
  std::string r(147, '\0');
  auto put = [&](size_t at, auto v) { std::memcpy(&r[at], &v, sizeof v); };
  put(0, uint16_t{2000});
  put(2, uint32_t{93000 + static_cast<uint32_t>(step % 60)});
  const int32_t last = 35000 + step % 7;
  put(6, last + 10);
  put(10, last - 10);
  put(14, last);
  put(18, 1000.0 + step);
  put(26, uint32_t(5000));
  put(30, 3.5e7 + step);
  put(38, 2.0f);
  std::snprintf(&r[42], 21, "c%05d", instrument);
  // Each level takes 8 bytes, a price and a volume: five from offset 67 and five from 107, so the
  // last ends exactly at byte 147.
  for (int l = 0; l < 5; ++l) {
    put(67 + 8 * l, last - 1 - l);
    put(71 + 8 * l, uint32_t(10 + (step + l) % 5));
    put(107 + 8 * l, last + 1 + l);
    put(111 + 8 * l, uint32_t(20 + (step + l) % 3));
  }
  // The length sits above the low six bits, which hold 2: 147 * 64 + 2 = 9410.
  const uint16_t prefix = static_cast<uint16_t>(147 << 6 | 2);
  return std::string(reinterpret_cast<const char *>(&prefix), 2) + r;
}

}  // namespace

void MakeMarket(int instruments) {
  // A smaller size would make the stride in Quoted 0 and every index -1.
  marketSize = std::max(instruments, kInstruments);
  ClearMarketTable();
  MKTINFO &info = MarketInfo[0];
  std::memset(&info, 0, sizeof info);
  info.id = 2000;
  info.kind = 1;
  std::strcpy(info.folder, "BM");
  info.capacity = static_cast<uint16_t>(marketSize);
  info.classCount = 1;
  info.openTime = 540;
  info.closeTime = 900;
  MarketCount = 1;
  TMarketData *m = new TMarketData(0, info);
  for (int i = 0; i < marketSize; ++i) {
    std::snprintf(m->stockInfo[i].code, sizeof m->stockInfo[i].code, "c%05d", i);
    m->stockInfo[i].index = static_cast<uint16_t>(i);
  }
  m->loadedCount = static_cast<uint16_t>(marketSize);
  MarketDataList[0] = m;
}

void DropMarket() {
  delete MarketDataList[0];
  MarketDataList[0] = nullptr;
  ClearMarketTable();
}

std::vector<std::string> Frames(int count, bool zlib) {
  std::vector<std::string> frames;
  int step = 0;
  for (int f = 0; f < count; ++f) {
    std::string body;
    // The step runs on across frames, so frame 0 stops at instrument 17 of the 32 and frame 1 goes
    // on with 18.
    for (int q = 0; q < kQuotesPerFrame; ++q, ++step) body += QuoteRecord(Quoted(step % kInstruments), step);
    uint8_t flags = 0;
    if (zlib) {
      uLongf n = compressBound(body.size());
      std::string packed(n, '\0');
      compress(reinterpret_cast<Bytef *>(&packed[0]), &n, reinterpret_cast<const Bytef *>(body.data()), body.size());
      // compress has set n to the real length, so the unused rest of the bound is cut off before
      // the header takes the size.
      packed.resize(n);
      body = packed;
      flags = kFrameCompressed;
    }
    const InfoFrameHeader h{'&', 8, 1, 0, static_cast<uint16_t>(body.size()), 0, flags, 0};
    frames.push_back(std::string(reinterpret_cast<const char *>(&h), sizeof h) + body);
  }
  return frames;
}

HWND CountingWindow(const char *className) {
  WNDCLASSA wc;
  std::memset(&wc, 0, sizeof wc);
  wc.lpfnWndProc = Receiver;
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  return CreateWindowExA(0, className, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

double RunStream(benchmark::State &state, HWND window, bool zlib) {
  SetMainWindowHandle(window);
  const std::vector<std::string> frames = Frames(64, zlib);
  StreamClient client;
  client.Feed(frames[0]);  // settles the unpack method
  // Both counts start after the first frame, which keeps one-time set-up out of the per-quote
  // figures.
  Notified = 0;
  const long before = Allocations();
  size_t next = 0;
  for (auto _ : state) {
    if (!client.Feed(frames[next])) state.SkipWithError("stream broken");
    next = (next + 1) % frames.size();
  }
  const double quotes = static_cast<double>(state.iterations()) * kQuotesPerFrame;
  state.counters["allocs/quote"] = static_cast<double>(Allocations() - before) / quotes;
  state.counters["notified/quote"] = static_cast<double>(Notified) / quotes;
  SetMainWindowHandle(nullptr);
  return quotes;
}

}  // namespace benchsupport
