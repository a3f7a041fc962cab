// The trading report on the main window as WinMain makes it, logged in to
// the test plug-in, which answers QuerySettlementInfo day by day from
// statement files: event 4 reaches the main window's trade-event handler,
// which hands each statement to the open report dialog. Over ten trade days
// with two stored, one "未发布" and one damaged store file, the walk asks for
// the seven days without a store file and, once the damaged file is moved
// aside, for that day too: eight requests, in order. A failure of the
// plug-in reaches the dialog as WM_STATEMENT_FAILED and is shown there.
// Opened from the function tree's "交易统计", the report over the ten days
// writes its document and chart and shows them in the browser stand-in.
#include <cstdlib>
#include <functional>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mainwindow/tests/FrameFixture.h"
#include "mainwindow/tests/Screenshots.h"
#include "platform/display/Display.h"
#include "platform/testing/ModalScript.h"
#include "tradelists/SettleRecords.h"
#include "tradelists/SettleStore.h"
#include "tradelists/TTongJiDlg.h"
#include "tradelists/TradeReport.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"

using namespace frametest;
using platform::testing::TempDir;

namespace {

// The weekdays before the stand-in's trade day, 2024-03-15.
const char *const kTradeDays[] = {"20240226", "20240227", "20240228", "20240229", "20240301",
                                  "20240304", "20240305", "20240306", "20240307", "20240308"};
constexpr const char kUnpublished[] = "20240301";

// A day's statement of the ASCII-colon layout, its fee by the day.
std::string Statement(const std::string &date) {
  return "                  交易结算单\n"
         "客户号:8001        客户名称:张三\n"
         "日  期:" + date + "\n"
         "上日结存 10000.00 当日结存: 10500.00 可用资金: 7100.00\n"
         "出入金: 0.00   客户权益: 10500.00   风险度: 32.38\n"
         "手续费: " + date.substr(6) + ".50   保证金占用: 3400.00   追加保证金: 0.00\n"
         "转让盈亏: 150.00   交割保证金: 0.00\n"
         "\n"
         "成交记录\n"
         "日期     交易所 品种 交割期 买卖 成交价  手数 开平 成交额   手续费 投保 平仓盈亏\n" +
         date + " SHFE   cu   2407   买   70000.0 2    开仓 700000.0 6.25   投   0.00\n"
         "共 1 条\n";
}

// What the report reads of the lists.
struct WalkLists {
  std::vector<std::string> dates, trades;
  std::vector<double> fees, equity;
  bool operator==(const WalkLists &) const = default;
};
WalkLists ReadLists() {
  const SettleRecordLists &l = SettleLists();
  WalkLists r;
  for (int32_t i = 0; i < l.TongJiRiQi.GetCount(); ++i) r.dates.push_back(l.TongJiRiQi.GetAt(i).Date);
  for (int32_t i = 0; i < l.ChengJiaoJiLu.GetCount(); ++i)
    r.trades.push_back(std::string(l.ChengJiaoJiLu.GetAt(i).StatementDate) + " " + l.ChengJiaoJiLu.GetAt(i).Contract);
  for (int32_t i = 0; i < l.ShouXuFei.GetCount(); ++i) r.fees.push_back(l.ShouXuFei.GetAt(i));
  for (int32_t i = 0; i < l.PriceBegin.GetCount(); ++i) r.equity.push_back(l.PriceBegin.GetAt(i).Equity);
  return r;
}

// After the binding tests: the stand-ins it loads stay loaded.
class TradingReportWalk : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    UseTestTraderSeat();
    // The session waits at its first confirmation (the login step 2), so
    // that event 4 is no longer the login's.
    std::string ini = "[TestTrader]\r\nServer1=一号\r\nLoginState=10\r\nKind=1\r\n[Settlement]\r\n";
    for (const char *day : kTradeDays) {
      TempDir::Write(std::string("day") + day + ".txt", Statement(day));
      ini += std::string(day) + "=" +
             (std::strcmp(day, kUnpublished) == 0 ? std::string(day) + "结算单未发布" : std::string("day") + day + ".txt") +
             "\r\n";
    }
    TempDir::Write("TestTrader.ini", ini);
    journal_ = std::filesystem::absolute("../journal.txt").string();
    setenv("VEXON_TRADE_JOURNAL", journal_.c_str(), 1);
    SettleLists().Clear();
  }
  void TearDown() override {
    FrameTest::TearDown();
    unsetenv("VEXON_TRADE_JOURNAL");
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    SettleLists().Clear();
  }
  TradingPanel *LogIn() {
    TMFrame *frame = MakeFrame(1);
    if (!frame || !frame->Trading) return nullptr;
    TradingPanel *trading = frame->Trading;
    trading->AccountCombo->SetText("8001");
    trading->PasswordEdit->SetText("pw1234");
    trading->ThirdEdit->SetText(trading->VerifyCode());
    trading->XPButton5->Click();
    PumpUntil([&] { return TempDir::Read(journal_).find("post 9") != std::string::npos; });
    PumpUntil([&] { return trading->LoginStep() == 2; });
    return trading;
  }
  std::vector<std::string> Asked() const {
    std::vector<std::string> days;
    std::string line;
    for (char c : TempDir::Read(journal_)) {
      if (c != '\n') {
        line += c;
        continue;
      }
      if (line.rfind("TestTrader settlement ", 0) == 0) days.push_back(line.substr(22));
      line.clear();
    }
    return days;
  }
  // One report over the range in the shown dialog: the lists as the walk
  // leaves them, read before the report is built from them; `ready` when
  // the walk ended.
  WalkLists RunReport(bool &ready, std::string &status, const std::function<void()> &open = {}) {
    WalkLists walked;
    platform::testing::ModalScript script(Application);
    script.Run(frame_->Handle(),
               {[&] {
                 TTongJiDlg *d = platform::testing::ShownForm<TTongJiDlg>();
                 ASSERT_NE(d, nullptr);
                 ASSERT_EQ(TongJiDlg, d);
                 d->XPRadioButton4->SetChecked(true);
                 d->XPRadioButton4Click(d->XPRadioButton4);
                 d->DateTimePicker1->SetDate(EncodeDate(2024, 2, 26));
                 d->DateTimePicker2->SetDate(EncodeDate(2024, 3, 8));
                 d->XPButton1->Click();
                 MSG m;
                 // Until the report is built or a failure hands the button back.
                 for (int idle = 0; idle < 5000 && !d->XPButton1->Enabled();) {
                   if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                     ++idle;
                     Sleep(1);
                     continue;
                   }
                   if (m.hwnd == d->Handle() && m.message == WM_STATEMENTS_READY) {
                     ready = true;
                     walked = ReadLists();
                   }
                   DispatchMessageA(&m);
                 }
                 status = d->Label2->Caption();
                 browserTitle_ = d->CppWebBrowser1->LocationName();
                 if (!screenshot_.empty()) {
                   RedrawWindow(d->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                   Application->ProcessMessages();
                   EXPECT_TRUE(platform::display::SaveWindowScreenshot(d->Handle(), BesideTheProgram(screenshot_).string()));
                 }
                 d->ModalResult = mrCancel;
               }},
               [&] {
                 if (open) open();
                 else OpenTradeReport(frame_);
               });
    return walked;
  }
  std::string journal_, browserTitle_;
  // The picture of the dialog once its report is shown, beside the test program.
  std::string screenshot_;
};

}  // namespace

