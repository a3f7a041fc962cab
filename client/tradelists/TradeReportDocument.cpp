// The report document: an XHTML page, one piece a line, styled by the
// shipped "style.css".
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tradelists/StatementText.h"
#include "tradelists/TradeReport.h"

namespace {

// Builds the report page as one string, appended piece by piece from records gathered beforehand;
// PingCangTongJi and DingShiYingKuiHuiZong have to be built by then. ReportDocument calls the five
// Write parts in page order, and the head leaves two div elements open that the foot closes. Line
// adds a piece, while Cell and its variants wrap a value in a coloured table cell. Statement texts
// go through EscapeReportText and numbers through Money, Plain or Int before they reach a cell.
// Nothing here changes a record list.
constexpr const char kHeading[] = "#13658c";
constexpr const char kEven[] = "#f5f5f5";
constexpr const char kOdd[] = "#FFFFFF";
constexpr const char kContractTotal[] = "#f7f5be";
constexpr const char kTotal[] = "#ecf9ff";
constexpr const char kStatisticsTable[] =
    "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" id=\"table5\">";
constexpr const char kListTable[] = "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">";

void Line(std::string &out, const std::string &piece) {
  out += piece;
  out += '\n';
}

// A statement's figure that is no number is written as 0.
double Finite(double v) { return std::isfinite(v) ? v : 0; }

std::string Money(double v) {
  // Room for the largest double's 309 digits.
  char text[320];
  // Sign, 309 digits, point, two decimals and the terminator take 314 of the 320 bytes, so even
  // the longest value is not cut.
  std::snprintf(text, sizeof text, "%.2f", Finite(v));
  return text;
}

// Prices in the stream's default form.
std::string Plain(double v) {
  char text[64];
  // %g keeps six significant digits and drops trailing zeros: 3500 gives 3500, 3456.789 gives
  // 3456.79 and 1234567 gives 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", Finite(v));
  return text;
}

std::string Int(int64_t v) { return std::to_string(v); }

// `v` goes in unescaped because callers also pass markup, such as a span or a non-breaking space;
// a text from a statement has to be escaped before it gets here.
std::string Cell(const char *colour, const std::string &v) {
  return std::string("<td bgcolor=\"") + colour + "\">" + v + "</td>";
}
std::string Empty(const char *colour) { return Cell(colour, "&nbsp;"); }
std::string Strong(const char *colour, const std::string &v) { return Cell(colour, "<strong>" + v + "</strong>"); }
std::string Total(const std::string &v) { return Strong(kTotal, v); }
std::string Heading(const char *text) {
  return std::string("<td bgcolor=\"") + kHeading + "\"><span class=\"write\">" + text + "</span></td>";
}
// A profit: green when 0 or less, red above.
std::string Profit(const char *colour, double v) {
  // Finite is applied before the sign test too, so a value that is no number comes out green, like
  // the 0.00 it is written as.
  return Cell(colour, std::string("<span class=\"") + (Finite(v) <= 0 ? "green" : "red") + "\">" + Money(v) + "</span>");
}

void Headings(std::string &out, std::initializer_list<const char *> headings) {
  for (const char *h : headings) Line(out, Heading(h));
  Line(out, "</tr>");
}

// The title gets a closed div of its own. The second div, the table and its first row stay open:
// Headings ends the row, the caller the rest.
void OpenSection(std::string &out, const char *title, const char *table) {
  Line(out, std::string("<div class=\"report_contect_nav\">") + title + "</div>");
  Line(out, "<div class=\"report_contect_zi report_tab2\">");
  Line(out, table);
  Line(out, "<tr>");
}

double SumOf(const EArray<double> &list) {
  double sum = 0;
  for (int32_t i = 0; i < list.GetCount(); ++i) sum += list.GetAt(i);
  return sum;
}

// A summary value: "%.2f", or 0 when the list has none.
std::string Summary(bool any, double v) { return any ? Money(v) : "0"; }

// The five figures of a statistics row; a division by nothing is "0.0".
void StatCells(std::string &out, const char *colour, bool bold, const settle::TradeStat &s) {
  auto cell = [&](const std::string &v) { Line(out, bold ? Strong(colour, v) : Cell(colour, v)); };
  cell(Int(s.TradeCount));
  cell(Int(s.TradeLots));
  cell(Money(s.TradeProfit));
  // The averages divide only by a count that is not 0. With 4 trades, 10 lots and a profit of 500
  // the cells read 4, 10, 500.00, 125.00 and 50.00.
  cell(s.TradeCount ? Money(s.TradeProfit / s.TradeCount) : "0.0");
  cell(s.TradeLots ? Money(s.TradeProfit / s.TradeLots) : "0.0");
}

}  // namespace

