// The report end to end with the test plug-in: ten fixture days asked for
// day by day (two of them stored), the answers handed to the open dialog as
// the trade-event handler does with event 4, the document and the chart
// written and shown, and a picture of the dialog beside the test program
// ("report.png", the chart as "report_chart.png").
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/SettingRecheck.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/display/Display.h"
#include "platform/gdi/ImageFile.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/windows.h"
#include "shared/TraderInterface.h"
#include "tradelists/SettleStore.h"
#include "tradelists/StatementWords.h"
#include "tradelists/TTongJiDlg.h"
#include "tradelists/tests/ReportFixture.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/tests/TradingFixture.h"

namespace {

using settle_test::Replace;
using settle_test::Template;
using settle_test::TempDir;

// What the trade-event handler does with event 4 while the report is open:
// a statement (or a day without one) to the dialog, a failure to its window.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_TRADE_EVENT || (wParam & 0xFFFF) != TEV_SETTLEMENT) return DefWindowProcA(window, message, wParam, lParam);
  char *text = reinterpret_cast<char *>(lParam);
  const bool failed = (wParam >> 16) != 0;
  if (TongJiDlg && failed && text && !std::strstr(text, statement_words::kNotPublished) &&
      !std::strstr(text, statement_words::kNotGenerated)) {
    PostMessageA(TongJiDlg->Handle(), WM_STATEMENT_FAILED, reinterpret_cast<WPARAM>(text), 0);
    return 0;
  }
  if (TongJiDlg && text) TongJiDlg->OnSettlementReceived(text);
  TraderApi.TraderDllFree(text);
  return 0;
}

const char *const kTradeDays[] = {"20240603", "20240604", "20240605", "20240606", "20240607",
                                  "20240611", "20240612", "20240613", "20240614", "20240617"};

// The day's statement: the ASCII-colon fixture with that day's date, and an
// equity that climbs and falls back.
std::string Statement(const std::string &date, int k) {
  const std::string equity = std::to_string(10500 + (k < 6 ? 180 * k : 180 * (10 - k))) + ".00";
  const std::string open = "20240603 SHFE   cu   2407   买   70000.0 2    开仓 700000.0 6.25   投   0.00\n";
  // Every other day a close as well, won or lost.
  const std::string close = k % 2 ? std::string("20240603 SHFE   rb   2410   卖   3500.0  1    平仓 35000.0  2.00   投   ") +
                                        (k % 4 == 1 ? "120.00" : "-45.50") + "\n"
                                  : "";
  std::string text = Replace(Template("plain.txt"), open, open + close);
  return Replace(Replace(text, "20240603", date), "当日结存: 10500.00", "当日结存: " + equity);
}

std::filesystem::path BesideTheProgram(const std::string &name) {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / name;
}

class TradeReportPlugin : public trading_test::TradingFixture {
 protected:
  void SetUp() override {
    TradingFixture::SetUp();
    SettingRecheck::AllDue();
    TempDir::Write("../cfg/holiday.ini", "[SHFE-2024]\r\n06=10\r\n");
    fixtures::LoadMarkets({fixtures::MakeMarket(2000, 1, "SHFE", 8, 1, 900, 1500, {})});
    GetMarketDataById(2000)->marketTime = CDateTime(2024, 6, 18, 10, 0, 0);
    SettleLists().Clear();
    StatementState = StatementSections{};
    Install("Orbkernel.so", "Orbkernel.so");
    Install("TestTrader.so", "Traxil.so");
    ASSERT_TRUE(report_test::WriteSamplePicture());
  }
  void TearDown() override {
    if (TraderApi.TradeFinalize) TraderApi.TradeFinalize();
    TraderApi = TraderApiTable{};
    if (host_) DestroyWindow(host_);
    TradingFixture::TearDown();
  }
  void LogIn() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "ReportHost";
    RegisterClassA(&wc);
    host_ = CreateWindowExA(0, "ReportHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    TraderApi = TraderApiTable{};
    ASSERT_EQ(BindTraderDll(nullptr, -1), 1);
    ASSERT_EQ(TraderApi.TradeInitialize(host_, WM_TRADE_EVENT, 0, "8001", "pw", "", ""), 0);
    MSG m;
    while (PeekMessageA(&m, host_, WM_TRADE_EVENT, WM_TRADE_EVENT, PM_REMOVE))
      TraderApi.TraderDllFree(reinterpret_cast<void *>(m.lParam));
  }
  // Dispatches until the button is back.
  static bool RunUntilIdle(TTongJiDlg &d) {
    MSG m;
    for (int idle = 0; idle < 1000 && !d.XPButton1->Enabled();) {
      if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) ++idle;
      else DispatchMessageA(&m);
    }
    return d.XPButton1->Enabled();
  }
  std::vector<std::string> Asked() const {
    std::vector<std::string> days;
    for (const std::string &line : Journal())
      if (line.rfind("TestTrader settlement ", 0) == 0) days.push_back(line.substr(22));
    return days;
  }

  fixtures::MarketTableScope table_;
  HWND host_ = nullptr;
};

TEST_F(TradeReportPlugin, TenTradeDaysReportedAndShown) {
  std::string ini = "[TestTrader]\r\nKind=1\r\n[Settlement]\r\n";
  int k = 0;
  for (const char *day : kTradeDays) {
    TempDir::Write(std::string("day") + day + ".txt", Statement(day, k++));
    ini += std::string(day) + "=day" + day + ".txt\r\n";
  }
  TempDir::Write("TestTrader.ini", ini);
  TempDir::Write("../user/8001/settle/20240605", StatementStoreImage(Statement("20240605", 2)));
  TempDir::Write("../user/8001/settle/20240612", StatementStoreImage(Statement("20240612", 6)));
  LogIn();

  TTongJiDlg d(nullptr);
  TongJiDlg = &d;
  d.Show();
  SendMessageA(d.XPRadioButton4->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 8));
  SendMessageA(d.XPRadioButton4->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 8));
  d.DateTimePicker1->SetDate(EncodeDate(2024, 6, 3));
  d.DateTimePicker2->SetDate(EncodeDate(2024, 6, 17));
  d.XPButton1->Click();
  ASSERT_TRUE(RunUntilIdle(d));

  EXPECT_EQ(Asked(), (std::vector<std::string>{"20240603", "20240604", "20240606", "20240607", "20240611",
                                               "20240613", "20240614", "20240617"}));
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
  const std::string document = TempDir::Read("toji.txt");
  EXPECT_EQ(TempDir::Read("toji.html"), document);
  EXPECT_NE(document.find("统计区间: 20240603-20240617"), std::string::npos);
  // Five closes of rb2410, three of them won.
  EXPECT_NE(document.find("<td bgcolor=\"#f7f5be\"><strong>rb2410</strong></td>\n<td bgcolor=\"#f7f5be\">&nbsp;</td>\n"
                          "<td bgcolor=\"#f7f5be\">&nbsp;</td>\n<td bgcolor=\"#f7f5be\"><strong>5</strong></td>"),
            std::string::npos);
  EXPECT_EQ(d.CppWebBrowser1->LocationName(), "交易及账户报告");
  // Ten closing equities and the opening balance.
  EXPECT_EQ(SettleLists().PriceBegin.GetCount(), 11);

  TBitmap chart;
  ASSERT_TRUE(chart.LoadFromFile(kChartPicture));
  EXPECT_TRUE(platform::SavePngFile(chart.Handle(), BesideTheProgram("report_chart.png").string()));
  if (Application) Application->ProcessMessages();
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(d.Handle(), BesideTheProgram("report.png").string()));
  TongJiDlg = nullptr;
}

}  // namespace