TEST_F(TradingReportWalk, EventFourOnTheMainWindowWalksTheStoreAndThePlugIn) {
  TradingPanel *trading = LogIn();
  ASSERT_NE(trading, nullptr);
  ASSERT_EQ(trading->LoginStep(), 2);
  TempDir::Write("../user/8001/settle/20240228", StatementStoreImage(Statement("20240228")));
  TempDir::Write("../user/8001/settle/20240306", StatementStoreImage(Statement("20240306")));
  const std::string damaged = StatementStoreImage(Statement("20240307")).substr(0, 40);
  TempDir::Write("../user/8001/settle/20240307", damaged);
  const size_t before = Asked().size();

  bool ready = false;
  std::string status;
  const WalkLists walked = RunReport(ready, status);
  ASSERT_TRUE(ready);
  EXPECT_EQ(TongJiDlg, nullptr);
  std::vector<std::string> asked = Asked();
  asked.erase(asked.begin(), asked.begin() + static_cast<long>(before));
  // The seven days without a store file, "未发布" among them, and the
  // damaged day asked for again once its file is set aside.
  EXPECT_EQ(asked, (std::vector<std::string>{"20240226", "20240227", "20240229", "20240301", "20240304", "20240305",
                                             "20240307", "20240308"}));
  for (const char *day : kTradeDays) {
    const std::string store = std::string("../user/8001/settle/") + day;
    if (std::strcmp(day, kUnpublished) == 0) EXPECT_FALSE(TempDir::Exists(store));
    else EXPECT_EQ(TempDir::Read(store), StatementStoreImage(Statement(day))) << day;
  }
  EXPECT_EQ(TempDir::Read("../user/8001/settle/20240307.bad"), damaged);
  EXPECT_NE(status.find("20240307"), std::string::npos) << status;

  // The same lists as the nine statements parsed one after the other.
  SettleLists().Clear();
  TTongJiDlg parser(nullptr);
  for (const char *day : kTradeDays)
    if (std::strcmp(day, kUnpublished) != 0) parser.ParseStatementPlain((std::string("day") + day + ".txt").c_str());
  EXPECT_EQ(walked, ReadLists());
  EXPECT_EQ(walked.dates.size(), 9u);
  EXPECT_TRUE(TempDir::Exists("toji.txt")) << "the report was built";

  // A second report asks only for the day that had no statement.
  SettleLists().Clear();
  ready = false;
  const size_t first = Asked().size();
  EXPECT_EQ(RunReport(ready, status), walked);
  ASSERT_TRUE(ready);
  EXPECT_EQ(Asked().size(), first + 1);
  EXPECT_EQ(Asked().back(), kUnpublished);

  // A failure the plug-in gives for a day reaches the dialog, which tells it
  // and hands its button back; the walk waits for the next report.
  std::string ini = TempDir::Read("TestTrader.ini");
  const std::string unpublished = std::string(kUnpublished) + "=" + kUnpublished + "结算单未发布";
  ini.replace(ini.find(unpublished), unpublished.size(), std::string(kUnpublished) + "=查询过于频繁");
  TempDir::Write("TestTrader.ini", ini);
  platform::HeadlessMessageBoxes().Clear();
  ready = false;
  RunReport(ready, status);
  EXPECT_FALSE(ready);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(boxes[0].text, "查询过于频繁");
  EXPECT_EQ(Asked().back(), kUnpublished);
  CloseFrame();
}

