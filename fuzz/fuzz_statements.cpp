// A settlement statement through the parser of its trade system: the first
// byte is the trade-system number (0 full-width colons, 1 ASCII colons, any
// other the column layouts), the rest the statement file. Every text of
// every record ends within its field, and the statement read a second time
// from the state the first left gives the same records.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "tradelists/SettleRecords.h"
#include "tradelists/SettleStatements.h"

namespace {

void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_statements: the check of line %d failed\n", line);
  std::abort();
}

template <size_t N>
void Terminated(const char (&field)[N]) {
  Check(std::memchr(field, '\0', N) != nullptr);
}

class Report : public SettleStatements {
 protected:
  HWND StatementWindow() const override { return nullptr; }
};

// The counts and texts of the lists, for the second reading.
std::string Image() {
  const SettleRecordLists &l = SettleLists();
  std::string image;
  for (int32_t i = 0; i < l.ChengJiaoJiLu.GetCount(); ++i) {
    const settle::ChengJiaoJiLu &r = l.ChengJiaoJiLu.GetAt(i);
    Terminated(r.StatementDate), Terminated(r.DealDate), Terminated(r.Exchange), Terminated(r.Contract);
    Terminated(r.BuySell), Terminated(r.SpecHedge), Terminated(r.DealNo), Terminated(r.OpenClose);
    image += std::string("T") + r.DealDate + r.Contract + r.DealNo + r.OpenClose + "|";
  }
  for (int32_t i = 0; i < l.PingCangMingXi.GetCount(); ++i) {
    const settle::PingCangMingXi &r = l.PingCangMingXi.GetAt(i);
    Terminated(r.StatementDate), Terminated(r.TransferNo), Terminated(r.CloseDate), Terminated(r.Exchange);
    Terminated(r.Contract), Terminated(r.OpenDate), Terminated(r.BuySell);
    image += std::string("C") + r.CloseDate + r.Contract + r.TransferNo + r.OpenDate + "|";
  }
  for (int32_t i = 0; i < l.ChiCangMingXi.GetCount(); ++i) {
    Terminated(l.ChiCangMingXi.GetAt(i).Contract), Terminated(l.ChiCangMingXi.GetAt(i).SpecHedge);
    image += std::string("P") + l.ChiCangMingXi.GetAt(i).Contract + "|";
  }
  for (int32_t i = 0; i < l.ChiCangMingXiJsd.GetCount(); ++i) {
    const settle::ChiCangMingXiJsd &r = l.ChiCangMingXiJsd.GetAt(i);
    Terminated(r.StatementDate), Terminated(r.Exchange), Terminated(r.Contract), Terminated(r.SpecHedge);
    image += std::string("J") + r.Contract + "|";
  }
  for (int32_t i = 0; i < l.TongJiRiQi.GetCount(); ++i) Terminated(l.TongJiRiQi.GetAt(i).Date);
  for (int32_t i = 0; i < l.PriceBegin.GetCount(); ++i) Terminated(l.PriceBegin.GetAt(i).StatementDate);
  for (const EArray<double> *list : {&l.ChuRuJin, &l.ShouXuFei, &l.PingCangYingKui, &l.KeYongZiJin, &l.BaoZhengJin})
    image += std::to_string(list->GetCount()) + ",";
  return image + std::to_string(l.TongJiRiQi.GetCount()) + "," + std::to_string(l.PriceBegin.GetCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  fuzz::Input in(data, size);
  const int32_t tradeSystem = in.U8();
  fuzz::Write("statement.txt", in.Rest());
  Report report;
  SettleLists().Clear();
  report.ParseStatement(tradeSystem, "statement.txt");
  Terminated(report.CustomerName), Terminated(report.CustomerNo);
  const std::string first = Image();
  SettleLists().Clear();
  report.ParseStatement(tradeSystem, "statement.txt");
  Check(Image() == first);
  return 0;
}
