// The whole-file helpers of the start-up transfers.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FencedHeap.h"
#include "netclient/StartupFiles.h"
#include "platform/testing/TempDir.h"

using platform::testing::TempDir;

TEST(StartupFiles, ReadWholeFileKeepsABufferThatIsLargeEnough) {
  TempDir dir;
  TempDir::Write("../cfg/a.dat", "abcdef");
  TempDir::Write("../cfg/empty.dat", "");

  // Null and 0 make ReadWholeFile allocate the buffer, which the caller then frees with MemFree.
  uint8_t *buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(ReadWholeFile("..\\cfg\\a.dat", buffer, size));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), size), "abcdef");

  // Room for more: the same buffer, the size now the file's.
  uint8_t *big = static_cast<uint8_t *>(MemAlloc(64));
  uint32_t room = 64;
  MemFree(buffer);
  buffer = big;
  // The size goes in as the room available, 64, and comes back as the file's length, 6.
  size = room;
  ASSERT_TRUE(ReadWholeFile("..\\cfg\\a.dat", buffer, size));
  EXPECT_EQ(buffer, big);
  EXPECT_EQ(size, 6u);

  // An empty file fails just as a missing one does. The buffer stays the caller's and is freed
  // once below.
  EXPECT_FALSE(ReadWholeFile("..\\cfg\\empty.dat", buffer, size));
  EXPECT_FALSE(ReadWholeFile("..\\cfg\\none.dat", buffer, size));
  MemFree(buffer);
}

TEST(StartupFiles, WriteWholeFileReplacesOrFailsWithoutTouching) {
  TempDir dir;
  TempDir::Write("../cfg/a.dat", "old contents");
  // The new text is shorter than the old, so a tail left over from "old contents" would show.
  ASSERT_TRUE(WriteWholeFile("..\\cfg\\a.dat", "new", 3));
  EXPECT_EQ(TempDir::Read("../cfg/a.dat"), "new");
  EXPECT_FALSE(WriteWholeFile("..\\nofolder\\a.dat", "x", 1));
}
