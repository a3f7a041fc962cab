/*
 * Checks the calls that report or change folders: the path of the program, the current folder,
 * full path names, and the temporary and application data folders. Results are expected in Windows
 * form, beginning with "C:\", and platform::HostPath turns them back into host paths so that the
 * real file system can confirm them. The small helpers wrap the buffer calls and return strings,
 * and two scoped classes redirect environment variables and restore them. A test that redirects a
 * variable must do so before it asks for the folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/testing/TempDir.h"
#include "platform/win/Path.h"
#include "platform/win/WinFile.h"

using platform::testing::TempDir;

namespace {

std::string CurrentDirectory() {
  char buffer[1024];
  DWORD n = GetCurrentDirectoryA(sizeof(buffer), buffer);
  EXPECT_GT(n, 0u);
  EXPECT_LT(n, sizeof(buffer));
  // On success the length leaves out the terminator, so n is exactly the number of characters.
  return std::string(buffer, n);
}

// Points XDG_RUNTIME_DIR somewhere for one test and puts it back.
class ScopedRuntimeDir {
 public:
  explicit ScopedRuntimeDir(const std::string &value) {
    // The old value is copied before setenv, because the pointer from getenv may not survive the
    // change.
    if (const char *old = std::getenv("XDG_RUNTIME_DIR")) previous_ = old;
    setenv("XDG_RUNTIME_DIR", value.c_str(), 1);
  }
  ~ScopedRuntimeDir() {
    if (previous_)
      setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }

 private:
  // Empty when the variable was not set at all, which differs from set to an empty string: the
  // destructor then removes it.
  std::optional<std::string> previous_;
};

std::string TempPath() {
  char buffer[MAX_PATH];
  DWORD n = GetTempPathA(sizeof(buffer), buffer);
  // When the buffer is too small the call returns the size it needs, so n past the buffer counts
  // as failure and gives an empty string.
  return n > 0 && n < sizeof(buffer) ? std::string(buffer, n) : std::string();
}

}  // namespace

TEST(ModuleFileName, IsTheProgramInWindowsFormAndLeadsBackToIt) {
  TempDir dir;
  char path[1024];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
  ASSERT_GT(n, 3u);
  std::string name(path, n);
  EXPECT_EQ(name.substr(0, 3), "C:\\");
  EXPECT_EQ(name.find('/'), std::string::npos);
  EXPECT_TRUE(std::filesystem::equivalent(platform::HostPath(name), "/proc/self/exe"));

  // The start-up step: cut at the last '\' and make that the current folder.
  std::string folder = name.substr(0, name.rfind('\\'));
  ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
  EXPECT_EQ(CurrentDirectory(), folder);

  char small[8];
  // The name is cut to 7 characters plus the terminator, and the return value is the full buffer
  // size, which is how a caller notices the cut.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), sizeof(small));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), name.substr(0, 7));
}

TEST(CurrentDirectory, FollowsRelativeWindowsPathsAndReportsTheNeededSize) {
  TempDir dir;
  // The current folder is bin, so this makes Cfg beside it. The capitals matter: the call below
  // asks for it in lower case and must still find it.
  std::filesystem::create_directories("../Cfg/Backup");
  std::string bin = CurrentDirectory();
  EXPECT_EQ(bin.substr(bin.size() - 4), "\\bin");
  ASSERT_TRUE(SetCurrentDirectoryA("..\\cfg\\backup"));
  EXPECT_EQ(std::filesystem::current_path(), dir.Root() / "Cfg" / "Backup");
  std::string backup = CurrentDirectory();
  char small[4];
  // A buffer that is too small yields the needed size with the terminator, one more than the
  // length returned on success.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof(small), small), backup.size() + 1);
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), backup.size() + 1);

  // A missing folder and a file in place of a folder give different errors, and neither attempt
  // may move the current folder.
  EXPECT_FALSE(SetCurrentDirectoryA("none"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  TempDir::Write("f.dat", "x");
  EXPECT_FALSE(SetCurrentDirectoryA("f.dat"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_EQ(CurrentDirectory(), backup);
}

// Names as settings give them; the results relative to the current folder
// "<cwd>" (Windows form), and the file part each leaves.
TEST(FullPathName, JoinsTakesStepsAndReportsTheNeededSize) {
  TempDir dir;
  const std::string bin = CurrentDirectory();
  const std::string root = bin.substr(0, bin.rfind('\\'));
  // One name with the expected full path and file part; a null part means the name ends in a
  // separator and leaves no file part. The paths are worked out from the text alone, as none of
  // these files is created. In "..\trade\.\x\..\Trader.exe" the first step leaves bin, "." drops
  // out and "x\.." cancels itself. Steps above "C:\" stay at "C:\".
  struct Case {
    const char *name;
    std::string full;
    const char *part;
  } cases[] = {
      {"Calcpad.exe", bin + "\\Calcpad.exe", "Calcpad.exe"},
      {".\\VXUpd.exe", bin + "\\VXUpd.exe", "VXUpd.exe"},
      {"..\\trade\\.\\x\\..\\Trader.exe", root + "\\trade\\Trader.exe", "Trader.exe"},
      {"../trade//Trader.exe", root + "\\trade\\Trader.exe", "Trader.exe"},
      {"C:\\..\\..\\a.exe", "C:\\a.exe", "a.exe"},
      {"\\opt\\b", "C:\\opt\\b", "b"},
      {"..\\cfg\\", root + "\\cfg\\", nullptr},
      // A trail byte of 0x5C belongs to its character, not a separator.
      {"\x95\\\\x", bin + "\\\x95\\\\x", "x"},
  };
  for (const Case &c : cases) {
    char buffer[MAX_PATH];
    char *part = nullptr;
    const DWORD n = GetFullPathNameA(c.name, sizeof buffer, buffer, &part);
    // Stops at a wrong length, since the buffer may then not hold the full name.
    ASSERT_EQ(n, c.full.size()) << c.name;
    EXPECT_EQ(std::string(buffer), c.full) << c.name;
    if (c.part) {
      ASSERT_NE(part, nullptr) << c.name;
      EXPECT_STREQ(part, c.part) << c.name;
    } else {
      EXPECT_EQ(part, nullptr) << c.name;
    }
  }
  // 300 characters cannot fit into MAX_PATH, so the result is the needed size: the current folder,
  // a separator, the name and the terminator.
  const std::string deep(300, 'd');
  char buffer[MAX_PATH];
  EXPECT_EQ(GetFullPathNameA(deep.c_str(), sizeof buffer, buffer, nullptr), bin.size() + 1 + deep.size() + 1);
  EXPECT_EQ(GetFullPathNameA("", sizeof buffer, buffer, nullptr), 0u);
  EXPECT_EQ(GetFullPathNameA(nullptr, sizeof buffer, buffer, nullptr), 0u);
}

TEST(TempPath, IsAPrivateFolderOfTheUser) {
  std::string path = TempPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), '\\');
  EXPECT_EQ(path.substr(0, 3), "C:\\");
  struct stat st;
  ASSERT_EQ(lstat(platform::HostPath(path).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Only the permission bits are compared: the owner has full access, the group and others have
  // none.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
}

TEST(TempPath, RefusesALinkAndTightensALooseFolder) {
  TempDir dir;
  // Declared after dir, so the variable is restored before dir is destroyed.
  ScopedRuntimeDir runtime(dir.Root().string());
  std::filesystem::create_directory(dir.Root() / "elsewhere");
  // The link leads to a real folder, so the refusal must come from its being a link, not from a
  // missing target.
  std::filesystem::create_directory_symlink(dir.Root() / "elsewhere", dir.Root() / "vexon");
  EXPECT_EQ(TempPath(), "");

  // Removes only the link and not the folder it leads to, which frees the name for a real one.
  std::filesystem::remove(dir.Root() / "vexon");
  std::filesystem::create_directory(dir.Root() / "vexon");
  chmod((dir.Root() / "vexon").c_str(), 0755);
  std::string path = TempPath();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::filesystem::equivalent(platform::HostPath(path), dir.Root() / "vexon"));
  struct stat st;
  ASSERT_EQ(stat((dir.Root() / "vexon").c_str(), &st), 0);
  // A real folder with mode 0755 is accepted, but its mode is brought down to 0700 first.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  char small[4];
  EXPECT_EQ(GetTempPathA(sizeof(small), small), path.size() + 1);
}

TEST(TempFileName, CreatesAFreshFileOrOnlyFormsTheName) {
  TempDir dir;
  char first[MAX_PATH], second[MAX_PATH], named[MAX_PATH];
  // Number 0 asks for a new unique name and creates the file. The second call gives the same
  // folder with a trailing separator, and must not reuse the first number.
  UINT a = GetTempFileNameA(".", "vxtmp", 0, first);
  UINT b = GetTempFileNameA(".\\", "vxtmp", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  // Only the first three characters of the prefix are used, so "vxtmp" becomes "vxt", and no
  // second separator is added after the folder.
  EXPECT_EQ(std::string(first).substr(0, 5), ".\\vxt");
  EXPECT_EQ(std::string(first).substr(std::string(first).size() - 4), ".TMP");
  EXPECT_NE(GetFileAttributesA(first), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA(second), INVALID_FILE_ATTRIBUTES);

  // A number given by the caller is used as it is, in hexadecimal: 0x1A2B gives "ab1A2B.TMP".
  // Nothing is created in this case.
  EXPECT_EQ(GetTempFileNameA("..\\cfg", "ab", 0x1A2B, named), 0x1A2Bu);
  EXPECT_STREQ(named, "..\\cfg\\ab1A2B.TMP");
  EXPECT_EQ(GetFileAttributesA(named), INVALID_FILE_ATTRIBUTES);
}

namespace {

// XDG_CONFIG_HOME for one test.
class ScopedConfigHome {
 public:
  explicit ScopedConfigHome(const std::string &value) {
    // Copied before setenv for the same reason as in ScopedRuntimeDir.
    if (const char *old = std::getenv("XDG_CONFIG_HOME")) previous_ = old;
    setenv("XDG_CONFIG_HOME", value.c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (previous_) setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }

 private:
  std::optional<std::string> previous_;
};

std::string AppDataPath(BOOL create) {
  // The starting text would show up in a comparison if the call reported success without writing a
  // path.
  char buffer[MAX_PATH] = "unchanged";
  return SHGetSpecialFolderPathA(nullptr, buffer, CSIDL_APPDATA, create) ? std::string(buffer) : std::string();
}

}  // namespace

TEST(AppDataPath, IsMadeOwnerOnlyAndNeverALinkOrAnotherFolder) {
  TempDir dir;
  ScopedConfigHome config((dir.Root() / "cfg").string());
  const auto folder = dir.Root() / "cfg" / "vexon";
  EXPECT_EQ(AppDataPath(FALSE), "");  // not made without being asked
  const std::string path = AppDataPath(TRUE);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.substr(0, 3), "C:\\");
  // Unlike the temporary path, this one has no separator at the end, so callers must add one.
  EXPECT_NE(path.back(), '\\');
  EXPECT_TRUE(std::filesystem::equivalent(platform::HostPath(path), folder));
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(AppDataPath(FALSE), path);

  // Opened to everybody on purpose: the next call must tighten it again even though it is not
  // asked to create anything.
  chmod(folder.c_str(), 0777);
  EXPECT_EQ(AppDataPath(FALSE), path);
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::filesystem::remove(folder);
  std::filesystem::create_directory(dir.Root() / "elsewhere");
  std::filesystem::create_directory_symlink(dir.Root() / "elsewhere", folder);
  // Being asked to create must neither follow the link nor replace it.
  EXPECT_EQ(AppDataPath(TRUE), "");
  EXPECT_EQ(AppDataPath(FALSE), "");

  char buffer[MAX_PATH];
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, buffer, 0x0005, TRUE));  // only the application data is known
}
