/*
 * Checks the heap calls for exact sizes, zeroed memory, alignment, kept contents and failure on
 * request. The tests share the process heap, and the switches that make requests fail act on the
 * whole platform layer, so the test that uses them holds a ScopedHeapRefusal.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/WinHeap.h"

namespace {

bool AllZero(const void *p, size_t n) {
  const unsigned char *b = static_cast<const unsigned char *>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

}  // namespace

TEST(Heap, BlocksAreZeroedAlignedAndKnowTheirExactSize) {
  HANDLE heap = GetProcessHeap();
  // Compared with the count at the end instead of with 0, since other code may hold blocks
  // already.
  const SIZE_T blocksBefore = platform::HeapBlocksInUse();
  // A size of 0 must still give a real block that reports size 0 and can be freed.
  for (SIZE_T size : {SIZE_T{0}, SIZE_T{1}, SIZE_T{10}, SIZE_T{4097}}) {
    void *p = HeapAlloc(heap, HEAP_ZERO_MEMORY, size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(HeapSize(heap, 0, p), size);
    EXPECT_TRUE(AllZero(p, size)) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
    EXPECT_TRUE(HeapFree(heap, 0, p));
  }
  EXPECT_EQ(platform::HeapBlocksInUse(), blocksBefore);
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  EXPECT_EQ(HeapAlloc(reinterpret_cast<HANDLE>(0x1234), 0, 8), nullptr);
}

TEST(Heap, ReAllocKeepsContentsAndZeroesWhatGrew) {
  HANDLE heap = GetProcessHeap();
  char *p = static_cast<char *>(HeapAlloc(heap, 0, 4));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abcd", 4);
  p = static_cast<char *>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 1000));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
  // Only the 1000 - 4 = 996 new bytes must be zero; the first four keep their text.
  EXPECT_TRUE(AllZero(p + 4, 996));
  EXPECT_EQ(HeapSize(heap, 0, p), 1000u);
  p = static_cast<char *>(HeapReAlloc(heap, 0, p, 2));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, p), 2u);
  EXPECT_EQ(std::memcmp(p, "ab", 2), 0);
  HeapFree(heap, 0, p);
}

TEST(Heap, RefusalSwitchesFailRequestsAndLeaveBlocksAlone) {
  HANDLE heap = GetProcessHeap();
  platform::ScopedHeapRefusal restore;

  // The limit itself is refused: 99 bytes still succeed and 100 fail.
  platform::RefuseHeapRequestsFrom(100);
  void *small = HeapAlloc(heap, HEAP_ZERO_MEMORY, 99);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(HeapAlloc(heap, HEAP_ZERO_MEMORY, 100), nullptr);
  // A refused growth keeps the old block as it was.
  static_cast<char *>(small)[0] = 7;
  EXPECT_EQ(HeapReAlloc(heap, 0, small, 200), nullptr);
  EXPECT_EQ(HeapSize(heap, 0, small), 99u);
  EXPECT_EQ(static_cast<char *>(small)[0], 7);

  // Lifts the size limit, so the failures below can only come from the count.
  platform::AllowHeapRequests();
  platform::RefuseNextHeapRequests(2);
  EXPECT_EQ(HeapAlloc(heap, 0, 1), nullptr);
  EXPECT_EQ(HeapAlloc(heap, 0, 1), nullptr);
  // The two refusals are used up, so the third request succeeds.
  void *third = HeapAlloc(heap, 0, 1);
  EXPECT_NE(third, nullptr);
  HeapFree(heap, 0, third);
  HeapFree(heap, 0, small);
}