TEST_F(TradingReportWalk, TheFunctionTreesEntryReportsTheTenDays) {
  TradingPanel *trading = LogIn();
  ASSERT_NE(trading, nullptr);
  // The chart's empty picture, of the project's making.
  TBitmap sample;
  sample.SetSize(400, 220);
  sample.Canvas()->Brush()->SetColor(clWhite);
  sample.Canvas()->FillRect(RECT{0, 0, 400, 220});
  std::filesystem::create_directories("images");
  ASSERT_TRUE(sample.SaveToFile(kChartSample));
  TTreeView *tree = trading->XPTreeView1;
  TTreeNode *report = nullptr;
  for (int i = 0; i < tree->Items()->Count(); ++i)
    if (tree->Items()->Item(i)->Text() == "交易统计") report = tree->Items()->Item(i);
  ASSERT_NE(report, nullptr);
  TTreeNode *before = tree->Selected();

  bool ready = false;
  std::string status;
  screenshot_ = "report-main-window.png";
  const WalkLists walked = RunReport(ready, status, [&] { tree->SetSelected(report); });
  ASSERT_TRUE(ready);
  EXPECT_EQ(tree->Selected(), before) << "the entry opens a dialog, not a page";
  EXPECT_EQ(walked.dates.size(), 9u) << "the ten days but the unpublished one";
  const std::string document = TempDir::Read("toji.txt");
  ASSERT_FALSE(document.empty());
  EXPECT_EQ(TempDir::Read("toji.html"), document);
  EXPECT_NE(document.find("20240226-20240308"), std::string::npos);
  EXPECT_EQ(browserTitle_, "交易及账户报告") << "shown in the browser stand-in";
  TBitmap chart;
  EXPECT_TRUE(chart.LoadFromFile(kChartPicture)) << "the equity chart";
  EXPECT_GT(std::filesystem::file_size(BesideTheProgram(screenshot_)), 0u) << "the dialog's picture";
  CloseFrame();
}
