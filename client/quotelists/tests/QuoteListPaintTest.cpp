/*
 * Paints quote list cells, rows and columns into a memory bitmap and checks what was drawn. SetUp
 * loads three small markets with known prices, numbers the theme colours so that a colour tells
 * its entry, and fills one view that the tests then alter. Painting goes from the view through its
 * row source to the market records, while a recorder attached to the device context keeps each
 * text and line; backgrounds are read back as pixels. Settings are cached between cells, so a test
 * that writes a settings file also has to make the recheck due. The change clock and the number
 * scaling are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analytics/OptionsDataCenter.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinTime.h"
#include "foundation/SettingRecheck.h"
#include "quotelists/QuoteChangeTick.h"
#include "quotelists/QuoteListPaint.h"
#include "views/QuoteColumns.h"

using platform::gdi::DrawRecord;
using platform::gdi::DrawRecorder;
using platform::testing::TempDir;

namespace {

// Positions in the market table. They follow the order in which SetUp passes the markets to
// LoadMarkets, and MarketDataList is indexed with them.
enum : uint8_t { kStk, kFut, kFive };
// Instruments of the stock market.
enum : uint16_t { kUp, kDown, kNoTrade, kAtLimit, kAtLow };
// Rows of the futures market (id 2300, volume unit 10, three decimals),
// after those of the stock market.
enum : uint16_t { kF0401 = 5, kFcu, kF0401Round };

// Entry n of the theme is told by its red part.
COLORREF Entry(int n) { return RGB(n, 7, 9); }
// Undoes Entry. The red part is one byte, so the entry numbers have to stay below 256.
int EntryOf(COLORREF c) { return GetRValue(c); }

// Four different heights, so that the height recorded with a text tells which of the view's fonts
// drew it.
constexpr int kNameHeight = -11, kNumberHeight = -12, kTitleHeight = -13, kEnlargedHeight = -14;

// The list's contents as a plain vector. The view keeps a pointer to it, so a test can change a
// row's flags between two paints.
class Rows : public QuoteRowSource {
 public:
  std::vector<QuotePaintRow> rows;
  bool GetPaintRow(int record, QuotePaintRow &out) const override {
    // A record outside the vector is refused and the output is left as it was. Row 8 of the grid
    // is the last with data, as there are eight records.
    if (record < 0 || record >= static_cast<int>(rows.size())) return false;
    out = rows[static_cast<size_t>(record)];
    return true;
  }
};

QuotePaintRow Row(uint8_t market, uint16_t index, uint32_t flags = 0, uint16_t changeTick = 0) {
  QuotePaintRow r;
  r.market = market;
  r.cls = 0;
  r.index = index;
  r.changeFlags = flags;
  r.changeTick = changeTick;
  return r;
}

// Holds the markets, drawing objects and view for one test. The view points at the fixture's own
// arrays and rows, so changes to ids_, widths_ or rows_ take effect at the next paint.
class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using fixtures::ClassSpec;
    using fixtures::MakeMarket;
    using fixtures::MakeStock;
    SettingRecheck::AllDue();  // the settings of this test's folder
    // The theme table is global. It is saved here and put back in TearDown, or the numbered
    // colours would stay for later tests.
    std::memcpy(savedColors_, ThemeColors, sizeof savedColors_);
    // Theme entries count from 1 and the array from 0: entry 21 is ThemeColors[20], with a red
    // part of 21.
    for (int n = 1; n <= kThemeColorCount; ++n) ThemeColors[n - 1] = Entry(n);
    // The column names are global too, and the header test writes its own name into one of them.
    ResetColumnNames();

    std::vector<std::pair<uint16_t, uint16_t>> day = {{930, 1130}, {1300, 1500}};
    fixtures::WriteNameTable("sse", {MakeStock(0, "600000", "甲"), MakeStock(0, "600001", "乙"),
                                     MakeStock(0, "600002", "丙"), MakeStock(0, "600003", "丁"),
                                     MakeStock(0, "600004", "戊")});
    STKINFO f0 = MakeStock(0, "0401A", "期一", 1000), f1 = MakeStock(0, "cu01", "铜", 1000),
            f2 = MakeStock(0, "0401B", "期二", 1000);
    // Three decimals and a volume unit of 10 set these rows apart from the stocks: a volume of 500
    // is shown as "50".
    for (STKINFO *f : {&f0, &f1, &f2}) {
      f->decimals = 3;
      f->volumeMultiplier = 10;
    }
    fixtures::WriteNameTable("fut", {f0, f1, f2});
    fixtures::WriteNameTable("kfive", {MakeStock(0, "IF01", "五")});
    fixtures::LoadMarkets({MakeMarket(1000, 0, "sse", 8, 10, 930, 1500, {ClassSpec{1, "A", day}}),
                           MakeMarket(2300, 1, "fut", 8, 10, 930, 1500, {ClassSpec{100, "F", day}}),
                           MakeMarket(2200, 5, "kfive", 8, 10, 930, 1500, {ClassSpec{204, "F", day}})});
    // The lines below index the market table, so a failed load has to stop here.
    ASSERT_EQ(MarketCount, 3);

    STKREAL *s = MarketDataList[kStk]->realData;
    for (int i = 0; i < 5; ++i) {
      // Prices are whole numbers with two implied decimals: 1000 is 10.00, and the limits are
      // 11.00 and 9.00. The colours compare with this close, so 1050 counts as up and 950 as down.
      // kNoTrade gets no last price below and therefore shows "---".
      s[i].preClose = 1000;
      s[i].limitUp = 1100;
      s[i].limitDown = 900;
    }
    s[kUp].last = 1050;
    s[kUp].volume = 500;
    s[kUp].amount = 123456789;
    s[kUp].openInterest = 2000000;
    s[kUp].lastVolume = 12;
    s[kUp].fastChange = 0.25f;
    s[kUp].bid[0] = {1060, 30};
    // An ask price without volume, so that the volume pair shows a "0" on its right side.
    s[kUp].ask[0] = {1070, 0};
    // The time is packed into three bytes: seconds in the low six bits, minutes from bit 6, hours
    // from bit 12. This gives 10:05:07. Copying the first three bytes of the integer relies on
    // little-endian order.
    const uint32_t time = 10u << 12 | 5u << 6 | 7u;
    std::memcpy(s[kUp].time, &time, 3);
    s[kDown].last = 950;
    s[kDown].fastChange = -0.5f;
    s[kDown].ask[0] = {940, 10};
    s[kDown].amount = 1.5e12;
    // This row has both its last price and its high at the upper limit. The next one has just its
    // low at the lower limit, with the last price at 9.50, which tells the two kinds of check
    // apart.
    s[kAtLimit].last = 1100;
    s[kAtLimit].high = 1100;
    s[kAtLow].last = 950;
    s[kAtLow].low = 900;

    STKREAL *f = MarketDataList[kFut]->realData;
    for (int i = 0; i < 3; ++i) {
      f[i].preClose = f[i].preSettle = 12000;
      // The third row ends in zeros. With three decimals 12300 is shown as "12.300", while 12346
      // under the first code is shown as "12.35".
      f[i].settle = i == 2 ? 12300 : 12346;
      f[i].volume = 500;
      f[i].amount = 123456789;
    }

    fonts_[0] = Font(kNameHeight);
    fonts_[1] = Font(kNumberHeight);
    fonts_[2] = Font(kTitleHeight);
    fonts_[3] = Font(kEnlargedHeight);
    dc_ = CreateCompatibleDC(nullptr);
    // The bitmap is 600 by 200 pixels. Ten rows of 20 pixels fit into it, and pixels read back
    // have to lie inside.
    bitmap_ = CreateCompatibleBitmap(dc_, 600, 200);
    // The bitmap selected before is kept, because it has to go back into the context before this
    // one can be deleted.
    old_ = SelectObject(dc_, bitmap_);
    platform::gdi::AttachRecorder(dc_, &recorder_);

    // The order gives the record numbers: the stock rows match kUp to kAtLow, and the futures rows
    // come at 5, 6 and 7 as kF0401, kFcu and kF0401Round say.
    rows_.rows = {Row(kStk, kUp), Row(kStk, kDown), Row(kStk, kNoTrade), Row(kStk, kAtLimit), Row(kStk, kAtLow),
                  Row(kFut, 0), Row(kFut, 1), Row(kFut, 2)};
    view_.dc = dc_;
    view_.columnIds = ids_;
    view_.columnWidths = widths_;
    view_.columnCount = 1;
    view_.visibleColumns = 1;
    view_.visibleRows = 10;
    view_.currentRow = 100;  // none of the rows painted
    view_.rows = &rows_;
    view_.rowCount = static_cast<int>(rows_.rows.size());
    // Rows made by Row have a change tick of 0, so at tick 500 none of them counts as freshly
    // changed unless a test sets its tick.
    view_.tick = 500;
    view_.blockMarket = kStk;
    view_.nameFont = fonts_[0];
    view_.numberFont = fonts_[1];
    view_.titleFont = fonts_[2];
    view_.enlargedFont = fonts_[3];
    // Runs last, since it takes the finished view.
    pens_.Apply(view_);
  }
  void TearDown() override {
    // The recorder is detached while the context still exists, then the old bitmap goes back in,
    // and after that bitmap and context are deleted. GDI does not delete a bitmap that is still
    // selected.
    platform::gdi::AttachRecorder(dc_, nullptr);
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    for (HFONT font : fonts_) DeleteObject(font);
    std::memcpy(ThemeColors, savedColors_, sizeof savedColors_);
  }
  static HFONT Font(int height) {
    return CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, platform::gdi::kTestFontFace);
  }

  // Paints one cell of column id `id` in grid row `row` and returns the
  // first text drawn that is not a fill.
  const DrawRecord *Cell(int id, int row, RECT rect = {0, 0, 200, 20}) {
    // The cell is painted as column 0 whatever its id, and the recorder is emptied first. Records
    // returned by an earlier call are gone after this.
    ids_[0] = id;
    widths_[0] = rect.right - rect.left;
    recorder_.Clear();
    DrawQuoteCell(view_, 0, row, rect);
    return Text();
  }
  const DrawRecord *Text() const {
    // Background fills are recorded as text output with an empty string, so the first text that is
    // not empty is the cell's own.
    for (const DrawRecord *r : recorder_.Texts())
      if (!r->text.empty()) return r;
    return nullptr;
  }
  std::vector<const DrawRecord *> Lines(COLORREF pen) const {
    std::vector<const DrawRecord *> out;
    // Grid lines and the selected row's frame both come as LineTo records, so the pen colour is
    // what separates them.
    for (const DrawRecord &r : recorder_.records)
      if (r.op == "LineTo" && r.penColor == pen) out.push_back(&r);
    return out;
  }
  int Background(int x, int y) const { return EntryOf(GetPixel(dc_, x, y)); }
  // Writes the file and then makes each kept setting due. Without the second step a value read
  // before would still be used.
  static void Ini(const char *path, std::initializer_list<const char *> lines) {
    TempDir::Write(path, fixtures::IniText(lines));
    SettingRecheck::AllDue();
  }

  // Members are built in this order and destroyed in reverse, so the folder exists before the
  // market tables and the font are set up and is removed after them.
  TempDir dir_;
  fixtures::MarketTableScope markets_;
  COLORREF savedColors_[kThemeColorCount];
  platform::gdi::ScopedTestFont testFont_;
  HFONT fonts_[4] = {};
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  DrawRecorder recorder_;
  Rows rows_;
  // Room for eight columns. The view holds pointers to these two arrays, so columnCount must not
  // go beyond them.
  int ids_[8] = {};
  int widths_[8] = {};
  QuoteListView view_;
  QuoteListPens pens_;
};

// The clock runs from 0 to 64999, and an age is counted across the wrap. A change at 64990 seen at
// tick 5 is 15 ticks old and still fresh; at tick 6 it is 16 old and no longer is.
TEST(ChangeClock, WrapsAt64999AndStaysFreshFor16Ticks) {
  EXPECT_EQ(NextChangeTick(64998), 64999);
  EXPECT_EQ(NextChangeTick(64999), 0);
  struct Case {
    uint16_t tick, changeTick;
    bool fresh;
  } cases[] = {{5, 64990, true}, {6, 64990, false}, {15, 0, true}, {16, 0, false}, {100, 100, true}, {64999, 0, false}};
  for (const Case &c : cases) EXPECT_EQ(IsChangeFresh(c.tick, c.changeTick), c.fresh) << c.tick << " " << c.changeTick;

  // Each column id answers to one bit. The bit alone makes it changed, and the other seven
  // together do not, even while the tick is fresh.
  const std::pair<int, uint32_t> bits[] = {{6, 0x01}, {24, 0x02}, {25, 0x08}, {26, 0x10}, {28, 0x20}, {29, 0x40}, {7, 0x80}};
  for (auto [id, bit] : bits) {
    EXPECT_TRUE(IsFieldChanged(id, bit, 64990, 5)) << id;
    EXPECT_FALSE(IsFieldChanged(id, bit, 64990, 6)) << id;
    EXPECT_FALSE(IsFieldChanged(id, 0xFF & ~bit, 64990, 5)) << id;
  }
  EXPECT_FALSE(IsFieldChanged(88, 0xFFFFFFFF, 0, 0));  // the view asks for 6
  EXPECT_FALSE(IsFieldChanged(4, 0xFFFFFFFF, 0, 0));
}

// The record counts from 0, the colour is a theme entry number.
struct TextCase {
  int record;
  int id;
  const char *text;
  int color;
};

// One table row per column id. Colours follow the comparison with the previous close: 21 above, 19
// below, 20 for equal or no value. Ids without data for the row give "---" and not an empty cell.
TEST_F(PaintTest, DataCellsByColumnId) {
  // The sections feed different columns. The factor 2 makes 10.50 into "21.00" in column 88, and a
  // row without an entry keeps its price. The 7 of the third section is shown in column 92 and
  // multiplied by the price in column 94: 7 times 10.50 is "73.50".
  Ini("../cfg/CustomColumn.ini", {"[TAXRATE]", "600000=2", "[COLUMN]", "600000=备注", "600001=", "[COLUMN2]",
                                  "600000=7", "[COLUMN5]", "600001=乙注"});
  const TextCase cases[] = {
      {kUp, 0, "1", 18},
      {kUp, 1, "甲", 47},
      {kUp, 9, "600000", 47},
      {kUp, 6, "10.50", 21},
      {kDown, 6, "9.50", 19},
      {kNoTrade, 6, "---", 20},
      {kUp, 10, "0.50", 21},
      {kUp, 11, "5.00", 21},
      {kUp, 25, "10.60", 21},
      {kDown, 26, "9.40", 19},
      {kUp, 45, "10.00", 20},
      {kUp, 39, "11.00", 21},
      {kUp, 40, "9.00", 19},
      {kUp, 21, "+0.25", 21},
      {kDown, 21, "-0.50", 19},
      {kNoTrade, 21, "+0.00", 20},
      {kUp, 31, "10:05:07", 18},
      {kUp, 7, "500", 48},
      {kUp, 24, "12", 50},
      {kUp, 28, "30", 48},
      {kUp, 59, "2000000", 49},
      {kF0401, 7, "50", 48},  // divided by the volume unit
      {kUp, 8, "1.23亿", 49},
      {kDown, 8, "1.50万亿", 49},
      {kF0401, 8, "12345679", 49},
      {kUp, 93, "2100.00万", 47},
      {kUp, 94, "73.50", 47},
      {kDown, 94, "---", 47},
      {kF0401, 27, "12.35", 21},  // finer than the market's decimals
      {kFcu, 27, "12.346", 21},
      {kF0401Round, 27, "12.300", 21},
      {kUp, 88, "21.00", 21},
      {kDown, 88, "9.50", 19},
      {kF0401, 89, "12.35", 21},
      {kUp, 90, "备注", 47},
      {kDown, 90, "---", 47},
      {kDown, 95, "乙注", 47},
      {kUp, 92, "7", 47},
      {kDown, 92, "---", 47},
      {kUp, 41, "---", 20},
      {kUp, 99, "---", 20},
      {kUp, 120, "---", 20},
      {kUp, -1, "---", 20},
      {kUp, 76, "---", 20},
      {kUp, 79, "---", 20},
  };
  for (const TextCase &c : cases) {
    // Grid row 0 is the header, so record n is painted in row n + 1.
    const DrawRecord *text = Cell(c.id, c.record + 1);
    ASSERT_NE(text, nullptr) << c.id << "\n" << recorder_.Dump();
    EXPECT_EQ(text->text, c.text) << "id " << c.id << " record " << c.record;
    EXPECT_EQ(EntryOf(text->textColor), c.color) << "id " << c.id << " record " << c.record;
  }
}

TEST_F(PaintTest, OptionTermsComeFromTheOptionRecords) {
  // The key names market, class and index of the first stock, whose option columns are "---" as
  // long as no option record is stored for it.
  const STKPTR key(kStk, 0, kUp);
  OptionsData data{};
  data.expireDate = MakePackedDateTime(2027, 3, 19, 0, 0);
  data.exerciseStart = MakePackedDateTime(2027, 1, 2, 0, 0);
  data.exerciseStyle = 2;
  OptionsDataCenter::Get()->SetOptionsData(key, data);
  EXPECT_EQ(Cell(76, 1)->text, "20270319");
  EXPECT_EQ(Cell(77, 1)->text, "20270102");
  EXPECT_EQ(Cell(78, 1)->text, "---");  // no date
  EXPECT_EQ(Cell(79, 1)->text, "百慕大式");
  EXPECT_EQ(Cell(80, 1)->text, "---");  // no record carries the ratio
  // Style 2 has a name and 3 has none, so the cell falls back to the dashes.
  data.exerciseStyle = 3;
  OptionsDataCenter::Get()->SetOptionsData(key, data);
  EXPECT_EQ(Cell(79, 1)->text, "---");
}

// Both halves of a pair in their own colours, the separator in COLOR47.
TEST_F(PaintTest, PairCellsColourEachSide) {
  // One flag for each pair: the ask price in column 32 and the bid volume in column 33. The other
  // half of each pair has to keep its unchanged colour.
  rows_.rows[kUp].changeFlags = kChangedAsk | kChangedBidVolume;
  rows_.rows[kUp].changeTick = view_.tick;
  Cell(32, 1);
  std::vector<const DrawRecord *> texts;
  for (const DrawRecord *r : recorder_.Texts())
    if (!r->text.empty()) texts.push_back(r);
  // Three separate texts, because each half has its own colour. The indexing below depends on this
  // count.
  ASSERT_EQ(texts.size(), 3u) << recorder_.Dump();
  EXPECT_EQ(texts[0]->text, "10.60");
  EXPECT_EQ(EntryOf(texts[0]->textColor), 21);
  EXPECT_EQ(texts[1]->text, " / ");
  EXPECT_EQ(EntryOf(texts[1]->textColor), 47);
  EXPECT_EQ(texts[2]->text, "10.70");
  EXPECT_EQ(EntryOf(texts[2]->textColor), 38);  // changed and up
  // Right-aligned as one text: 5 + 3 + 5 characters of 6 pixels.
  EXPECT_EQ(texts[0]->points.at(0).x, 200 - 13 * 6 - 3);
  // The separator starts after the five characters of "10.60", which leaves 8 of the 13 characters
  // to its right.
  EXPECT_EQ(texts[1]->points.at(0).x, 200 - 8 * 6 - 3);

  Cell(33, 1);
  texts.clear();
  for (const DrawRecord *r : recorder_.Texts())
    if (!r->text.empty()) texts.push_back(r);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->text, "30");
  EXPECT_EQ(EntryOf(texts[0]->textColor), 39);
  EXPECT_EQ(texts[2]->text, "0");
  EXPECT_EQ(EntryOf(texts[2]->textColor), 48);

  EXPECT_EQ(Cell(32, kNoTrade + 1)->text, "-");  // no bid: each side "-"
}

// Flags, freshness and the two view options that together decide a cell's background and text
// colour.
struct HighlightCase {
  int record, id;
  uint32_t flags;
  bool fresh, invert, limits;
  int background, color;  // background 0: the row's own
};

// A value at its limit takes the limit colour even when it has just changed; without the limit
// option the same cell shows the change background 25. The check uses the column's own value: the
// row whose low is at the limit lights up in column 5 but not in column 6, where its last price of
// 9.50 is shown.
TEST_F(PaintTest, LimitHighlightComesBeforeChangeHighlight) {
  const HighlightCase cases[] = {
      {kUp, 6, kChangedLast, true, false, false, 25, 42},
      {kUp, 6, kChangedLast, false, false, false, 0, 21},     // gone
      {kNoTrade, 6, kChangedLast, true, false, false, 0, 20},  // no last price
      {kUp, 88, kChangedLast, true, false, false, 25, 42},
      {kUp, 25, kChangedBid, true, false, false, 0, 38},
      {kUp, 25, kChangedBid, true, true, false, 25, 42},
      {kDown, 26, kChangedAsk, true, false, false, 0, 36},
      {kDown, 6, kChangedBid, true, false, false, 0, 19},  // another field's flag
      {kUp, 7, kChangedVolume, true, false, false, 0, 39},
      {kUp, 7, kChangedVolume, true, true, false, 25, 42},
      {kUp, 24, kChangedLastVolume, true, false, false, 25, 42},
      {kUp, 28, kChangedBidVolume, true, false, false, 0, 39},
      {kAtLimit, 6, kChangedLast, true, false, true, 21, 42},
      {kAtLimit, 6, kChangedLast, true, false, false, 25, 42},
      {kAtLimit, 88, 0, false, false, true, 21, 42},
      {kAtLimit, 4, 0, false, false, true, 21, 42},
      {kAtLow, 5, 0, false, false, true, 19, 42},
      {kAtLow, 6, 0, false, false, true, 0, 19},
      {kUp, 6, 0, false, false, true, 0, 21},
  };
  for (const HighlightCase &c : cases) {
    rows_.rows[static_cast<size_t>(c.record)].changeFlags = c.flags;
    // Ages of 15 and 16 ticks lie on the two sides of the freshness limit.
    rows_.rows[static_cast<size_t>(c.record)].changeTick = static_cast<uint16_t>(view_.tick - (c.fresh ? 15 : 16));
    view_.invertDisplay = c.invert;
    view_.selectedRowFlags = c.limits ? uint32_t{kLimitHighlight} : 0u;
    const int row = c.record + 1;
    const DrawRecord *text = Cell(c.id, row);
    ASSERT_NE(text, nullptr);
    // Even grid rows have colour 63 and odd ones 17, so the expected background depends on the row
    // and not on the record.
    const int own = row % 2 == 0 ? 63 : 17;
    EXPECT_EQ(Background(2, 2), c.background ? c.background : own) << "id " << c.id << " record " << c.record;
    EXPECT_EQ(EntryOf(text->textColor), c.color) << "id " << c.id << " record " << c.record;
    if (c.background) {
      // On a highlight the text's own background colour has to match the fill.
      EXPECT_EQ(EntryOf(text->bkColor), c.background);
    }
  }
}

// A text needs six pixels more than its own size in both directions. The 12 pixel character fits a
// cell 18 wide but not one 17 wide, and the same holds for the height.
TEST_F(PaintTest, TextThatCannotSpareSixPixelsShowsStars) {
  // "甲" is 12 by 12 pixels.
  const DrawRecord *fits = Cell(1, 1, {10, 0, 28, 20});
  EXPECT_EQ(fits->text, "甲");
  EXPECT_EQ(fits->points.at(0).x, 28 - 12 - 3);
  EXPECT_EQ(fits->points.at(0).y, (20 - 12) / 2);
  for (RECT narrow : {RECT{10, 0, 27, 20}, RECT{10, 0, 40, 17}}) {
    const DrawRecord *stars = Cell(1, 1, narrow);
    EXPECT_EQ(stars->text, "***");
    // The stars are not aligned like a text that fits. They start two pixels from the cell's left
    // and top edges.
    EXPECT_EQ(stars->points.at(0).x, 12);
    EXPECT_EQ(stars->points.at(0).y, 2);
  }
}

TEST_F(PaintTest, AlignmentSettingsLeftAlignNumberNameAndCode) {
  Ini("../cfg/usersetting.ini", {"[Align]", "ITEM_NAME=1", "ITEM_CODE=0"});
  // Sorted by a column that is not painted here, so no arrow widens the headers measured below.
  view_.sortColumn = 6;
  // A left-aligned text starts three pixels inside the cell; a right-aligned one ends three pixels
  // before its edge. The code has six characters of 6 pixels, hence the 36.
  EXPECT_EQ(Cell(1, 1)->points.at(0).x, 3);
  EXPECT_EQ(Cell(9, 1)->points.at(0).x, 200 - 36 - 3);
  EXPECT_EQ(Cell(1, 0)->points.at(0).x, 3);  // header "名称"
  EXPECT_EQ(Cell(0, 0)->points.at(0).x, 200 - 12 - 3);

  // Kept between cells: an edit of the file is read a second on.
  platform::ManualClock clock(GetTickCount64(), platform::SourceClock().UtcMicros());
  // Time stands still from here until Advance moves it, so the next paint surely falls within the
  // recheck interval.
  platform::ScopedClock useClock(clock);
  // Written directly and not through Ini, which would make the settings due at once and hide the
  // interval.
  TempDir::Write("../cfg/usersetting.ini", fixtures::IniText({"[Align]", "ITEM_NAME=0"}));
  EXPECT_EQ(Cell(1, 1)->points.at(0).x, 3);
  clock.Advance(SettingRecheck::kIntervalMs);
  EXPECT_EQ(Cell(1, 1)->points.at(0).x, 200 - 12 - 3);
}

// The column that is sorted by, the direction and the list's block market, with the header text
// and colour they lead to.
struct HeaderCase {
  int blockMarket, id, sortColumn;
  uint8_t direction;
  const char *text;
  int color;
};

// The sorted column's header takes colour 23 and an arrow, down for direction 1 and up for 0. The
// names depend on the market too: column 2 is "昨结" for a stock list and "前均" for the list of the
// third market.
TEST_F(PaintTest, HeaderNamesSortArrowAndMarketOverride) {
  // Keys are a market id and a column id. The id 1000 is the stock market's; the 0 key takes
  // effect for the list without a block market, which is why column 7 keeps "成交量" in the stock
  // list.
  Ini("../cfg/usersetting.ini", {"[MARKET]", "1000_6=最新价", "0_7=量"});
  std::strcpy(ColumnNames[99], "自九");
  const HeaderCase cases[] = {
      {kStk, 2, 0, 1, "昨结", 22},
      {kStk, 2, 2, 1, "昨结↓", 23},
      {kStk, 2, 2, 0, "昨结↑", 23},
      {kStk, 6, 6, 1, "最新价", 23},  // the override drops the arrow
      {kStk, 7, 0, 1, "成交量", 22},
      {-1, 7, 0, 1, "量", 22},
      {kFive, 2, 0, 1, "前均", 22},
      {kFive, 6, 0, 1, "现价", 22},
      {kFive, 24, 0, 1, "现量", 22},
      {kFive, 27, 0, 1, "均价", 22},
      {kFive, 30, 0, 1, "订货差", 22},
      {kFive, 59, 59, 1, "订货量↓", 23},
      {kFive, 7, 0, 1, "成交量", 22},
      {kStk, 99, 0, 1, "自九", 22},
  };
  for (const HeaderCase &c : cases) {
    view_.blockMarket = c.blockMarket;
    view_.sortColumn = c.sortColumn;
    view_.sortDirection = c.direction;
    const DrawRecord *text = Cell(c.id, 0);
    ASSERT_NE(text, nullptr) << c.id;
    EXPECT_EQ(text->text, c.text) << c.id;
    EXPECT_EQ(EntryOf(text->textColor), c.color) << c.id;
    EXPECT_EQ(text->fontHeight, kTitleHeight);
    EXPECT_EQ(Background(2, 2), 34);
  }
  // An id outside the name table has no name, and its cells show "---".
  for (int id : {-1, 100, 120, 255}) {
    // The ids lie just outside and far outside the table at both ends. Sort column 0 matches none
    // of them.
    view_.sortColumn = 0;
    EXPECT_EQ(Cell(id, 0), nullptr) << id << "\n" << recorder_.Dump();
    EXPECT_EQ(Cell(id, 1)->text, "---");
  }
}

// The enlarged font needs several things together: the selected row, a bid or ask column, a zoom
// above 0 and a scrolling column. The cases take away one condition at a time and expect the
// number font again.
TEST_F(PaintTest, FontsByColumnAndSelectedRow) {
  struct Case {
    int id, row, fixed, zoom;
    LONG height;
  } cases[] = {
      {1, 1, 0, 0, kNameHeight},    {6, 1, 0, 0, kNumberHeight},   {90, 1, 0, 0, kTitleHeight},
      {25, 2, 0, 1, kEnlargedHeight}, {29, 2, 0, 3, kEnlargedHeight}, {25, 2, 0, 0, kNumberHeight},
      {25, 1, 0, 1, kNumberHeight}, {25, 2, 1, 1, kNumberHeight},  {6, 2, 0, 1, kNumberHeight},
  };
  Ini("../cfg/CustomColumn.ini", {"[COLUMN]", "600001=x"});
  view_.currentRow = 2;
  for (const Case &c : cases) {
    // Cell paints at position 0, so one fixed column is enough to make the painted cell a fixed
    // one.
    view_.fixedColumns = c.fixed;
    view_.bidAskZoom = c.zoom;
    const DrawRecord *text = Cell(c.id, c.row);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->fontHeight, c.height) << c.id << " row " << c.row;
  }
}

// Row backgrounds, grid lines in the COLOR26 pen and the yellow frame of
// the selected row, over a whole row of three scrolling columns.
TEST_F(PaintTest, RowBackgroundsGridLinesAndSelectedFrame) {
  // Three columns of 60 pixels fill the width of 180 exactly, so no partly shown column adds
  // strokes to the counts below.
  const int ids[] = {0, 1, 6};
  std::memcpy(ids_, ids, sizeof ids);
  for (int i = 0; i < 3; ++i) widths_[i] = 60;
  view_.columnCount = 3;
  view_.visibleColumns = 3;
  view_.width = 180;
  view_.currentRow = 2;
  view_.gridLines = true;
  view_.selectedRowFlags = kSelectedRowBackground | kSelectedRowFrame;

  struct Case {
    int row;
    uint32_t flags;
    int fixed;
    // Expected theme entry for each column, since a fixed column can differ from the scrolling
    // ones.
    int background[3];
  } cases[] = {
      {1, kSelectedRowBackground, 0, {17, 17, 17}},
      {2, kSelectedRowBackground, 0, {64, 64, 64}},
      {2, 0, 0, {17, 17, 17}},
      {2, kSelectedRowBackground, 1, {63, 64, 64}},  // a fixed column keeps its row's colour
      {3, kSelectedRowBackground, 0, {17, 17, 17}},
      {4, kSelectedRowBackground, 0, {63, 63, 63}},
  };
  for (const Case &c : cases) {
    view_.selectedRowFlags = c.flags;
    view_.fixedColumns = c.fixed;
    recorder_.Clear();
    RedrawQuoteRow(view_, c.row, true);
    // The header takes the first 20 pixels, so row 2 starts at 40.
    const int top = (1 + c.row - 1) * 20;
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(Background(col * 60 + 2, top + 2), c.background[col]) << "row " << c.row << " col " << col;
  }

  view_.fixedColumns = 0;
  view_.selectedRowFlags = kSelectedRowBackground | kSelectedRowFrame;
  recorder_.Clear();
  RedrawQuoteRow(view_, 3, true);
  // Row 3 reaches from 60 to 80. The first stroke runs along its bottom at 79, the second up its
  // right edge to 59, one pixel above the row, because LineTo leaves out its end point.
  auto grid = Lines(Entry(26));
  ASSERT_EQ(grid.size(), 6u) << recorder_.Dump();  // two strokes per cell
  EXPECT_EQ(grid[0]->points.front().y, 79);
  EXPECT_EQ(grid[0]->points.back().x, 59);
  EXPECT_EQ(grid[1]->points.back().x, 59);
  EXPECT_EQ(grid[1]->points.back().y, 59);
  EXPECT_TRUE(Lines(RGB(255, 255, 0)).empty());

  recorder_.Clear();
  RedrawQuoteRow(view_, 2, true);  // the selected row, 40 to 60
  const auto frame = Lines(RGB(255, 255, 0));
  // Each cell draws its part of the frame: top and bottom in all three, the left edge in the first
  // and the right edge in the last.
  ASSERT_EQ(frame.size(), 3u + 2u + 3u) << recorder_.Dump();
  // A stroke is vertical when its recorded rectangle is at most one pixel wide.
  auto vertical = [](const DrawRecord *r) { return r->rect.left == r->rect.right - 1 || r->rect.left == r->rect.right; };
  EXPECT_TRUE(vertical(frame[2]));
  EXPECT_EQ(frame[2]->rect.left, 1);  // column 0: its left edge one pixel in
  EXPECT_FALSE(vertical(frame[3]) || vertical(frame[4]));
  EXPECT_TRUE(vertical(frame[7]));
  EXPECT_EQ(frame[7]->rect.left, 179);  // the last column: its right edge
  // The middle of the row is read at its last and first pixel lines, so the frame has to survive
  // the painting of all cells.
  EXPECT_EQ(GetPixel(dc_, 90, 59), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(dc_, 90, 40), RGB(255, 255, 0));
}

// Without rows a data cell still paints three blanks, one pixel inside its corner, and the header
// goes on as usual.
TEST_F(PaintTest, EmptyListShowsBlanks) {
  view_.rowCount = 0;
  Cell(6, 1, {10, 20, 100, 40});
  const auto texts = recorder_.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back()->text, "   ");
  EXPECT_EQ(texts.back()->points.at(0).x, 11);
  EXPECT_EQ(texts.back()->points.at(0).y, 21);
  EXPECT_EQ(Cell(6, 0)->text, "最新");  // the header still
}

// A row's cells at their places: fixed columns from 0, the scrolling ones
// from the left column, one partly shown column after them; the current row
// taller by the factor, pushing the rows below it down.
TEST_F(PaintTest, RedrawRowPlacesTheVisibleCells) {
  // Column 0 is fixed. The scrolling part starts at column 2, so column 1 with its 50 pixels takes
  // no room on screen.
  const int ids[] = {0, 1, 9, 6, 7};
  const int widths[] = {40, 50, 60, 70, 80};
  std::memcpy(ids_, ids, sizeof ids);
  std::memcpy(widths_, widths, sizeof widths);
  view_.columnCount = 5;
  view_.fixedColumns = 1;
  view_.leftColumn = 2;
  view_.visibleColumns = 2;
  view_.width = 200;
  view_.topRow = 2;
  view_.visibleRows = 5;
  view_.currentRow = 2;
  // The current row grows from 20 to 30 pixels and covers 20 to 50, which puts row 3 at 50 to 70.
  view_.rowFactor = 1.5;
  view_.selectedRowFlags = 0;

  // One fill comes with each painted cell, so the fills give the rectangles of the cells from left
  // to right.
  auto fills = [&] {
    std::vector<RECT> out;
    for (const DrawRecord &r : recorder_.records)
      if (r.op == "ExtTextOut" && r.text.empty()) out.push_back(r.rect);
    return out;
  };
  recorder_.Clear();
  RedrawQuoteRow(view_, 3, true);
  std::vector<RECT> cells = fills();
  ASSERT_EQ(cells.size(), 4u) << recorder_.Dump();
  // Widths 40, 60, 70 and 80 add up to starts at 0, 40, 100 and 170. The last cell ends beyond the
  // view's width of 200 and is painted all the same.
  const int lefts[] = {0, 40, 100, 170}, rights[] = {41, 101, 171, 251};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(cells[i].left, lefts[i]);
    EXPECT_EQ(cells[i].right, rights[i]);  // widened by one
    EXPECT_EQ(cells[i].top, 50);
    EXPECT_EQ(cells[i].bottom, 70);
  }
  EXPECT_NE(recorder_.FindText("600002"), nullptr);
  EXPECT_EQ(recorder_.FindText("丙"), nullptr);  // column 1 scrolled away

  recorder_.Clear();
  RedrawQuoteRow(view_, 2, true);
  cells = fills();
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells[0].top, 20);
  EXPECT_EQ(cells[0].bottom, 50);

  // Row 1 lies above the top row and row 8 below the shown ones. With true such a row draws
  // nothing, with false it is drawn regardless, so the flag decides whether visibility is checked.
  for (int hidden : {1, 8}) {
    recorder_.Clear();
    RedrawQuoteRow(view_, hidden, true);
    EXPECT_TRUE(recorder_.records.empty()) << hidden;
    RedrawQuoteRow(view_, hidden, false);
    EXPECT_FALSE(recorder_.records.empty()) << hidden;
  }
}

// Column 2 starts at 90, after 40 for the fixed column and 50 for the one next to it. A text
// further left would belong to another column.
TEST_F(PaintTest, RedrawColumnPaintsOneColumnOfTheVisibleRows) {
  const int ids[] = {0, 1, 21};
  const int widths[] = {40, 50, 60};
  std::memcpy(ids_, ids, sizeof ids);
  std::memcpy(widths_, widths, sizeof widths);
  view_.columnCount = 3;
  view_.fixedColumns = 1;
  view_.leftColumn = 1;
  view_.visibleColumns = 2;
  view_.topRow = 1;
  view_.visibleRows = 2;
  recorder_.Clear();
  // The second argument is a column id, not a position: 21 stands at position 2.
  RedrawQuoteColumn(view_, 21);
  std::vector<std::string> texts;
  for (const DrawRecord *r : recorder_.Texts()) {
    if (r->text.empty()) continue;
    texts.push_back(r->text);
    EXPECT_GE(r->points.at(0).x, 90);
  }
  // Three values although two rows are fully visible: the row after them is painted as well. The
  // header's name is not among the texts, so a column redraw leaves the header alone.
  EXPECT_EQ(texts, (std::vector<std::string>{"+0.25", "-0.50", "+0.00"}));
  const DrawRecord *first = recorder_.FindText("+0.25");
  EXPECT_EQ(first->points.at(0).y, 20 + 4);

  recorder_.Clear();
  RedrawQuoteColumn(view_, 22);  // not shown
  EXPECT_TRUE(recorder_.records.empty());
}

// The unit goes by the absolute value, so negative numbers scale alike. 123456789 divided by 100
// million gives 1.23, 15000 divided by ten thousand gives 1.50, and 9999 stays unscaled with two
// decimals.
TEST(FormatScaled, UnitsByMagnitude) {
  struct Case {
    double value;
    const char *text;
  } cases[] = {{123456789, "1.23亿"}, {-1.5e12, "-1.50万亿"}, {15000, "1.50万"}, {9999, "9999.00"}, {-20000, "-2.00万"}};
  for (const Case &c : cases) {
    char out[32];
    // The size passed is that of the whole buffer, including the terminator.
    FormatScaled(c.value, out, sizeof out);
    EXPECT_STREQ(out, c.text);
  }
}

}  // namespace
