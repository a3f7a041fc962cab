// The drawn-line store over its file: records kept byte for byte, the
// chart's own replaced, damaged files moved aside, and records turned into
// objects and back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "charts/kline/LineStore.h"
#include "charts/tests/LineStoreFixture.h"
#include "drawing/TLine.h"

namespace {

using linestorefix::Drawn;
using linestorefix::LineFile;
using linestorefix::LineRecord;
using linestorefix::StoreImage;

const std::string kPath = "..\\user\\linerec.dat";
// A record belongs to the chart when market, code and period all match. The pane name is not part
// of the key, so one save covers every pane of the chart.
const LineStoreKey kMine{"fut", "ab1205", 8};

class LineStoreTest : public ::testing::Test {
 protected:
  linestorefix::StoreDir dir_;
};

// A line of the kind with its anchors as the chart keeps them.
std::unique_ptr<TLine> Line(int kind, uint32_t t0, float v0, uint32_t t1, float v1) {
  // The caller owns the object. The factory's result is used unchecked, so the kind must be one it
  // can create.
  std::unique_ptr<TLine> line(CreateLineByKind(kind));
  line->anchors[0].time = t0;
  line->anchors[0].value = v0;
  if (line->anchorCount > 1) {  // a one-anchor kind holds room for one
    line->anchors[1].time = t1;
    line->anchors[1].value = v1;
  }
  return line;
}

TEST_F(LineStoreTest, SaveReplacesTheChartsRecordsAndKeepsTheOthers) {
  const std::string otherCode = LineRecord({"K", "fut", "cd12", 8, 24, 111, 0, 5.5f});
  // Differs from the chart's key in the period alone, as otherMarket below differs in the market
  // alone. Both must survive the save.
  const std::string otherPeriod = LineRecord({"K", "fut", "ab1205", 9, 1, 1, 2, 3, 4});
  // This one is the chart's own despite the upper-case names and the different pane, so it has to
  // go.
  const std::string mineBefore = LineRecord({"VOL", "FUT", "AB1205", 8, 25, 7});
  const std::string otherMarket = LineRecord({"K", "opt", "ab1205", 8, 2, 9, 10, 11, 12});
  dir_.Write("linerec.dat", LineFile({otherCode, mineBefore, otherPeriod, otherMarket}));

  std::unique_ptr<TLine> segment = Line(2, 0x7D011000, 3000.5f, 0x7D012000, 3100.25f);
  segment->colour = RGB(1, 2, 3);
  std::unique_ptr<TLine> text = Line(15, 0x7D013000, 2999, 0, 0);
  std::strcpy(text->label, "支撑");
  text->fontHeight = 12;
  text->fontStyle = 3;
  std::strcpy(text->fontFace, "宋体");
  text->colour = RGB(255, 0, 0);
  // Two panes under one key are handed over together, because a save replaces all the chart's
  // records at once. Saving them one after the other would drop the first.
  const std::vector<LKEEPER> mine = {MakeLineRecord(*segment, "K", kMine), MakeLineRecord(*text, "MACD", kMine)};
  ASSERT_TRUE(ReplaceStoredLines(kPath, kMine, mine));

  Drawn first{"K", "fut", "ab1205", 8, 2, 0x7D011000, 0x7D012000, 3000.5f, 3100.25f};
  first.colour = RGB(1, 2, 3);
  Drawn second{"MACD", "fut", "ab1205", 8, 15, 0x7D013000, 0, 2999, 0, "支撑", 12, RGB(255, 0, 0), 3, "宋体"};
  // The kept records stay in their old order and the new ones follow in the order given. The
  // comparison is of the whole file, so a stray byte in an unused part of a record would fail too.
  EXPECT_EQ(dir_.Read("linerec.dat"),
            LineFile({otherCode, otherPeriod, otherMarket, LineRecord(first), LineRecord(second)}));
}

TEST_F(LineStoreTest, SavingNoObjectsOnlyRemoves) {
  const std::string other = LineRecord({"K", "fut", "cd12", 8, 24});
  const std::string mine = LineRecord({"K", "fut", "ab1205", 8, 24});
  struct Case {
    const char *name;
    bool exists;
    std::vector<std::string> before, after;
  } cases[] = {
      {"no file", false, {}, {}},
      {"only mine", true, {mine, mine}, {}},
      {"others kept", true, {other, mine, other}, {other, other}},
  };
  for (const Case &c : cases) {
    // The cases share one directory, so the file of the previous case is removed first.
    std::filesystem::remove("../user/linerec.dat");
    if (c.exists) dir_.Write("linerec.dat", LineFile(c.before));
    EXPECT_TRUE(RemoveStoredLines(kPath, kMine)) << c.name;
    // Removal neither creates a missing file nor deletes one it has emptied: "only mine" leaves a
    // store with no records.
    EXPECT_EQ(dir_.Exists("linerec.dat"), c.exists) << c.name;
    if (c.exists) {
      EXPECT_EQ(dir_.Read("linerec.dat"), LineFile(c.after)) << c.name;
    }
  }
}

TEST_F(LineStoreTest, DamagedFilesAreBoundedOrMovedAside) {
  const std::string a = LineRecord({"K", "fut", "cd12", 8, 24, 1});
  const std::string b = LineRecord({"K", "fut", "cd12", 8, 24, 2});
  std::unique_ptr<TLine> line = Line(24, 5, 6, 0, 0);
  const LKEEPER mine = MakeLineRecord(*line, "K", kMine);
  // The record's raw bytes are what the file must hold at the end, since a save writes records
  // unchanged.
  const std::string mineBytes(reinterpret_cast<const char *>(&mine), sizeof mine);
  struct Case {
    const char *name;
    std::string file;
    bool movedAside;
    std::vector<std::string> kept;
  } cases[] = {
      {"wrong magic", StoreImage("VSL5", 2, {a, b}), true, {}},
      {"short header", std::string("VSL6\x01", 5), true, {}},
      {"empty file", "", true, {}},
      {"negative count", StoreImage("VSL6", -1, {a}), true, {}},
      // The count a damaged file claims is bounded by the records it holds.
      {"count past the records", StoreImage("VSL6", 0x7FFFFFFF, {a, b, std::string(100, 'x')}), false, {a, b}},
      {"count below the records", StoreImage("VSL6", 1, {a, b}), false, {a}},
  };
  for (const Case &c : cases) {
    // The name has to be free again. With an old .bad file present, the next damaged store would
    // be put under .bad2 and the checks below would look at the wrong file.
    std::filesystem::remove("../user/linerec.dat.bad");
    dir_.Write("linerec.dat", c.file);
    std::vector<LKEEPER> parsed;
    // The parser works on the bytes alone and returns false for just those cases whose file the
    // load later moves aside. A wrong count with a good header is no failure.
    EXPECT_EQ(ParseLineStore(c.file, parsed), !c.movedAside) << c.name;
    EXPECT_EQ(parsed.size(), c.kept.size()) << c.name;

    EXPECT_EQ(LoadStoredLines(kPath).size(), c.kept.size()) << c.name;
    if (!c.movedAside) {
      // Either this save or the one in the branch below runs, so each case saves once and can
      // share the final comparison.
      ASSERT_TRUE(ReplaceStoredLines(kPath, kMine, {mine})) << c.name;
    }
    EXPECT_EQ(dir_.Exists("linerec.dat.bad"), c.movedAside) << c.name;
    if (c.movedAside) {
      EXPECT_EQ(dir_.Read("linerec.dat.bad"), c.file) << c.name;
      EXPECT_FALSE(dir_.Exists("linerec.dat")) << c.name;
      // The store starts empty, the damaged bytes left where they were put.
      ASSERT_TRUE(ReplaceStoredLines(kPath, kMine, {mine})) << c.name;
      EXPECT_EQ(dir_.Read("linerec.dat.bad"), c.file) << c.name;
    }
    // What was read plus the new record is all that remains. With a count of 1 before two records,
    // b was never read and is therefore lost by the save, as are the 100 trailing bytes in the
    // case before it.
    std::vector<std::string> expected = c.kept;
    expected.push_back(mineBytes);
    EXPECT_EQ(dir_.Read("linerec.dat"), LineFile(expected)) << c.name;
  }
}

// Each damaged store is kept: a second one never replaces the first.
TEST_F(LineStoreTest, EveryDamagedStoreIsKeptUnderAFreshName) {
  // None of the three begins with the expected magic, and the last two are plain text of different
  // content, so a mix-up of the kept files would show.
  const std::string damaged[] = {StoreImage("VSL5", 1, {}), "second", "third"};
  for (const std::string &file : damaged) {
    dir_.Write("linerec.dat", file);
    // The load itself moves the file away, which is why the next round can write the same name
    // without destroying the earlier bytes.
    EXPECT_TRUE(LoadStoredLines(kPath).empty());
  }
  EXPECT_EQ(dir_.Read("linerec.dat.bad"), damaged[0]);
  EXPECT_EQ(dir_.Read("linerec.dat.bad2"), damaged[1]);
  EXPECT_EQ(dir_.Read("linerec.dat.bad3"), damaged[2]);
  EXPECT_FALSE(dir_.Exists("linerec.dat"));
}

TEST_F(LineStoreTest, RecordsBecomePlacedObjects) {
  struct Case {
    uint16_t kind;
    int anchors;
    // Whether the third point starts as -1, -1 instead of 0, 0. It is looked at only for kinds
    // that have more than two points.
    bool partnerCleared;
  } cases[] = {{1, 2, true}, {2, 2, true}, {3, 2, false}, {10, 1, false}, {24, 1, false}, {29, 2, false}};
  for (const Case &c : cases) {
    // Label, height 30, style and "Arial" are filled in on purpose although no kind in this table
    // is a text object.
    Drawn d{"K", "fut", "ab1205", 8, c.kind, 100, 200, 1.5f, 2.5f, "ignored", 30, RGB(9, 8, 7), 1, "Arial"};
    const std::string bytes = LineRecord(d);
    LKEEPER r;
    std::memcpy(&r, bytes.data(), sizeof r);
    // The returned object belongs to the caller, and the null check comes before the first use
    // because unknown kinds give no object.
    std::unique_ptr<TLine> line(LineFromRecord(r));
    ASSERT_NE(line, nullptr) << c.kind;
    EXPECT_EQ(line->kind, c.kind);
    EXPECT_EQ(line->state, 1) << c.kind;
    EXPECT_EQ(line->colour, RGB(9, 8, 7)) << c.kind;
    EXPECT_EQ(line->anchorCount, c.anchors) << c.kind;
    EXPECT_EQ(line->anchors[0].time, 100u) << c.kind;
    EXPECT_EQ(line->anchors[0].value, 1.5f) << c.kind;
    EXPECT_EQ(line->anchors[0].state, 1) << c.kind;
    // A one-anchor kind has no room for a second anchor, so reading it there would go past the
    // array.
    if (c.anchors == 2) {
      EXPECT_EQ(line->anchors[1].state, 1) << c.kind;
      EXPECT_EQ(line->anchors[1].time, 200u) << c.kind;
    }
    if (line->pointCount > 2) {
      EXPECT_EQ(line->points[2].x, c.partnerCleared ? -1 : 0) << c.kind;
      EXPECT_EQ(line->points[2].y, c.partnerCleared ? -1 : 0) << c.kind;
    }
    // Only a text object takes the label and font.
    EXPECT_STREQ(line->label, "") << c.kind;
    // 15 and "Tahoma" are the object's own defaults, showing that the record's 30 and "Arial" were
    // not taken over.
    EXPECT_EQ(line->fontHeight, 15) << c.kind;
    EXPECT_STREQ(line->fontFace, "Tahoma") << c.kind;
  }
  // These kinds produce no object, including gaps between valid ones such as 28 and 30 around 29.
  // The rest of the record is zero.
  for (uint16_t kind : {0, 18, 19, 28, 30, 0xFFFF}) {
    LKEEPER r{};
    r.kind = kind;
    EXPECT_EQ(LineFromRecord(r), nullptr) << kind;
  }
}

TEST_F(LineStoreTest, TextFieldsAreBoundedBothWays) {
  // Full fields without terminators, as a damaged or foreign file has them.
  Drawn d{std::string(16, 'K'), "fut", "ab1205", 8, 15};
  // The label fills all 256 bytes and the face all 32. The object must keep 255 and 31 characters,
  // because the last place is needed for the terminator.
  d.label = std::string(256, 'a');
  d.face = std::string(32, 'f');
  d.height = 20;
  d.style = 8;
  std::string bytes = LineRecord(d);
  LKEEPER r;
  std::memcpy(&r, bytes.data(), sizeof r);
  std::unique_ptr<TLine> text(LineFromRecord(r));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text->label), std::string(255, 'a'));
  EXPECT_EQ(std::string(text->fontFace), std::string(31, 'f'));
  EXPECT_EQ(text->fontHeight, 20);
  EXPECT_EQ(text->fontStyle, 8);

  // A code filling its field matches only itself, the market beside it
  // never read into it.
  std::memset(r.market, 'M', sizeof r.market);
  std::memset(r.code, 'C', sizeof r.code);
  // Nine and 21 characters are exactly the sizes of the two fields, so neither has a terminator in
  // the record.
  const std::string market(9, 'm'), code(21, 'c');
  EXPECT_TRUE(LineRecordMatches(r, {market, code, 8}));
  // Both a longer and a shorter code must fail: matching the field's 21 characters alone would
  // accept code + "c", and a prefix test would accept the shortened one.
  EXPECT_FALSE(LineRecordMatches(r, {market, code + "c", 8}));
  EXPECT_FALSE(LineRecordMatches(r, {market, code.substr(1), 8}));
  EXPECT_FALSE(LineRecordMatches(r, {market.substr(1), code, 8}));
  EXPECT_FALSE(LineRecordMatches(r, {market, code, 9}));

  // Writing cuts to the fields: the pane name to 16 bytes, nothing past.
  const LKEEPER back = MakeLineRecord(*text, std::string(20, 'P'), {market, code, 8});
  // The pane name fills its field without a terminator, so it has to be read with an explicit
  // length.
  EXPECT_EQ(std::string(back.paneIndicator, 16), std::string(16, 'P'));
  EXPECT_EQ(back.period, 8);
  EXPECT_EQ(std::string(back.label, 256), std::string(255, 'a') + '\0');
}

}  // namespace
