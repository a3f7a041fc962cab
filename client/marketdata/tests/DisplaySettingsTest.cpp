/*
 * Checks how display settings are read from and written to INI files: the cycle order of periods,
 * theme colours and fonts, and lists of detail items. The fixture points UserPath at a user folder
 * and initialises the configuration manager. Tests put shipped files under ../cfg, call a load or
 * save function, then look at the global arrays, the filled list or the saved user file. Two more
 * tests check how a price colour and a detail list kind are chosen.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "marketdata/DetailItems.h"
#include "foundation/PeriodOrder.h"
#include "foundation/ThemeSettings.h"
#include "foundation/UserPath.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"

using platform::testing::TempDir;

namespace {

class DisplaySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before Init, so that the manager starts out with the test's folder.
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
  }
  static void Shipped(const std::string &name, const std::string &text) { TempDir::Write("../cfg/" + name, text); }
  static std::string UserFile(const std::string &name) { return TempDir::Read("../user/" + name); }

  TempDir dir_;
};

// Copies the global array into a vector, which gtest can compare and print whole.
std::vector<int> Order() { return std::vector<int>(PeriodOrder, PeriodOrder + kPeriodCount); }
std::vector<int> Visible() { return std::vector<int>(PeriodVisible, PeriodVisible + kPeriodCount); }

}  // namespace

TEST_F(DisplaySettingsTest, CycleOrderTexts) {
  // The first character of an item is its visible flag, where 0 hides it, and the rest names the
  // period: 0120 is period 13, hidden. visible goes by position in the cycle, not by period.
  // Periods not named follow in number order, hidden. The second 1D is dropped as a repeat, and
  // the unknown Q ends the reading, so the 1D after it has no effect.
  struct Case {
    const char *text;
    std::vector<int> order;
    std::vector<int> visible;
  } cases[] = {
      {"0T,11,13,15,115,130,160,1120,1240,0Y,1D,1W,1M,1S,0X",
       {0, 1, 2, 4, 5, 6, 7, 13, 14, 3, 8, 9, 10, 11, 12},
       {0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0}},
      {"1D,1W,1D", {8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"1Q,1D", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, std::vector<int>(15, 0)},
      {"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, std::vector<int>(15, 0)},
      {"x240,0120,1", {14, 13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    ParseCycleOrder(c.text);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(Visible(), c.visible);
  }
}

TEST_F(DisplaySettingsTest, TheDefaultCycleOrderSavesBackExactly) {
  LoadCycleOrder();
  SaveCycleOrder();
  EXPECT_NE(UserFile("Setting.ini").find("CycleOrder=0T,11,13,15,115,130,160,1120,1240,0Y,1D,1W,1M,1S,0X\r\n"),
            std::string::npos);
  // Position 3 held period 4, written as 15. With 200 in its place the saved text runs from 13
  // straight to 115.
  PeriodOrder[3] = 200;  // not a period: skipped
  SaveCycleOrder();
  EXPECT_NE(UserFile("Setting.ini").find("CycleOrder=0T,11,13,115,"), std::string::npos);
}

TEST_F(DisplaySettingsTest, ThemeColoursAndFonts) {
  Shipped("clrfont.ini",
          fixtures::IniText({"[Color2]", "COLOR01=16777215", "COLOR19=255", "[Font2]", "FONT01=1,14,黑体",
                             "FONT02=134,9,ABCDEFGHIJKLMNOPQRST", "FONT03=0,10,微软雅黑微软雅黑", "FONT04=2,16",
                             "FONT05=x", "FONT06=0,11,Arial Narrow"}));
  LoadThemeColors(2);
  // Keys count from 01 and the array from 0, so COLOR19 is element 18. An element without a key in
  // the file becomes 0.
  EXPECT_EQ(ThemeColors[0], 16777215u);
  EXPECT_EQ(ThemeColors[18], 255u);
  EXPECT_EQ(ThemeColors[67], 0u);

  // Recognisable old values show which fields a line leaves alone. A key missing altogether still
  // resets its entry to the default, as index 6 shows.
  for (FontEntry &font : ThemeFonts) font = FontEntry{9, "old", 99};
  LoadThemeFonts(2);
  struct Case {
    int index;
    int charset;
    int size;
    const char *face;
  } cases[] = {
      {0, 1, 14, "黑体"},
      {1, 134, 9, "ABCDEFGHIJKLMN"},  // the 15-byte field keeps 14 and its terminator
      {2, 0, 10, "微软雅黑微软雅"},   // whole characters only
      {3, 2, 16, "old"},              // two fields: the face stays
      {4, 9, 99, "old"},              // nothing readable
      {5, 0, 11, "Arial"},            // the face ends at a blank
      {6, 0, 12, "宋体"},             // the default
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    const FontEntry &font = ThemeFonts[c.index];
    EXPECT_EQ(font.charset, c.charset);
    EXPECT_EQ(font.size, c.size);
    EXPECT_STREQ(font.face, c.face);
  }
}

TEST(PriceColorIndex, RisingFallingAndUnchanged) {
  // The smallest 32-bit value means no price: as the first argument it gives the unchanged colour,
  // as the second it counts as 0.
  const int32_t invalid = static_cast<int32_t>(0x80000000u);
  EXPECT_EQ(PriceColorIndex(1000, 990), 20);
  EXPECT_EQ(PriceColorIndex(990, 1000), 18);
  EXPECT_EQ(PriceColorIndex(1000, 1000), 19);
  EXPECT_EQ(PriceColorIndex(invalid, 1000), 19);
  EXPECT_EQ(PriceColorIndex(0, 1000), 19);
  EXPECT_EQ(PriceColorIndex(5, invalid), 20);  // against 0 a price rises
  EXPECT_EQ(PriceColorIndex(-5, -3), 18);      // signed comparison
}

TEST_F(DisplaySettingsTest, DetailItemListsLoadAndSave) {
  uint8_t list[kDetailItemCount];
  // With no file written yet the built-in list applies: 26 items and a closing 0.
  LoadDetailItemsByKind(0, list, 0);
  EXPECT_EQ(list[0], 31);
  EXPECT_EQ(list[25], 14);
  EXPECT_EQ(list[26], 0);

  std::string many;
  for (int i = 1; i <= 200; ++i) many += std::to_string(i) + ",";
  // The key number is 30 plus the kind. In the second list the empty item is skipped and 300 is
  // cut to a byte, 300 - 256 = 44.
  Shipped("defui.ini", fixtures::IniText({"[UI]", ("DetailItem34=" + many).c_str(), "DetailItem31=5,,300,x,7"}));
  LoadDetailItemsByKind(4, list, 0);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[127], 128);  // the first 128 are kept, without a closing 0
  LoadDetailItemsByKind(1, list, 0);
  EXPECT_EQ(list[0], 5);
  EXPECT_EQ(list[1], 300 & 0xFF);
  EXPECT_EQ(list[2], 0);  // "x" reads as 0 and ends the list
  EXPECT_EQ(list[3], 7);

  // Saving stops at the 0, so the 9 behind it is not written.
  uint8_t saved[kDetailItemCount] = {3, 2, 1, 0, 9};
  SaveDetailItemsByKind(8, saved);
  EXPECT_NE(UserFile("defui.ini").find("DetailItem38=3,2,1\r\n"), std::string::npos);
  // The shipped file has no DetailItem38, so the default list comes back although the user's file
  // now has one.
  LoadDetailItemsByKind(8, list, 1);  // the shipped copy only
  EXPECT_EQ(list[0], 31);
}

// Class codes 202, 102 and 204 settle the kind by themselves; for the other three the kind of the
// market matters too.
TEST_F(DisplaySettingsTest, DetailKindFollowsClassCodeAndMarketKind) {
  using fixtures::ClassSpec;
  std::vector<ClassSpec> classes = {{202, "A", {}}, {102, "B", {}}, {204, "C", {}}, {100, "D", {}},
                                    {201, "E", {}}, {10, "F", {}}};
  fixtures::MarketTableScope scope;
  std::vector<MKTINFO> markets;
  const uint8_t kinds[] = {0, 6, 2, 3, 4, 1};
  for (uint8_t kind : kinds) {
    char folder[8];
    std::snprintf(folder, sizeof folder, "MK%u", kind);
    markets.push_back(fixtures::MakeMarket(static_cast<uint16_t>(100 + kind), kind, folder, 8, 16, 900, 1500, classes));
    std::vector<STKINFO> entries;
    // Entry c belongs to class c, so the instrument number in STKPTR picks the column of the table
    // below.
    for (uint8_t c = 0; c < classes.size(); ++c) entries.push_back(fixtures::MakeStock(c, ("S" + std::to_string(c)).c_str(), "x"));
    fixtures::WriteNameTable(folder, entries);
  }
  fixtures::LoadMarkets(markets);
  // Rows: markets of kind 0, 6, 2, 3, 4, 1; columns: class codes 202, 102, 204, 100, 201, 10.
  const int expected[6][6] = {{7, 8, 6, 0, 2, 1}, {7, 8, 6, 4, 4, 4}, {7, 8, 6, 2, 2, 2},
                              {7, 8, 6, 3, 2, 3}, {7, 8, 6, 5, 2, 5}, {7, 8, 6, 0, 2, 0}};
  for (int m = 0; m < 6; ++m)
    for (int c = 0; c < 6; ++c) {
      SCOPED_TRACE(testing::Message() << "market " << m << " class " << c);
      EXPECT_EQ(GetDetailItemKind(STKPTR(static_cast<uint8_t>(m), 0, static_cast<uint16_t>(c))), expected[m][c]);
    }
  EXPECT_EQ(GetDetailItemKind(STKPTR(0, 0, 99)), 0);  // names no instrument
}
