// The report's figures and document over record lists as the parsers leave
// them: the document line by line against a golden page, the statistics of
// each source, the mark-to-market total and the equity chart's pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/TestFont.h"
#include "platform/vcl/TGraphic.h"
#include "tradelists/tests/ReportFixture.h"

namespace {

using report_test::Close;
using report_test::Lines;
using report_test::Trade;
using settle_test::Template;
using settle_test::TempDir;

class TradeReportTest : public settle_test::SettleFixture {
 protected:
  void Build(int32_t tradeSystem) {
    TradeReport::SortCloseRecords();
    report_.BuildCloseStatistics(tradeSystem);
    report_.BuildMarkToMarketTotal();
  }
  // Count, lots and profit of a group.
  static std::vector<double> Of(const settle::TradeStat &s) { return {double(s.TradeCount), double(s.TradeLots), s.TradeProfit}; }

  report_test::Report report_;
};

TEST_F(TradeReportTest, TheDocumentEqualsTheGoldenPageLineByLine) {
  report_test::FillGoldenLists();
  std::strcpy(report_.CustomerNo, "8001");
  std::strcpy(report_.CustomerName, "张<三> & \"李'");
  std::strcpy(report_.RangeStart, "20240603");
  std::strcpy(report_.RangeEnd, "20240609");
  Build(1);
  const std::vector<std::string> written = Lines(report_.ReportDocument(1));
  const std::vector<std::string> golden = Lines(Template("report.html"));
  for (size_t i = 0; i < std::max(written.size(), golden.size()); ++i)
    ASSERT_EQ(i < written.size() ? written[i] : "<none>", i < golden.size() ? golden[i] : "<none>") << "line " << i + 1;
}

TEST_F(TradeReportTest, ReportWithoutTradesHasNoStatisticsAndNoCloses) {
  SettleRecordLists &l = SettleLists();
  settle::ChiCangMingXi p{};
  std::strcpy(p.Contract, "IF2406");
  std::strcpy(p.SpecHedge, "投机");
  p.SellVolume = 1;
  p.SellAvgPrice = 3500.2;
  p.PositionProfit = 0;
  p.Margin = 120000;
  l.ChiCangMingXi.Add(p);
  Build(0);
  const std::string doc = report_.ReportDocument(0);
  EXPECT_EQ(doc.find("nav\">交易统计"), std::string::npos);
  EXPECT_EQ(doc.find("nav\">转让记录"), std::string::npos);
  EXPECT_NE(doc.find("nav\">期末持仓"), std::string::npos);
  // Empty lists give the integer 0, the wide cell only with a value.
  for (const char *cell : {"<td width=\"39%\" bgcolor=\"#FFFFFF\">0</td>", "<td bgcolor=\"#FFFFFF\">0</td>\n</tr>",
                           "<td bgcolor=\"#FFFFFF\"><font color=\"#AAAAAA\">0</font></td>"})
    EXPECT_NE(doc.find(cell), std::string::npos) << cell;
  // The eight-column table of the full-width layout: no long lots, empty
  // cells; a profit of 0 in green.
  const std::string row =
      "<tr>\n<td bgcolor=\"#f5f5f5\">IF2406</td>\n<td bgcolor=\"#f5f5f5\">&nbsp;</td>\n<td bgcolor=\"#f5f5f5\">&nbsp;</td>\n"
      "<td bgcolor=\"#f5f5f5\">1</td>\n<td bgcolor=\"#f5f5f5\">3500.2</td>\n"
      "<td bgcolor=\"#f5f5f5\"><span class=\"green\">0.00</span></td>\n<td bgcolor=\"#f5f5f5\">120000.00</td>\n"
      "<td bgcolor=\"#f5f5f5\">投机</td>\n</tr>\n";
  EXPECT_NE(doc.find(row), std::string::npos);
  EXPECT_NE(doc.find("<td bgcolor=\"#13658c\"><span class=\"write\">商品</span></td>"), std::string::npos);
  EXPECT_EQ(doc.substr(doc.size() - 16), "</body>\n</html>\n");

  // A figure of a hundred digits is written whole.
  SetOnly(l.KeYongZiJin, 1e100);
  const std::string big = report_.ReportDocument(0);
  const size_t at = big.find("可用资金</td>\n<td width=\"39%\" bgcolor=\"#FFFFFF\">1");
  ASSERT_NE(at, std::string::npos);
  const size_t from = big.find('>', big.find("<td width", at)) + 1;
  const std::string cell = big.substr(from, big.find('<', from) - from);
  EXPECT_EQ(cell.size(), 104u) << cell;
  EXPECT_EQ(cell.substr(cell.size() - 3), ".00");
}

TEST_F(TradeReportTest, StatisticsOfEachSource) {
  SettleRecordLists &l = SettleLists();
  // Trade system 2: the close rows themselves, long when sold.
  l.PingCangMingXi.Add(Close("", "20240604", "20240603", "卖", 2, 0, 0, 0, 0));
  l.PingCangMingXi.Add(Close("", "20240604", "20240603", "买", 1, 0, 0, -5, 0));
  l.PingCangMingXi.Add(Close("", "20240605", "20240603", "卖", 3, 0, 0, 40, 0, "rb2410"));
  l.ChengJiaoJiLu.Add(Trade("cu2407", "卖", "平仓", "X", 9, 900));  // not read for number 2
  report_.BuildCloseStatistics(2);
  ASSERT_EQ(report_.PingCangTongJi.GetCount(), 2);
  const settle::PingCangTongJi &cu = report_.PingCangTongJi.GetAt(0);
  EXPECT_STREQ(cu.Contract, "cu2407");
  EXPECT_EQ(Of(cu.AllTrades), (std::vector<double>{2, 3, -5}));
  EXPECT_EQ(Of(cu.LongWin), (std::vector<double>{1, 2, 0}));  // a profit of 0 wins
  EXPECT_EQ(Of(cu.ShortLoss), (std::vector<double>{1, 1, -5}));
  EXPECT_EQ(Of(report_.PingCangTongJi.GetAt(1).LongAll), (std::vector<double>{1, 3, 40}));

  // The other numbers: the closing trades, whose profit the close rows of
  // their number give while the trades carry none of their own.
  struct Case {
    const char *name;
    double firstProfit;
    const char *firstNo;
    std::vector<double> profits;  // of the two closing trades after the back-fill
  } cases[] = {
      {"no profit yet", 0, "A", {7, 11}},
      {"just inside", -0.0099, "A", {7 - 0.0099, 11}},
      {"a profit of 0.01 ends the pass", 0.01, "A", {0.01, 0}},
      {"a profit of -0.01 ends the pass", -0.01, "A", {-0.01, 0}},
      {"no number ends the pass", 0, "", {0, 0}},
  };
  for (const Case &c : cases) {
    l.Clear();
    l.ChengJiaoJiLu.Add(Trade("cu2407", "买", "开仓", "", 1, 0));
    l.ChengJiaoJiLu.Add(Trade("cu2407", "卖", "平仓", c.firstNo, 1, c.firstProfit));
    l.ChengJiaoJiLu.Add(Trade("cu2407", "买", "平仓", "B", 2, 0));
    l.PingCangMingXi.Add(Close("A", "20240604", "", "卖", 1, 0, 0, 3, 0));
    l.PingCangMingXi.Add(Close("A", "20240604", "", "卖", 1, 0, 0, 4, 0));
    l.PingCangMingXi.Add(Close("B", "20240604", "", "买", 2, 0, 0, 11, 0));
    report_.BuildCloseStatistics(1);
    EXPECT_DOUBLE_EQ(l.ChengJiaoJiLu.GetAt(1).CloseProfit, c.profits[0]) << c.name;
    EXPECT_DOUBLE_EQ(l.ChengJiaoJiLu.GetAt(2).CloseProfit, c.profits[1]) << c.name;
    ASSERT_EQ(report_.PingCangTongJi.GetCount(), 1) << c.name;
    EXPECT_EQ(report_.PingCangTongJi.GetAt(0).AllTrades.TradeCount, 2) << c.name;  // the opening trade passed over
    EXPECT_EQ(report_.PingCangTongJi.GetAt(0).LongAll.TradeLots, 1) << c.name;
    EXPECT_EQ(report_.PingCangTongJi.GetAt(0).ShortAll.TradeLots, 2) << c.name;
  }
}

TEST_F(TradeReportTest, MarkToMarketTotal) {
  report_test::FillGoldenLists();
  report_.BuildMarkToMarketTotal();
  // 10650.5 + 15.5 fees - 10500 - 100 deposits - 130 closed.
  ASSERT_EQ(report_.DingShiYingKuiHuiZong.GetCount(), 1);
  EXPECT_DOUBLE_EQ(report_.DingShiYingKuiHuiZong.GetAt(0), -64);
  SettleLists().Clear();
  report_.BuildMarkToMarketTotal();
  EXPECT_DOUBLE_EQ(report_.DingShiYingKuiHuiZong.GetAt(0), 0);
}

TEST_F(TradeReportTest, CloseRowsSortByCloseDateWithoutRegardToCase) {
  SettleRecordLists &l = SettleLists();
  for (const char *date : {"2024060b", "20240603", "2024060A", "20240601"}) l.PingCangMingXi.Add(Close("", date, "", "卖", 1, 0, 0, 0, 0));
  TradeReport::SortCloseRecords();
  std::vector<std::string> dates;
  for (int32_t i = 0; i < l.PingCangMingXi.GetCount(); ++i) dates.push_back(l.PingCangMingXi.GetAt(i).CloseDate);
  EXPECT_EQ(dates, (std::vector<std::string>{"20240601", "20240603", "2024060A", "2024060b"}));
}

// The chart over a white sample picture, in the test font (a digit 6
// pixels wide, so "20120101" is 48).
class EquityChart : public TradeReportTest {
 protected:
  void SetUp() override {
    TradeReportTest::SetUp();
    ASSERT_TRUE(report_test::WriteSamplePicture());
  }
  void Draw(const std::vector<double> &equity) {
    SettleLists().PriceBegin.Clear();
    for (size_t k = 0; k < equity.size(); ++k)
      SettleLists().PriceBegin.Add(EquityPoint(("202406" + std::to_string(10 + k)).c_str(), equity[k]));
    ASSERT_TRUE(report_.DrawEquityChart());
    ASSERT_TRUE(chart_.LoadFromFile(kChartPicture));
  }
  COLORREF At(int x, int y) { return chart_.Canvas()->Pixel(x, y); }
  // The curve passes through (x, y), give or take its second pixel.
  bool CurveAt(int x, int y) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (At(x + dx, y + dy) == kCurve) return true;
    return false;
  }

