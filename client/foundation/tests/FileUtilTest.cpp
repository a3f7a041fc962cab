/*
 * Tests the file, folder, string and price helpers, mostly through tables of cases. The file tests
 * work in a TempDir, with relative paths resolved from its working folder, and compare what the
 * helpers report with what is really on disk. The string tests concentrate on the limits of the
 * destination buffer and on double-byte text, whose bytes must not be split or taken for ASCII
 * characters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/FileUtil.h"
#include "platform/testing/TempDir.h"
#include "platform/win/Encoding.h"
#include "platform/win/WinFile.h"

using platform::testing::TempDir;

TEST(FileOpen, ModesOpenCreateAndPositionWithoutEverTruncating) {
  struct Case {
    const char *mode;
    // Whether "f.dat" with the text "hello" is there before the open. Writing "XY" at the start of
    // it leaves "XYllo", which shows that the old contents were not cut.
    bool exists;
    bool opens;
    bool writes;
    const char *after;  // contents after writing "XY"; null: no file
  } cases[] = {
      {"rb+", true, true, true, "XYllo"},
      {"r+", false, true, true, "XY"},  // read and write also create
      {"wb", true, true, true, "XYllo"},
      {"w", false, true, true, "XY"},
      {"ab", true, true, true, "helloXY"},
      {"a+b", true, true, true, "helloXY"},
      {"rb", true, true, false, "hello"},
      {"r", false, false, false, nullptr},
      {"xb", true, true, false, "hello"},  // any other letter reads
      {"", true, true, false, "hello"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    if (c.exists) TempDir::Write("f.dat", "hello");
    // The name differs in case from the file written above, so an existing file must be found
    // regardless of case.
    int32_t f = FileOpen("F.DAT", c.mode);
    ASSERT_EQ(f != -1, c.opens);
    if (f != -1) {
      // The write is tried in read modes too, where it must report 0 bytes and leave the contents
      // alone.
      EXPECT_EQ(FileWrite(f, "XY", 1, 2), c.writes ? 2u : 0u);
      FileClose(f);
    }
    if (c.after) {
      // An existing file keeps its name "f.dat", while a newly created one is called "F.DAT" as it
      // was given.
      EXPECT_EQ(TempDir::Read(TempDir::Exists("f.dat") ? "f.dat" : "F.DAT"), c.after);
    } else {
      EXPECT_FALSE(TempDir::Exists("F.DAT"));
    }
  }
  EXPECT_EQ(FileOpen(nullptr, "r"), -1);
  EXPECT_EQ(FileOpen("", "w"), -1);
  EXPECT_EQ(FileOpen("f.dat", nullptr), -1);
}

TEST(FileOpen, ReadsBackWhatWasWritten) {
  TempDir dir;
  int32_t f = FileOpen("f.dat", "rb+");
  ASSERT_NE(f, -1);
  // The result counts bytes, not items: two items of 5 give 10.
  EXPECT_EQ(FileWrite(f, "0123456789", 5, 2), 10u);
  EXPECT_EQ(FileSize(f), 10);
  EXPECT_EQ(FileSeek(f, 2, FILE_BEGIN), 2);
  char buffer[16] = {};
  EXPECT_EQ(FileRead(f, buffer, 4, 2), 8u);
  EXPECT_STREQ(buffer, "23456789");
  EXPECT_EQ(FileRead(f, buffer, 4, 2), 0u);  // at the end
  // A writer ends a rewritten file itself.
  EXPECT_EQ(FileTruncate(f, 4), 4);
  EXPECT_EQ(FileSize(f), 4);
  EXPECT_EQ(FileSeek(f, -1, FILE_END), 3);
  EXPECT_EQ(FileSeek(f, -10, FILE_CURRENT), -1);
  // A count that overflows is a fault, not a short read.
  EXPECT_EQ(FileRead(f, buffer, 0x10000, 0x10001), 0u);
  FileClose(f);
  EXPECT_EQ(TempDir::Read("f.dat"), "0123");

  // A closed handle reads nothing and has size 0, as does -1. Closing -1 or 0 must do no harm.
  EXPECT_EQ(FileRead(f, buffer, 1, 1), 0u);
  EXPECT_EQ(FileSize(f), 0);
  EXPECT_EQ(FileSize(-1), 0);
  FileClose(-1);
  FileClose(0);
}

TEST(FileAccess, TellsExistingAndMissingPaths) {
  TempDir dir;
  TempDir::Write("../cfg/Setting.ini", "x");
  EXPECT_EQ(FileAccess("..\\CFG\\setting.INI", 0), 0);
  EXPECT_EQ(FileAccess("..\\cfg\\setting.ini", 6), 0);
  EXPECT_EQ(FileAccess("..\\cfg", 0), 0);
  EXPECT_EQ(FileAccess("..\\cfg\\none.ini", 0), -1);
  EXPECT_EQ(FileAccess(nullptr, 0), -1);
}

TEST(MakeDirPath, CreatesEveryMissingLevel) {
  TempDir dir;
  // Neither "cfg" nor "backup" is there yet, so both levels have to be made in one call.
  EXPECT_TRUE(MakeDirPath("..\\cfg\\backup"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Root() / "cfg" / "backup"));
  EXPECT_TRUE(MakeDirPath("..\\CFG\\Backup\\"));  // exists: nothing to do
  EXPECT_TRUE(MakeDirPath(".\\data\\板块\\"));
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path("data") / platform::GbkToUtf8("板块")));
  // A name whose second byte is the code of '\' is one level, not two.
  EXPECT_TRUE(MakeDirPath("乗\\sub"));
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(platform::GbkToUtf8("乗")) / "sub"));
  EXPECT_FALSE(TempDir::Exists(platform::GbkToUtf8("\x81")));  // no folder of the first byte alone
  EXPECT_FALSE(MakeDirPath(std::string(1020, 'a').c_str()));
  EXPECT_FALSE(MakeDirPath(nullptr));
}

TEST(IsFolder, IsTrueOnlyForExistingFolders) {
  TempDir dir;
  std::filesystem::create_directory("empty");
  TempDir::Write("f.dat", "x");
  EXPECT_TRUE(IsFolder("empty"));
  // The working folder itself, reached through its parent and in other letter case.
  EXPECT_TRUE(IsFolder("..\\BIN"));
  EXPECT_FALSE(IsFolder("f.dat"));
  EXPECT_FALSE(IsFolder("none"));
}

TEST(DeleteFolderTree, RemovesEverythingAndNamesEachSubfolder) {
  TempDir dir;
  TempDir::Write("tree/a.dat", "x");
  TempDir::Write("tree/sub/b.dat", "x");
  std::filesystem::create_directories("tree/sub/deeper");
  testing::internal::CaptureStdout();
  EXPECT_EQ(DeleteFolderTree("tree"), 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(TempDir::Exists("tree"));
  // The folder passed in is not named, only those below it, a parent before its child. Names are
  // joined with two slashes.
  EXPECT_EQ(out, std::string("目录为:tree//sub\n") + "目录为:tree//sub//deeper\n");
  // The tree is already gone, and a missing folder gives 0.
  EXPECT_EQ(DeleteFolderTree("tree"), 0);
}

TEST(DeleteFolderTree, RemovesALinkButNotWhatItLeadsTo) {
  TempDir dir;
  TempDir::Write("../keep/precious.dat", "x");
  TempDir::Write("tree/a.dat", "x");
  // A relative link target is resolved from the folder that holds the link, so from "tree" it
  // takes two steps up to reach "../keep".
  std::filesystem::create_directory_symlink("../../keep", "tree/link");
  testing::internal::CaptureStdout();
  EXPECT_EQ(DeleteFolderTree("tree"), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(TempDir::Exists("tree"));
  EXPECT_TRUE(TempDir::Exists("../keep/precious.dat"));
}

TEST(CopyAnsiString, CopiesWhatFitsAndAlwaysTerminates) {
  struct Case {
    const char *text;
    // The size includes the terminator: 4 leaves room for "abc". With a size of zero or less the
    // buffer is not touched at all, not even to terminate it.
    int size;
    int copied;
    const char *buffer;
  } cases[] = {
      {"abcdef", 4, 3, "abc"},
      {"abcdef", 7, 6, "abcdef"},
      {"abcdef", 1, 0, ""},
      {"abcdef", 0, 0, "unchanged"},
      {"abcdef", -5, 0, "unchanged"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[16];
    std::strcpy(buffer, "unchanged");
    EXPECT_EQ(CopyAnsiString(c.text, buffer, c.size), c.copied);
    EXPECT_STREQ(buffer, c.buffer);
  }
  std::string longText(600, 'x');
  // The text is cut to 511 characters. The pointer stays valid but its contents change with the
  // next call, so the length is checked first.
  const char *temp = AnsiStringToTemp(longText);
  EXPECT_EQ(std::strlen(temp), 511u);
  EXPECT_STREQ(AnsiStringToTemp("next"), "next");
  EXPECT_EQ(temp, AnsiStringToTemp("again"));  // one shared buffer
}

TEST(Trim, RemovesBlanksButNoByteOfChineseText) {
  struct Case {
    // Control characters and 0x7F count as blanks at the ends, while blanks inside the text stay.
    void (*trim)(char *);
    const char *text;
    const char *result;
  } cases[] = {
      {TrimRight, "  \t", ""},
      {TrimLeft, " 中文", "中文"},
      {TrimRight, "中文 \r\n", "中文"},
      {Trim, "\x7F\x01 a b \x1F", "a b"},
      {Trim, "\xA0\xA1\xA1 ", "\xA0\xA1\xA1"},  // bytes of 128 and above stay
      {TrimLeft, "   ", ""},
      {Trim, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[32];
    std::strcpy(buffer, c.text);
    c.trim(buffer);
    EXPECT_STREQ(buffer, c.result);
  }
}

TEST(DoubleAmpersands, DoublesEveryAmpersandWithinTheDestination) {
  struct Case {
    const char *text;
    int size;
    const char *result;
  } cases[] = {
      {"A&B&&C", 32, "A&&B&&&&C"},
      {"&&&", 5, "&&&&"},      // cut between pairs, never inside one
      {"&&&", 4, "&&"},
      {"中&文", 32, "中&&文"},
      {"a中", 3, "a"},         // a double-byte character is not split
      {"ab", 1, ""},
      {"no ampersand", 13, "no ampersand"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " in " << c.size);
    char buffer[32], before[32];
    std::memset(buffer, '#', sizeof(buffer));
    std::strcpy(buffer, c.text);
    // The source text can be longer than the size given, so the bytes behind it are compared with
    // this copy and not with the fill character.
    std::memcpy(before, buffer, sizeof(buffer));
    DoubleAmpersands(buffer, c.size);
    EXPECT_STREQ(buffer, c.result);
    // Nothing is written past the destination's size.
    EXPECT_EQ(std::memcmp(buffer + c.size, before + c.size, sizeof(buffer) - c.size), 0);
  }
}

TEST(CalcAveragePrice, DividesOrFallsBack) {
  struct Case {
    double volume, amount, fallback;
    uint32_t multiplier;
    double result;
  } cases[] = {
      {1000, 5.0E6, 10, 10, 500},
      {0.05, 5.0E6, 10, 10, 10},
      {1000, 2E15, 10, 10, 10},
      {1000, 0.05, 10, 10, 10},
      {1000, 5.0E6, 0.00001, 10, 0.00001},
      {1000, 5.0E6, 10, 0, 5000},  // no multiplier counts as one
  };
  for (const Case &c : cases) EXPECT_DOUBLE_EQ(CalcAveragePrice(c.volume, c.amount, c.fallback, c.multiplier), c.result);
}
