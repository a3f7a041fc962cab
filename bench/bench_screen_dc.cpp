// The screen context as the menu bar, the views' command strips, tool tips
// and tab sets use it: GetDC(nullptr) to measure a caption and make a
// compatible context, with a full-screen main window and a dialog shown.
// A: the same measuring on a memory context; B: on the screen context.
// Composing the screen image (a new surface and every window copied into
// it) costs milliseconds; a context that only measures needs none of it.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/support/Paired.h"
#include "platform/win/windows.h"

namespace {

HWND Shown(int x, int y, int w, int h) {
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
  HDC dc = GetDC(window);
  RECT r{0, 0, w, h};
  FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)));
  ReleaseDC(window, dc);
  return window;
}

void Measure(HDC dc) {
  SIZE size;
  GetTextExtentPoint32A(dc, "板块 行情 K线", 13, &size);
  HDC memory = CreateCompatibleDC(dc);
  DeleteDC(memory);
  benchmark::DoNotOptimize(size);
}

void BM_MeasureOnScreenContext(benchmark::State &state) {
  HWND main = Shown(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  HWND dialog = Shown(400, 300, 640, 480);
  benchsupport::RunPaired(
      state,
      [] {
        HDC dc = CreateCompatibleDC(nullptr);
        Measure(dc);
        DeleteDC(dc);
      },
      [] {
        HDC dc = GetDC(nullptr);
        Measure(dc);
        ReleaseDC(nullptr, dc);
      },
      31, 2);
  DestroyWindow(dialog);
  DestroyWindow(main);
}
BENCHMARK(BM_MeasureOnScreenContext)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
