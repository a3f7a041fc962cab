#include <gtest/gtest.h>

#include <cstring>

#include "platform/testing/TempDir.h"
#include "platform/win/Encoding.h"
#include "platform/win/Path.h"

using platform::testing::TempDir;

TEST(Charset, ChineseLiteralIsGbkInTheBinary) {
  const char *text = "提示";
  ASSERT_EQ(std::strlen(text), 4u);
  EXPECT_EQ(std::memcmp(text, "\xCC\xE1\xCA\xBE", 4), 0);
}

TEST(Encoding, RoundTripsGbkAndReplacesBadBytes) {
  EXPECT_EQ(platform::GbkToUtf8("提示"), "\xE6\x8F\x90\xE7\xA4\xBA");
  EXPECT_EQ(platform::Utf8ToGbk("\xE6\x8F\x90\xE7\xA4\xBA"), "提示");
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
  EXPECT_EQ(platform::HostPath("C:\\tmp"), "/tmp");
}

TEST(HostPath, ConvertsGbkNamesToUtf8) {
  TempDir dir;
  EXPECT_EQ(platform::HostPath("板块\\自选.blk"), platform::GbkToUtf8("板块/自选.blk"));
}
