// End to end with the test plug-in: it answers QuerySettlementInfo day by
// day from fixture files and posts event 4 to the host's window, where a
// stand-in for the trade-event handler hands the answer to the report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/SettingRecheck.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/win/windows.h"
#include "shared/TraderInterface.h"
#include "tradelists/SettleStore.h"
#include "tradelists/StatementWords.h"
#include "tradelists/tests/SettleFixture.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/tests/TradingFixture.h"

namespace {

using settle_test::Replace;
using settle_test::Template;
using settle_test::TempDir;

settle_test::TestReport *openReport = nullptr;

// What the trade-event handler does with event 4 while the report exists.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TRADE_EVENT && (wParam & 0xFFFF) == TEV_SETTLEMENT) {
    char *text = reinterpret_cast<char *>(lParam);
    const bool failed = (wParam >> 16) != 0;
    if (openReport && text &&
        (!failed || std::strstr(text, statement_words::kNotPublished) ||
         std::strstr(text, statement_words::kNotGenerated)))
      openReport->OnSettlementReceived(text);
    TraderApi.TraderDllFree(text);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

const char *const kTradeDays[] = {"20240603", "20240604", "20240605", "20240606", "20240607",
                                  "20240611", "20240612", "20240613", "20240614", "20240617"};

// The day's statement: the ASCII-colon fixture with that day's date and fee.
std::string Statement(const std::string &date) {
  return Replace(Replace(Template("plain.txt"), "20240603", date), "手续费: 12.50", "手续费: " + date.substr(6) + ".50");
}

// What the report reads of the lists.
struct Read {
  std::vector<std::string> dates, trades;
  std::vector<double> fees, equity, deposits;
  bool operator==(const Read &) const = default;
};
Read ReadLists() {
  const SettleRecordLists &l = SettleLists();
  Read r;
  for (int32_t i = 0; i < l.TongJiRiQi.GetCount(); ++i) r.dates.push_back(l.TongJiRiQi.GetAt(i).Date);
  for (int32_t i = 0; i < l.ChengJiaoJiLu.GetCount(); ++i)
    r.trades.push_back(std::string(l.ChengJiaoJiLu.GetAt(i).StatementDate) + " " + l.ChengJiaoJiLu.GetAt(i).Contract);
  for (int32_t i = 0; i < l.ShouXuFei.GetCount(); ++i) r.fees.push_back(l.ShouXuFei.GetAt(i));
  for (int32_t i = 0; i < l.PriceBegin.GetCount(); ++i) r.equity.push_back(l.PriceBegin.GetAt(i).Equity);
  for (int32_t i = 0; i < l.ChuRuJin.GetCount(); ++i) r.deposits.push_back(l.ChuRuJin.GetAt(i));
  return r;
}

class StatementPlugin : public trading_test::TradingFixture {
 protected:
  void SetUp() override {
    TradingFixture::SetUp();
    SettingRecheck::AllDue();
    TempDir::Write("../cfg/holiday.ini", "[SHFE-2024]\r\n06=10\r\n");
    fixtures::LoadMarkets({fixtures::MakeMarket(2000, 1, "SHFE", 8, 1, 900, 1500, {})});
    SettleLists().Clear();
    StatementState = StatementSections{};
    Install("Orbkernel.so", "Orbkernel.so");
    Install("TestTrader.so", "Traxil.so");
  }
  void TearDown() override {
    openReport = nullptr;
    if (TraderApi.TradeFinalize) TraderApi.TradeFinalize();
    TraderApi = TraderApiTable{};
    TradingFixture::TearDown();
  }
  // Event 4 goes to the report's own window here, as to the main window.
  void LogIn(HWND host) {
    TraderApi = TraderApiTable{};
    ASSERT_EQ(BindTraderDll(nullptr, -1), 1);
    ASSERT_EQ(TraderApi.TradeInitialize(host, WM_TRADE_EVENT, 0, "8001", "pw", "", ""), 0);
    MSG m;
    while (PeekMessageA(&m, host, WM_TRADE_EVENT, WM_TRADE_EVENT, PM_REMOVE)) TraderApi.TraderDllFree(reinterpret_cast<void *>(m.lParam));
  }
  // Dispatches until the walk reports its end.
  bool RunUntilReady(HWND window) {
    MSG m;
    for (int idle = 0; idle < 1000;) {
      if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        ++idle;
        continue;
      }
      if (m.hwnd == window && m.message == WM_STATEMENTS_READY) return true;
      DispatchMessageA(&m);
    }
    return false;
  }
  std::vector<std::string> Asked() const {
    std::vector<std::string> days;
    for (const std::string &line : Journal())
      if (line.rfind("TestTrader settlement ", 0) == 0) days.push_back(line.substr(22));
    return days;
  }

  fixtures::MarketTableScope table_;
};

TEST_F(StatementPlugin, TenTradeDaysFromTheStoreAndThePlugIn) {
  std::string ini = "[TestTrader]\r\nKind=1\r\n[Settlement]\r\n";
  for (const char *day : kTradeDays) {
    TempDir::Write(std::string("day") + day + ".txt", Statement(day));
    ini += std::string(day) + "=" + (std::strcmp(day, "20240607") == 0 ? "20240607结算单未发布" : std::string("day") + day + ".txt") + "\r\n";
  }
  TempDir::Write("TestTrader.ini", ini);
  // Two days stored, one store file damaged.
  TempDir::Write("../user/8001/settle/20240605", StatementStoreImage(Statement("20240605")));
  TempDir::Write("../user/8001/settle/20240612", StatementStoreImage(Statement("20240612")));
  const std::string damaged = StatementStoreImage(Statement("20240613")).substr(0, 40);
  TempDir::Write("../user/8001/settle/20240613", damaged);

  settle_test::TestReport report;
  SetWindowLongPtrA(report.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostProc));
  LogIn(report.window);
  openReport = &report;
  report.SetRange("20240603", "20240617", 15, CDateTime(2024, 6, 18));
  ASSERT_TRUE(report.StartStatementWalk());
  ASSERT_TRUE(RunUntilReady(report.window));

  // The days without a store file and the damaged one, in order.
  EXPECT_EQ(Asked(), (std::vector<std::string>{"20240603", "20240604", "20240606", "20240607", "20240611",
                                               "20240613", "20240614", "20240617"}));
  for (const char *day : kTradeDays) {
    const std::string store = std::string("../user/8001/settle/") + day;
    if (std::strcmp(day, "20240607") == 0) EXPECT_FALSE(TempDir::Exists(store));
    else EXPECT_EQ(TempDir::Read(store), StatementStoreImage(Statement(day))) << day;
  }
  EXPECT_EQ(TempDir::Read("../user/8001/settle/20240613.bad"), damaged);
  ASSERT_EQ(report.status.size(), 1u);
  EXPECT_NE(report.status[0].find("20240613"), std::string::npos);
  const Read walked = ReadLists();

  // The same lists as the nine statements parsed one after the other.
  SettleLists().Clear();
  for (const char *day : kTradeDays)
    if (std::strcmp(day, "20240607") != 0) report.ParseStatementPlain((std::string("day") + day + ".txt").c_str());
  EXPECT_EQ(walked, ReadLists());
  EXPECT_EQ(walked.dates.size(), 9u);

  // A second report asks only for the day that had no statement.
  SettleLists().Clear();
  ASSERT_TRUE(report.StartStatementWalk());
  ASSERT_TRUE(RunUntilReady(report.window));
  EXPECT_EQ(Asked().size(), 9u);
  EXPECT_EQ(Asked().back(), "20240607");
  EXPECT_EQ(ReadLists(), walked);
}

}  // namespace
