// The report dialog: its ranges from the program's clock, its failures and
// the button's states, a report over a range stored completely, and the
// modal opening.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/ModalScript.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"
#include "platform/win/windows.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "tradelists/SettleStore.h"
#include "tradelists/TTongJiDlg.h"
#include "tradelists/tests/ReportFixture.h"

namespace {

using settle_test::FakePlugin;
using settle_test::Replace;
using settle_test::Template;
using settle_test::TempDir;
using Dates = std::vector<std::string>;
using Box = platform::HeadlessMessageBox::Shown;

std::string Statement(const std::string &date) { return Replace(Template("plain.txt"), "20240603", date); }

// Counts the calls of TraderDllFree. It lives outside the fixture because the replacement lambda
// becomes a plain function pointer and so can't capture a member.
int frees = 0;

// The program's clock at 10:00 in China on the given day.
void SetLocalDay(platform::ManualClock &clock, int year, int month, int day) {
  SYSTEMTIME utc{};
  utc.wYear = static_cast<WORD>(year);
  utc.wMonth = static_cast<WORD>(month);
  utc.wDay = static_cast<WORD>(day);
  // China is UTC+8, so 02:00 UTC is 10:00 there on the same date; an hour from 16:00 on would
  // already give the next Chinese day.
  utc.wHour = 2;
  clock.SetUtc(utc);
}

// Fixes the day for the dialog, counts the texts given back and collects message boxes, so that
// each test can drive the form by clicks and window messages and then compare plain strings.
class ReportDialog : public settle_test::SettleFixture {
 protected:
  void SetUp() override {
    SettleFixture::SetUp();
    platform::SetClock(&clock_);
    SetLocalDay(clock_, 2024, 6, 17);  // a Monday
    // Market 2000 gets the clock's own day and hour, so both sources of time agree on 17 June. The
    // pointer is used unchecked: the base SetUp has to run first.
    GetMarketDataById(2000)->marketTime = CDateTime(2024, 6, 17, 10, 0, 0);
    // Frees with std::free, so a text that a test hands to the dialog must come from malloc.
    TraderApi.TraderDllFree = [](void *p) {
      ++frees;
      std::free(p);
    };
    frees = 0;
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    // The installed clock is a member of this fixture, so the global pointer is reset before the
    // member is destroyed.
    platform::SetClock(nullptr);
    SettleFixture::TearDown();
  }
  // Empties the queue for all windows of the thread. Work that the dialog posts to itself happens
  // here and not during the click, which lets a test look at the state in between.
  void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  // Joins caption and text with "|", so one string comparison covers both, as well as the number
  // and order of the boxes.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const Box &b : platform::HeadlessMessageBoxes().Boxes()) texts.push_back(b.caption + "|" + b.text);
    return texts;
  }
  static bool Idle(const TTongJiDlg &d) { return d.XPButton1->Enabled() && d.XPButton1->Caption() == "生成报告"; }
  static bool Gathering(const TTongJiDlg &d) {
    return !d.XPButton1->Enabled() && d.XPButton1->Caption() == "查询中，请稍候...";
  }
  // A press and release on the radio button.
  static void Click(TWinControl *radio) {
    SendMessageA(radio->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 8));
    SendMessageA(radio->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 8));
  }
  // Selects mode 4 by a real click before the pickers are set, the order a user would follow.
  static void Choose(TTongJiDlg &d, TDateTime first, TDateTime last) {
    Click(d.XPRadioButton4);
    d.DateTimePicker1->SetDate(first);
    d.DateTimePicker2->SetDate(last);
  }

  platform::ManualClock clock_;
};

