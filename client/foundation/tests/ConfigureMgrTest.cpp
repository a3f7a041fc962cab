/*
 * Runs ConfigureMgr on real ini files in a temporary tree. The tests write shipped, backup and
 * user copies, call the manager, then compare returned values or the exact text of the user's
 * file. A numeric code picks the file, and several codes may name the same one. Reads lay the
 * user's copy over the shipped one, writes go to the user's copy, and syncing uses the backup to
 * tell which shipped values have changed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "platform/testing/TempDir.h"

using platform::testing::TempDir;
using Strings = std::vector<std::string>;

namespace {

// A run tree: shipped copies in ..\cfg\, backups in ..\cfg\backup\, the
// user's copies in ..\user\.
class ConfigureMgrTest : public ::testing::Test {
 protected:
  // UserPath must be filled before Init, since the first test expects the user folder to exist
  // right after it.
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    mgr_.Init();
  }
  static void Shipped(const std::string &name, const std::string &text) { TempDir::Write("../cfg/" + name, text); }
  static void Backup(const std::string &name, const std::string &text) {
    TempDir::Write("../cfg/backup/" + name, text);
  }
  static void User(const std::string &name, const std::string &text) { TempDir::Write("../user/" + name, text); }
  static std::string UserFile(const std::string &name) { return TempDir::Read("../user/" + name); }

  // Declared before mgr_, so the tree is built first and destroyed last, and the manager lives
  // wholly inside its lifetime.
  TempDir dir_;
  ConfigureMgr mgr_;
};

}  // namespace

TEST_F(ConfigureMgrTest, InitMakesTheFoldersAndPathsFollowTheCode) {
  EXPECT_TRUE(TempDir::Exists("../cfg/backup"));
  EXPECT_TRUE(TempDir::Exists("../user"));
  EXPECT_EQ(mgr_.GetCfgPath(4), "..\\cfg\\Setting.ini");
  EXPECT_EQ(mgr_.GetBackupPath(5), "..\\cfg\\backup\\clrfont.ini");
  EXPECT_EQ(mgr_.GetUserPath(10), "..\\user\\TraderSeat.ini");
  EXPECT_EQ(mgr_.InUserFolder("blocks.ini"), "..\\user\\blocks.ini");
  // Code 11 names no file, so both the name and the path come back empty rather than as a bare
  // folder.
  EXPECT_STREQ(mgr_.GetFileName(11), "");
  EXPECT_EQ(mgr_.GetCfgPath(11), "");
}

// The lookup order is user, shipped, default. An empty user value counts as missing: EmptyInUser
// is blank in the user's copy, so the shipped 5 is returned. A last argument of 1 skips the user's
// copy, which gives LastTheme 1 instead of 2.
TEST_F(ConfigureMgrTest, ReadsPreferANonEmptyUserValue) {
  Shipped("Setting.ini", "[Parameter]\r\nLastTheme=1\r\nEmptyInUser=5\r\nName=shipped\r\n");
  User("Setting.ini", "[Parameter]\r\nLastTheme=2\r\nEmptyInUser=\r\nName=mine\r\n");
  EXPECT_EQ(mgr_.ReadInt(4, "Parameter", "LastTheme", 0), 2);
  EXPECT_EQ(mgr_.ReadInt(0, "Parameter", "LastTheme", 0, 1), 1);  // shipped only; codes 0 and 4 share the file
  EXPECT_EQ(mgr_.ReadInt(4, "Parameter", "EmptyInUser", 0), 5);
  EXPECT_EQ(mgr_.ReadString(4, "Parameter", "EmptyInUser", ""), "5");
  EXPECT_EQ(mgr_.ReadString(4, "Parameter", "Name", ""), "mine");
  EXPECT_EQ(mgr_.ReadString(4, "Parameter", "Missing", "dflt"), "dflt");
  EXPECT_EQ(mgr_.ReadInt(7, "Parameter", "OnlineSrvMode", 3), 3);  // no file at all
}

// The user's copy holds differences from the shipped one, so writing a value equal to the shipped
// value deletes the user's key. The two writers part when the shipped key is missing: WriteInt
// stores even 0, while WriteString takes the missing key as empty text and deletes on "".
TEST_F(ConfigureMgrTest, WriteIntAndWriteStringDifferWhenTheShippedKeyIsMissing) {
  Shipped("Setting.ini", "[Parameter]\r\nMaxDataRecords=15000\r\nTitle=abc\r\n");
  mgr_.WriteInt(4, "Parameter", "MaxDataRecords", 20000);
  EXPECT_EQ(UserFile("Setting.ini"), "[Parameter]\r\nMaxDataRecords=20000\r\n");
  mgr_.WriteInt(4, "Parameter", "MaxDataRecords", 15000);  // back to the shipped value: deleted
  // Deleting the last key leaves the section header behind, so the expected text still has
  // [Parameter].
  EXPECT_EQ(UserFile("Setting.ini"), "[Parameter]\r\n");

  mgr_.WriteInt(4, "Parameter", "Absent", 0);
  // Reading "0" instead of the default "x" proves the key was really stored.
  EXPECT_EQ(mgr_.ReadString(4, "Parameter", "Absent", "x"), "0");
  mgr_.WriteString(4, "Parameter", "Other", "v");
  mgr_.WriteString(4, "Parameter", "Other", "");  // equals the missing shipped key: deleted
  EXPECT_EQ(UserFile("Setting.ini"), "[Parameter]\r\nAbsent=0\r\n");

  mgr_.WriteString(4, "Parameter", "Title", "xyz");
  EXPECT_EQ(mgr_.ReadString(4, "Parameter", "Title", ""), "xyz");
  mgr_.WriteString(4, "Parameter", "Title", "abc");
  EXPECT_EQ(UserFile("Setting.ini"), "[Parameter]\r\nAbsent=0\r\n");
}

// Each key is judged by three copies. Changed went from old to new between backup and shipped, so
// the user's value is dropped; Same and Repeat equal the shipped value and are dropped as repeats;
// Kept differs from an unchanged shipped value and stays; Own has no shipped key and stays.
// Afterwards the backup equals the shipped file.
TEST_F(ConfigureMgrTest, SyncDropsStaleAndRepeatedUserValues) {
  const std::string shipped = "[A]\r\nChanged=new\r\nSame=1\r\nKept=1\r\nAdded=x\r\n[B]\r\nRepeat=7\r\n";
  Shipped("Setting.ini", shipped);
  Backup("Setting.ini", "[A]\r\nChanged=old\r\nSame=1\r\nKept=1\r\n[B]\r\nRepeat=7\r\n");
  User("Setting.ini", "[A]\r\nChanged=mine\r\nSame=1\r\nKept=2\r\nOwn=9\r\n[B]\r\nRepeat=7\r\n");
  // No backup yet: it is made, and the user's copy is left alone.
  Shipped("clrfont.ini", "[Color]\r\nBack=0\r\n");
  User("clrfont.ini", "[Color]\r\nBack=0\r\n");

  mgr_.SyncWithBackup();
  EXPECT_EQ(UserFile("Setting.ini"), "[A]\r\nKept=2\r\nOwn=9\r\n[B]\r\n");
  EXPECT_EQ(TempDir::Read("../cfg/backup/Setting.ini"), shipped);
  EXPECT_EQ(TempDir::Read("../cfg/backup/clrfont.ini"), "[Color]\r\nBack=0\r\n");
  EXPECT_EQ(UserFile("clrfont.ini"), "[Color]\r\nBack=0\r\n");

  // The next start reconciles against the new backups.
  mgr_.SyncWithBackup();
  EXPECT_EQ(UserFile("Setting.ini"), "[A]\r\nKept=2\r\nOwn=9\r\n[B]\r\n");
  // The first sync made this backup, so now Back=0 is found to repeat the shipped value and goes.
  EXPECT_EQ(UserFile("clrfont.ini"), "[Color]\r\n");
}

TEST_F(ConfigureMgrTest, LongValuesAndLongListsAreReadWhole) {
  // More than 3,000 bytes ending in a multibyte character: a read cut at a fixed buffer size, or
  // inside that character, would not compare equal.
  std::string value(3000, 'v');
  value += "末";
  std::string text = "[Big]\r\nValue=" + value + "\r\n";
  Strings keys;
  for (int i = 0; i < 300; ++i) {
    keys.push_back("Key" + std::to_string(i));
    text += keys.back() + "=" + std::to_string(i) + "\r\n";
  }
  Strings sections;
  for (int i = 0; i < 200; ++i) {
    sections.push_back("Section" + std::to_string(i));
    text += "[" + sections.back() + "]\r\n";
  }
  Shipped("Setting.ini", text);
  EXPECT_EQ(mgr_.ReadString(0, "Big", "Value", ""), value);
  Strings names = mgr_.ReadKeyNames("..\\cfg\\Setting.ini", "Big");
  // Value comes first, then Key0 to Key299, which makes 301 names in file order; likewise [Big]
  // and 200 more sections make 201.
  ASSERT_EQ(names.size(), 301u);
  EXPECT_EQ(Strings(names.begin() + 1, names.end()), keys);
  Strings all = mgr_.ReadSectionNames("..\\cfg\\Setting.ini");
  ASSERT_EQ(all.size(), 201u);
  EXPECT_EQ(Strings(all.begin() + 1, all.end()), sections);
}

// Codes 3 and 6 both read defui.ini. The key a stands in both copies but is listed once, and 中
// sorts last because its lead byte is above the ASCII range. With a last argument of 1 the user's
// c and 中 are left out.
TEST_F(ConfigureMgrTest, KeySetIsSortedByByteWithoutRepeats) {
  Shipped("defui.ini", "[UI]\r\nb=1\r\na=1\r\n");
  User("defui.ini", "[UI]\r\n中=1\r\nc=1\r\na=2\r\n");
  EXPECT_EQ(mgr_.ReadKeySet(3, "UI"), (Strings{"a", "b", "c", "中"}));
  EXPECT_EQ(mgr_.ReadKeySet(6, "UI", 1), (Strings{"a", "b"}));
}

TEST_F(ConfigureMgrTest, ListsSplitTheSetting) {
  // Quotes protect the comma in 'b,c', the empty item between two commas is dropped, and a
  // backslash makes the next quote an ordinary character. For numbers, a leading space is skipped,
  // x gives 0 and 3y gives 3.
  Shipped("Setting.ini", "[L]\r\nNames=a,'b,c',,\\'d\r\nNumbers=1, -2,x,3y\r\n");
  EXPECT_EQ(mgr_.ReadStringList(0, "L", "Names", "", ","), (Strings{"a", "b,c", "'d"}));
  EXPECT_EQ(mgr_.ReadIntList(0, "L", "Numbers", "", ","), (std::vector<int32_t>{1, -2, 0, 3}));
  EXPECT_EQ(mgr_.ReadIntList(0, "L", "Missing", "4|5", "|"), (std::vector<int32_t>{4, 5}));
}

TEST_F(ConfigureMgrTest, CodeAboveTenChangesNothing) {
  Shipped("Setting.ini", "[P]\r\nk=1\r\n");
  User("Setting.ini", "[P]\r\nk=2\r\n");
  // Maps the path of each regular file below the root to its text, so a file created, removed or
  // altered by a call makes the maps differ.
  auto tree = [&] {
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dir_.Root()))
      if (entry.is_regular_file()) files[entry.path().string()] = TempDir::Read(entry.path());
    return files;
  };
  const auto before = tree();
  EXPECT_EQ(mgr_.ReadInt(11, "P", "k", 42), 42);
  EXPECT_EQ(mgr_.ReadString(11, "P", "k", "d"), "d");
  EXPECT_TRUE(mgr_.ReadKeySet(11, "P").empty());
  mgr_.WriteInt(11, "P", "k", 5);
  mgr_.WriteString(11, "P", "k", "5");
  EXPECT_EQ(tree(), before);
}

// Every write through the manager reaches the cached reads too.
TEST_F(ConfigureMgrTest, ReadCacheNeverHidesALaterWrite) {
  Shipped("Setting.ini", "[Parameter]\r\nCycleOrder=1,2,3\r\nTitle=abc\r\n");
  // These three reads fill the cache, so a write that failed to refresh it would show up below as
  // a stale value.
  EXPECT_EQ(mgr_.ReadStringCached(4, "Parameter", "Title", ""), "abc");
  EXPECT_EQ(mgr_.IntListContains(4, "Parameter", "CycleOrder", "", 3, ","), 1);
  EXPECT_EQ(mgr_.ReadIntListCached(0, "Parameter", "CycleOrder", "", ","), (std::vector<int32_t>{1, 2, 3}));

  mgr_.WriteString(0, "parameter", "title", "xyz");  // another code of the file, another spelling
  EXPECT_EQ(mgr_.ReadStringCached(4, "Parameter", "Title", ""), "xyz");
  mgr_.WriteString(4, "Parameter", "CycleOrder", "4,5");
  EXPECT_EQ(mgr_.IntListContains(4, "Parameter", "CycleOrder", "", 3, ","), 0);
  EXPECT_EQ(mgr_.ReadIntListCached(0, "Parameter", "CycleOrder", "", ","), (std::vector<int32_t>{4, 5}));
  mgr_.DeleteKey("Parameter", "Title", mgr_.GetUserPath(4).c_str());
  // With the user's key deleted, the cached read must fall back to the shipped text.
  EXPECT_EQ(mgr_.ReadStringCached(4, "Parameter", "Title", ""), "abc");
  mgr_.WriteInt(4, "Parameter", "Title", 8);
  EXPECT_EQ(mgr_.ReadStringCached(0, "Parameter", "Title", ""), "8");
}

TEST(ConfigureMgrCopyString, CutsIntoAZeroedBuffer) {
  char buffer[8];
  // The '#' fill shows how far a copy writes: after "abc" and its terminator, byte 4 is still '#'.
  // The size of 8 includes the terminator, so ten letters are cut to seven.
  std::memset(buffer, '#', sizeof buffer);
  ConfigureMgr::CopyString("abc", buffer, 8);
  EXPECT_EQ(std::string(buffer, 5), std::string("abc\0#", 5));
  ConfigureMgr::CopyString("abcdefghij", buffer, 8);
  EXPECT_EQ(std::string(buffer, 8), std::string("abcdefg\0", 8));
  ConfigureMgr::CopyString("abcdefg", buffer, 8);  // exactly fits
  EXPECT_EQ(std::string(buffer, 8), std::string("abcdefg\0", 8));
}
