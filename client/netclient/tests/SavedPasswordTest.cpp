// Saved passwords: stored protected, read back, an older clear value still
// read, and never the clear text when the protection cannot be had.
#include <fstream>

#include "netclient/SavedPassword.h"
#include "netclient/tests/NetTestSupport.h"

namespace {

class SavedPasswordTest : public nettest::NetTest {};

TEST_F(SavedPasswordTest, StoredProtectedAndReadBack) {
  ASSERT_TRUE(WriteSavedPassword("Server", "Password", "pw-1", kUserIni));
  // Read goes to the file directly, so this is the text as stored, not as ReadSavedPassword
  // returns it.
  const std::string stored = Read(kUserIni, "Server", "Password");
  EXPECT_TRUE(platform::IsProtectedText(stored));
  EXPECT_EQ(stored.find("pw-1"), std::string::npos);
  EXPECT_EQ(ReadSavedPassword("Server", "Password", kUserIni), "pw-1");

  Write(kUserIni, "Server", "Password", "old-clear");
  EXPECT_EQ(ReadSavedPassword("Server", "Password", kUserIni), "old-clear");
  // An empty password is written as an empty value, not as protected text.
  ASSERT_TRUE(WriteSavedPassword("Server", "Password", "", kUserIni));
  EXPECT_EQ(Read(kUserIni, "Server", "Password"), "");
}

TEST_F(SavedPasswordTest, WithoutTheKeyNothingIsStored) {
  std::ofstream((dir_.Root() / "blocker").string()) << "a file, not a folder";
  // The parent of the key folder is a plain file here, so the folder cannot be created and no key
  // can be had.
  platform::SetProtectionKeyFolder((dir_.Root() / "blocker" / "keys").string());
  Write(kUserIni, "Server", "Password", "old-clear");
  EXPECT_FALSE(WriteSavedPassword("Server", "Password", "pw-1", kUserIni));
  // The failed write still removes the earlier clear value, so the caller must not expect the old
  // password to survive a false result.
  EXPECT_EQ(Read(kUserIni, "Server", "Password"), "");
}

}  // namespace
