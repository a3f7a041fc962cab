/*
 * Checks the instrument page "资" of a chart by recording the texts it paints and comparing them as
 * label and value pairs. Paint opens a chart for one key, switches to that tab, records a single
 * repaint and pairs the texts by their left edge and order. Each test first fills the bonds or
 * options data centre, because the rows come from those records, then compares the pairs with what
 * the records should yield. The clock and the value font are fixed beforehand, so that days left
 * and font faces come out the same on each run.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "analytics/BondsCalculator.h"
#include "analytics/BondsDataCenter.h"
#include "charts/tests/DrawViewFixture.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "platform/vcl/ExtCtrls.h"

using drawfix::Key;
using drawfix::kBnd;
using drawfix::kOpt;
using platform::gdi::DrawRecorder;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The base fixture supplies the markets, the charts' cleanup and the clock. The tests here add
// only records and a reading of the painted rows.
class DetailsPage : public drawfix::DrawViewTest {
 protected:
  void SetUp() override {
    DrawViewTest::SetUp();
    // The base SetUp gives fonts 2 to 4 the same face, so this must come after it, and the fonts
    // must be recreated for the new face to count.
    ThemeFonts[4] = FontEntry{0, "Tahoma", 12};  // the value font, told apart by its face
    RecreateViewFonts();
    SYSTEMTIME now{};
    now.wYear = 2025;
    now.wMonth = 6;
    now.wDay = 1;
    clock_.SetUtc(now);  // 08:00 of 1 June in the exchanges' zone
  }
  // The chart of the instrument on its page "资", and the rows it paints:
  // label and value, the value's font face after a '|'.
  Rows Paint(const STKPTR &key) {
    // Each call opens another chart. The base fixture keeps them all and frees them in TearDown.
    drawfix::TestChart *chart = Open(key, kViewKLine, true, 400);
    chart_ = chart;
    const int tab = chart->TabChooser->Tabs()->IndexOf("资");
    EXPECT_GE(tab, 0);
    chart->TabChooser->SetTabIndex(tab);
    // Messages left by the tab change are handled before recording starts, so only the explicit
    // paint below is captured.
    Pump();
    DrawRecorder recorder;
    {
      platform::gdi::ScopedDrawRecording scope(recorder);
      chart->PaintBox1Paint(nullptr);
    }
    const int w = chart->PaintBox1->Width();
    Rows rows;
    const std::vector<const platform::gdi::DrawRecord *> texts = recorder.Texts();
    for (size_t i = 0; i < texts.size(); ++i) {
      const platform::gdi::DrawRecord &label = *texts[i];
      // A text starting at 3 is a label. Any other text reaching this point belongs to no label
      // and is skipped.
      if (label.rect.left != 3) continue;
      // The two columns overlap: in a box 300 wide the label may run to 147 while the value starts
      // at 103, right-aligned up to 297.
      EXPECT_EQ(label.rect.right, w / 2 - 3) << label.text;
      EXPECT_EQ(label.textColor, ThemeColors[30]);
      std::string value;
      // A label followed directly by another label had no value drawn, so its value stays empty.
      // Otherwise the index moves on to take the value along with its label.
      if (i + 1 < texts.size() && texts[i + 1]->rect.left != 3) {
        const platform::gdi::DrawRecord &v = *texts[++i];
        EXPECT_EQ(v.rect.left, w / 3 + 3);
        EXPECT_EQ(v.rect.right, w - 3);
        EXPECT_EQ(v.rect.top, label.rect.top);
        EXPECT_TRUE(v.flags & DT_RIGHT);
        value = v.text + "|" + v.face;
      }
      rows.emplace_back(label.text, value);
    }
    return rows;
  }
  static BondData Bond() {
    BondData b;
    // Fields not set below stay zero, so a test sees only the terms it names.
    std::memset(&b, 0, sizeof b);
    std::strcpy(b.futurePattern, "TF*");
    b.issueDate = 20200315;
    b.valueDate = 20200316;
    // Zero stands for no date, and the row is expected with its label but a blank value.
    b.maturityDate = 0;
    b.term = 5;
    b.issuePrice = 100;
    b.faceValue = 100;
    b.couponRate = 3.5;
    b.paymentType = 2;
    b.couponsPerYear = 2;
    b.daysToMaturity = 100;
    b.accruedInterest = 1.25;
    return b;
  }
  // Builds the expected value in the form Paint returns, text and face joined by a bar. Values
  // with Chinese words are expected in 宋体, plain figures and dates in Tahoma.
  static std::string V(const char *text, const char *face = "Tahoma") { return std::string(text) + "|" + face; }

  drawfix::TestChart *chart_ = nullptr;
  // Being a member, it is built before SetUp runs, so the fonts recreated there already find the
  // test font in place.
  platform::gdi::ScopedTestFont font_;
};

// Four futures are listed but only three have a factor, so TF2406 gets no row. A row's label keeps
// the product and the month and drops the year: T2409 becomes T09. The bond's pattern is TF*, yet
// the T futures' factors are expected too.
TEST_F(DetailsPage, ABondShowsItsTermsAndTheFactorOfEachRowsOwnFuture) {
  BondsDataCenter *bonds = BondsDataCenter::Get();
  const STKPTR bond = Key(kBnd, 0);
  bonds->SetBondData(bond, Bond());
  bonds->SetFinancialFutures({Key(kBnd, 1), Key(kBnd, 2), Key(kBnd, 3), Key(kBnd, 4)});
  bonds->SetConversionFactor(bond, Key(kBnd, 1), 0.98);  // TF2403
  bonds->SetConversionFactor(bond, Key(kBnd, 3), 1.02);  // T2403
  bonds->SetConversionFactor(bond, Key(kBnd, 4), 1.05);  // T2409
  const Rows rows = Paint(bond);
  // The bond has no price set here, and both price-dependent figures are expected blank rather
  // than as zero.
  const Rows expected = {{"修正久期", ""},
                         {"凸性", ""},
                         {"发行日", V("2020-03-15")},
                         {"起息日", V("2020-03-16")},
                         {"到期日", ""},
                         {"期限", V("5年", "宋体")},
                         {"发行价", V("100.00")},
                         {"面额", V("100.00")},
                         {"票面利率", V("3.50")},
                         {"付息方式", V("每年付息 2 次", "宋体")},
                         {"利息", V("1.25")},
                         {"到期天数", V("100")},
                         {"TF03转换因子", V("0.980000")},
                         {"T03转换因子", V("1.020000")},
                         {"T09转换因子", V("1.050000")}};
  EXPECT_EQ(rows, expected);
}

// Twelve rows are the bond's fifteen less the three factor rows. Payment type 0 reads as 贴现, and a
// negative number of days to maturity leaves its value blank.
TEST_F(DetailsPage, ATreasuryFutureHasNoFactorRowsAndItsDurationIsTheNotionalBonds) {
  BondsDataCenter *bonds = BondsDataCenter::Get();
  const STKPTR future = Key(kBnd, 1);
  BondData data = Bond();
  data.paymentType = 0;
  data.daysToMaturity = -1;
  bonds->SetBondData(future, data);
  bonds->SetFinancialFutures({Key(kBnd, 1)});
  // A factor is stored for the future itself, so the missing factor rows cannot be put down to
  // missing data.
  bonds->SetConversionFactor(future, Key(kBnd, 1), 0.98);
  Real(future).preClose = 9800;  // no last price: the reference price, per 100
  double duration = 0, convexity = 0;
  // The expected figures come from the same calculator at 98.0, which is 9800 over 100. The test
  // therefore checks the price chosen and the formatting, not the formula.
  ASSERT_TRUE(BondsCalculator::Get()->CalcDurationConvexity(data, 98.0, true, duration, convexity));
  char d[32], c[32];
  std::snprintf(d, sizeof d, "%.2f", duration);
  std::snprintf(c, sizeof c, "%.2f", convexity);
  const Rows rows = Paint(future);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"修正久期", V(d)}));
  EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"凸性", V(c)}));
  EXPECT_EQ(rows[9], (std::pair<std::string, std::string>{"付息方式", V("贴现", "宋体")}));
  EXPECT_EQ(rows[11], (std::pair<std::string, std::string>{"到期天数", ""}));
}

// The three records cover known codes, a lapsed option without a strike, and codes outside the
// known ones. Unknown codes, a zero strike and month 13 each give a blank value. An expiry of 1
// May, before the fixed 1 June, still shows its date but no days left, while 27 June gives 26.
TEST_F(DetailsPage, OptionsShowTheirTermsAndADashForWhatCannotBeComputed) {
  OptionsDataCenter *options = OptionsDataCenter::Get();
  auto data = [](int32_t kind, int32_t side, int32_t style, int32_t strike, PackedDateTime expiry) {
    OptionsData d;
    std::memset(&d, 0, sizeof d);
    d.kindCode = kind;
    d.callPut = side;
    d.exerciseStyle = style;
    d.strike = strike;
    d.expireDate = expiry;
    // Real numbers are stored for these figures, so the dashes expected below show that they were
    // held back and not merely absent.
    d.delta = 0.5;
    d.gamma = 0.0123456789;
    d.vega = -1.234;
    return d;
  };
  // With a scale of 1 the strike 2500 prints as 2500.00. The third option keeps the fixture's
  // scale, under which a strike of 1 prints as 0.01.
  GetStockInfo(Key(kOpt, 0))->priceScale = 1;
  options->SetOptionsData(Key(kOpt, 0), data(111, 1, 1, 2500, MakePackedDateTime(2025, 6, 27, 0, 0)));
  options->SetOptionsData(Key(kOpt, 1), data(110, -1, 0, 0, MakePackedDateTime(2025, 5, 1, 0, 0)));
  options->SetOptionsData(Key(kOpt, 2), data(99, 0, 7, 1, MakePackedDateTime(2025, 13, 1, 0, 0)));
  struct Case {
    STKPTR key;
    std::vector<std::string> terms;  // 类型 to 剩余天数
  };
  for (const Case &c : {Case{Key(kOpt, 0), {"股票期权|宋体", "美式|宋体", "认沽|宋体", V("2500.00"), V("2025-06-27"), V("26")}},
                        Case{Key(kOpt, 1), {"期货期权|宋体", "欧式|宋体", "认购|宋体", "", V("2025-05-01"), ""}},
                        Case{Key(kOpt, 2), {"", "", "", V("0.01"), "", ""}}}) {
    SCOPED_TRACE(c.key.index);
    const Rows rows = Paint(c.key);
    Rows expected;
    const char *labels[] = {"类型", "行权方式", "期权种类", "行权价格", "到期日", "剩余天数"};
    for (int i = 0; i < 6; ++i) expected.emplace_back(labels[i], c.terms[static_cast<size_t>(i)]);
    // No underlying: no figure, whatever the feed left in the record.
    for (const char *refused : {"内在价值", "时间价值", "溢价率", "杠杆比率", "行权比例", "历史波动率", "Delta", "Gamma",
                                "Rho", "Theta", "Vega"})
      expected.emplace_back(refused, V("-"));
    EXPECT_EQ(rows, expected);
  }
}

// DrawDetailRow takes a row's top and returns the next one: 4 of gap plus 12 of text take 0 to 16
// and 16 to 32.
TEST_F(DetailsPage, RowsFollowEachOtherFromTheTopAndNoDataLeavesThePageEmpty) {
  OptionsDataCenter::Get()->SetOptionsData(Key(kOpt, 0), OptionsData{});
  drawfix::TestChart *chart = Open(Key(kOpt, 0), kViewKLine, true, 400);
  HDC dc = CreateCompatibleDC(nullptr);
  DrawRecorder recorder;
  platform::gdi::AttachRecorder(dc, &recorder);
  // Test font: both fonts 12 high, so each row starts 4 below the last.
  EXPECT_EQ(chart->DrawDetailRow(dc, 0, "甲", "1", 12, true), 16);
  EXPECT_EQ(chart->DrawDetailRow(dc, 16, "乙", "", 12, true), 32);
  // The recorder is detached before the context goes, and its records stay readable afterwards.
  platform::gdi::AttachRecorder(dc, nullptr);
  DeleteDC(dc);
  ASSERT_EQ(recorder.Texts().size(), 3u) << "an empty value draws nothing";
  EXPECT_EQ(recorder.Texts()[0]->rect.top, 4);
  // The third text is the second row's label, since the first row drew two texts: 16 plus the gap
  // of 4 gives 20.
  EXPECT_EQ(recorder.Texts()[2]->rect.top, 20);

  // Neither a bond without its record nor an option without its record
  // paints a row.
  EXPECT_TRUE(Paint(Key(kBnd, 0)).empty());
  // The base fixture gives this option an underlying but no options record, and that alone must
  // not produce rows.
  EXPECT_TRUE(Paint(Key(kOpt, 3)).empty());
}

}  // namespace
