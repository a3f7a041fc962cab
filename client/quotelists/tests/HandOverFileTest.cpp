/*
 * Writes hand-over files, takes them back by number and parses their bytes into an instrument key,
 * with the configuration folder redirected into the test's temporary directory. A write yields the
 * number that the later take needs, and a take removes the file, so the order of calls matters.
 * The remaining cases cover numbers whose paths are already occupied and malformed byte strings.
 */
#include "quotelists/HandOverFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/Path.h"
#include "platform/win/WinFile.h"
#include "quotelists/tests/SortFixture.h"

namespace {

class HandOverTest : public sortfix::SortTest {
 protected:
  void SetUp() override {
    SortTest::SetUp();
    if (const char *old = std::getenv("XDG_CONFIG_HOME")) previous_ = old;
    setenv("XDG_CONFIG_HOME", (dir_.Root() / "cfg").c_str(), 1);
  }
  void TearDown() override {
    // The variable belongs to the whole process, so later tests would inherit the redirect. One
    // that was set but empty ends up unset.
    if (previous_.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    SortTest::TearDown();
  }
  std::string Host(uint32_t number) {
    char path[MAX_PATH + 16];
    EXPECT_TRUE(HandOverPath(number, path, sizeof path));
    return platform::HostPath(path);
  }
  std::string previous_;
};

TEST_F(HandOverTest, AFileIsIssuedFreshReadOnceAndDeleted) {
  // The literals are split because an octal escape takes up to three digits: joined, \000 would
  // swallow two of the code's zeros. The size is 3+1+6+1 = 11 bytes.
  const char text[] = "SZS\0" "000001";  // with the code's own terminator
  uint32_t a = 0, b = 0;
  ASSERT_TRUE(WriteHandOverFile(text, sizeof text, a));
  ASSERT_TRUE(WriteHandOverFile(text, sizeof text, b));
  EXPECT_NE(a, b);
  const auto folder = dir_.Root() / "cfg" / "vexon";
  EXPECT_TRUE(std::filesystem::exists(Host(a)));
  EXPECT_EQ(std::filesystem::path(Host(a)).parent_path(), folder);
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  char read[kHandOverFileMax];
  const int n = TakeHandOverFile(a, read, sizeof read);
  ASSERT_EQ(n, static_cast<int>(sizeof text));
  EXPECT_FALSE(std::filesystem::exists(Host(a)));
  EXPECT_TRUE(sortfix::Is(ParseHandOver(read, n), sortfix::Key(sortfix::kSzs, 1)));
  // The first take deleted the file, so the number is spent; b still holds its own 11 bytes.
  EXPECT_EQ(TakeHandOverFile(a, read, sizeof read), -1);
  EXPECT_EQ(TakeHandOverFile(b, read, sizeof read), n);
}

TEST_F(HandOverTest, NeverWritesThroughAPlantedFileOrReadsANumberNotIssued) {
  uint32_t a = 0;
  ASSERT_TRUE(WriteHandOverFile("x", 2, a));
  // Files planted at the next numbers: one plain, one a link elsewhere.
  const auto target = dir_.Root() / "victim";
  { std::ofstream(target) << "keep"; }
  std::filesystem::create_symlink(target, Host(a + 1));
  { std::ofstream(Host(a + 2)) << "sh"; }
  uint32_t b = 0;
  ASSERT_TRUE(WriteHandOverFile("y", 2, b));
  // a+1 is a link and a+2 a plain file, so both numbers are skipped.
  EXPECT_EQ(b, a + 3);
  std::ifstream in(target);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");

  char read[kHandOverFileMax];
  EXPECT_EQ(TakeHandOverFile(a + 2, read, sizeof read), -1);
  // A refused take leaves the file in place.
  EXPECT_TRUE(std::filesystem::exists(Host(a + 2)));
}

TEST_F(HandOverTest, ParsesOnlyTwoTerminatedNamesOfAKnownInstrument) {
  struct Case {
    // Built with an explicit length to keep embedded terminators: 11 includes the final one, 10
    // drops it.
    std::string bytes;
    bool found;
  } cases[] = {
      {std::string("sse\0" "600001\0", 11), true},
      {std::string("SSE\0" "600001\0", 11), true},  // folder without case
      {std::string("sse\0" "600001", 10), false},   // code not ended
      {std::string("sse", 3), false},
      {std::string("\0" "600001\0", 8), false},
      {std::string("sse\0" "999999\0", 11), false},
      {std::string("zzz\0" "600001\0", 11), false},
      {std::string(300, 'a'), false},
  };
  for (const Case &c : cases) {
    const STKPTR key = ParseHandOver(c.bytes.data(), c.bytes.size());
    // A class of 255 marks no instrument, and the market must then be 255 too.
    EXPECT_EQ(key.cls != 255, c.found) << c.bytes;
    if (!c.found) {
      EXPECT_EQ(key.market, 255);
    }
  }
}

}  // namespace
