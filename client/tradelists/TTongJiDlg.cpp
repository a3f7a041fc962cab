/*
 * Runs a modal window that gathers settlement statements over a date range and shows a computed
 * report in an embedded browser. A press of the button empties the lists, fixes the range and
 * starts the statement walk; the outcome comes back as a window message that WndProc hands to
 * BuildReport or StatementFailed. The button stays disabled from the start of the walk until one
 * of the end paths releases it. The lists and range fields are shared with the TradeReport base,
 * so they must be reset before a walk and emptied after a report.
 */
#include "tradelists/TTongJiDlg.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/FileUtil.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinFolders.h"
#include "platform/win/WinMessageBox.h"
#include "shared/TraderInterface.h"
#include "trading/TraderApi.h"

using namespace vexon::controls;

// Set by OpenTradeReport before the modal loop and reset by the destructor, so it is null whenever
// no report dialog is open.
TTongJiDlg *TongJiDlg = nullptr;

namespace {

constexpr const char kIdle[] = "生成报告";
constexpr const char kGathering[] = "查询中，请稍候...";
constexpr const char kNotice[] = "提示";

// Writes the day as eight digits, month and day padded with zeros. The array is taken by reference
// so that sizeof gives its 16 bytes, not a pointer's size.
void FormatDay(TDateTime day, char (&out)[16]) {
  int y = 0, m = 0, d = 0;
  DecodeDate(day, y, m, d);
  std::snprintf(out, sizeof out, "%04d%02d%02d", y, m, d);
}

}  // namespace

TTongJiDlg::TTongJiDlg(TComponent *AOwner) : TForm(AOwner) {
  Name = "TongJiDlg";
  SetCaption("交易及账户报告");
  SetColor(clWhite);
  SetBorderIcons(biSystemMenu | biMaximize);
  Position = poScreenCenter;
  SetClientSize(840, 660);
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  Font()->SetCharset(GB2312_CHARSET);

  Panel1 = new TPanel(this);
  Panel1->BevelInner = bvRaised;
  Panel1->BevelOuter = bvLowered;
  Panel1->SetBounds(0, 0, 840, 77);
  Panel1->SetAlign(alTop);
  Panel1->SetParent(this);
  Label1 = Put(new TLabel(this), Panel1, 16, 16, 70, 14, "时间范围:");
  XPRadioButton2 = Put(new TXPRadioButton(this), Panel1, 90, 13, 80, 20, "最近一周");
  XPRadioButton3 = Put(new TXPRadioButton(this), Panel1, 176, 13, 80, 20, "最近一月");
  XPRadioButton4 = Put(new TXPRadioButton(this), Panel1, 262, 13, 36, 20, "从");
  DateTimePicker1 = Put(new TDateTimePicker(this), Panel1, 300, 12, 140, 22);
  Label3 = Put(new TLabel(this), Panel1, 448, 16, 20, 14, "到");
  DateTimePicker2 = Put(new TDateTimePicker(this), Panel1, 470, 12, 140, 22);
  for (TDateTimePicker *picker : {DateTimePicker1, DateTimePicker2}) picker->DateFormat = dfLong;
  XPButton1 = Put(new TXPButton(this), Panel1, 640, 10, 96, 26, kIdle);
  XPButton1->Default = true;
  // The walk's own notes (a damaged store file asked for again).
  Label2 = Put(new TLabel(this), Panel1, 16, 50, 800, 14);
  CppWebBrowser1 = new TCppWebBrowser(this);
  CppWebBrowser1->SetAlign(alClient);
  CppWebBrowser1->SetParent(this);

  // Checked before the click handlers are attached below; RangeMode already starts at 2, which is
  // the mode of this button.
  XPRadioButton2->SetChecked(true);
  const TDateTime today = std::floor(Date());
  // The pickers take whole days. Their dates matter in mode 4 alone; the other modes count back
  // from the current time.
  DateTimePicker2->SetDate(today);
  DateTimePicker1->SetDate(today - 30);

  XPRadioButton2->OnClick = [this](TObject *s) { XPRadioButton2Click(s); };
  XPRadioButton3->OnClick = [this](TObject *s) { XPRadioButton3Click(s); };
  XPRadioButton4->OnClick = [this](TObject *s) { XPRadioButton4Click(s); };
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
}

TTongJiDlg::~TTongJiDlg() {
  if (TongJiDlg == this) TongJiDlg = nullptr;
  // A failure posted while the dialog closed still goes back to the plug-in.
  MSG m;
  // HandleAllocated comes first because asking for Handle() would create a window just to search
  // its queue. PM_REMOVE takes each message out, so the loop ends and no buffer is freed twice.
  while (HandleAllocated() && PeekMessageA(&m, Handle(), WM_STATEMENT_FAILED, WM_STATEMENT_FAILED, PM_REMOVE))
    if (m.wParam && TraderApi.TraderDllFree) TraderApi.TraderDllFree(reinterpret_cast<void *>(m.wParam));
}

void TTongJiDlg::XPRadioButton2Click(TObject *) { RangeMode = 2; }
void TTongJiDlg::XPRadioButton3Click(TObject *) { RangeMode = 3; }
void TTongJiDlg::XPRadioButton4Click(TObject *) { RangeMode = 4; }

HWND TTongJiDlg::StatementWindow() const {
  // Returns null instead of creating a window on demand; the cast is there because Handle() is not
  // const.
  return HandleAllocated() ? const_cast<TTongJiDlg *>(this)->Handle() : nullptr;
}

void TTongJiDlg::ShowStatementStatus(const std::string &text) { Label2->SetCaption(text); }

void TTongJiDlg::Tell(const char *text, const char *caption, UINT icon) {
  MessageBoxA(HandleAllocated() ? Handle() : nullptr, text, caption, MB_OK | icon);
}

