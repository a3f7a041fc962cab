#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "foundation/EBufferPool.h"
#include "platform/win/WinMemory.h"

namespace {

class ScopedProcessors {
 public:
  explicit ScopedProcessors(DWORD count) { platform::SetReportedProcessorCount(count); }
  ~ScopedProcessors() {
    platform::SetReportedProcessorCount(0);
    platform::RefuseNextVirtualAllocs(0);
  }
};

uint32_t PageSize() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}

}  // namespace

TEST(EBufferPool, BlockSizesAndActiveCounts) {
  ScopedProcessors eight(8);
  const uint32_t page = PageSize();
  struct Case {
    uint32_t blockSize, active;
    bool aligned;
    uint32_t wantSize, wantActive;
  } cases[] = {
      {0, 1, false, 4088, 1},
      {0, 0, false, 4088, 2},  // 8 processors + 2, held to 2
      {0, 5, true, page - 8, 2},
      {5000, 1, true, (5008 + page - 1) / page * page - 8, 1},  // 8,184 with 4,096-byte pages
      {100, 1, false, 100, 1},
  };
  for (const Case &c : cases) {
    EBufferPool pool(c.blockSize, 4, c.active, c.aligned);
    EXPECT_EQ(pool.GetBlockSize(), c.wantSize) << c.blockSize;
    EXPECT_EQ(pool.GetActiveCount(), c.wantActive) << c.blockSize;
    EXPECT_EQ(pool.GetChunkCount(), static_cast<int32_t>(c.wantActive));
    // Every block of a chunk is usable to its last byte.
    void *blocks[4];
    for (void *&b : blocks) {
      b = pool.Alloc();
      ASSERT_NE(b, nullptr);
      std::memset(b, 0xA5, pool.GetBlockSize());
    }
    if (c.aligned) {
      EXPECT_EQ((reinterpret_cast<uintptr_t>(blocks[0]) - 8) % page, 0u);
    }
    for (void *b : blocks) pool.Free(b);
  }
  if (page == 4096) {
    EXPECT_EQ(EBufferPool(5000, 1, 1, true).GetBlockSize(), 8184u);
  }
}

TEST(EBufferPool, RefilledChunkIsUsedBeforeANewOne) {
  EBufferPool pool(64, 2, 1, false);
  ASSERT_EQ(pool.GetChunkCount(), 1);
  void *a = pool.Alloc();
  void *b = pool.Alloc();  // the first chunk runs empty: a second is made
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pool.GetChunkCount(), 2);
  EXPECT_LT(b, a);  // the last block of a chunk goes first
  void *c = pool.Alloc();
  ASSERT_NE(c, nullptr);
  pool.Free(a);  // queues the first chunk
  void *d = pool.Alloc();  // empties the second chunk: the queued one comes back
  EXPECT_EQ(pool.GetChunkCount(), 2);
  void *e = pool.Alloc();
  EXPECT_EQ(e, a);
  EXPECT_EQ(pool.GetChunkCount(), 3);  // that one ran empty again, and nothing was queued
  std::set<void *> distinct{b, c, d, e};
  EXPECT_EQ(distinct.size(), 4u);
  pool.Free(nullptr);  // ignored
}

TEST(EBufferPool, ExhaustedChunkStaysWhenNoMemoryIsLeft) {
  ScopedProcessors guard(0);
  EBufferPool pool(32, 1, 1, false);
  platform::RefuseNextVirtualAllocs(100);
  void *a = pool.Alloc();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(pool.Alloc(), nullptr);
  // A block given back to the stuck chunk serves again, and giving it back
  // twice over the queue keeps the queue sound.
  pool.Free(a);
  void *b = pool.Alloc();
  EXPECT_EQ(b, a);
  pool.Free(b);
  EXPECT_EQ(pool.Alloc(), a);
  EXPECT_EQ(pool.Alloc(), nullptr);
  platform::RefuseNextVirtualAllocs(0);
  pool.Free(a);
  EXPECT_EQ(pool.Alloc(), a);

  platform::RefuseNextVirtualAllocs(100);
  EBufferPool starved(32, 1, 2, false);
  EXPECT_EQ(starved.GetActiveCount(), 0u);
  EXPECT_EQ(starved.Alloc(), nullptr);
}
