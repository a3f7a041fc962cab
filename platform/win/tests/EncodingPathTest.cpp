/*
 * Checks how text moves between GBK and UTF-8, and how Windows paths become paths on a host that
 * tells upper from lower case. The path lookups spell names differently from the files on disk and
 * expect the disk's spelling back. The last test also counts folder reads: a listing is reused
 * until the folder's modification time changes, so DateBack sets that time between steps.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/testing/TempDir.h"
#include "platform/win/Encoding.h"
#include "platform/win/Path.h"

using platform::testing::TempDir;

TEST(Charset, ChineseLiteralIsGbkInTheBinary) {
  const char *text = "提示";
  // Two bytes a character; the same text in UTF-8 would be six bytes long. Other tests pass such
  // literals as GBK and depend on this.
  ASSERT_EQ(std::strlen(text), 4u);
  EXPECT_EQ(std::memcmp(text, "\xCC\xE1\xCA\xBE", 4), 0);
}

TEST(Encoding, RoundTripsGbkAndReplacesBadBytes) {
  EXPECT_EQ(platform::GbkToUtf8("提示"), "\xE6\x8F\x90\xE7\xA4\xBA");
  EXPECT_EQ(platform::Utf8ToGbk("\xE6\x8F\x90\xE7\xA4\xBA"), "提示");
  // The bad byte turns into U+FFFD and the letter after it survives. The literal is split because
  // b would otherwise be read as another hex digit of the escape.
  EXPECT_EQ(platform::GbkToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(platform::Utf8ToGbk("x\xF0\x9F\x98\x80y"), "x?y");  // an emoji has no GBK form
}

TEST(HostPath, FindsExistingComponentsWithoutRegardToCase) {
  TempDir dir;
  TempDir::Write("../Cfg/Backup/Setting.INI", "x");
  EXPECT_EQ(platform::HostPath("..\\cfg\\backup\\setting.ini"), "../Cfg/Backup/Setting.INI");
  // A missing component is kept as spelled; the existing ones before it still match.
  EXPECT_EQ(platform::HostPath("..\\CFG\\NewFolder\\a.ini"), "../Cfg/NewFolder/a.ini");
  EXPECT_EQ(platform::HostPath(".\\"), "./");
  // The drive letter is dropped, so the path starts at the host's root.
  EXPECT_EQ(platform::HostPath("C:\\tmp"), "/tmp");
}

TEST(HostPath, ConvertsGbkNamesToUtf8) {
  TempDir dir;
  EXPECT_EQ(platform::HostPath("板块\\自选.blk"), platform::GbkToUtf8("板块/自选.blk"));
}

namespace {

// Dates a folder back, as one made before the program started.
void DateBack(const char *folder, int seconds) {
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  // utimensat takes the access time first, then the modification time; both get the same value.
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, folder, times, 0), 0);
}

}  // namespace

TEST(HostPath, AFolderIsReadOnceWhileItStaysAsItWas) {
  TempDir dir;
  TempDir::Write("../data/SQ/Cu1005.da2", "x");
  TempDir::Write("../data/SQ/al1005.da2", "x");
  // Comes after the writes, since making a file sets the folder's modification time to now.
  DateBack("../data/SQ", 3600);
  const int before = platform::FolderListingReads();
  EXPECT_EQ(platform::HostPath("..\\data\\SQ\\CU1005.da2"), "../data/SQ/Cu1005.da2");
  EXPECT_EQ(platform::HostPath("..\\data\\SQ\\zn1005.da2"), "../data/SQ/zn1005.da2");
  EXPECT_EQ(platform::HostPath("..\\data\\SQ\\ZN1005.DA2"), "../data/SQ/ZN1005.DA2");
  EXPECT_EQ(platform::HostPath("..\\data\\SQ\\AL1005.da2"), "../data/SQ/al1005.da2");
  // Four lookups, two of them for names that do not exist, cost one read. The counter is compared
  // with its earlier value because other lookups may have raised it before.
  EXPECT_EQ(platform::FolderListingReads(), before + 1);

  // A file made since is found: the folder's stamp moved.
  TempDir::Write("../data/SQ/zn1005.da2", "x");
  // Half an hour back instead of an hour: still in the past, but different from the stamp the
  // first listing was read under.
  DateBack("../data/SQ", 1800);
  EXPECT_EQ(platform::HostPath("..\\data\\SQ\\ZN1005.DA2"), "../data/SQ/zn1005.da2");
  std::filesystem::remove("../data/SQ/Cu1005.da2");
  // Removing the file changed the folder's stamp too, so the old spelling is no longer returned
  // and the caller's own is kept.
  EXPECT_EQ(platform::HostPath("..\\data\\SQ\\CU1005.da2"), "../data/SQ/CU1005.da2");
}
