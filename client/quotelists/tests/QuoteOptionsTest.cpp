// The display options' rules without windows: flag modes, data-item
// captions, periods, the indicator checks and the status-bar values.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "quotelists/QuoteOptions.h"

namespace {

// Library adds each name it is asked for, misses included, so a test can see exactly what the
// checks passed to the lookup. The list outlives a single test, so it must be cleared before its
// contents are compared.
std::vector<std::string> g_looked;

// K and MA main chart and overlay, VOL and MACD sub-chart, 15-byte name.
bool Library(const char *name, uint32_t &flags) {
  g_looked.emplace_back(name);
  struct Entry {
    const char *name;
    uint32_t flags;
  } const library[] = {{"K", 0x12}, {"MA", 1}, {"BOLL", 1}, {"VOL", 0}, {"MACD", 4}, {"ABCDEFGHIJKLMNO", 2}};
  // The match ignores case, which lets " k , ma " pass below. On a miss flags is left untouched,
  // so only the return value tells whether it was filled.
  for (const Entry &e : library)
    if (strcasecmp(e.name, name) == 0) {
      flags = e.flags;
      return true;
    }
  return false;
}

}  // namespace

TEST(QuoteOptions, CentreLineAndWheelModesFromTheFlags) {
  struct Case {
    uint32_t flags;
    int centre, wheel;
  } const cases[] = {{0, 1, 0},       {0x8, 2, 0},     {0x2, 3, 0},    {0xA, 3, 0},
                     {0x80, 1, 1},    {0x100, 1, 2},   {0x180, 1, 2},  {0xFFFFFFFF, 3, 2}};
  // Where two mode bits are set together one wins: 0xA holds 0x8 and 0x2 and gives centre mode 3,
  // 0x180 holds 0x80 and 0x100 and gives wheel mode 2.
  for (const Case &c : cases) {
    EXPECT_EQ(CentreLineMode(c.flags), c.centre) << std::hex << c.flags;
    EXPECT_EQ(WheelMode(c.flags), c.wheel) << std::hex << c.flags;
  }
  // Starting from all ones proves that the setter clears bits as well as setting them: if 0x2
  // stayed set, every mode would read back as 3.
  for (int mode = 1; mode <= 3; ++mode) {
    EXPECT_EQ(CentreLineMode(WithCentreLineMode(0xFFFFFFFF, mode)), mode);
    // OR-ing 0xA puts both mode bits back, so a mismatch can only come from another bit that was
    // lost.
    EXPECT_EQ(WithCentreLineMode(0xFFFFFFFF, mode) | 0xA, 0xFFFFFFFFu);  // other bits kept
  }
  EXPECT_EQ(WithWheelMode(0x180, 0), 0u);
  EXPECT_EQ(WithWheelMode(0x100, 1), 0x80u);
  EXPECT_EQ(WithWheelMode(0x81, 2), 0x101u);
}

TEST(QuoteOptions, DataItemCaptionsDependOnTheTab) {
  struct Case {
    int kind, id;
    const char *caption;
  } const cases[] = {{1, 1, "最新"},   {6, 1, "现价"},   {6, 4, "前均"},   {6, 7, "成交量"}, {6, 9, "现量"},
                     {6, 11, "订货量"}, {6, 12, "订货差"}, {0, 2, "结算"},   {1, 2, "均价"},   {0, 11, "持仓"},
                     {5, 12, "仓差"},   {8, 11, "持仓"},   {1, 11, "金额"},  {4, 12, "量比"},  {3, 51, "±BP"},
                     {0, 47, "均价"},   {2, 52, "金额"}};
  for (const Case &c : cases) EXPECT_STREQ(DataItemCaption(c.kind, c.id), c.caption) << c.kind << "/" << c.id;
  // An id that is not listed has a null caption, so callers must test for it before using the
  // text.
  for (int id : {0, 22, 26, 32, 36, 41, 42, 53, 200, 255}) {
    EXPECT_FALSE(IsListedDataItem(id)) << id;
    EXPECT_EQ(DataItemCaption(0, id), nullptr) << id;
  }
  int offered = 0;
  // The offered list ends at a zero id, which therefore can't be an item itself.
  for (const uint8_t *id = kOfferedDataItems; *id; ++id, ++offered) EXPECT_TRUE(IsListedDataItem(*id));
  EXPECT_EQ(offered, 40);
}

