/*
 * Tests the global HotKeyTable: its built-in keys, its display order, the overrides from the
 * user's HotKey.ini and the search from a pressed key to a command number. The tests call
 * LoadHotKeys before they look anything up, because the table is shared and may still hold what an
 * earlier test loaded. A line "hN=" in the file belongs to command N, which sits at index N - 1,
 * and a search that finds nothing gives 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/HotKeys.h"
#include "foundation/UserPath.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinMessages.h"

using platform::testing::TempDir;

namespace {

class HotKeysTest : public ::testing::Test {
 protected:
  // LoadHotKeys and SaveHotKeys find the file through this global path, so it must point into the
  // temporary folder before either is called.
  void SetUp() override { std::strcpy(UserPath, "..\\user\\"); }
  static void WriteHotKeys(const std::string &lines) { TempDir::Write("../user/HotKey.ini", "[HotKey]\r\n" + lines); }
  // The state of the modifiers and Num Lock is passed in, so the results do not depend on the real
  // keyboard.
  static int Find(int vk, bool ctrl = false, bool shift = false, bool alt = false, bool numLock = false) {
    return FindHotKeyCommandWithState(vk, ctrl, shift, alt, numLock);
  }

  // Built before SetUp runs and removed with the fixture, so one test's HotKey.ini is not seen by
  // the next.
  TempDir dir_;
};

}  // namespace

TEST_F(HotKeysTest, BuiltInKeysFindTheirCommands) {
  LoadHotKeys();
  struct Case {
    int vk;
    bool ctrl, shift, alt, numLock;
    int command;
  } cases[] = {
      {VK_F8, false, false, false, false, 42},  {VK_F8, false, true, false, false, 74},
      {'P', true, false, false, false, 59},     {'P', false, false, false, false, 0},
      {'S', true, true, false, false, 75},      {VK_F4, false, false, true, false, 76},
      {VK_F4, true, false, false, false, 60},   {VK_F12, false, false, true, false, 69},
      {VK_F12, false, false, false, false, 48}, {VK_F11, false, false, false, false, 83},
      {VK_HOME, false, false, false, false, 78}, {VK_NUMPAD7, false, false, false, false, 78},  // keypad 7 is Home
      {VK_DIVIDE, false, false, false, false, 77}, {VK_OEM_2, false, false, false, false, 77},
      {VK_MULTIPLY, false, false, false, false, 79}, {VK_SUBTRACT, false, false, false, false, 58},
      {VK_OEM_MINUS, false, false, false, false, 58}, {VK_NUMPAD5, false, false, false, false, 0},
      {VK_NUMPAD6, false, false, false, true, 0},  // typed "6" is a sequence key only ("6+ENTER")
      {VK_F8, true, false, false, false, 0},       // modifiers must match exactly
      {VK_ESCAPE, false, false, false, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "vk " << c.vk << " ctrl " << c.ctrl << " shift " << c.shift);
    EXPECT_EQ(Find(c.vk, c.ctrl, c.shift, c.alt, c.numLock), c.command);
  }
  // Command 42 is at index 41.
  EXPECT_STREQ(HotKeyTable[41].commandName, "周期循环");
  EXPECT_EQ(HotKeyTable[41].displayRow, 42);
  EXPECT_STREQ(HotKeyTable[21].keyText, "61");
  EXPECT_EQ(HotKeyTable[21].flags, kHotKeyEnter);
  // One entry follows the last command, and its command number is 0.
  EXPECT_EQ(HotKeyTable[kHotKeyCommandCount].commandId, 0);
}

TEST_F(HotKeysTest, EachCommandHasItsDisplayRow) {
  LoadHotKeys();
  // The command of each display row, rows 0 to 82.
  constexpr int kCommandOfRow[kHotKeyCommandCount] = {
      1,  82, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
      21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
      42, 43, 74, 44, 45, 46, 47, 83, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
      61, 75, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 77, 78, 79, 80, 81, 76,
  };
  for (int row = 0; row < kHotKeyCommandCount; ++row) {
    SCOPED_TRACE(row);
    const HotKeyEntry &entry = HotKeyTable[kCommandOfRow[row] - 1];
    EXPECT_EQ(entry.commandId, kCommandOfRow[row]);
    EXPECT_EQ(entry.displayRow, row);
  }
  EXPECT_STREQ(HotKeyTable[82 - 1].commandName, "分时图");
  EXPECT_STREQ(HotKeyTable[74 - 1].commandName, "反向周期循环");
  // A command may have neither a name nor a key, yet it still has its row and its number.
  EXPECT_STREQ(HotKeyTable[49 - 1].commandName, "");
  EXPECT_EQ(HotKeyTable[49 - 1].flags, 0u);
}

TEST_F(HotKeysTest, TheUsersFileReplacesKeysAndTheLowestRowWins) {
  // F8 now belongs to both command 1 and command 42, which has it built in, so the search has to
  // choose between them.
  WriteHotKeys("h10=CTRL+D\r\nh62=UP\r\nh1=F8\r\nh59=\r\n");
  LoadHotKeys();
  EXPECT_EQ(Find('D', true), 10);
  EXPECT_STREQ(HotKeyTable[9].keyText, "D");  // the day chart lost "6+ENTER"
  EXPECT_EQ(HotKeyTable[9].flags, kHotKeyCtrl);
  EXPECT_EQ(Find(VK_NUMPAD8), 62);  // keypad 8 without Num Lock counts as Up
  EXPECT_EQ(Find(VK_UP), 62);
  // With Num Lock on the key types the digit 8, which is not the Up key.
  EXPECT_EQ(Find(VK_NUMPAD8, false, false, false, true), 0);
  EXPECT_EQ(Find(VK_F8), 1);  // row 0 comes before row 42
  EXPECT_EQ(Find('P', true), 0);  // an empty value clears the key
}

TEST_F(HotKeysTest, SavedKeysLoadBackTheSameTable) {
  WriteHotKeys("h10=CTRL+D\r\nh59=\r\n");
  LoadHotKeys();
  HotKeyEntry before[kHotKeyTableSize];
  // The copy covers the whole table, so the comparison at the end also takes in names, rows and
  // the bytes behind each key text.
  std::memcpy(before, HotKeyTable, sizeof before);
  // Emptying the file first ensures that the lines found below were written by SaveHotKeys.
  TempDir::Write("../user/HotKey.ini", "");
  SaveHotKeys();
  std::string file = TempDir::Read("../user/HotKey.ini");
  EXPECT_NE(file.find("h10=CTRL+D\r\n"), std::string::npos);
  EXPECT_NE(file.find("h75=CTRL+SHIFT+S\r\n"), std::string::npos);
  EXPECT_NE(file.find("h3=\r\n"), std::string::npos);
  // A cleared key must be saved as an empty value. If the line were left out, loading would bring
  // the built-in Ctrl+P back.
  EXPECT_NE(file.find("h59=\r\n"), std::string::npos);
  EXPECT_EQ(file.find("h84="), std::string::npos);
  LoadHotKeys();
  EXPECT_EQ(std::memcmp(before, HotKeyTable, sizeof before), 0);
}

TEST_F(HotKeysTest, ADamagedFileLoadsWhatIsSound) {
  std::string longValue(1000, '7');
  // Each line is damaged in its own way: a value that is too long, bytes that are no key, a
  // modifier without a key, a missing '=' and plain garbage. The sound line h60 among them must
  // still load.
  WriteHotKeys("h1=" + longValue + "+ENTER\r\nh2=\xff\xfe\x81\r\nh42=SHIFT+\r\nh59\r\nh60=CTRL+F4\r\n\x01\x02garbage\r\n");
  LoadHotKeys();
  EXPECT_EQ(HotKeyTable[0].flags, 0u);  // cut at 255 characters: the Enter never arrives
  // Without its Enter a row of digits is no typed code, so only the first character is kept.
  EXPECT_STREQ(HotKeyTable[0].keyText, "7");
  EXPECT_EQ(HotKeyTable[1].flags, 0u);
  EXPECT_STREQ(HotKeyTable[1].keyText, "");
  // A value with no usable key still replaces the built-in one, so command 42 has lost F8.
  EXPECT_EQ(Find(VK_F8), 0);
  EXPECT_EQ(Find('P', true), 59);  // a line without '=' leaves the built-in key
  EXPECT_EQ(Find(VK_F4, true), 60);
  EXPECT_STREQ(HotKeyTable[kHotKeyCommandCount - 1].commandName, "第三方交易");
}
