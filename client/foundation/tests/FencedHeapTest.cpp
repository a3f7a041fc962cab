/*
 * Checks the guarded heap functions: a block is zeroed, aligned to 16 bytes, framed by "$$$$" on
 * both sides and able to report its requested size. Failed requests must give null, and null must
 * be accepted by MemFree and MemSize.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/FencedHeap.h"
#include "platform/win/WinHeap.h"

TEST(FencedHeap, BlocksAreZeroedFramedByFencesAndKnowTheirSize) {
  const SIZE_T blocksBefore = platform::HeapBlocksInUse();
  // Size 0 still yields a real block, whose two fences then lie directly next to each other.
  for (size_t size : {size_t{0}, size_t{1}, size_t{10}, size_t{333}}) {
    unsigned char *p = static_cast<unsigned char *>(MemAlloc(size));
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(MemSize(p), size);
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << size << " at " << i;
    EXPECT_EQ(std::memcmp(p - 4, "$$$$", 4), 0) << size;
    EXPECT_EQ(std::memcmp(p + size, "$$$$", 4), 0) << size;
    // Records of doubles and pointers live in these buffers.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
    MemFree(p);
  }
  EXPECT_EQ(platform::HeapBlocksInUse(), blocksBefore);
}

TEST(FencedHeap, RefusalAndNullAreHandled) {
  {
    // Declared before the refusal is set up, so leaving the scope ends it even when a check fails.
    platform::ScopedHeapRefusal restore;
    platform::RefuseNextHeapRequests(1);
    EXPECT_EQ(MemAlloc(10), nullptr);
  }
  // Two fences of four bytes alone would wrap the sum: SIZE_MAX - 4 + 8 is 3, a tiny block for a
  // huge request.
  EXPECT_EQ(MemAlloc(SIZE_MAX - 4), nullptr);  // the frame would not fit
  MemFree(nullptr);
  EXPECT_EQ(MemSize(nullptr), 0u);
}
