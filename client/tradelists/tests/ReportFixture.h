// Record lists for the report tests, as the parsers leave them: records
// made field by field, and a report whose window is of its own.
#pragma once

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <filesystem>

#include "platform/vcl/TGraphic.h"
#include "tradelists/StatementText.h"
#include "tradelists/TradeReport.h"
#include "tradelists/tests/SettleFixture.h"

namespace report_test {

// The record is cleared before the texts go in, so fields without an argument stay empty or zero.
// dealNo is the link to a close record: the golden lists use the same numbers, T1 to T3, as
// transferNo in Close.
inline settle::ChengJiaoJiLu Trade(const char *contract, const char *buySell, const char *openClose,
                                   const char *dealNo, int32_t lots, double profit) {
  settle::ChengJiaoJiLu t;
  std::memset(&t, 0, sizeof t);
  PutText(t.Contract, contract);
  PutText(t.BuySell, buySell);
  PutText(t.OpenClose, openClose);
  PutText(t.DealNo, dealNo);
  t.DealVolume = lots;
  t.CloseProfit = profit;
  return t;
}

// open, close, profit and preSettlement are four doubles in a row, so the compiler will not notice
// a swap. The profit is stored as given and not worked out from the prices. An empty openDate is
// allowed, as in the T3 record.
inline settle::PingCangMingXi Close(const char *transferNo, const char *closeDate, const char *openDate,
                                    const char *buySell, int32_t lots, double open, double close, double profit,
                                    double preSettlement, const char *contract = "cu2407") {
  settle::PingCangMingXi c;
  std::memset(&c, 0, sizeof c);
  PutText(c.TransferNo, transferNo);
  PutText(c.CloseDate, closeDate);
  PutText(c.OpenDate, openDate);
  PutText(c.BuySell, buySell);
  PutText(c.Exchange, "SHFE");
  PutText(c.Contract, contract);
  c.CloseVolume = lots;
  c.OpenPrice = open;
  c.ClosePrice = close;
  c.CloseProfit = profit;
  c.PreSettlementPrice = preSettlement;
  return c;
}

// One record holds both sides, and the unused side gets volume and price 0.
inline settle::ChiCangMingXiJsd Position(const char *contract, const char *hedge, int32_t buy, double buyPrice,
                                         int32_t sell, double sellPrice, double settlement, double profit,
                                         double margin) {
  settle::ChiCangMingXiJsd p;
  std::memset(&p, 0, sizeof p);
  PutText(p.StatementDate, "20240604");
  PutText(p.Exchange, "SHFE");
  PutText(p.Contract, contract);
  PutText(p.SpecHedge, hedge);
  p.BuyVolume = buy;
  p.BuyAvgPrice = buyPrice;
  p.SellVolume = sell;
  p.SellAvgPrice = sellPrice;
  p.SettlementPrice = settlement;
  p.PositionProfit = profit;
  p.Margin = margin;
  return p;
}

// The lists of the golden document (data/report.html), trade system 1.
inline void FillGoldenLists() {
  // SettleLists() hands out shared lists by reference, so they are cleared first or records of an
  // earlier test would end up in the report.
  SettleRecordLists &l = SettleLists();
  l.Clear();
  l.PriceBegin.Add(EquityPoint("20240603", 10500));
  l.PriceBegin.Add(EquityPoint("20240604", 10650.5));
  SetOnly(l.PriceEnd, EquityPoint("20240604", 10650.5));
  SetOnly(l.KeYongZiJin, 7100);
  SetOnly(l.BaoZhengJin, 3400);
  for (double v : {0.0, 100.0}) l.ChuRuJin.Add(v);
  for (double v : {12.5, 3.0}) l.ShouXuFei.Add(v);
  for (double v : {150.0, -20.0}) l.PingCangYingKui.Add(v);
  // The angle brackets in "al<2408>" further down would read as a tag if the report wrote them
  // into HTML unescaped.
  l.ChengJiaoJiLu.Add(Trade("cu2407", "买", "开仓", "T0", 2, 0));
  l.ChengJiaoJiLu.Add(Trade("cu2407", "卖", "平仓", "T1", 1, 0));
  l.ChengJiaoJiLu.Add(Trade("cu2407", "买", "平今", "T2", 1, 0));
  // No number: the profits of the close rows stop here.
  l.ChengJiaoJiLu.Add(Trade("al<2408>", "卖", "平仓", "", 3, 0));
  l.ChengJiaoJiLu.Add(Trade("cu2407", "买", "平仓", "T3", 2, 0));
  // The close records stand in the order T1, T3, T2, while the deals run T1, T2, T3. Pairing them
  // by position instead of by number would therefore give the wrong profits.
  l.PingCangMingXi.Add(Close("T1", "20240604", "20240531", "卖", 1, 69950, 70100, 9876693.21, 70000));
  l.PingCangMingXi.Add(Close("T3", "20240604", "", "买", 2, 70000, 69985, 30, 69990));
  l.PingCangMingXi.Add(Close("T2", "20240603", "20240603", "买", 1, 70100, 70120, -20, 70000));
  // The profits follow from lots and prices without a multiplier: (69920 - 70000) x 1 = -80 for
  // the buy side, and (19000.5 - 18950) x 2 = 101 for the sell side.
  l.ChiCangMingXiJsd.Add(Position("cu2407", "投", 1, 70000, 0, 0, 69920, -80, 3400));
  l.ChiCangMingXiJsd.Add(Position("al2408", "保", 0, 0, 2, 19000.5, 18950, 101, 1900.5));
}

// A line break at the end adds no empty last line, and an empty text gives no lines. Only the line
// feed is removed, so text with CRLF keeps a carriage return on each line.
inline std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An empty chart picture of the project's making: white, the plot framed.
inline bool WriteSamplePicture() {
  TBitmap sample;
  sample.SetSize(400, 220);
  sample.Canvas()->Brush()->SetColor(clWhite);
  // The right and bottom edges of a RECT are exclusive, so 400 by 220 covers the whole bitmap.
  sample.Canvas()->FillRect(RECT{0, 0, 400, 220});
  // Creates the directory relative to the current one before the save. A directory that already
  // exists is no error.
  std::filesystem::create_directories("images");
  return sample.SaveToFile(kChartSample);
}

// A report without a dialog.
class Report : public TradeReport {
 protected:
  HWND StatementWindow() const override { return nullptr; }
};

}  // namespace report_test
