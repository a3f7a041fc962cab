#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TempDir.h"
#include "platform/win/WinProfile.h"

using platform::testing::TempDir;

namespace {

// GBK characters whose second byte looks like ASCII: 乚 is 81 5D (']'),
// 丄 is 81 41 ('A') and 乤 is 81 61 ('a'); a byte-wise reader would end the
// section name inside 乚 and take 丄 and 乤 for the same name.
const char kFile[] =
    "; 注释在最前\r\n"
    "[Parameter]\r\n"
    "  LastTheme = 2 \r\n"
    "Name=  \"引号 值\"  \r\n"
    "Single='x'\r\n"
    "Empty=\r\n"
    "中文键=中文值\n"  // a line of an LF file among CRLF ones
    "不是键的一行\r\n"
    "\r\n"
    "[ 板块 ]\r\n"
    "Key丄=upper\r\n"
    "Key乤=lower\r\n"
    "[乚名]\r\n"
    "k=v\r\n"
    "[parameter]\r\n"
    "LastTheme=9\r\n";

std::string Read(const char *section, const char *key, const char *def, DWORD size, DWORD *count,
                 const char *file = "..\\cfg\\Setting.ini") {
  std::vector<char> buffer(size + 1, '#');
  *count = GetPrivateProfileStringA(section, key, def, buffer.data(), size, file);
  return std::string(buffer.data(), *count);
}

std::string List(const char *section, DWORD size, DWORD *count, const char *file = "..\\cfg\\Setting.ini") {
  std::vector<char> buffer(size, '#');
  *count = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, file);
  return std::string(buffer.data(), size);
}

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { TempDir::Write("../cfg/Setting.ini", kFile); }
  TempDir dir_;
};

}  // namespace

TEST_F(ProfileTest, ReadsValuesAsWindowsDoes) {
  struct Case {
    const char *section, *key, *def;
    DWORD size;
    const char *text;
  } cases[] = {
      {"Parameter", "LastTheme", "", 64, "2"},
      {"PARAMETER", "lasttheme", "", 64, "2"},          // names ignore case; the first section counts
      {" Parameter ", " LastTheme ", "", 64, "2"},      // blanks around asked names too
      {"Parameter", "Name", "", 64, "引号 值"},          // quotes go, blanks inside stay
      {"Parameter", "Single", "", 64, "x"},
      {"Parameter", "Empty", "dflt", 64, ""},           // present but empty is not missing
      {"Parameter", "中文键", "", 64, "中文值"},
      {"Parameter", "不是键的一行", "d", 64, "d"},
      {"Parameter", "Missing", "dflt \t ", 64, "dflt"},  // the default loses its trailing blanks
      {"Parameter", "Missing", nullptr, 64, ""},
      {"Parameter", "Missing", "default", 4, "def"},    // the default is cut like a value
      {"Parameter", "Name", "", 4, "引\xBA"},           // cut to size - 1 bytes, even inside a character
      {"板块", "Key丄", "", 64, "upper"},
      {"板块", "Key乤", "", 64, "lower"},
      {"乚名", "k", "", 64, "v"},
      {"NoSection", "k", "none", 64, "none"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    DWORD count;
    std::string text = Read(c.section, c.key, c.def, c.size, &count);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(count, std::strlen(c.text));
  }
  DWORD count;
  EXPECT_EQ(Read("Parameter", "LastTheme", "7", 64, &count, "..\\cfg\\Missing.ini"), "7");
  EXPECT_EQ(Read("Parameter", "LastTheme", "7", 64, &count, "..\\CFG\\SETTING.INI"), "2");
}

TEST_F(ProfileTest, ListsSectionsAndKeysDoubleTerminated) {
  DWORD count;
  const std::string sections("Parameter\0板块\0乚名\0parameter\0\0", 31);
  EXPECT_EQ(List(nullptr, 31, &count), sections);
  EXPECT_EQ(count, 30u);
  std::string cut = List(nullptr, 16, &count);
  EXPECT_EQ(count, 14u);
  EXPECT_EQ(cut, std::string("Parameter\0板块\0", 15) + '\0');

  const std::string keys("LastTheme\0Name\0Single\0Empty\0中文键\0\0", 36);
  EXPECT_EQ(List("parameter", 36, &count), keys);
  EXPECT_EQ(count, 35u);
  EXPECT_EQ(List("parameter", 8, &count), std::string("LastTh\0\0", 8));
  EXPECT_EQ(count, 6u);

  EXPECT_EQ(List("NoSection", 4, &count), std::string("\0\0##", 4));
  EXPECT_EQ(count, 0u);
  std::vector<char> names(32);
  EXPECT_EQ(GetPrivateProfileSectionNamesA(names.data(), 32, "..\\cfg\\Missing.ini"), 0u);

  std::vector<char> lines(64);
  DWORD n = GetPrivateProfileSectionA("板块", lines.data(), 64, "..\\cfg\\Setting.ini");
  EXPECT_EQ(std::string(lines.data(), n), std::string("Key丄=upper\0Key乤=lower\0", 24));
}

TEST_F(ProfileTest, ReadsIntegersAsWindowsDoes) {
  TempDir::Write("../cfg/Int.ini",
                 "[I]\r\nplain=42\r\nneg=-3\r\nplus=+7\r\ntail=12abc\r\nword=abc\r\nhex=0x1F\r\n"
                 "quoted=\"15\"\r\nempty=\r\nbig=4294967295\r\n");
  struct Case {
    const char *key;
    int expected;
  } cases[] = {{"plain", 42}, {"neg", -3},   {"plus", 7},   {"tail", 12},  {"word", 0},
               {"hex", 31},   {"quoted", 15}, {"empty", 99}, {"missing", 99}, {"big", -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("I", c.key, 99, "..\\cfg\\Int.ini")), c.expected);
  }
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("I", "plain", -5, "..\\cfg\\None.ini")), -5);
}

