// A run tree for the statement tests: the user folder ..\user\, a trade
// calendar of market 2000 with the holiday of 10 June 2024, the statement
// templates of data/ in GBK, the walk's report with a window of its own,
// and a plug-in stand-in that records the days asked for.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/SettingRecheck.h"
#include "foundation/UserPath.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"
#include "platform/win/Encoding.h"
#include "platform/win/windows.h"
#include "tradelists/SettleRecords.h"
#include "tradelists/SettleStatements.h"
#include "trading/TraderApi.h"

namespace settle_test {

using platform::testing::TempDir;

// A template of data/ (UTF-8) in the statements' encoding; the literals
// of the tests are GBK already.
inline std::string Template(const std::string &name) {
  std::ifstream in(std::string(VEXON_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return platform::Utf8ToGbk(text.str());
}


inline std::string Replace(std::string text, const std::string &from, const std::string &to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// A list's values, and the equity points as date and value.
inline std::vector<double> Values(const EArray<double> &list) {
  std::vector<double> v;
  for (int32_t i = 0; i < list.GetCount(); ++i) v.push_back(list.GetAt(i));
  return v;
}
inline std::vector<std::pair<std::string, double>> Points(const EArray<settle::PriceBegin> &list) {
  std::vector<std::pair<std::string, double>> v;
  for (int32_t i = 0; i < list.GetCount(); ++i) v.emplace_back(list.GetAt(i).StatementDate, list.GetAt(i).Equity);
  return v;
}

// The report as the dialog will be: the walk posts to its window.
class TestReport : public SettleStatements {
 public:
  TestReport() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "SettleReport";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "SettleReport", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~TestReport() override {
    if (window) DestroyWindow(window);
  }
  void SetRange(const char *start, const char *end, int days, CDateTime current) {
    std::strcpy(RangeStart, start);
    std::strcpy(RangeEnd, end);
    RangeDays = days;
    CurrentTradeDay = current;
  }
  // The WM_STATEMENTS_READY messages waiting.
  int ReadyPosted() {
    int n = 0;
    MSG m;
    while (PeekMessageA(&m, window, WM_STATEMENTS_READY, WM_STATEMENTS_READY, PM_REMOVE)) ++n;
    return n;
  }

  HWND window = nullptr;
  std::vector<std::string> status;

 protected:
  HWND StatementWindow() const override { return window; }
  void ShowStatementStatus(const std::string &text) override { status.push_back(text); }
};

// The plug-in's side: an investor, a trade-system number, and the days
// asked for.
struct FakePlugin {
  static inline int32_t kind = 1;
  static inline std::vector<std::string> asked;
  static inline const char *investor = "8001";

  static void Install() {
    asked.clear();
    TraderApi = TraderApiTable{};
    TraderApi.GetInvestor = [](char *, char *id, char *) -> int32_t {
      std::memset(id, 0, 16);
      std::strncpy(id, investor, 15);
      return 0;
    };
    TraderApi.GetShortNameOfTradeSystem = [](char *) -> int32_t { return kind; };
    TraderApi.QuerySettlementInfo = [](const char *date, int32_t, int32_t) -> int32_t {
      asked.push_back(date);
      return 0;
    };
  }
};

class SettleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    SettingRecheck::AllDue();
    TempDir::Write("../cfg/holiday.ini", "[SHFE-2024]\r\n06=10\r\n");
    fixtures::LoadMarkets({fixtures::MakeMarket(2000, 1, "SHFE", 8, 1, 900, 1500, {})});
    SettleLists().Clear();
    StatementState = StatementSections{};
    StatementWalkDate[0] = '\0';
    StatementWalkCount = 0;
    FakePlugin::kind = 1;
    FakePlugin::investor = "8001";
    FakePlugin::Install();
  }
  void TearDown() override { TraderApi = TraderApiTable{}; }

  static std::string StorePath(const std::string &date, const std::string &investor = "8001") {
    return "../user/" + investor + "/settle/" + date;
  }

  TempDir dir_;
  fixtures::MarketTableScope table_;
};

}  // namespace settle_test
