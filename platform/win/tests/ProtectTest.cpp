/*
 * Protects short texts with a key kept in a file and checks that they come back unchanged, that
 * damaged or foreign values are refused, and that the key stays private to the user. Each test
 * points the library at a key folder inside its own temporary directory; setting the folder again
 * also makes the library forget the key it holds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/testing/TempDir.h"
#include "platform/win/WinProtect.h"

using platform::testing::TempDir;

namespace {

class ProtectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keys_ = (dir_.Root() / "config" / "vexon").string();
    platform::SetProtectionKeyFolder(keys_);
  }
  void TearDown() override { platform::SetProtectionKeyFolder(""); }

  static mode_t Mode(const std::string &path) {
    struct stat st {};
    // A failed stat leaves the zeroed struct, so a missing path gives mode 0 and fails the checks
    // for 0700 and 0600.
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
  }

  TempDir dir_;
  std::string keys_;
};

}  // namespace

TEST_F(ProtectTest, RoundTripsWithAKeyOnlyTheUserCanRead) {
  const std::string password = "密码 p@ss=1";
  std::string stored;
  ASSERT_TRUE(platform::ProtectText(password, stored));
  EXPECT_TRUE(platform::IsProtectedText(stored));
  EXPECT_EQ(stored.find("p@ss"), std::string::npos);
  // The range leaves out blanks, line breaks and non-ASCII bytes, though the password holds both a
  // blank and Chinese characters.
  for (unsigned char c : stored) EXPECT_TRUE(c > 0x20 && c < 0x7F) << "not printable: " << int(c);
  std::string clear;
  ASSERT_TRUE(platform::UnprotectText(stored, clear));
  EXPECT_EQ(clear, password);

  EXPECT_EQ(Mode(keys_), 0700u);
  EXPECT_EQ(Mode(keys_ + "/protect.key"), 0600u);
}

TEST_F(ProtectTest, TellsClearValuesAndRefusesDamagedOnes) {
  std::string stored;
  ASSERT_TRUE(platform::ProtectText("secret", stored));
  // Filled beforehand to show that a refusal empties the output.
  std::string clear = "left over";
  EXPECT_FALSE(platform::IsProtectedText("secret"));
  EXPECT_FALSE(platform::UnprotectText("secret", clear));
  EXPECT_EQ(clear, "");

  std::string flipped = stored;
  // Writing B where an A already stands makes sure the character really changes.
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
  const std::string damaged[] = {flipped, stored.substr(0, stored.size() - 4), "VXP1:", "VXP1:!!!!", stored + "x"};
  for (const std::string &value : damaged) EXPECT_FALSE(platform::UnprotectText(value, clear)) << value;

  // Another user's key (another key folder) cannot open it.
  platform::SetProtectionKeyFolder((dir_.Root() / "other").string());
  EXPECT_FALSE(platform::UnprotectText(stored, clear));
}

TEST_F(ProtectTest, RefusesAKeyFileOthersCanRead) {
  std::string stored;
  // The first call makes the key file, whose mode can then be loosened.
  ASSERT_TRUE(platform::ProtectText("x", stored));
  chmod((keys_ + "/protect.key").c_str(), 0644);
  platform::SetProtectionKeyFolder(keys_);  // forget the key in memory
  EXPECT_FALSE(platform::ProtectText("secret", stored));
  EXPECT_EQ(stored, "");
}