TEST_F(ProfileTest, WritesKeepOrderCommentsAndOtherLinesInCrlf) {
  const char *file = "..\\cfg\\Setting.ini";
  ASSERT_TRUE(WritePrivateProfileStringA("PARAMETER", "lasttheme", "5", file));  // keeps the file's spelling
  ASSERT_TRUE(WritePrivateProfileStringA("Parameter", "Single", nullptr, file));
  ASSERT_TRUE(WritePrivateProfileStringA("Parameter", "新键", "新值", file));     // after the last line, before the blank
  ASSERT_TRUE(WritePrivateProfileStringA("乚名", nullptr, nullptr, file));
  ASSERT_TRUE(WritePrivateProfileStringA("New", "a", "1", file));
  ASSERT_TRUE(WritePrivateProfileStringA("Parameter", "NotThere", nullptr, file));
  EXPECT_EQ(TempDir::Read("../cfg/Setting.ini"),
            "; 注释在最前\r\n"
            "[Parameter]\r\n"
            "LastTheme=5\r\n"
            "Name=  \"引号 值\"  \r\n"
            "Empty=\r\n"
            "中文键=中文值\r\n"
            "不是键的一行\r\n"
            "新键=新值\r\n"
            "\r\n"
            "[ 板块 ]\r\n"
            "Key丄=upper\r\n"
            "Key乤=lower\r\n"
            "[parameter]\r\n"
            "LastTheme=9\r\n"
            "[New]\r\n"
            "a=1\r\n");
  DWORD count;
  EXPECT_EQ(Read("parameter", "新键", "", 64, &count), "新值");
  EXPECT_EQ(Read("Parameter", "Single", "gone", 64, &count), "gone");

  // A null key deletes every section of the name, so no namesake comes to light.
  ASSERT_TRUE(WritePrivateProfileStringA("Parameter", nullptr, nullptr, file));
  EXPECT_EQ(Read("Parameter", "LastTheme", "none", 64, &count), "none");
}

TEST_F(ProfileTest, WriteMakesTheFileButNeverItsFolder) {
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", "..\\cfg\\Fresh.ini"));
  EXPECT_EQ(TempDir::Read("../cfg/Fresh.ini"), "[S]\r\nk=v\r\n");

  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", "..\\nofolder\\x.ini"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(TempDir::Exists("../nofolder"));

  // Deleting from a missing file succeeds and makes nothing.
  EXPECT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, "..\\cfg\\Absent.ini"));
  EXPECT_FALSE(TempDir::Exists("../cfg/Absent.ini"));

  // An unreadable file is never replaced by a fresh one.
  TempDir::Write("../cfg/Locked.ini", "[S]\r\nkeep=1\r\n");
  chmod("../cfg/Locked.ini", 0200);
  if (access("../cfg/Locked.ini", R_OK) != 0) {  // not when the tests run as root
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", "..\\cfg\\Locked.ini"));
    chmod("../cfg/Locked.ini", 0600);
    EXPECT_EQ(TempDir::Read("../cfg/Locked.ini"), "[S]\r\nkeep=1\r\n");
  }
}

// A line break would write a key or a section of its own ("Password=" into
// the user's server settings): such a write is refused and nothing changes.
TEST_F(ProfileTest, WritesHoldingLineBreaksAreRefused) {
  const std::string before = TempDir::Read("../cfg/Setting.ini");
  struct Case {
    const char *section, *key, *value;
  } cases[] = {
      {"Server", "UserName", "demo\r\nPassword=planted"},
      {"Server", "UserName", "demo\n[Other]"},
      {"Server", "User\rName", "demo"},
      {"Server]\r\n[Other", "k", "v"},
  };
  for (const Case &c : cases) {
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, "..\\cfg\\Setting.ini")) << c.value;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_FALSE(WritePrivateProfileSectionA("Server", "a=1\0b=2\r\nPassword=x\0", "..\\cfg\\Setting.ini"));
  EXPECT_FALSE(WritePrivateProfileSectionA("Ser\nver", "a=1\0", "..\\cfg\\Setting.ini"));
  EXPECT_EQ(TempDir::Read("../cfg/Setting.ini"), before);
  DWORD count;
  EXPECT_EQ(Read("Server", "Password", "none", 64, &count), "none");
}