TEST_F(ReportDialog, RangesFromTheClock) {
  struct Case {
    const char *name;
    int mode;
    // The whole part counts days and the fraction is the time of day. "one day" starts at 0.9 and
    // ends at 0.0 of the same date, so it passes only if the fractions are dropped before the
    // comparison.
    TDateTime first, last;  // the pickers, for mode 4
    const char *start, *end;
    // Both ends count: 18 May to 16 June is 14 days in May plus 16 in June, 30 in all.
    int days;
    // The first trade day of the range. 18 May 2024 is a Saturday, so "last month" asks for Monday
    // the 20th.
    const char *asked;
  } cases[] = {
      // Last week on a Monday: Monday to Sunday, the holiday of 10 June passed over.
      {"last week", 2, 0, 0, "20240610", "20240616", 7, "20240611"},
      {"last month", 3, 0, 0, "20240518", "20240616", 30, "20240520"},
      {"chosen", 4, EncodeDate(2024, 6, 3), EncodeDate(2024, 6, 5) + 0.75, "20240603", "20240605", 3, "20240603"},
      {"one day", 4, EncodeDate(2024, 6, 5) + 0.9, EncodeDate(2024, 6, 5), "20240605", "20240605", 1, "20240605"},
  };
  for (const Case &c : cases) {
    TTongJiDlg d(nullptr);
    d.Handle();
    // A new dialog already stands on mode 2, which is why the "last week" case clicks no radio
    // button.
    EXPECT_EQ(d.RangeMode, 2);
    if (c.mode == 3) Click(d.XPRadioButton3);
    if (c.mode == 4) Choose(d, c.first, c.last);
    EXPECT_EQ(d.RangeMode, c.mode) << c.name;
    FakePlugin::asked.clear();
    d.XPButton1->Click();
    EXPECT_STREQ(d.RangeStart, c.start) << c.name;
    EXPECT_STREQ(d.RangeEnd, c.end) << c.name;
    EXPECT_EQ(d.RangeDays, c.days) << c.name;
    EXPECT_EQ(FakePlugin::asked, Dates{c.asked}) << c.name;
    // The request is never answered here, so the button has to stay disabled after the click
    // returns.
    EXPECT_TRUE(Gathering(d)) << c.name;
    EXPECT_EQ(d.CurrentTradeDay, CDateTime(2024, 6, 17)) << c.name;
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ReportDialog, FailuresHandTheButtonBack) {
  struct Case {
    const char *name;
    TDateTime first, last;
    int32_t answer;  // of QuerySettlementInfo
    std::string box;
  } cases[] = {
      {"start after end", EncodeDate(2024, 6, 5), EncodeDate(2024, 6, 4), 0, "提示|开始日期必须早于结束日期。  "},
      {"no trade day", EncodeDate(2024, 6, 8), EncodeDate(2024, 6, 10), 0, "提示|当前日期区间内没有结算信息"},
      {"first request refused", EncodeDate(2024, 6, 3), EncodeDate(2024, 6, 5), -1, "提示|查询交易日失败，请稍后重试"},
  };
  for (const Case &c : cases) {
    platform::HeadlessMessageBoxes().Clear();
    // Static, because the lambda below has to convert to a function pointer and can't capture a
    // local. It is assigned separately since a static's initializer would run for the first case
    // only.
    static int32_t answer;
    answer = c.answer;
    TraderApi.QuerySettlementInfo = [](const char *date, int32_t, int32_t) -> int32_t {
      FakePlugin::asked.push_back(date);
      return answer;
    };
    FakePlugin::asked.clear();
    TTongJiDlg d(nullptr);
    d.Handle();
    Choose(d, c.first, c.last);
    d.XPButton1->Click();
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box}) << c.name;
    EXPECT_TRUE(Idle(d)) << c.name;
    // Only the refused case gets as far as a request; the other two must fail before the plug-in
    // is asked.
    EXPECT_EQ(FakePlugin::asked.size(), c.answer ? 1u : 0u) << c.name;
  }

  // A request refused while the walk goes on from the store.
  TempDir::Write(StorePath("20240603"), StatementStoreImage(Statement("20240603")));
  // The loop's QuerySettlementInfo is still installed and its answer is still -1 from the last
  // case. 3 June comes from the store, so the refusal meets the request for 4 June.
  platform::HeadlessMessageBoxes().Clear();
  FakePlugin::asked.clear();
  TTongJiDlg d(nullptr);
  d.Handle();
  Choose(d, EncodeDate(2024, 6, 3), EncodeDate(2024, 6, 5));
  d.XPButton1->Click();
  EXPECT_EQ(FakePlugin::asked, Dates{"20240604"});
  EXPECT_EQ(Boxes(), std::vector<std::string>{"提示|查询交易日失败，请稍后重试"});
  EXPECT_TRUE(Idle(d));
}

TEST_F(ReportDialog, AFailedStatementIsShownAndItsTextGivenBackOnce) {
  TTongJiDlg d(nullptr);
  // Puts the button into its waiting state first; otherwise the later Idle check would hold
  // without the failure message doing anything.
  d.XPButton1->Click();
  ASSERT_TRUE(Gathering(d));
  // The message passes ownership of this buffer to the dialog, so the test doesn't free it itself.
  char *text = static_cast<char *>(std::malloc(64));
  std::strcpy(text, "结算单查询失败：柜台忙");
  SendMessageA(d.Handle(), WM_STATEMENT_FAILED, reinterpret_cast<WPARAM>(text), 0);
  EXPECT_EQ(frees, 1);
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  const Box box = platform::HeadlessMessageBoxes().Boxes()[0];
  EXPECT_EQ(box.text, "结算单查询失败：柜台忙");
  EXPECT_EQ(box.caption, "错误");
  EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_TRUE(Idle(d));
  // Without a text.
  SendMessageA(d.Handle(), WM_STATEMENT_FAILED, 0, 0);
  // A null text still gets a box, but there is nothing to give back, so the count stays at 1.
  EXPECT_EQ(frees, 1);
  EXPECT_EQ(Boxes().back(), "错误|查询结算单失败，系统内存不足。");
  // Posted while the dialog closes: given back all the same.
  {
    // The message is posted and never pumped, so it is still queued when the block ends and the
    // dialog is destroyed. The count is read after the block for that reason.
    TTongJiDlg closing(nullptr);
    char *late = static_cast<char *>(std::malloc(64));
    std::strcpy(late, "迟到");
    PostMessageA(closing.Handle(), WM_STATEMENT_FAILED, reinterpret_cast<WPARAM>(late), 0);
  }
  EXPECT_EQ(frees, 2);
}