void TTongJiDlg::SetGathering(bool gathering) {
  XPButton1->SetCaption(gathering ? kGathering : kIdle);
  XPButton1->SetEnabled(!gathering);
}

// Fills RangeStart, RangeEnd and RangeDays together. The preset ranges end yesterday: on the 15th,
// the last week runs from the 8th to the 14th, seven days. The pickers may include today.
bool TTongJiDlg::SetRange() {
  const TDateTime now = Now();
  switch (RangeMode) {
    case 3:
      FormatDay(now - 30, RangeStart);
      FormatDay(now - 1, RangeEnd);
      RangeDays = 30;
      return true;
    case 4: {
      // Dropping the time of day makes the comparison and the subtraction below work on whole
      // days.
      const TDateTime first = std::floor(DateTimePicker1->Date()), last = std::floor(DateTimePicker2->Date());
      if (last < first) {
        Tell("开始日期必须早于结束日期。  ", kNotice);
        return false;
      }
      // Both ends count: the 1st to the 3rd gives 3 - 1 + 1 = 3 days, and the same day twice gives
      // a range of one.
      RangeDays = static_cast<int32_t>(last - first) + 1;
      FormatDay(first, RangeStart);
      FormatDay(last, RangeEnd);
      return true;
    }
    default:
      FormatDay(now - 7, RangeStart);
      FormatDay(now - 1, RangeEnd);
      RangeDays = 7;
      return true;
  }
}

// Stops at the first market of kind 1 that has data; with none, CurrentTradeDay keeps its earlier
// value. Only year, month and day are carried over.
void TTongJiDlg::SetCurrentTradeDay() {
  for (int i = 0; i < MarketCount; ++i) {
    if (MarketInfo[i].kind != 1 || !MarketDataList[i]) continue;
    const CDateTime day = MarketDataList[i]->GetTradeDay();
    CurrentTradeDay = CDateTime(day.year, day.month, day.day);
    return;
  }
}

void TTongJiDlg::XPButton1Click(TObject *) {
  // A report that failed or was left half-way keeps nothing for this one.
  EmptyReportLists();
  SettleLists().PriceBegin.Clear();
  SettleLists().PriceEnd.Clear();
  StatementWalkCount = 0;
  StatementWalkDate[0] = '\0';
  Label2->SetCaption("");
  if (!SetRange()) return;
  SetCurrentTradeDay();
  // Gathering from here: a request refused while the walk runs through the
  // store hands the button back at once.
  SetGathering(true);
  int result = 0;
  // There are two ways to fail: false means the range holds nothing to gather, while a nonzero
  // result means a request was refused. Both give the button back, each with its own message.
  if (!StartStatementWalk(&result)) {
    SetGathering(false);
    Tell("当前日期区间内没有结算信息", kNotice);
    return;
  }
  if (result != 0) StatementRequestFailed(result);
}

void TTongJiDlg::StatementRequestFailed(int) {
  SetGathering(false);
  Tell("查询交易日失败，请稍后重试", kNotice);
}

// Reached through WM_STATEMENTS_READY. The calculations work on the gathered lists, so those are
// emptied only after the document has been produced. The lists are cleared and the button released
// whether or not the file could be written.
void TTongJiDlg::BuildReport() {
  const int32_t tradeSystem = TradeSystemNumber();
  SortCloseRecords();
  BuildCloseStatistics(tradeSystem);
  BuildMarkToMarketTotal();
  DrawEquityChart();
  const int32_t file = FileOpen(kReportText, "w");
  bool written = file != -1;
  if (written) {
    const std::string document = ReportDocument(tradeSystem);
    // Elements are one byte, so the returned count is in bytes; a short write, as on a full disk,
    // counts as failure and the browser is not sent to a truncated page.
    written = FileWrite(file, document.data(), 1, static_cast<uint32_t>(document.size())) == document.size();
    FileClose(file);
  }
  if (!written) {
    Tell("创建交易成交报告出错，请检查磁盘空间是否足够", kNotice);
  } else {
    // The browser is given a full path, built from the current directory that the relative file
    // names also resolve against.
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    const std::string page = std::string(folder) + "\\toji.html";
    // FALSE lets the copy replace the page of an earlier report.
    CopyFileA(kReportText, page.c_str(), FALSE);
    CppWebBrowser1->Navigate(page);
  }
  EmptyReportLists();
  SetGathering(false);
}

// The message hands over a buffer of the plug-in. Its text is copied, with the length bounded in
// case no terminator is present, before the buffer goes back to TraderDllFree; reading it later
// would touch freed memory. A null buffer selects the out-of-memory text.
void TTongJiDlg::StatementFailed(WPARAM buffer) {
  const char *text = reinterpret_cast<const char *>(buffer);
  const std::string shown = text ? std::string(text, strnlen(text, trader::kBlockSize)) : "查询结算单失败，系统内存不足。";
  if (text && TraderApi.TraderDllFree) TraderApi.TraderDllFree(reinterpret_cast<void *>(buffer));
  Tell(shown.c_str(), "错误", MB_ICONERROR);
  SetGathering(false);
}

void TTongJiDlg::WndProc(TMessage &message) {
  if (message.Msg == WM_STATEMENTS_READY) BuildReport();
  else if (message.Msg == WM_STATEMENT_FAILED) StatementFailed(message.WParam);
  TForm::WndProc(message);
}

void OpenTradeReport(TComponent *owner) {
  TTongJiDlg *dialog = new TTongJiDlg(owner);
  // Must be set before ShowModal, which returns only when the dialog closes; trade events arriving
  // meanwhile find the dialog through this pointer.
  TongJiDlg = dialog;
  dialog->ShowModal();
  delete dialog;
}