TEST_F(ProfileTest, ReplacesASectionWhole) {
  const char lines[] = "x=1\0y=2\0";
  ASSERT_TRUE(WritePrivateProfileSectionA("板块", lines, "..\\cfg\\Setting.ini"));
  DWORD count;
  EXPECT_EQ(Read("板块", "Key丄", "gone", 64, &count), "gone");
  EXPECT_EQ(Read("板块", "y", "", 64, &count), "2");
}

TEST_F(ProfileTest, ReadSeesAFileChangedBehindItsBack) {
  DWORD count;
  EXPECT_EQ(Read("Parameter", "LastTheme", "", 64, &count), "2");
  // Same size, same inode, within the same clock tick: only the content differs.
  std::string changed = kFile;
  changed.replace(changed.find("= 2 "), 4, "= 3 ");
  TempDir::Write("../cfg/Setting.ini", changed);
  EXPECT_EQ(Read("Parameter", "LastTheme", "", 64, &count), "3");
  ASSERT_EQ(unlink("../cfg/Setting.ini"), 0);
  EXPECT_EQ(Read("Parameter", "LastTheme", "gone", 64, &count), "gone");
}

// A writer killed at any moment leaves the old file or the new one.
TEST_F(ProfileTest, KilledWriterNeverLeavesADamagedFile) {
  const char *file = "..\\cfg\\Setting.ini";
  const std::string a(3000, 'a');
  const std::string b(1500, 'b');
  ASSERT_TRUE(WritePrivateProfileStringA("Parameter", "Big", a.c_str(), file));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (int round = 0; round < 12 && std::chrono::steady_clock::now() < deadline; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0; i < 100000; ++i)
        WritePrivateProfileStringA("Parameter", "Big", (i % 2 ? a : b).c_str(), file);
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
    kill(child, SIGKILL);
    int status;
    waitpid(child, &status, 0);

    std::vector<char> buffer(4096);
    DWORD n = GetPrivateProfileStringA("Parameter", "Big", "", buffer.data(), 4096, file);
    std::string value(buffer.data(), n);
    EXPECT_TRUE(value == a || value == b) << "round " << round << ": " << n << " bytes";
    EXPECT_EQ(Read("板块", "Key乤", "", 64, &n), "lower");
    std::string bytes = TempDir::Read("../cfg/Setting.ini");
    EXPECT_TRUE(bytes.ends_with("[parameter]\r\nLastTheme=9\r\n"));
  }
}

namespace {

// Dates a folder an hour back, so that the reads trust its stamp.
void AgeFolder(const char *folder) {
  struct timespec old[2];
  clock_gettime(CLOCK_REALTIME, &old[0]);
  old[0].tv_sec -= 3600;
  old[1] = old[0];
  ASSERT_EQ(utimensat(AT_FDCWD, folder, old, 0), 0);
}

void WriteInChild(const char *winPath, const char *value) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(WritePrivateProfileStringA("Align", "ITEM_NO", value, winPath) ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

// A name spelled otherwise than on disk, or whose file is missing, is read
// without a folder search while the folder stays as it was; a file made,
// renamed or written by anyone is seen at the next read.
TEST(ProfileNameTest, ReadSeesFilesMadeRenamedOrWrittenByOthers) {
  struct Case {
    const char *name;
    const char *before;  // the file on disk before, or null
    std::function<void()> change;
    UINT expectBefore, expectAfter;
  };
  const char *read = "..\\cfg\\usersetting.ini";
  const std::string one = "[Align]\r\nITEM_NO=1\r\n";
  const std::vector<Case> cases = {
      {"made as spelled", nullptr, [&] { TempDir::Write("../cfg/usersetting.ini", one); }, 7, 1},
      {"made in another case", nullptr, [&] { TempDir::Write("../cfg/UserSetting.INI", one); }, 7, 1},
      {"renamed away", "../cfg/UserSetting.INI",
       [] { ASSERT_EQ(rename("../cfg/UserSetting.INI", "../cfg/other.ini"), 0); }, 1, 7},
      {"made as spelled beside another case", "../cfg/UserSetting.INI",
       [] { TempDir::Write("../cfg/usersetting.ini", "[Align]\r\nITEM_NO=2\r\n"); }, 1, 2},
      {"written by a child process", "../cfg/UserSetting.INI", [&] { WriteInChild(read, "3"); }, 1, 3},
      {"made by a child process", nullptr, [&] { WriteInChild(read, "4"); }, 7, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directories("../cfg");
    if (c.before) TempDir::Write(c.before, one);
    AgeFolder("../cfg");
    EXPECT_EQ(GetPrivateProfileIntA("Align", "ITEM_NO", 7, read), c.expectBefore);
    EXPECT_EQ(GetPrivateProfileIntA("Align", "ITEM_NO", 7, read), c.expectBefore);  // from what was kept
    c.change();
    EXPECT_EQ(GetPrivateProfileIntA("Align", "ITEM_NO", 7, read), c.expectAfter);
  }
}
