// The fill of a whole 1920 x 1080 32-bit picture with one colour
// (FillRect with a solid brush on a compatible bitmap, as the views clear
// their off-screen pictures), beside memset of the same bytes (A).
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/support/Paired.h"
#include "platform/gdi/Surface.h"
#include "platform/win/windows.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

void BM_FillWholePicture(benchmark::State &state) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(RGB(16, 24, 40));
  static uint8_t bytes[size_t{kWidth} * kHeight * 4];
  const RECT whole{0, 0, kWidth, kHeight};
  int round = 0;
  benchsupport::RunPaired(
      state,
      [&] {
        std::memset(bytes, ++round & 0x7F, sizeof bytes);
        benchmark::ClobberMemory();
      },
      [&] { FillRect(dc, &whole, brush); }, 31, 20);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
BENCHMARK(BM_FillWholePicture)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