// Stores every day of 11 to 13 June, so the walk over that range can finish without the plug-in.
class StoredReport : public ReportDialog {
 protected:
  void SetUp() override {
    ReportDialog::SetUp();
    for (const char *day : {"20240611", "20240612", "20240613"})
      TempDir::Write(StorePath(day), StatementStoreImage(Statement(day)));
    // A fatal failure in SetUp keeps gtest from running the test body, so no report is attempted
    // without its picture.
    ASSERT_TRUE(report_test::WriteSamplePicture());
  }
};

TEST_F(StoredReport, AStoredRangeIsReportedWithoutARequest) {
  TTongJiDlg d(nullptr);
  Choose(d, EncodeDate(2024, 6, 11), EncodeDate(2024, 6, 13));
  d.Handle();
  d.XPButton1->Click();
  EXPECT_TRUE(FakePlugin::asked.empty());
  // The walk is already through, yet the button still waits: the report is made only once the
  // posted message is dispatched by Pump.
  EXPECT_TRUE(Gathering(d));
  Pump();
  EXPECT_TRUE(Idle(d));
  EXPECT_TRUE(Boxes().empty());
  const std::string document = TempDir::Read("toji.txt");
  EXPECT_EQ(TempDir::Read("toji.html"), document);
  EXPECT_NE(document.find("<td width=\"59%\">账号: 8001<br/></td>"), std::string::npos);
  EXPECT_NE(document.find("统计区间: 20240611-20240613"), std::string::npos);
  EXPECT_TRUE(TempDir::Exists("images/Report_05.bmp"));
  // The report's picture must differ from the sample, so a mere copy of it would fail here.
  EXPECT_NE(TempDir::Read("images/Report_05.bmp"), TempDir::Read("images/Sample.bmp"));
  const std::string &shown = d.CppWebBrowser1->LocationURL();
  // The backslash and "toji.html" make 10 characters, so the check doesn't depend on the temporary
  // folder's path.
  EXPECT_EQ(shown.substr(shown.size() - 10), "\\toji.html");
  EXPECT_EQ(d.CppWebBrowser1->LocationName(), "交易及账户报告");
  // Read and emptied; the equity series stays until the next start.
  EXPECT_EQ(SettleLists().ChengJiaoJiLu.GetCount(), 0);
  EXPECT_EQ(SettleLists().PingCangMingXi.GetCount(), 0);
  EXPECT_EQ(d.PingCangTongJi.GetCount(), 0);
  EXPECT_EQ(SettleLists().PriceBegin.GetCount(), 4);  // the opening balance and three days
}

TEST_F(StoredReport, ADocumentThatCannotBeCreatedEmptiesTheLists) {
  // A directory of that name makes creating the file fail without needing a full disk.
  std::filesystem::create_directory("toji.txt");
  TTongJiDlg d(nullptr);
  Choose(d, EncodeDate(2024, 6, 11), EncodeDate(2024, 6, 13));
  d.Handle();
  d.XPButton1->Click();
  Pump();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"提示|创建交易成交报告出错，请检查磁盘空间是否足够"});
  EXPECT_TRUE(Idle(d));
  // The gathered rows are dropped on this path too, so they can't be counted again in a following
  // report.
  EXPECT_EQ(SettleLists().ChengJiaoJiLu.GetCount(), 0);
  EXPECT_FALSE(TempDir::Exists("toji.html"));
}

TEST_F(ReportDialog, OpenedModallyAndKnownWhileOpen) {
  platform::testing::ModalScript script;
  TForm host(nullptr);
  TTongJiDlg *seen = nullptr;
  bool caption = false;
  // The opening call blocks while the dialog is modal, so the checks run as a script step inside
  // it and leave their results in locals.
  script.Run(host.Handle(), {[&] {
               seen = TongJiDlg;
               caption = TongJiDlg && TongJiDlg->Caption() == "交易及账户报告";
               // A ModalResult other than zero ends the modal loop and lets the opening call
               // return.
               if (TongJiDlg) TongJiDlg->ModalResult = mrCancel;
             }},
             [] { OpenTradeReport(nullptr); });
  // The pointer is only compared with null, since the dialog is closed by now and must not be used
  // through it.
  EXPECT_NE(seen, nullptr);
  EXPECT_TRUE(caption);
  EXPECT_EQ(TongJiDlg, nullptr);
}

}  // namespace