TEST(QuoteOptions, PeriodChoices) {
  EXPECT_EQ(PeriodItemOfCode(8), 0);
  EXPECT_EQ(PeriodItemOfCode(4), 6);
  EXPECT_EQ(PeriodItemOfCode(14), 11);
  // Item 0 is also the answer for code 8, so a result of 0 doesn't show that the code was known.
  EXPECT_EQ(PeriodItemOfCode(3), 0);  // not offered: "日线"
  EXPECT_EQ(PeriodCodeOfItem(10), 13);
  EXPECT_EQ(PeriodCodeOfItem(-1), 8);
  EXPECT_EQ(PeriodCodeOfItem(12), 8);
}

TEST(QuoteOptions, IndicatorListsAreChecked) {
  struct Case {
    const char *text;
    bool main;
    const char *message;
  } const cases[] = {
      {"K,MA", true, ""},
      {" k , ma ,,BOLL", true, ""},
      {",MA", true, "主图指标不能为空。  "},
      {"", true, "主图指标不能为空。  "},
      {"   ,MA", true, "主图指标不能为空。  "},
      {"KDJ", true, "主图指标 KDJ 不存在。  "},
      {"MA", true, "MA 不是主图指标。  "},
      {"K,VOL", true, "VOL 不是主图叠加指标。  "},
      {"K,MA,XYZ", true, "主图叠加指标 XYZ 不存在。  "},
      {"ABCDEFGHIJKLMNOPQRS", true, ""},  // cut to 15 before the lookup
      {"", false, ""},
      {"VOL,MACD", false, ""},
      {"VOL,,", false, ""},
      {"VOL,K", false, "K 不是副图指标。  "},
      {"RSI", false, "副图指标 RSI 不存在。  "},
  };
  // An empty first name is an error for the main chart, while empty names after it are skipped; a
  // sub-chart list may be empty altogether. Messages are compared whole, with their two trailing
  // spaces.
  for (const Case &c : cases) {
    const std::string message = c.main ? CheckMainGraph(c.text, Library) : CheckSubGraph(c.text, Library);
    EXPECT_EQ(message, c.message) << c.text;
  }
  // The loop above has already filled the list through Library.
  g_looked.clear();
  CheckMainGraph("ABCDEFGHIJKLMNOPQRS,MA", Library);
  EXPECT_EQ(g_looked, (std::vector<std::string>{"ABCDEFGHIJKLMNO", "MA"}));
  // Without a library no name exists.
  EXPECT_EQ(CheckMainGraph("K", nullptr), "主图指标 K 不存在。  ");
}

TEST(QuoteOptions, StatusBarValues) {
  StatusBarStock s;
  ASSERT_TRUE(ParseStatusBarStock("沪,1000,000001,2", s));
  EXPECT_EQ(s.name, "沪");
  EXPECT_EQ(s.marketId, 1000);
  EXPECT_EQ(s.code, "000001");
  EXPECT_EQ(s.amount, 2);
  EXPECT_EQ(FormatStatusBarStock(s), "沪,1000,000001,2");
  for (const char *bad : {"沪,1000,000001", "沪,1000,000001,2,3", "", "沪,x,000001,2", "沪,,000001,2"})
    EXPECT_FALSE(ParseStatusBarStock(bad, s)) << bad;
  // The amount 9 reads back as 0 and the empty name is accepted, whereas a bad market number fails
  // the parse.
  ASSERT_TRUE(ParseStatusBarStock(",1001,399001,9", s));  // a damaged amount is the volume
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.amount, 0);
}
