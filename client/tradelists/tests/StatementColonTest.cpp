// The two colon layouts over GBK fixture statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tradelists/tests/SettleFixture.h"

namespace {

using settle_test::Points;
using settle_test::Replace;
using settle_test::Template;
using settle_test::TempDir;
using settle_test::Values;

// SettleLists is cleared once per test, in SetUp, and report_ lives as long. Several calls in one
// test therefore act like statements read one after the other, each written over the same work
// file.
class ColonLayouts : public settle_test::SettleFixture {
 protected:
  void FullWidth(const std::string &text) {
    TempDir::Write("statement.txt", text);
    report_.ParseStatementFullWidth("statement.txt");
  }
  void Plain(const std::string &text) {
    TempDir::Write("statement.txt", text);
    report_.ParseStatementPlain("statement.txt");
  }
  settle_test::TestReport report_;
};

TEST_F(ColonLayouts, TheFullWidthStatementFillsEveryList) {
  FullWidth(Template("fullwidth.txt"));
  const SettleRecordLists &l = SettleLists();
  EXPECT_STREQ(report_.CustomerName, std::string("张三").c_str());
  EXPECT_STREQ(report_.CustomerNo, "8001");
  ASSERT_EQ(l.TongJiRiQi.GetCount(), 1);
  EXPECT_STREQ(l.TongJiRiQi.GetAt(0).Date, "20240603");
  // The deposit line: 0.00 adds no deposit, the end equity and available funds.
  EXPECT_EQ(Values(l.ChuRuJin), std::vector<double>{});
  // One statement gives two points here, its opening equity and its end equity, both under the
  // statement's date. PriceEnd takes the end equity alone.
  EXPECT_EQ(Points(l.PriceBegin), (std::vector<std::pair<std::string, double>>{{"20240603", 10000.0}, {"20240603", 10500.0}}));
  EXPECT_EQ(Points(l.PriceEnd), (std::vector<std::pair<std::string, double>>{{"20240603", 10500.0}}));
  EXPECT_EQ(Values(l.KeYongZiJin), std::vector<double>{7100.0});
  // The fee line: fee 12.50, margin 3400.00.
  EXPECT_EQ(Values(l.ShouXuFei), std::vector<double>{12.5});
  EXPECT_EQ(Values(l.BaoZhengJin), std::vector<double>{3400.0});
  EXPECT_EQ(Values(l.PingCangYingKui), std::vector<double>{150.0});
  EXPECT_EQ(Values(l.ChiCangYingKui), std::vector<double>{-80.0});

  ASSERT_EQ(l.ChengJiaoJiLu.GetCount(), 2);
  // Index 1 is the closing trade, the one that carries a close profit.
  const settle::ChengJiaoJiLu &t = l.ChengJiaoJiLu.GetAt(1);
  EXPECT_STREQ(t.StatementDate, "20240603");
  EXPECT_STREQ(t.Contract, "cu2407");
  EXPECT_STREQ(t.BuySell, std::string("卖").c_str());
  EXPECT_STREQ(t.OpenClose, std::string("平仓").c_str());
  EXPECT_STREQ(t.DealNo, "T0002");
  EXPECT_EQ(t.DealVolume, 1);
  EXPECT_DOUBLE_EQ(t.DealPrice, 70100.0);
  EXPECT_DOUBLE_EQ(t.Fee, 6.25);
  EXPECT_DOUBLE_EQ(t.CloseProfit, 150.0);
  ASSERT_EQ(l.PingCangMingXi.GetCount(), 1);
  const settle::PingCangMingXi &c = l.PingCangMingXi.GetAt(0);
  EXPECT_STREQ(c.OpenDate, "20240531");
  EXPECT_DOUBLE_EQ(c.PreSettlementPrice, 70000.0);
  EXPECT_DOUBLE_EQ(c.ClosePrice, 70100.0);
  EXPECT_STREQ(c.TransferNo, "");
  ASSERT_EQ(l.ChiCangMingXi.GetCount(), 1);
  EXPECT_STREQ(l.ChiCangMingXi.GetAt(0).Contract, "cu2407");
  EXPECT_DOUBLE_EQ(l.ChiCangMingXi.GetAt(0).Margin, 3400.0);
  EXPECT_STREQ(l.ChiCangMingXi.GetAt(0).SpecHedge, std::string("投").c_str());
}

// Fees pile up from statement to statement, while the margin is replaced: after the second day the
// list holds 3300.00 alone.
TEST_F(ColonLayouts, AFeeOfZeroAddsNothingAndARepeatedDateStopsTheFile) {
  FullWidth(Template("fullwidth.txt"));
  const SettleRecordLists &l = SettleLists();
  // The next day: a fee of 0.00 adds nothing, the margin still changes.
  FullWidth(std::string("日期：20240604\n手 续 费 0.00 保证金占用 3300.00\n"));
  EXPECT_EQ(Values(l.ShouXuFei), std::vector<double>{12.5});
  EXPECT_EQ(Values(l.BaoZhengJin), std::vector<double>{3300.0});
  // The first day again: its header applies, nothing after its date line.
  FullWidth(Replace(Template("fullwidth.txt"), std::string("张三"), std::string("李四")));
  // The name stands before the date line, so it is taken over even from a file whose date is
  // already known. Stopping at that line keeps a statement read twice from doubling its trades and
  // fees.
  EXPECT_STREQ(report_.CustomerName, std::string("李四").c_str());
  EXPECT_EQ(l.TongJiRiQi.GetCount(), 2);
  EXPECT_EQ(l.ChengJiaoJiLu.GetCount(), 2);
  EXPECT_EQ(Values(l.ShouXuFei), std::vector<double>{12.5});
}

TEST_F(ColonLayouts, TheAsciiColonStatementKeepsAZeroDepositAndItsBalanceLine) {
  Plain(Template("plain.txt"));
  const SettleRecordLists &l = SettleLists();
  EXPECT_STREQ(report_.CustomerName, std::string("张三").c_str());
  EXPECT_STREQ(report_.CustomerNo, "8001");
  // A deposit of 0.00 is recorded in this layout, whereas the full-width layout drops it.
  EXPECT_EQ(Values(l.ChuRuJin), std::vector<double>{0.0});
  EXPECT_EQ(Values(l.ShouXuFei), std::vector<double>{12.5});
  EXPECT_EQ(Values(l.BaoZhengJin), std::vector<double>{3400.0});
  EXPECT_EQ(Values(l.PingCangYingKui), std::vector<double>{150.0});
  // The opening point has an empty date in this layout; only the day-end point carries the
  // statement's date.
  EXPECT_EQ(Points(l.PriceBegin), (std::vector<std::pair<std::string, double>>{{"", 10000.0}, {"20240603", 10500.0}}));
  EXPECT_EQ(Points(l.PriceEnd), (std::vector<std::pair<std::string, double>>{{"20240603", 10500.0}}));
  EXPECT_EQ(Values(l.KeYongZiJin), std::vector<double>{7100.0});
  ASSERT_EQ(l.ChengJiaoJiLu.GetCount(), 1);
  EXPECT_STREQ(l.ChengJiaoJiLu.GetAt(0).Contract, "cu2407");
  EXPECT_STREQ(l.ChengJiaoJiLu.GetAt(0).SpecHedge, std::string("投").c_str());
  EXPECT_DOUBLE_EQ(l.ChengJiaoJiLu.GetAt(0).DealAmount, 700000.0);
  ASSERT_EQ(l.PingCangMingXi.GetCount(), 1);
  EXPECT_STREQ(l.PingCangMingXi.GetAt(0).OpenDate, "20240531");
  EXPECT_EQ(l.PingCangMingXi.GetAt(0).CloseVolume, 1);
  // This layout puts its positions in ChiCangMingXiJsd, which has the settlement price, where the
  // full-width test finds them in ChiCangMingXi.
  ASSERT_EQ(l.ChiCangMingXiJsd.GetCount(), 1);
  EXPECT_DOUBLE_EQ(l.ChiCangMingXiJsd.GetAt(0).SettlementPrice, 69920.0);
  EXPECT_DOUBLE_EQ(l.ChiCangMingXiJsd.GetAt(0).Margin, 3400.0);
  EXPECT_EQ(Values(l.ChiCangYingKui), std::vector<double>{-80.0});

  // A later statement adds only its day-end point.
  Plain(std::string("日  期:20240604\n上日结存 10500.00 当日结存: 10600.00 可用资金: 7200.00\n"));
  // The 10500.00 of the previous day adds no second point, because it is already there as the day
  // end of 20240603. PriceEnd and the available funds keep only the newest value.
  EXPECT_EQ(Points(l.PriceBegin),
            (std::vector<std::pair<std::string, double>>{{"", 10000.0}, {"20240603", 10500.0}, {"20240604", 10600.0}}));
  EXPECT_EQ(Points(l.PriceEnd), (std::vector<std::pair<std::string, double>>{{"20240604", 10600.0}}));
  EXPECT_EQ(Values(l.KeYongZiJin), std::vector<double>{7200.0});
  EXPECT_EQ(l.ChiCangMingXiJsd.GetCount(), 0) << "the positions are the last statement's";
  // Without position rows the floating profit becomes a single 0.0, not an empty list.
  EXPECT_EQ(Values(l.ChiCangYingKui), std::vector<double>{0.0});
}

// The first text ends inside its trade section, with no closing line. The second has a line that
// starts as a trade row of its layout does, with a bar or with a digit, and would be taken for one
// if the section stayed open into the next file.
TEST_F(ColonLayouts, ASectionLeftOpenDoesNotTakeTheNextStatementsLines) {
  struct Case {
    const char *layout;
    std::string first, second;
  } cases[] = {
      {"full-width", std::string("成交记录\n|20240603|SHFE|cu|2407|买|投|70000.0|2|700000.0|开仓|6.25|0.00|T0001|\n"),
       std::string("日期：20240604\n|not|a|trade|row|\n")},
      {"ASCII colon", std::string("成交记录\n20240603 SHFE cu 2407 买 70000.0 2 开仓 700000.0 6.25 投 0.00\n"),
       std::string("日  期:20240604\n2 lines that start with a digit\n")},
  };
  for (const Case &c : cases) {
    // The cases share one SetUp, so the lists have to be emptied between them for the counts to
    // start from nothing.
    SettleLists().Clear();
    const bool fullWidth = std::string(c.layout) == "full-width";
    if (fullWidth) FullWidth(c.first);
    else Plain(c.first);
    // Shows that the section really was open; without this row the check after the second file
    // would prove nothing.
    ASSERT_EQ(SettleLists().ChengJiaoJiLu.GetCount(), 1) << c.layout;
    if (fullWidth) FullWidth(c.second);
    else Plain(c.second);
    EXPECT_EQ(SettleLists().ChengJiaoJiLu.GetCount(), 1) << c.layout;
  }
}

TEST_F(ColonLayouts, LongTextsAreCutToTheirFieldsAndTheRowReadsOn) {
  // Text columns wider than their fields; the columns after them are
  // still read.
  const std::string w(12, 'W'), wide(60, 'V');
  // Each 12-byte column is wider than its field, except that product and month are joined into
  // Contract, where 24 bytes fit.
  FullWidth(std::string("成交记录\n|" + w + "|" + w + "|" + w + "|" + w + "|" + w + "|" + w + "|70000.0|2|700000.0|" + w +
                "|6.25|0.00|" + w + "|\n|共1条|\n转让明细\n|" + wide + "|" + wide + "|cu|2407|" + wide + "|" + wide +
                "|3|69950.0|70000.0|70100.0|150.00|\n"));
  const SettleRecordLists &l = SettleLists();
  ASSERT_EQ(l.ChengJiaoJiLu.GetCount(), 1);
  const settle::ChengJiaoJiLu &t = l.ChengJiaoJiLu.GetAt(0);
  // A field keeps one byte for the terminating zero: 11 of 12 characters remain here, 7 in the
  // exchange and 3 in the buy or sell mark.
  EXPECT_EQ(std::string(t.DealDate), std::string(11, 'W'));
  EXPECT_EQ(std::string(t.Exchange), std::string(7, 'W'));
  EXPECT_EQ(std::string(t.Contract), std::string(24, 'W'));
  EXPECT_EQ(std::string(t.BuySell), std::string(3, 'W'));
  EXPECT_EQ(std::string(t.SpecHedge), std::string(3, 'W'));
  EXPECT_EQ(std::string(t.OpenClose), std::string(7, 'W'));
  EXPECT_EQ(t.DealVolume, 2);
  EXPECT_DOUBLE_EQ(t.DealAmount, 700000.0);
  EXPECT_DOUBLE_EQ(t.Fee, 6.25);
  // A trade row is read from its first 127 bytes.
  EXPECT_EQ(std::string(t.DealNo), std::string(6, 'W'));
  ASSERT_EQ(l.PingCangMingXi.GetCount(), 1);
  // This row is longer than 127 bytes before its product column ends, yet its last number is read,
  // so the limit of the trade rows does not apply to it.
  const settle::PingCangMingXi &c = l.PingCangMingXi.GetAt(0);
  EXPECT_EQ(std::string(c.CloseDate), std::string(11, 'V'));
  EXPECT_EQ(std::string(c.Exchange), std::string(7, 'V'));
  EXPECT_STREQ(c.Contract, "cu2407");
  EXPECT_EQ(std::string(c.OpenDate), std::string(11, 'V'));
  EXPECT_EQ(std::string(c.BuySell), std::string(3, 'V'));
  EXPECT_EQ(c.CloseVolume, 3);
  EXPECT_DOUBLE_EQ(c.CloseProfit, 150.0);
}

TEST_F(ColonLayouts, ALineLongerThanEveryBufferIsReadWholeAndTheFileGoesOn) {
  // The long line must count as one line. Read in pieces, or ending the file, it could cost the
  // date and the fee that follow.
  FullWidth(std::string("备注 " + std::string(9000, 'x') + "\n日期：20240603\n手 续 费 12.50 保证金占用 3400.00\n"));
  EXPECT_EQ(SettleLists().TongJiRiQi.GetCount(), 1);
  EXPECT_EQ(Values(SettleLists().ShouXuFei), std::vector<double>{12.5});
  // A threshold line read whole: its number beyond the old buffer's end.
  Plain(std::string("日  期:20240604\n上日结存" + std::string(2000, ' ') + "10000.00 当日结存: 10500.00\n"));
  // The end equity stands more than 2000 bytes into its line and is found all the same.
  EXPECT_EQ(Points(SettleLists().PriceEnd), (std::vector<std::pair<std::string, double>>{{"20240604", 10500.0}}));
}

TEST_F(ColonLayouts, FiftyEmptyLinesEndTheFile) {
  // Puts both sides of the limit in one file: after 49 empty lines the fee is still read, after 50
  // the profit line is not.
  FullWidth(std::string("日期：20240603\n" + std::string(49, '\n') + "手 续 费 12.50\n" + std::string(50, '\n') +
                "转让盈亏 150.00\n"));
  EXPECT_EQ(Values(SettleLists().ShouXuFei), std::vector<double>{12.5});
  EXPECT_EQ(Values(SettleLists().PingCangYingKui), std::vector<double>{});
}

TEST_F(ColonLayouts, ThresholdsAsEachLineGivesThem) {
  // > 1.0 for the opening, >= 1.0 for the floating profit and the fee.
  FullWidth(std::string("日期：20240603\n期初结存 1.00 1.50\n持仓盯市盈亏 0.50 1.00\n手 续 费 0.99 1.00\n"));
  const SettleRecordLists &l = SettleLists();
  // The search goes on past a number that fails: 1.00 is not above 1.0, so 1.50 is taken. The
  // other two lines skip 0.50 and 0.99 and accept exactly 1.00.
  EXPECT_EQ(Points(l.PriceBegin), (std::vector<std::pair<std::string, double>>{{"20240603", 1.5}}));
  EXPECT_EQ(Values(l.ChiCangYingKui), std::vector<double>{1.0});
  EXPECT_EQ(Values(l.ShouXuFei), std::vector<double>{1.0});
  // The margin is the first number above 1 after its word.
  FullWidth(std::string("日期：20240604\n手 续 费 5.00 保证金占用 1.00 2.00\n出 入 金 -1.00 期末结存 1.00 可用资金 1.00 9.00\n"));
  // The 1.00 is passed over and 2.00 taken. The fee of 5.00 stands before the margin's word and is
  // not considered.
  EXPECT_EQ(Values(l.BaoZhengJin), std::vector<double>{2.0});
  // A negative amount is kept, so a withdrawal lands in the same list as a deposit.
  EXPECT_EQ(Values(l.ChuRuJin), std::vector<double>{-1.0});
  EXPECT_EQ(l.PriceEnd.GetCount(), 0) << "an end equity of 1.00 is not above 1";
  // Unlike the margin, the available funds are not searched further: the 1.00 fails and the 9.00
  // after it is ignored.
  EXPECT_EQ(l.KeYongZiJin.GetCount(), 0) << "the token after the word is the one read";
}

}  // namespace
