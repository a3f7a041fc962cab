// The column layouts: the client bill and the floating statement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tradelists/tests/SettleFixture.h"

namespace {

using settle_test::Replace;
using settle_test::Template;
using settle_test::TempDir;
using settle_test::Values;

class ColumnLayouts : public settle_test::SettleFixture {
 protected:
  void Bill(const std::string &text) {
    TempDir::Write("statement.txt", text);
    report_.ParseStatementPipe("statement.txt");
  }
  settle_test::TestReport report_;
};

TEST_F(ColumnLayouts, TheClientBillsFundsRowAndItsSections) {
  Bill(Template("bill.txt"));
  const SettleRecordLists &l = SettleLists();
  EXPECT_STREQ(report_.CustomerNo, "8001");
  EXPECT_STREQ(report_.CustomerName, std::string("张三").c_str());
  // The funds row #1 to #10.
  EXPECT_EQ(Values(l.ChuRuJin), (std::vector<double>{500.0, -200.0}));
  EXPECT_EQ(Values(l.ShouXuFei), std::vector<double>{12.5});
  EXPECT_EQ(Values(l.BaoZhengJin), std::vector<double>{3187.5});
  EXPECT_EQ(Values(l.KeYongZiJin), std::vector<double>{7100.0});
  ASSERT_EQ(l.PriceBegin.GetCount(), 2);
  EXPECT_DOUBLE_EQ(l.PriceBegin.GetAt(0).Equity, 10000.0);
  EXPECT_DOUBLE_EQ(l.PriceBegin.GetAt(1).Equity, 10287.5);
  EXPECT_STREQ(l.PriceBegin.GetAt(1).StatementDate, "20240603");
  ASSERT_EQ(l.PriceEnd.GetCount(), 1);
  EXPECT_DOUBLE_EQ(l.PriceEnd.GetAt(0).Equity, 10287.5);

  // Trades with the amount column; the second row's leading "." is a blank.
  ASSERT_EQ(l.ChengJiaoJiLu.GetCount(), 2);
  const settle::ChengJiaoJiLu &t = l.ChengJiaoJiLu.GetAt(1);
  EXPECT_STREQ(t.DealDate, "20240603");
  EXPECT_STREQ(t.StatementDate, "20240603");
  EXPECT_STREQ(t.Contract, "cu2407");
  EXPECT_STREQ(t.DealNo, "T0002");
  EXPECT_DOUBLE_EQ(t.DealAmount, 350500.0);
  EXPECT_STREQ(t.OpenClose, std::string("平仓").c_str());
  EXPECT_DOUBLE_EQ(t.Fee, 6.25);
  // Closes with the transfer number; positions without the exchange column.
  ASSERT_EQ(l.PingCangMingXi.GetCount(), 1);
  const settle::PingCangMingXi &c = l.PingCangMingXi.GetAt(0);
  EXPECT_STREQ(c.TransferNo, "T0002");
  EXPECT_STREQ(c.OpenDate, "20240531");
  EXPECT_DOUBLE_EQ(c.OpenPrice, 69950.0);
  EXPECT_DOUBLE_EQ(c.CloseProfit, 150.0);
  ASSERT_EQ(l.ChiCangMingXiJsd.GetCount(), 1);
  EXPECT_STREQ(l.ChiCangMingXiJsd.GetAt(0).Contract, "cu2407");
  EXPECT_DOUBLE_EQ(l.ChiCangMingXiJsd.GetAt(0).SettlementPrice, 69920.0);
  EXPECT_DOUBLE_EQ(l.ChiCangMingXiJsd.GetAt(0).Margin, 3187.5);
  // The sums reach the lists at the end of the file.
  EXPECT_EQ(Values(l.ChiCangYingKui), std::vector<double>{-80.0});
  EXPECT_EQ(Values(l.PingCangYingKui), std::vector<double>{150.0});

  // A later bill: the opening is not taken again.
  Bill(Replace(Template("bill.txt"), "20240603 ", "20240604 "));
  EXPECT_EQ(l.PriceBegin.GetCount(), 3);
  EXPECT_EQ(Values(l.ChuRuJin), (std::vector<double>{500.0, -200.0, 500.0, -200.0}));
}

TEST_F(ColumnLayouts, ATradeSectionStaysOpenUntilItsTotal) {
  Bill(Replace(Template("bill.txt"), "合计 2\n", ""));
  const SettleRecordLists &l = SettleLists();
  // The close section's title, heading and row are read as trades, and its
  // total ends the trade section.
  EXPECT_EQ(l.PingCangMingXi.GetCount(), 0);
  EXPECT_EQ(l.ChengJiaoJiLu.GetCount(), 5);
  EXPECT_EQ(l.ChiCangMingXiJsd.GetCount(), 1);
  // The next statement begins with every section closed.
  // A bill that leaves its position section open: the next statement
  // begins with every section closed, its account lines are no positions.
  std::string open = Template("bill.txt");
  open.resize(open.rfind("合计 1"));
  Bill(open);
  EXPECT_EQ(l.ChiCangMingXiJsd.GetCount(), 1);
  Bill(Template("bill.txt"));
  EXPECT_EQ(l.ChiCangMingXiJsd.GetCount(), 1);
}

TEST_F(ColumnLayouts, AFloatingStatementGoesToItsOwnParser) {
  Bill(Template("floating.txt"));
  const SettleRecordLists &l = SettleLists();
  EXPECT_STREQ(report_.CustomerNo, "8001");
  ASSERT_EQ(l.PriceBegin.GetCount(), 2);
  EXPECT_DOUBLE_EQ(l.PriceBegin.GetAt(0).Equity, 10287.5);
  EXPECT_DOUBLE_EQ(l.PriceBegin.GetAt(1).Equity, 10400.0);
  EXPECT_STREQ(l.PriceBegin.GetAt(1).StatementDate, "20240604");
  EXPECT_EQ(Values(l.ChuRuJin), std::vector<double>{-100.0});
  EXPECT_EQ(Values(l.ShouXuFei), std::vector<double>{5.0});
  EXPECT_EQ(Values(l.BaoZhengJin), std::vector<double>{3000.0});
  EXPECT_EQ(Values(l.KeYongZiJin), std::vector<double>{7300.0});
  // From its label only: the client bill's end-of-file sum is not added.
  EXPECT_EQ(Values(l.PingCangYingKui), std::vector<double>{20.0});
  ASSERT_EQ(l.ChengJiaoJiLu.GetCount(), 1);
  EXPECT_STREQ(l.ChengJiaoJiLu.GetAt(0).DealNo, "T0003");
  EXPECT_DOUBLE_EQ(l.ChengJiaoJiLu.GetAt(0).DealPrice, 70200.0);
  EXPECT_DOUBLE_EQ(l.ChengJiaoJiLu.GetAt(0).Fee, 5.0);
  ASSERT_EQ(l.PingCangMingXi.GetCount(), 1);
  EXPECT_STREQ(l.PingCangMingXi.GetAt(0).TransferNo, "T0003");
  EXPECT_STREQ(l.PingCangMingXi.GetAt(0).OpenDate, "");
  ASSERT_EQ(l.ChiCangMingXiJsd.GetCount(), 1);
  EXPECT_STREQ(l.ChiCangMingXiJsd.GetAt(0).Exchange, "");
  EXPECT_EQ(Values(l.ChiCangYingKui), std::vector<double>{-50.0});
}

TEST_F(ColumnLayouts, AFloatingTradeSectionWithoutItsEndDoesNotReachTheNextStatement) {
  std::string open = Template("floating.txt");
  open.resize(open.find("\n0\n转让盈亏单"));
  Bill(open);
  const int32_t trades = SettleLists().ChengJiaoJiLu.GetCount();
  Bill(std::string("交易结算单（浮动）\nSHFE cu2407 T0009 not a trade\n"));
  EXPECT_EQ(SettleLists().ChengJiaoJiLu.GetCount(), trades);
}

TEST_F(ColumnLayouts, AccountTextsAreCutToTheirFields) {
  Bill(std::string("资产帐号\n" + std::string(40, '1') + " " + std::string(80, 'N') + " 202406031234 rest\n"));
  EXPECT_EQ(std::string(report_.CustomerNo), std::string(15, '1'));
  EXPECT_EQ(std::string(report_.CustomerName), std::string(31, 'N'));
  // The statement date holds 9 characters.
  Bill(std::string("资产帐号\n8001 N 202406031234 rest\n成交记录\n成交日期 交易所\n20240603 SHFE cu2407 T1 B 1.0 1 O 1.0\n合计\n"));
  ASSERT_EQ(SettleLists().ChengJiaoJiLu.GetCount(), 1);
  EXPECT_STREQ(SettleLists().ChengJiaoJiLu.GetAt(0).StatementDate, "202406031");
}

}  // namespace
