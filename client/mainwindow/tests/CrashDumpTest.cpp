// The crash path: a fault writes a private dump into the owner-only "dump"
// folder, starts the report process with the dump's path and ends with the
// fault's code; no record gives the fixed code.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "mainwindow/CrashDumpFilter.h"
#include "platform/testing/TempDir.h"

namespace {

std::string ProgramPath() {
  std::string path = "C:";
  for (char c : std::filesystem::current_path().string()) path += c == '/' ? '\\' : c;
  return path + "\\vexon";
}

class CrashDump : public ::testing::Test {
 public:
  void SetUp() override {
    std::filesystem::copy_file(VEXON_DBGHELP, "dbghelp.so");
    // The report process stands in as a script that records its arguments.
    platform::testing::TempDir::Write("vexon", "#!/bin/sh\necho \"$@\" > report.txt\n");
    std::filesystem::permissions("vexon", std::filesystem::perms::owner_all);
  }
  platform::testing::TempDir dir_;
};

}  // namespace

TEST_F(CrashDump, AFaultWritesAPrivateDumpAndStartsTheReport) {
  EXPECT_EXIT(
      {
        if (!InstallCrashDumpFilter(false, ProgramPath().c_str())) std::_Exit(2);
        volatile uintptr_t address = 8;
        *reinterpret_cast<volatile int *>(address) = 1;
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(0x05), "");
  struct stat st;
  ASSERT_EQ(stat("dump", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::vector<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator("dump")) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 1u) << "the pending file became the dump";
  EXPECT_TRUE(std::regex_match(names[0], std::regex("vexon_[0-9]{14}\\.dmp"))) << names[0];
  ASSERT_EQ(stat(("dump/" + names[0]).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_GT(st.st_size, 0);
  for (int i = 0; i < 200 && !std::filesystem::exists("report.txt"); ++i) usleep(10000);
  const std::string report = platform::testing::TempDir::Read("report.txt");
  EXPECT_NE(report.find("--crash-report "), std::string::npos) << report;
  EXPECT_NE(report.find(names[0]), std::string::npos) << report;
}

TEST_F(CrashDump, NoRecordEndsWithTheFixedCode) {
  EXPECT_EXIT(
      {
        InstallCrashDumpFilter(true, ProgramPath().c_str());
        CrashDumpFilter(nullptr);
      },
      ::testing::ExitedWithCode(kCrashExitCode), "");
  EXPECT_EQ(CrashDumpType(true), 0x1976u);
  EXPECT_EQ(CrashDumpType(false), 0x1974u);
}

TEST_F(CrashDump, WithoutTheWriterNothingIsInstalled) {
  std::filesystem::remove("dbghelp.so");
  EXPECT_FALSE(InstallCrashDumpFilter(false, ProgramPath().c_str()));
  EXPECT_FALSE(std::filesystem::exists("dump"));
}

// The dump folder and the pending file are the user's own: a "dump" that is
// a link is not used (nor its target's mode touched), a looser folder is
// tightened, and a link planted under the pending name is not written through.
TEST_F(CrashDump, TheFolderAndThePendingFileAreNeverReachedThroughLinks) {
  std::filesystem::create_directory("elsewhere");
  chmod("elsewhere", 0755);
  std::filesystem::create_directory_symlink("elsewhere", "dump");
  ASSERT_TRUE(InstallCrashDumpFilter(false, ProgramPath().c_str()));
  RemoveCrashDumpFilter();
  EXPECT_TRUE(std::filesystem::is_empty("elsewhere"));
  struct stat st;
  ASSERT_EQ(stat("elsewhere", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  std::filesystem::remove("dump");
  std::filesystem::create_directory("dump");
  chmod("dump", 0755);
  platform::testing::TempDir::Write("victim", "kept");
  const std::string pending = "dump/.vexon_" + std::to_string(getpid()) + ".dmp";
  std::filesystem::create_symlink("../victim", pending);
  const mode_t mask = umask(0);
  ASSERT_TRUE(InstallCrashDumpFilter(false, ProgramPath().c_str()));
  umask(mask);
  EXPECT_EQ(platform::testing::TempDir::Read("victim"), "kept");
  ASSERT_EQ(lstat(pending.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat("dump", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  RemoveCrashDumpFilter();
  EXPECT_FALSE(std::filesystem::exists(pending));
}