  static constexpr COLORREF kCurve = RGB(255, 127, 40), kGrid = RGB(219, 217, 218), kWhite = RGB(255, 255, 255);
  platform::gdi::ScopedTestFont font_;
  TBitmap chart_;
};

TEST_F(EquityChart, CurveGridAndTicksAtTheComputedPoints) {
  // Top 10650.5 rounds up to 11000, bottom 10300 down to 10000: heights of
  // 78, 102 and 47 of 157 pixels.
  Draw({10500, 10650.5, 10300});
  EXPECT_TRUE(CurveAt(61, 104));
  EXPECT_TRUE(CurveAt(213, 80));
  EXPECT_TRUE(CurveAt(364, 135));
  EXPECT_TRUE(CurveAt(136, 92));  // half-way from the first point to the second
  // Grid lines and ticks at the three points (48 + 10 pixels apart at least).
  for (int x : {60, 212, 365}) {
    EXPECT_EQ(At(x, 30), kGrid) << x;
    EXPECT_EQ(At(x, 184), RGB(0, 0, 0)) << x;
  }
  EXPECT_EQ(At(100, 30), kWhite);
  EXPECT_EQ(TempDir::Read(kChartSample).size(), TempDir::Read(kChartPicture).size());
}

TEST_F(EquityChart, LabelsThinFromTheRightAndSmallSeriesDrawAgainstTenThousand) {
  // Ten points 33 pixels apart: every other one from the right keeps its line.
  std::vector<double> equity;
  for (int k = 0; k < 10; ++k) equity.push_back(20000 + 100 * k);
  Draw(equity);
  for (int k = 0; k < 10; ++k) {
    const int x = 60 + k * 305 / 9;
    EXPECT_EQ(At(x, 30) == kGrid, k % 2 == 1) << k;
  }
  // All below 0.01: against a top of 10000 the curve lies on the bottom line.
  Draw({0.001, 0.005});
  EXPECT_TRUE(CurveAt(200, 181));
  EXPECT_FALSE(CurveAt(200, 150));
  // One point (12345 between 12000 and 13000) is a dot at the right end;
  // none leaves the picture as it was.
  Draw({12345});
  EXPECT_TRUE(CurveAt(363, 128));
  EXPECT_FALSE(CurveAt(300, 128));
  Draw({});
  EXPECT_EQ(TempDir::Read(kChartPicture), TempDir::Read(kChartSample));
}

}  // namespace
