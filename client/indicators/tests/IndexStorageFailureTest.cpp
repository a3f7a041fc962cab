// A calculation whose results cannot be stored: the box, nothing marked as
// calculated, the chain left alone, and the next calculation whole again.
// The allocation fails for real, through this binary's operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "indicators/FormulaEngine.h"
#include "indicators/VxIndex.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketRecords.h"
#include "platform/win/WinMessageBox.h"

namespace {

// Requests of more bytes than this fail while it is not zero.
size_t g_failAbove = 0;

void *Allocate(size_t size) {
  if (g_failAbove && size > g_failAbove) throw std::bad_alloc();
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void *AllocateOrNull(size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

}  // namespace

void *operator new(size_t size) { return Allocate(size); }
void *operator new[](size_t size) { return Allocate(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept { return AllocateOrNull(size); }
void *operator new[](size_t size, const std::nothrow_t &) noexcept { return AllocateOrNull(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

namespace {

TEST(IndexStorageFailureTest, WithoutRoomForTheResultsNothingIsCalculated) {
  SetIndexEngine(&FormulaEngine());
  STKINFO info{};
  info.priceScale = 100;
  std::vector<KLINEDATA> bars(5000);
  for (uint32_t i = 0; i < bars.size(); ++i) bars[i].close = static_cast<int32_t>(100 + i);
  // A line's values and a drawing command's arrays.
  for (const char *formula : {"A:C;", "STICKLINE(C > 0, C, 0, 1, 0);"}) {
    platform::HeadlessMessageBoxes().Clear();
    CVxIndex index;
    SetIndexName(index.name, "T");
    ASSERT_TRUE(index.Compile(formula)) << formula;
    index.next = new CVxIndex;
    SetIndexName(index.next->name, "U");
    ASSERT_TRUE(index.next->Compile("B:C*2;"));
    index.Calculate(nullptr, "X", 7, 1, &info, bars.data(), 10, true, false);
    ASSERT_EQ(index.next->computed, 10u);

    // 5,000 bars' values need some 40 KB; 10 bars' fit in less.
    g_failAbove = 32 * 1024;
    index.Calculate(nullptr, "X", 7, 1, &info, bars.data(), 5000, true, false);
    g_failAbove = 0;
    EXPECT_EQ(index.computed, 0u) << formula;
    EXPECT_EQ(index.next->computed, 10u);  // the chain is not calculated
    EXPECT_DOUBLE_EQ(index.next->vars[0].GetValue(9), 2.18);
    EXPECT_EQ(index.next->vars[0].GetValue(10), 0);
    const auto boxes = platform::HeadlessMessageBoxes().Boxes();
    ASSERT_EQ(boxes.size(), 1u) << formula;
    EXPECT_EQ(boxes[0].text, "内存不足，无法计算指标。  ");
    EXPECT_EQ(boxes[0].caption, "错误");
    EXPECT_EQ(boxes[0].type & 0xF0u, static_cast<UINT>(MB_ICONERROR));

    index.Calculate(nullptr, "X", 7, 1, &info, bars.data(), 5000, true, false);
    EXPECT_EQ(index.computed, 5000u);
    EXPECT_DOUBLE_EQ(index.next->vars[0].GetValue(4999), 101.98);
    EXPECT_EQ(index.next->computed, 5000u);
    EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  }
  platform::HeadlessMessageBoxes().Clear();
  SetIndexEngine(nullptr);
}

}  // namespace
