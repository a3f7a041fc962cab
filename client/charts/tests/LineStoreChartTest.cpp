// The K-line chart's side of the line stores: what a reload restores into
// which pane, and what a save leaves for other instruments and periods.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "charts/kline/LineStore.h"
#include "charts/kline/RefLineStore.h"
#include "charts/tests/LineStoreFixture.h"
#include "charts/tests/TTechFormFixture.h"
#include "drawing/TLine.h"
#include "indicators/VxIndex.h"

namespace techfix {
namespace {

using linestorefix::Drawn;
using linestorefix::LineFile;
using linestorefix::LineRecord;
using linestorefix::RefFile;
using linestorefix::RefRecord;

// Each test writes a store file by hand under "../user/", opens a chart on it and checks the
// result. The file has to be there before OpenChart, since opening alone fills the chart's drawn
// lines; the reference-line test also calls its load and save directly. Saved files are read back,
// parsed or compared byte for byte, so records of other instruments are checked along with the
// chart's own.
class LineStoreChartTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    std::filesystem::create_directories("../user");
  }
  static void Write(const std::string &name, const std::string &bytes) {
    platform::testing::TempDir::Write("../user/" + name, bytes);
  }
  static std::string Read(const std::string &name) { return platform::testing::TempDir::Read("../user/" + name); }
};

// The chart shows the first future ("fut", "ab1205") by day bars (8).
TEST_F(LineStoreChartTest, ReloadRestoresIntoTheFirstPaneOfTheIndicator) {
  // Upper-case market and code and a lower-case pane name still match the chart, so the comparison
  // ignores case.
  const std::string inVol = LineRecord({"vol", "FUT", "AB1205", 8, 1, 10, 20, 1, 2});
  const std::string hidden = LineRecord({"RSI", "fut", "ab1205", 8, 24, 30});
  const std::string otherPeriod = LineRecord({"K", "fut", "ab1205", 9, 24, 40});
  const std::string otherCode = LineRecord({"K", "fut", "cd12", 8, 24, 50});
  const std::string unknownKind = LineRecord({"K", "fut", "ab1205", 8, 18});
  // 256 characters fill the label field (offsets 68 to 323) with no terminating zero; the load has
  // to cut the text to 255.
  const std::string text = LineRecord({"K", "fut", "ab1205", 8, 15, 60, 0, 3, 0, std::string(256, 'W'), 14});
  Write("linerec.dat", LineFile({inVol, hidden, otherPeriod, otherCode, unknownKind, text}));

  TestTechForm *chart = OpenChart(PaneData({"K", "MACD", "VOL", "VOL"}));
  ASSERT_EQ(chart->lineCount, 2u);
  EXPECT_EQ(chart->loadedLineCount, 2u);
  TLine *line = chart->lines[0];
  EXPECT_EQ(line->kind, 1);
  // Panes 2 and 3 both show VOL; the line goes to the lower index.
  EXPECT_EQ(line->context.paneIndex, 2);
  EXPECT_EQ(line->points[2].x, -1);
  EXPECT_EQ(line->anchors[1].time, 20u);
  TLine *label = chart->lines[1];
  EXPECT_EQ(label->context.paneIndex, 0);
  EXPECT_EQ(std::string(label->label), std::string(255, 'W'));
  EXPECT_GT(label->labelWidth, 0);
  EXPECT_GT(label->labelHeight, 0);

  // Saving drops what no pane shows and keeps other instruments and periods.
  chart->SaveLines();
  std::vector<LKEEPER> stored;
  ASSERT_TRUE(ParseLineStore(Read("linerec.dat"), stored));
  // Six records less the RSI one and the one of kind 18. Records kept for others come first in
  // their old order, then the chart's own lines.
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0].period, 9);
  EXPECT_STREQ(stored[1].code, "cd12");
  // The pane's own spelling is written, not the "vol" the file held.
  EXPECT_STREQ(stored[2].paneIndicator, "VOL");
  EXPECT_EQ(+stored[2].kind, 1);
  EXPECT_EQ(+stored[3].kind, 15);
  EXPECT_EQ(std::string(stored[3].label), std::string(255, 'W'));
  EXPECT_EQ(stored[3].fontHeight, 14);
}

TEST_F(LineStoreChartTest, AtMostTheChartsCapacityIsRestored) {
  std::vector<std::string> records;
  // The first time is the record's index, so the last restored line shows which records were
  // taken: the first ones in file order, with the final five left out.
  for (uint32_t i = 0; i < kMaxDrawnLines + 5; ++i) records.push_back(LineRecord({"K", "fut", "ab1205", 8, 24, i}));
  Write("linerec.dat", LineFile(records));
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  ASSERT_EQ(chart->lineCount, static_cast<uint32_t>(kMaxDrawnLines));
  EXPECT_EQ(chart->lines[kMaxDrawnLines - 1]->anchors[0].time, kMaxDrawnLines - 1u);
}

TEST_F(LineStoreChartTest, ReferenceLinesOfTheMainIndicator) {
  Write("RefLine.dat", RefFile({RefRecord("fut", "cd12", {{1, 50}}, true)}));
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}));
  CVxIndex *main = chart->paneIndex[0];
  ASSERT_NE(main, nullptr);
  // Default lines give way to the stored ones, here none.
  main->AddRefLine(20, 0);
  chart->LoadRefLines();
  EXPECT_EQ(main->refLineCount, 0);

  // Sixteen values fill the record exactly, 48 + 16 * 8 = 176 bytes, leaving no room for the 0xFF
  // end mark; the load must stop at sixteen without it.
  for (int i = 0; i < 16; ++i) main->AddRefLine(10.0 * i, i);
  chart->SaveRefLines();
  // Cleared so that the sixteen lines found below can only come from the file.
  main->refLineCount = 0;
  chart->LoadRefLines();
  ASSERT_EQ(main->refLineCount, 16);
  EXPECT_EQ(main->refLines[15].value, 150.0);
  EXPECT_EQ(main->refLines[15].type, 15);

  // With no lines the instrument's record goes, the others stay.
  main->refLineCount = 0;
  chart->SaveRefLines();
  EXPECT_EQ(Read("RefLine.dat"), RefFile({RefRecord("fut", "cd12", {{1, 50}}, true)}));
}

}  // namespace
}  // namespace techfix
