/*
 * Checks the find calls against real files made in a temporary folder. Find() runs one whole
 * search and returns its names in order, so a case compares a complete listing, while the checks
 * of attributes, sizes and error codes call the API directly. Names go to disk through Host() as
 * UTF-8 and are expected back in GBK. TempDir comes first in each test because the relative paths
 * after it depend on the current folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/TempDir.h"
#include "platform/win/Encoding.h"
#include "platform/win/WinFile.h"

using platform::testing::TempDir;

namespace {

// Every name a search finds, in the order found.
std::vector<std::string> Find(const std::string &pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  // No match and a missing folder both end here as an empty list, and there is no handle to close.
  if (find == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already filled in the first match, so the name is stored before the next
  // one is asked for.
  do names.push_back(data.cFileName);
  while (FindNextFileA(find, &data));
  // Read before FindClose, which may set an error of its own.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(find));
  return names;
}

// Host names are UTF-8; the program spells them in GBK.
std::filesystem::path Host(const std::string &gbk) { return platform::GbkToUtf8(gbk); }

}  // namespace

TEST(FindFile, WildcardsMatchGbkNamesWithoutRegardToCase) {
  TempDir dir;
  for (const char *name : {"Setting.ini", "clrfont.INI", "README", "a.b.c", "板块.blk"})
    TempDir::Write(std::filesystem::path("cfg") / Host(name), "x");
  std::filesystem::create_directory(std::filesystem::path("cfg") / Host("子目录"));

  // The expected lists also fix the order: the dot entries, then names sorted without regard to
  // case, then the Chinese ones. "*." takes names that have no extension, and "readme.*" matches
  // README although it has no dot.
  struct Case {
    const char *pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*", {".", "..", "a.b.c", "clrfont.INI", "README", "Setting.ini", "板块.blk", "子目录"}},
      {"*.*", {".", "..", "a.b.c", "clrfont.INI", "README", "Setting.ini", "板块.blk", "子目录"}},
      {"*.ini", {"clrfont.INI", "Setting.ini"}},
      {"SETTING.INI", {"Setting.ini"}},
      {"???????.ini", {"clrfont.INI", "Setting.ini"}},
      {"clr?ont.*", {"clrfont.INI"}},
      {"*.", {".", "..", "README", "子目录"}},
      {"readme.*", {"README"}},
      {"板?.BLK", {"板块.blk"}},  // '?' is one double-byte character
      {"*块*", {"板块.blk"}},
      {"a*c", {"a.b.c"}},
      {"*.txt", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pattern);
    // The current folder is bin, so "..\BIN\CFG\" steps out and back in to reach cfg with every
    // part in the wrong case.
    EXPECT_EQ(Find(std::string("..\\BIN\\CFG\\") + c.pattern), c.names);
  }
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA("cfg\\*.txt", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A missing folder must give a different error from a folder without a match.
  EXPECT_EQ(FindFirstFileA("none\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FindFile, ReportsAttributesSizesAndTheDotEntriesOfAnEmptyFolder) {
  TempDir dir;
  TempDir::Write("data/f.dat", "12345");
  std::filesystem::create_directory("data/sub");
  std::filesystem::create_directory("empty");
  EXPECT_EQ(Find("empty\\*"), (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(Find("empty//*"), (std::vector<std::string>{".", ".."}));

  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA("data\\f.dat", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_FALSE(FindNextFileA(find, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  FindClose(find);
  // Without a wildcard the folder itself is found, and its name comes back as it is spelled on
  // disk.
  find = FindFirstFileA("data\\SUB", &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "sub");
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(find);
  EXPECT_FALSE(FindClose(find));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FindFile, FolderWhoseNameEndsInABackslashByteIsNotCut) {
  TempDir dir;
  // The second byte of "乗" in GBK is 0x5C, the code of '\'.
  ASSERT_EQ(std::string("乗"), "\x81\x5C");
  TempDir::Write(Host("乗") / "f.dat", "x");
  // The pattern starts with the bytes 81 5C 5C: the first 5C belongs to the character and only the
  // second one separates.
  EXPECT_EQ(Find("乗\\*.dat"), (std::vector<std::string>{"f.dat"}));
  EXPECT_EQ(Find("乗"), (std::vector<std::string>{"乗"}));
}
