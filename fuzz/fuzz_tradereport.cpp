// The trading report over any record lists: the lists (and the customer's
// texts) are made of the input's bytes as they come, unterminated texts and
// figures that are no number among them, then go through the statistics and
// the document writer of a trade-system number. Every cell holds escaped
// text only (no raw "<", quote or a "&" that begins no entity), and every
// money cell is a "%.2f" figure.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "tradelists/SettleRecords.h"
#include "tradelists/TradeReport.h"

namespace {

void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_tradereport: the check of line %d failed\n", line);
  std::abort();
}

class Report : public TradeReport {
 protected:
  HWND StatementWindow() const override { return nullptr; }
};

template <typename T>
void Fill(fuzz::Input &in, EArray<T> &list) {
  const int n = in.U8() % 6;
  for (int i = 0; i < n; ++i) {
    T record;
    const std::string bytes = in.Bytes(sizeof record);
    std::memset(static_cast<void *>(&record), 0, sizeof record);
    std::memcpy(static_cast<void *>(&record), bytes.data(), bytes.size());
    list.Add(record);
  }
}

template <size_t N>
void Text(fuzz::Input &in, char (&field)[N]) {
  const std::string bytes = in.Bytes(N);
  std::memset(field, 0, N);
  std::memcpy(field, bytes.data(), bytes.size());
}

// The markup the writer puts around a cell's value.
std::string StripMarkup(std::string cell) {
  static const std::regex tags(
      "<strong>|</strong>|<span class=\"(red|green|write)\">|</span>|<font color=\"#AAAAAA\">|</font>|<br/>|<br />");
  return std::regex_replace(cell, tags, "");
}

bool Escaped(const std::string &text) {
  static const std::regex entity("^&(amp|lt|gt|quot|#39|nbsp);");
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<' || c == '>' || c == '"' || c == '\'') return false;
    if (c == '&' && !std::regex_search(text.substr(i, 7), entity)) return false;
  }
  return true;
}

bool Money(const std::string &v) {
  static const std::regex money("^-?[0-9]+\\.[0-9][0-9]$");
  return std::regex_match(v, money);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  fuzz::Input in(data, size);
  const int32_t tradeSystem = in.U8() % 4;
  SettleRecordLists &l = SettleLists();
  l.Clear();
  Report report;
  Text(in, report.CustomerName), Text(in, report.CustomerNo), Text(in, report.RangeStart), Text(in, report.RangeEnd);
  Fill(in, l.PriceBegin), Fill(in, l.PriceEnd), Fill(in, l.ChengJiaoJiLu), Fill(in, l.PingCangMingXi);
  Fill(in, l.ChiCangMingXi), Fill(in, l.ChiCangMingXiJsd), Fill(in, l.KeYongZiJin), Fill(in, l.ChuRuJin);
  Fill(in, l.ShouXuFei), Fill(in, l.PingCangYingKui), Fill(in, l.BaoZhengJin), Fill(in, l.ChiCangYingKui);

  TradeReport::SortCloseRecords();
  report.BuildCloseStatistics(tradeSystem);
  report.BuildMarkToMarketTotal();
  const std::string document = report.ReportDocument(tradeSystem);

  // Row by row: the cells of each line that is one, and the money columns
  // of the table the row stands in (known by its headings).
  static const std::regex cellLine("^<td[^>]*>(.*)</td>$");
  enum Table { kNone, kSummary, kStatistics, kPositions, kPositionsWide, kCloses } table = kNone;
  std::vector<std::string> row, headings;
  size_t at = 0;
  while (at < document.size()) {
    size_t end = document.find('\n', at);
    if (end == std::string::npos) end = document.size();
    const std::string line = document.substr(at, end - at);
    at = end + 1;
    std::smatch m;
    if (line.find("<img src=") != std::string::npos) {
      Check(line == std::string("<td width=\"59%\" align=\"right\" valign=\"middle\"><img src=\"") + kChartPicture +
                        "\"/> </td>");
    } else if (line.rfind("<td width=\"41%\">", 0) == 0) {
      table = kSummary;
    } else if (line.rfind("<table", 0) == 0) {
      table = kNone;
      headings.clear();
    } else if (line == "<tr>") {
      row.clear();
    } else if (std::regex_match(line, m, cellLine)) {
      const std::string content = StripMarkup(m[1].str());
      Check(Escaped(content));
      row.push_back(content);
    } else if (line == "</tr>") {
      if (table == kNone && headings.empty()) {
        headings = row;
        if (!row.empty() && row[0] == "品种") table = kStatistics;
        else if (!row.empty() && row[0] == "商品") table = kPositions;
        else if (row.size() == 10) table = kPositionsWide;
        else if (row.size() == 8) table = kCloses;
        continue;
      }
      auto money = [&](size_t i, const char *other) { Check(i < row.size() && (Money(row[i]) || row[i] == other)); };
      switch (table) {
        case kSummary:
          money(1, "0");
          break;
        case kStatistics:
          money(5, "0.0");
          if (row[0] == "总计") money(6, "0"), money(7, "0");
          else money(6, "0.0"), money(7, "0.0");
          break;
        case kPositions:
          money(5, "&nbsp;"), money(6, "&nbsp;");
          break;
        case kPositionsWide:
          money(7, "&nbsp;"), money(8, "&nbsp;");
          break;
        case kCloses:
          money(7, "&nbsp;");
          break;
        case kNone:
          break;
      }
    } else {
      // Every other line is the writer's own markup: no text of a statement.
      Check(line.find("<td") == std::string::npos);
    }
  }
  report.EmptyReportLists();
  l.Clear();
  return 0;
}
