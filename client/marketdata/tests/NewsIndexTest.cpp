/*
 * Checks the news store: an array of entries kept from oldest to newest, saved behind a six-byte
 * magic and read back at start. Saving depends on the dirty mark, which a successful save clears
 * and a load leaves unset. Some cases use a local index, others the global one made by
 * CreateNewsIndex and ended by DestroyNewsIndex.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/FencedHeap.h"
#include "marketdata/NewsIndex.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"

using platform::testing::TempDir;

namespace {

// The index has no filling operation of its own: the store's entries are
// set up here as a loader would.
void Fill(TNewsIndex &index, int count, uint32_t (*typeOf)(int)) {
  index.entries = static_cast<NEWSITEM *>(MemAlloc(sizeof(NEWSITEM) * static_cast<size_t>(count)));
  // A failed ASSERT leaves only this helper; the calling test would carry on.
  ASSERT_NE(index.entries, nullptr);
  index.capacity = count;
  index.count = count;
  for (int i = 0; i < count; ++i) {
    NEWSITEM &item = index.entries[i];
    // The type starts at bit 1, so the lowest bit stays clear here.
    item.flagsAndType = typeOf(i) << 1;
    // The time sits above bit 20, and the remainder keeps the date from spilling into it.
    item.dateTime = 1430u << 20 | 20240305u % (1u << 20);
    // Ids run one ahead of the array slot, so the checks can tell entries apart by id.
    item.id = i + 1;
    std::snprintf(item.title, sizeof item.title, "Title %d", i + 1);
  }
}

uint32_t TypeOne(int) { return 1; }
uint32_t Alternating(int i) { return static_cast<uint32_t>(i % 2 + 1); }

}  // namespace

TEST(NewsIndex, SavesTheNewestFiveThousandAfterTheMagic) {
  TempDir dir;
  std::filesystem::create_directories("../data/info");
  TNewsIndex index;
  Fill(index, 6000, TypeOne);
  EXPECT_FALSE(index.Save());  // nothing changed since the last save
  index.dirty = 1;
  ASSERT_TRUE(index.Save());
  EXPECT_EQ(index.dirty, 0);
  std::string file = TempDir::Read("../data/info/news.ntl");
  // 6 bytes of magic and 5000 entries of 92 bytes. Of 6000 entries the first 1000 are dropped, so
  // the file starts with id 1001.
  ASSERT_EQ(file.size(), 460006u);
  EXPECT_EQ(file.substr(0, 6), "vxni01");
  EXPECT_EQ(fixtures::U32At(file, 6 + 8), 1001u);  // the id of the oldest entry kept
  EXPECT_EQ(fixtures::U32At(file, 6 + 92 * 4999 + 8), 6000u);
  EXPECT_STREQ(file.c_str() + 6 + 12, "Title 1001");
}

TEST(NewsIndex, LatestAndFind) {
  TNewsIndex index;
  NEWSITEM out[8];
  EXPECT_EQ(index.GetLatest(0, out, 3), 0);
  EXPECT_FALSE(index.Find(0, "Title 1", out));
  Fill(index, 5, Alternating);  // types 1, 2, 1, 2, 1
  // Type 0 takes entries of every type. The newest three are chosen but handed back oldest first.
  ASSERT_EQ(index.GetLatest(0, out, 3), 3);
  EXPECT_EQ(out[0].id, 3);
  EXPECT_EQ(out[1].id, 4);
  EXPECT_EQ(out[2].id, 5);
  ASSERT_EQ(index.GetLatest(2, out, 8), 2);
  EXPECT_EQ(out[0].id, 2);
  EXPECT_EQ(out[1].id, 4);
  ASSERT_EQ(index.GetLatest(1, out, 2), 2);
  EXPECT_EQ(out[0].id, 3);
  EXPECT_EQ(out[1].id, 5);

  std::strcpy(index.entries[4].title, "Title 3");
  ASSERT_TRUE(index.Find(0, "tITLE 3", out));
  EXPECT_EQ(out[0].id, 5);  // the newest of the two
  ASSERT_TRUE(index.Find(1, "title 3", out));
  EXPECT_EQ(out[0].id, 5);
  EXPECT_FALSE(index.Find(2, "Title 3", out));
  // The title fills all 80 bytes. A shorter text must not match as a prefix, while 80 equal
  // letters do, so the comparison has to stop at the field's end.
  std::memset(index.entries[0].title, 'X', sizeof index.entries[0].title);  // no terminator
  EXPECT_FALSE(index.Find(0, "XXXX", out));
  EXPECT_TRUE(index.Find(0, std::string(80, 'x').c_str(), out));
}

TEST(NewsIndex, AnEmptyIndexWritesNothingAtTheEnd) {
  TempDir dir;
  std::filesystem::create_directories("../data/info");
  CreateNewsIndex();
  ASSERT_NE(NewsIndex, nullptr);
  NewsIndex->dirty = 1;  // changed, yet without entries
  DestroyNewsIndex();
  EXPECT_EQ(NewsIndex, nullptr);
  EXPECT_FALSE(TempDir::Exists("../data/info/news.ntl"));
}

TEST(NewsIndex, TheStoreIsReadBackAtStartWithoutBeingRewritten) {
  TempDir dir;
  std::filesystem::create_directories("../data/info");
  {
    TNewsIndex index;
    Fill(index, 3, Alternating);
    // Comes back as 79 letters, because loading puts a terminator in the last byte.
    std::memset(index.entries[2].title, 'Y', sizeof index.entries[2].title);  // no terminator
    index.dirty = 1;
    ASSERT_TRUE(index.Save());
  }
  // A torn last entry is left out.
  TempDir::Write("../data/info/news.ntl", TempDir::Read("../data/info/news.ntl") + std::string(40, 'z'));
  CreateNewsIndex();
  ASSERT_NE(NewsIndex, nullptr);
  // The 40 extra bytes are less than one entry of 92, so they do not count.
  ASSERT_EQ(NewsIndex->count, 3);
  NEWSITEM out[3];
  ASSERT_EQ(NewsIndex->GetLatest(0, out, 3), 3);
  EXPECT_EQ(out[0].id, 1);
  EXPECT_EQ(NewsType(out[1]), 2u);
  EXPECT_EQ(std::string(out[2].title), std::string(79, 'Y'));
  EXPECT_EQ(NewsIndex->dirty, 0);
  DestroyNewsIndex();

  struct Case {
    const char *what;
    // A whole entry's worth of bytes follows the wrong magic, so the length alone gives no reason
    // to refuse it.
    std::string bytes;
  } damaged[] = {{"another magic", "vxni02" + std::string(92, 'a')}, {"shorter than the magic", "vxn"}};
  for (const Case &c : damaged) {
    SCOPED_TRACE(c.what);
    TempDir::Write("../data/info/news.ntl", c.bytes);
    TNewsIndex index;
    EXPECT_FALSE(index.Load());
    EXPECT_EQ(index.count, 0);
    EXPECT_EQ(index.GetLatest(0, out, 3), 0);
  }
}
