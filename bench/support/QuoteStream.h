// A stream of 5-level quotes for the real-time client: one market of id
// 2000 with the instruments "c00000" on (32 by default; up to 30,000, as
// the exchanges' markets hold), frames of kQuotesPerFrame quotes of 32 of
// them spread over the market to its last, plain or zlib-compressed, and
// the run of such frames through the client's receive buffer into a window.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "netclient/RealDataClnt.h"
#include "platform/win/WinWindow.h"

namespace benchsupport {

constexpr int kInstruments = 32;  // the instruments quoted
constexpr int kQuotesPerFrame = 50;  // 50 x 149 bytes: well inside a frame's decoded size

// The notifications the stream's windows took since the run began.
extern long Notified;

// A market of `instruments` (at least kInstruments); the frames made after
// quote 32 of them spread over it, the last one among them.
void MakeMarket(int instruments = kInstruments);
void DropMarket();

// Frames of kQuotesPerFrame quotes each, their bodies compressed or not.
std::vector<std::string> Frames(int count, bool zlib);

// A window that only counts the notifications it is sent.
HWND CountingWindow(const char *className);

class StreamClient : public TRealDataClnt {
 public:
  bool Feed(const std::string &bytes) {
    std::memcpy(m_RecvBuf + m_nRecvCount, bytes.data(), bytes.size());
    m_nRecvCount += static_cast<int32_t>(bytes.size());
    return MakeFrame();
  }
};

// Feeds 64 frames round and round, notifying `window`, and sets the
// allocs/quote and notified/quote counters; returns the quotes fed.
double RunStream(benchmark::State &state, HWND window, bool zlib);

}  // namespace benchsupport
