// The pool with the plug-in's settings and with the edge settings, on the
// layer's memory, locks and processor count.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win/WinMemory.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinWindow.h"
#include "plugin/MsgBufferPool.h"
#include "plugin/testing/LayerPoolSystem.h"

namespace {

using traxil_testing::LayerPoolSystem;

class Pool : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::HeadlessMessageBoxes().Clear();
    traxil_testing::LogLines().clear();
  }
  void TearDown() override {
    platform::RefuseNextVirtualAllocs(0);
    platform::SetReportedProcessorCount(0);
  }
};

TEST_F(Pool, PluginSettingsAlternateLanesAndServeEachChunkFromItsEnd) {
  CMsgBufferPool pool(LayerPoolSystem(), 576, 1024, 2, false);
  ASSERT_TRUE(pool.Built());
  EXPECT_EQ(pool.HeaderArea(), 40u);
  EXPECT_EQ(pool.TotalBlocks(), 2048u);
  std::vector<char *> got;
  for (int i = 0; i < 2048; ++i) {
    got.push_back(static_cast<char *>(pool.Alloc()));
    ASSERT_NE(got.back(), nullptr);
    // Lanes take turns; each lane's chunk gives its blocks from the end.
    EXPECT_EQ(pool.ChunkOf(got[i]), i % 2) << i;
    if (i >= 2) {
      EXPECT_EQ(got[i - 2] - got[i], 584) << i;
    }
    // The allocation that empties a lane's chunk already gives it the next.
    if (i == 2046) {
      EXPECT_EQ(pool.ChunkCount(), 3u);
    }
  }
  EXPECT_EQ(pool.ChunkCount(), 4u);
  EXPECT_EQ(pool.TotalBlocks(), 4096u);
  EXPECT_GE(pool.ChunkOf(pool.Alloc()), 2);

  // A chunk that ran empty enters the spare queue on its first block back
  // only; the next lane that runs empty takes it.
  pool.Free(got[0]);
  pool.Free(got[2]);
  pool.Free(got[4]);
  EXPECT_EQ(pool.SpareChunks(), 1u);
  EXPECT_EQ(pool.FreeBlocks(), 2048u - 1 + 3);
}

// Lane counts that are and are not powers of two; chunks of one block, so
// that every block has a chunk of its own and lanes move on at each take.
TEST_F(Pool, LanesTakeTurnsAndEveryBlockIsFoundAmongManyChunks) {
  for (uint32_t lanes : {1u, 2u, 3u, 5u}) {
    SCOPED_TRACE(lanes);
    CMsgBufferPool turns(LayerPoolSystem(), 576, 64, lanes, false);
    for (uint32_t i = 0; i < 4 * lanes; ++i) EXPECT_EQ(turns.ChunkOf(turns.Alloc()), static_cast<int>(i % lanes)) << i;

    CMsgBufferPool pool(LayerPoolSystem(), 576, 1, lanes, false);
    std::vector<char *> got;
    for (int i = 0; i < 300; ++i) got.push_back(static_cast<char *>(pool.Alloc()));
    ASSERT_GE(pool.ChunkCount(), 300u);
    for (char *block : got) {
      ASSERT_NE(block, nullptr);
      EXPECT_GE(pool.ChunkOf(block), 0);
      EXPECT_EQ(pool.ChunkOf(block + 8), -1);
      EXPECT_EQ(pool.ChunkOf(block - 8), -1);
    }
    const uint32_t free = pool.FreeBlocks();
    for (char *block : got) pool.Free(block);
    EXPECT_EQ(pool.FreeBlocks(), free + 300);
  }
}

TEST_F(Pool, ABlockGivenOutAgainStillHoldsItsOldBytes) {
  CMsgBufferPool pool(LayerPoolSystem(), 576, 1024, 2, false);
  auto *a = static_cast<char *>(pool.Alloc());
  std::memset(a, 0x5a, 576);
  pool.Free(a);
  pool.Alloc();  // the other lane
  auto *again = static_cast<char *>(pool.Alloc());
  ASSERT_EQ(again, a);
  EXPECT_EQ(std::string(again, 576), std::string(576, '\x5a'));
}

TEST_F(Pool, SettingsOfZeroAndPageAlignmentFollowTheSystem) {
  struct Case {
    uint32_t blockSize, lanes;
    bool aligned;
    DWORD processors;
    uint32_t wantBlock, wantLanes, wantHeader;
  } cases[] = {
      {0, 0, false, 6, 4088, 8, 40},
      {0, 0, false, 40, 4088, 32, 40},
      {576, 2, true, 4, 4088, 2, 4096},
      {4089, 2, true, 4, 8184, 2, 4096},
      {576, 99, false, 4, 576, 32, 40},
  };
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  ASSERT_EQ(info.dwPageSize, 4096u);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.blockSize << " " << c.lanes << " " << c.aligned << " " << c.processors);
    platform::SetReportedProcessorCount(c.processors);
    CMsgBufferPool pool(LayerPoolSystem(), c.blockSize, 4, c.lanes, c.aligned);
    EXPECT_EQ(pool.BlockSize(), c.wantBlock);
    EXPECT_EQ(pool.LaneCount(), c.wantLanes);
    EXPECT_EQ(pool.HeaderArea(), c.wantHeader);
    auto *block = static_cast<char *>(pool.Alloc());
    ASSERT_NE(block, nullptr);
    // Page-aligned blocks start on a page; every byte is the caller's.
    if (c.aligned) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block - 8) % 4096, 0u);
    }
    std::memset(block, 1, pool.BlockSize());
  }
}

TEST_F(Pool, WithoutMemoryAllocTriesEachLaneOnceAndLogs) {
  CMsgBufferPool pool(LayerPoolSystem(), 576, 1, 2, false);
  platform::RefuseNextVirtualAllocs(100);
  EXPECT_NE(pool.Alloc(), nullptr);  // the lanes keep their empty chunks
  EXPECT_NE(pool.Alloc(), nullptr);
  EXPECT_EQ(pool.Alloc(), nullptr);
  EXPECT_EQ(traxil_testing::LogLines(), std::vector<std::string>{"2|内存不足"});
  EXPECT_EQ(pool.ChunkCount(), 2u);
}

// The system refuses the first lane's chunk, or only the second's.
int allocCalls = 0, refusedCall = 0;
LPVOID RefuseOneCall(LPVOID a, SIZE_T n, DWORD t, DWORD p) {
  return ++allocCalls == refusedCall ? nullptr : ::VirtualAlloc(a, n, t, p);
}

TEST_F(Pool, WithoutMemoryAtConstructionTheBoxShowsAndNothingAsksToQuit) {
  PoolSystem system = LayerPoolSystem();
  system.VirtualAlloc = RefuseOneCall;
  for (int refused : {1, 2}) {
    SCOPED_TRACE(refused);
    platform::HeadlessMessageBoxes().Clear();
    allocCalls = 0;
    refusedCall = refused;
    CMsgBufferPool pool(system, 576, 1024, 2, false);
    EXPECT_FALSE(pool.Built());
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.ChunkCount(), 0u);
    auto boxes = platform::HeadlessMessageBoxes().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].text, "Not Enough Memory ( EBP 1 ).  ");
    EXPECT_EQ(boxes[0].caption, "Fatal Error");
    EXPECT_EQ(boxes[0].type & MB_ICONERROR, MB_ICONERROR);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  }
}

}  // namespace