std::string EscapeReportText(const char *text, size_t size) {
  std::string out;
  // Stops at the first zero byte or after `size` bytes, whichever comes first, so a field filled
  // to its last byte is not overrun. The result can be longer than the field: the three bytes a&b
  // become seven.
  for (size_t i = 0; i < size && text[i]; ++i) {
    switch (text[i]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      // A piece stays one line.
      case '\n': case '\r': out += ' '; break;
      default: out += text[i];
    }
  }
  return out;
}

// Leaves report_main and report_contect open for WriteReportFoot. The summary table stands inside
// a cell of an outer table, whose second cell holds the chart picture.
void TradeReport::WriteReportHead(std::string &out) const {
  const SettleRecordLists &l = SettleLists();
  Line(out,
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
  Line(out, "<html xmlns=\"http://www.w3.org/1999/xhtml\">");
  for (const char *piece : {"<head>", "<meta http-equiv=\"Content-Type\" content=\"text/html\" />",
                            "<title>交易及账户报告</title>",
                            "<link href=\"style.css\"rel=\"stylesheet\" type=\"text/css\" />", "</head>", "<body>",
                            "<div class=\"report_main\">", "<div class=\"report_bt\">交易账户报告</div>",
                            "<div class=\"report_contect\">", "<div class=\"report_contect_title\">",
                            "<table width=\"100%\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">",
                            "<tr>", "<td width=\"4%\"><br /></td>"})
    Line(out, piece);
  Line(out, "<td width=\"59%\">账号: " + EscapeReportText(CustomerNo) + "<br/></td>");
  Line(out, "<td width=\"37%\">&nbsp;</td>");
  Line(out, "</tr>");
  Line(out, "<tr>");
  Line(out, "<td>&nbsp;</td>");
  Line(out, "<td>姓名: " + EscapeReportText(CustomerName) + "</td>");
  Line(out, "<td>统计区间: " + EscapeReportText(RangeStart) + "-" + EscapeReportText(RangeEnd) + "</td>");
  for (const char *piece : {"</tr>", "</table>", "</div>", "<div class=\"report_contect_nav\">账户概要</div>",
                            "<div class=\"report_contect_zi report_tab1\">", kListTable, "<tr>",
                            "<td width=\"41%\"><table width=\"95%\" border=\"0\" cellspacing=\"1\" cellpadding=\"0\" "
                            "style=\"background:#dcdcdc;\">"})
    Line(out, piece);

  const std::string wide = "<td width=\"39%\" bgcolor=\"#FFFFFF\">";
  const std::string narrow = "<td bgcolor=\"#FFFFFF\">";
  const std::string grey = "<font color=\"#AAAAAA\">";
  auto row = [&](const std::string &label, const std::string &value) {
    Line(out, "<tr>");
    Line(out, label);
    Line(out, value);
    Line(out, "</tr>");
  };
  // The one-element lists: the wide cell with a value, the narrow one with 0.
  auto only = [&](const EArray<double> &list) {
    return list.GetCount() ? wide + Money(list.GetAt(0)) + "</td>" : narrow + "0</td>";
  };
  auto sum = [&](const EArray<double> &list) { return narrow + Summary(list.GetCount() > 0, SumOf(list)) + "</td>"; };
  // The arguments are evaluated before Summary looks at `any`, so GetAt(0) needs a count test of
  // its own for an empty series.
  row("<td width=\"61%\" bgcolor=\"#FFFFFF\">最初账户净值</td>",
      wide + Summary(l.PriceBegin.GetCount() > 0, l.PriceBegin.GetCount() ? l.PriceBegin.GetAt(0).Equity : 0) + "</td>");
  row(narrow + "期末账户净值</td>",
      l.PriceEnd.GetCount() ? wide + Money(l.PriceEnd.GetAt(0).Equity) + "</td>" : narrow + "0</td>");
  row(narrow + "可用资金</td>", only(l.KeYongZiJin));
  row(narrow + "持仓占用保证金</td>", only(l.BaoZhengJin));
  row(narrow + "盯市盈亏汇总</td>", only(DingShiYingKuiHuiZong));
  row(narrow + "转让盈亏</td>", sum(l.PingCangYingKui));
  row(narrow + "手续费</td>", sum(l.ShouXuFei));
  row(narrow + "出入金</td>", sum(l.ChuRuJin));
  row(narrow + grey + "持仓浮动盈亏</font></td>",
      l.ChiCangYingKui.GetCount() ? wide + grey + Money(l.ChiCangYingKui.GetAt(0)) + "</font></td>"
                                  : narrow + grey + "0</font></td>");
  Line(out, "</table>");
  Line(out, "</td>");
  // The page just links to the picture: it shows what DrawEquityChart last saved under its default
  // name, kChartPicture.
  Line(out, std::string("<td width=\"59%\" align=\"right\" valign=\"middle\"><img src=\"") + kChartPicture +
                "\"/> </td>");
  for (const char *piece : {"</tr>", "</table>", "</div>"}) Line(out, piece);
}

void TradeReport::WriteTradeStatistics(std::string &out) const {
  // The section depends on trade records, not on closes: with trades but an empty PingCangTongJi
  // the table still appears, holding the headings and a total row of zeros.
  if (!SettleLists().ChengJiaoJiLu.GetCount()) return;
  Line(out, "<div class=\"report_contect_nav\">交易统计</div>");
  Line(out, "<div class=\"report_contect_zi report_tab2\">");
  Line(out, kStatisticsTable);
  Line(out, "<tr>");
  Headings(out, {"品种", "多空", "盈亏", "交易次数", "手数", "净利润", "平均每次利润", "平均每手利润"});

  // One line of the breakdown under a contract. `group` is a member pointer, so one loop can read
  // six different fields of a record through s.*r.group.
  struct Row {
    settle::TradeStat settle::PingCangTongJi::*group;
    const char *colour;
    const char *side;  // the 多空 cell, or null
    const char *result;  // the 盈亏 cell, or null
  };
  const Row rows[] = {
      {&settle::PingCangTongJi::LongAll, kEven, "<span class=\"red\"><strong>多头</strong></span>", nullptr},
      {&settle::PingCangTongJi::LongWin, kOdd, nullptr, "<span class=\"red\">盈利</span>"},
      {&settle::PingCangTongJi::LongLoss, kEven, nullptr, "<span class=\"green\">亏损</span>"},
      {&settle::PingCangTongJi::ShortAll, kOdd, "<span class=\"green\"><strong>空头</strong></span>", nullptr},
      {&settle::PingCangTongJi::ShortWin, kEven, nullptr, "<span class=\"red\">盈利</span>"},
      {&settle::PingCangTongJi::ShortLoss, kOdd, nullptr, "<span class=\"green\">亏损</span>"},
  };
  // The sums are wider than the 32-bit fields they add up: TradeLots may stand at INT32_MAX for
  // two contracts, which together would overflow int32_t.
  int64_t count = 0, lots = 0;
  double profit = 0;
  for (int32_t i = 0; i < PingCangTongJi.GetCount(); ++i) {
    const settle::PingCangTongJi &s = PingCangTongJi.GetAt(i);
    Line(out, "<tr>");
    Line(out, Strong(kContractTotal, EscapeReportText(s.Contract)));
    Line(out, Empty(kContractTotal));
    Line(out, Empty(kContractTotal));
    StatCells(out, kContractTotal, true, s.AllTrades);
    Line(out, "</tr>");
    count += s.AllTrades.TradeCount;
    lots += s.AllTrades.TradeLots;
    // A profit that is no number adds 0 here; added raw it would spoil the total of every
    // contract.
    profit += Finite(s.AllTrades.TradeProfit);
    for (const Row &r : rows) {
      Line(out, "<tr>");
      Line(out, Empty(r.colour));
      Line(out, r.side ? Cell(r.colour, r.side) : Empty(r.colour));
      Line(out, r.result ? Cell(r.colour, r.result) : Empty(r.colour));
      StatCells(out, r.colour, false, s.*r.group);
      Line(out, "</tr>");
    }
  }
  Line(out, "<tr>");
  Line(out, Total("总计"));
  Line(out, Empty(kTotal));
  Line(out, Empty(kTotal));
  Line(out, Total(Int(count)));
  Line(out, Total(Int(lots)));
  Line(out, Total(Money(profit)));
  // The average is weighted by trades, not by contracts: 600 over 4 trades gives 150.00. Without
  // trades it is 0, which avoids the division.
  Line(out, Total(count < 1 ? "0" : Money(profit / static_cast<double>(count))));
  Line(out, Total(lots < 1 ? "0" : Money(profit / static_cast<double>(lots))));
  Line(out, "</tr>");
  Line(out, "</table>");
  Line(out, "</div>");
}

// System 0 writes one row per position from ChiCangMingXi; any other value writes two rows per
// position from ChiCangMingXiJsd. Both branches leave their total row open, and the shared lines
// at the end close it along with the table and the section.
void TradeReport::WriteEndPositions(std::string &out, int32_t tradeSystem) const {
  const SettleRecordLists &l = SettleLists();
  double profits = 0, margins = 0;
  if (tradeSystem == 0) {
    if (!l.ChiCangMingXi.GetCount()) return;
    OpenSection(out, "期末持仓", kListTable);
    Headings(out, {"商品", "买持", "买均价", "卖持", "卖均价", "持仓盈亏", "占用保证金", "投保"});
    for (int32_t i = 0; i < l.ChiCangMingXi.GetCount(); ++i) {
      const settle::ChiCangMingXi &p = l.ChiCangMingXi.GetAt(i);
      const char *c = i % 2 ? kOdd : kEven;
      Line(out, "<tr>");
      Line(out, Cell(c, EscapeReportText(p.Contract)));
      // The same two cells for each side, bought first. With 2 bought at 3500 and none sold they
      // read 2, 3500 and two blanks, so a price without volume stays hidden.
      for (auto [volume, price] : {std::pair{p.BuyVolume, p.BuyAvgPrice}, std::pair{p.SellVolume, p.SellAvgPrice}}) {
        Line(out, volume < 1 ? Empty(c) : Cell(c, Int(volume)));
        Line(out, volume < 1 ? Empty(c) : Cell(c, Plain(price)));
      }
      Line(out, Profit(c, p.PositionProfit));
      Line(out, Cell(c, Money(p.Margin)));
      Line(out, Cell(c, EscapeReportText(p.SpecHedge)));
      Line(out, "</tr>");
      profits += Finite(p.PositionProfit);
      margins += Finite(p.Margin);
    }
    Line(out, "<tr>");
    Line(out, Total("合计"));
    // One label, four blanks, two sums and a last blank make up the eight columns of the headings;
    // a new column has to be added to headings, rows and total alike.
    for (int k = 0; k < 4; ++k) Line(out, Empty(kTotal));
    Line(out, Total(Money(profits)));
    Line(out, Total(Money(margins)));
    Line(out, Empty(kTotal));
  } else {
    if (!l.ChiCangMingXiJsd.GetCount()) return;
    OpenSection(out, "期末持仓", kListTable);
    Headings(out, {"交易所", "商品", "买持", "卖持", "日期", "买均价", "卖均价", "持仓盈亏", "占用保证金", "投保"});
    for (int32_t i = 0; i < l.ChiCangMingXiJsd.GetCount(); ++i) {
      const settle::ChiCangMingXiJsd &p = l.ChiCangMingXiJsd.GetAt(i);
      // A side counts from one lot up. The flags steer the price cells of both rows, so the
      // average price and the settlement price of a side stand in the same column.
      const bool buy = p.BuyVolume >= 1, sell = p.SellVolume >= 1;
      Line(out, "<tr>");
      Line(out, Cell(kEven, EscapeReportText(p.Exchange)));
      Line(out, Cell(kEven, EscapeReportText(p.Contract)));
      Line(out, buy ? Cell(kEven, Int(p.BuyVolume)) : Empty(kEven));
      Line(out, sell ? Cell(kEven, Int(p.SellVolume)) : Empty(kEven));
      Line(out, Cell(kEven, EscapeReportText(p.StatementDate)));
      Line(out, buy ? Cell(kEven, Plain(p.BuyAvgPrice)) : Empty(kEven));
      Line(out, sell ? Cell(kEven, Plain(p.SellAvgPrice)) : Empty(kEven));
      // The profit is left for the second row, while margin and 投保 stay in the first; ten cells in
      // either row keep the columns aligned.
      Line(out, Empty(kEven));
      Line(out, Cell(kEven, Money(p.Margin)));
      Line(out, Cell(kEven, EscapeReportText(p.SpecHedge)));
      Line(out, "</tr>");
      Line(out, "<tr>");
      for (int k = 0; k < 4; ++k) Line(out, Empty(kOdd));
      Line(out, Cell(kOdd, "期末结算价"));
      Line(out, buy ? Cell(kOdd, Plain(p.SettlementPrice)) : Empty(kOdd));
      Line(out, sell ? Cell(kOdd, Plain(p.SettlementPrice)) : Empty(kOdd));
      Line(out, Profit(kOdd, p.PositionProfit));
      Line(out, Empty(kOdd));
      Line(out, Empty(kOdd));
      Line(out, "</tr>");
      profits += Finite(p.PositionProfit);
      margins += Finite(p.Margin);
    }
    Line(out, "<tr>");
    Line(out, Total("合计"));
    for (int k = 0; k < 6; ++k) Line(out, Empty(kTotal));
    Line(out, Total(Money(profits)));
    Line(out, Total(Money(margins)));
    Line(out, Empty(kTotal));
  }
  Line(out, "</tr>");
  Line(out, "</table>");
  Line(out, "</div>");
}

void TradeReport::WriteCloseRecords(std::string &out) const {
  // Rows appear in list order; SortCloseRecords has to run earlier for them to follow the close
  // date.
  const EArray<settle::PingCangMingXi> &closes = SettleLists().PingCangMingXi;
  if (!closes.GetCount()) return;
  OpenSection(out, "转让记录", kListTable);
  Headings(out, {"交易所", "商品", "手数", "日期", "买入", "昨结", "卖出", "转让盈亏"});
  double profits = 0;
  for (int32_t i = 0; i < closes.GetCount(); ++i) {
    const settle::PingCangMingXi &c = closes.GetAt(i);
    // Opened by selling: the open price stands under 卖出, the close under 买入.
    const bool buyClose = Contains(std::string_view(c.BuySell, strnlen(c.BuySell, sizeof c.BuySell)), "买");
    const std::string openDate = EscapeReportText(c.OpenDate), closeDate = EscapeReportText(c.CloseDate);
    const std::string open = Cell(kEven, Plain(c.OpenPrice)), close = Cell(kOdd, Plain(c.ClosePrice));
    // Compared as text. A position opened and closed on the same date shows no previous settlement
    // price; with 20120105 and 20120106 the price appears. An empty open date also differs from a
    // filled close date.
    const std::string previous = closeDate == openDate ? Empty(kOdd) : Cell(kOdd, Plain(c.PreSettlementPrice));
    Line(out, "<tr>");
    Line(out, Cell(kEven, EscapeReportText(c.Exchange)));
    Line(out, Cell(kEven, EscapeReportText(c.Contract)));
    Line(out, Cell(kEven, Int(c.CloseVolume)));
    Line(out, openDate.empty() ? Empty(kEven) : Cell(kEven, openDate));
    // A position bought at 3500 and sold at 3520 shows 3500 under 买入 in this row and 3520 under 卖出
    // in the next; one opened by selling swaps the two columns.
    Line(out, buyClose ? Empty(kEven) : open);
    Line(out, Empty(kEven));
    Line(out, buyClose ? open : Empty(kEven));
    Line(out, Empty(kEven));
    Line(out, "</tr>");
    Line(out, "<tr>");
    for (int k = 0; k < 3; ++k) Line(out, Empty(kOdd));
    Line(out, Cell(kOdd, closeDate));
    Line(out, buyClose ? close : Empty(kOdd));
    Line(out, previous);
    Line(out, buyClose ? Empty(kOdd) : close);
    Line(out, Profit(kOdd, c.CloseProfit));
    Line(out, "</tr>");
    profits += Finite(c.CloseProfit);
  }
  Line(out, "<tr>");
  Line(out, Total("合计"));
  for (int k = 0; k < 6; ++k) Line(out, Empty(kTotal));
  Line(out, Total(Money(profits)));
  Line(out, "</tr>");
  Line(out, "</table>");
  Line(out, "</div>");
}

// The three closing div pieces end the foot's own block, then report_contect and report_main from
// WriteReportHead.
void TradeReport::WriteReportFoot(std::string &out) const {
  for (const char *piece :
       {"<div class=\"report_contect_bot\">", "<p class=\"report_contect_bot_sm\"><strong>报告说明:</strong></p>",
        "<p>1.本报告仅供参考，所有数据应以结算单为准。 </p>",
        "<p>2.【转让记录】及【交易统计】中的转让盈亏指一个持仓从订立起至转让止之间产生的盈亏；【 "
        "帐户概要】中的转让盈亏只计算持仓在选定范围内的盈亏。如前者与后者之间不相等也可能为正常情况。</p>",
        "</div>", "</div>", "</div>", "</body>", "</html>"})
    Line(out, piece);
}

// The three middle parts add nothing when their lists are empty, so a range without trades still
// gives a complete page of head and foot. `tradeSystem` matters just to the end positions.
std::string TradeReport::ReportDocument(int32_t tradeSystem) const {
  std::string out;
  WriteReportHead(out);
  WriteTradeStatistics(out);
  WriteEndPositions(out, tradeSystem);
  WriteCloseRecords(out);
  WriteReportFoot(out);
  return out;
}
