/*
 * Tests EMap's hashing, chaining and use of the heap. Keys are picked to share buckets, and counts
 * of live heap blocks show when the bucket table and the node blocks are allocated and released.
 */
#include <gtest/gtest.h>

#include "foundation/EMap.h"
#include "platform/win/WinHeap.h"
#include "platform/win/WinTypes.h"

using Map = EMap<uint32_t, uint32_t>;

// Dropping the low four bits puts 0x1000 and 0x100F in the same bucket: 0x100 is 256, and 256
// modulo 17 is 1.
TEST(EMap, BucketIsTheKeyShiftedBy4ModuloTheCount) {
  struct Case {
    uint32_t key;
    uint32_t count;
    uint32_t bucket;
  } cases[] = {
      {0x1000, 17, 0x100 % 17}, {0x100F, 17, 0x100 % 17}, {0x1010, 17, 0x101 % 17},
      {0x1000, 131, 0x100 % 131}, {0xFFFFFFFF, 17, 0x0FFFFFFF % 17},
  };
  for (const Case &c : cases) EXPECT_EQ(Map::BucketOf(c.key, c.count), c.bucket) << std::hex << c.key;
  // Pointers and handles hash on their low 32 bits.
  EXPECT_EQ((EMap<HWND, void *>::BucketOf(reinterpret_cast<HWND>(uintptr_t{0x700001010}), 17)), 0x101u % 17);
}

TEST(EMap, KeysSharingABucketStayApart) {
  // All three fall into bucket 1 of 17; removing the middle, head and tail of
  // the chain must leave the others reachable.
  const uint32_t keys[] = {0x1000, 0x100F, 0x1110};
  // A fresh map for each key lets the removal hit a different place in the same chain; the second
  // RemoveKey must find nothing.
  for (uint32_t gone : keys) {
    Map map(10);
    for (uint32_t k : keys) map[k] = k + 1;
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.RemoveKey(gone));
    EXPECT_FALSE(map.RemoveKey(gone));
    uint32_t value = 0;
    EXPECT_FALSE(map.Lookup(gone, value));
    for (uint32_t k : keys) {
      if (k == gone) continue;
      ASSERT_TRUE(map.Lookup(k, value)) << std::hex << gone << " " << k;
      EXPECT_EQ(value, k + 1);
    }
  }
}

TEST(EMap, IndexingInsertsZeroAndOverwrites) {
  EMap<HWND, void *> map(10);
  HWND window = reinterpret_cast<HWND>(uintptr_t{0x10450});
  void *value = reinterpret_cast<void *>(1);
  EXPECT_FALSE(map.Lookup(window, value));
  // Reading through the index inserts the missing key with a zero value, which Lookup does not do.
  EXPECT_EQ(map[window], nullptr);
  EXPECT_EQ(map.GetCount(), 1);
  int target = 0;
  map[window] = &target;
  EXPECT_TRUE(map.Lookup(window, value));
  EXPECT_EQ(value, &target);
  EXPECT_EQ(map.GetCount(), 1);
}

// The constructor's 10 is the number of nodes per block. Equal distances between the slots show
// that nodes are handed out in address order within a block.
TEST(EMap, NodesComeFromBlocksLowestAddressFirst) {
  const SIZE_T blocksBefore = platform::HeapBlocksInUse();
  Map map(10);
  EXPECT_EQ(platform::HeapBlocksInUse(), blocksBefore) << "no memory before the first insertion";
  uint32_t *slots[11];
  for (uint32_t i = 0; i < 11; ++i) {
    slots[i] = &map[i << 4];
    // The table and the first block come with the first key, the next block with the 11th.
    EXPECT_EQ(platform::HeapBlocksInUse(), blocksBefore + (i < 10 ? 2 : 3)) << i;
  }
  const ptrdiff_t stride = reinterpret_cast<char *>(slots[1]) - reinterpret_cast<char *>(slots[0]);
  EXPECT_GT(stride, 0);
  for (int i = 1; i < 10; ++i)
    EXPECT_EQ(reinterpret_cast<char *>(slots[i]) - reinterpret_cast<char *>(slots[i - 1]), stride) << i;

  // A removed node is the next one handed out.
  EXPECT_TRUE(map.RemoveKey(3 << 4));
  // Removed nodes are reused first, so the new key gets the old slot although its bucket may
  // differ.
  EXPECT_EQ(&map[0x5550], slots[3]);
}

TEST(EMap, AnEmptiedMapHoldsNoMemoryAndKeepsItsBucketCount) {
  const SIZE_T blocksBefore = platform::HeapBlocksInUse();
  Map map(10);
  map.SetBucketCount(131, false);
  // 25 keys need three node blocks of 10; removing the last key must release these and the table.
  for (uint32_t k = 0; k < 25; ++k) map[k * 16] = k;
  for (uint32_t k = 0; k < 25; ++k) EXPECT_TRUE(map.RemoveKey(k * 16));
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(platform::HeapBlocksInUse(), blocksBefore);

  const SIZE_T bytesBefore = platform::HeapBytesInUse();
  map[7] = 1;
  EXPECT_EQ(map.GetBucketCount(), 131u);
  // The new table and one node block; the table is sized for 131 buckets, so the count set earlier
  // outlives the emptying.
  EXPECT_EQ(platform::HeapBlocksInUse(), blocksBefore + 2);
  EXPECT_GE(platform::HeapBytesInUse() - bytesBefore, 131 * sizeof(void *));
  map.RemoveAll();
  EXPECT_EQ(platform::HeapBlocksInUse(), blocksBefore);
}

TEST(EMap, RefusedHeapStoresNothing) {
  Map map(10);
  {
    platform::ScopedHeapRefusal restore;
    platform::RefuseNextHeapRequests(1);
    // Indexing must still return something assignable when no node can be had, but the 5 written
    // there may not become an entry.
    map[0x20] = 5;  // the table is refused
    platform::RefuseNextHeapRequests(1);
    map[0x30] = 6;  // the table is had, the node block refused
  }
  uint32_t value = 0;
  EXPECT_FALSE(map.Lookup(0x20, value));
  EXPECT_FALSE(map.Lookup(0x30, value));
  EXPECT_EQ(map.GetCount(), 0);
  // The key is inserted afresh with 0, so the 6 from the refused insertion has not leaked in.
  EXPECT_EQ(map[0x30], 0u);
  EXPECT_EQ(map.GetCount(), 1);
}
