// The trading report over the statements of a range: the closed-trade
// statistics per contract, the mark-to-market total, the equity chart and
// the report document. The report dialog (TTongJiDlg.h) derives from this
// class and runs these steps once the statement walk has ended; they read
// the process-wide record lists (SettleRecords.h). GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/EArray.h"
#include "tradelists/SettleRecords.h"
#include "tradelists/SettleStatements.h"

namespace settle {

struct TradeStat {
  int32_t TradeCount;
  int32_t TradeLots;
  double TradeProfit;
};

// Closed trades of one contract. Long closes are those made by selling.
struct PingCangTongJi {
  char Contract[32];
  TradeStat AllTrades;
  TradeStat LongAll, LongWin, LongLoss;
  TradeStat ShortAll, ShortWin, ShortLoss;
};

}  // namespace settle

// The chart's picture files and the document's, relative to the program
// folder.
constexpr const char kChartSample[] = ".\\images\\Sample.bmp";
constexpr const char kChartPicture[] = ".\\images\\Report_05.bmp";
constexpr const char kReportText[] = ".\\toji.txt";

class TradeReport : public SettleStatements {
 public:
  EArray<settle::PingCangTongJi> PingCangTongJi{128};
  // One element once built: the mark-to-market profit of the range.
  EArray<double> DingShiYingKuiHuiZong{128};

  // The statistics from the closes of the statements; the trade system's
  // number chooses the source (2: the close rows, else the closing trades,
  // first given their profit from the close rows).
  void BuildCloseStatistics(int32_t tradeSystem);
  void BuildMarkToMarketTotal();
  // Draws the equity series on the sample picture and saves the chart;
  // false when the picture cannot be read or written.
  bool DrawEquityChart(const char *sample = kChartSample, const char *chart = kChartPicture);

  // The document's parts, in this order, each appended to `out`. Every text
  // of a statement is escaped; money values are "%.2f".
  void WriteReportHead(std::string &out) const;
  void WriteTradeStatistics(std::string &out) const;
  void WriteEndPositions(std::string &out, int32_t tradeSystem) const;
  void WriteCloseRecords(std::string &out) const;
  void WriteReportFoot(std::string &out) const;
  std::string ReportDocument(int32_t tradeSystem) const;

  // The close rows in order of their close date.
  static void SortCloseRecords();
  // Every list of the report empty (the equity series stays until the next
  // start).
  void EmptyReportLists();
};

// Text of a statement for the document: &, <, >, " and ' as entities. At
// most `size` bytes are read (a record's field need not be terminated).
std::string EscapeReportText(const char *text, size_t size);
template <size_t N>
std::string EscapeReportText(const char (&field)[N]) {
  return EscapeReportText(field, N);
}
