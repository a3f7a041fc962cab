// "循环报价": the quote cycling interval asked in seconds; the dialog's two
// buttons start or stop the cycling, and Escape does neither.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "views/TInputTextDlg.h"
#include "mainwindow/TMFrame.h"

namespace {

// A whole number of seconds, 0 or more; false for any other text.
bool ParseSeconds(const std::string &text, uint32_t &seconds) {
  const char *begin = text.c_str();
  char *end = nullptr;
  errno = 0;
  const long value = std::strtol(begin, &end, 10);
  while (end && *end == ' ') ++end;
  if (end == begin || *end || errno == ERANGE || value < 0 || value > INT_MAX) return false;
  seconds = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

void TMFrame::N55Click(TObject *) {
  auto *dlg = new TInputTextDlg(this);
  dlg->Setup("循环报价时间设定", "请输入秒数:", nullptr, TInputTextDlg::kPlain, 10);
  const int half = dlg->Width() / 2;
  dlg->Button1->SetCaption("开始循环");
  dlg->Button1->SetLeft(half - dlg->Button1->Width() - 2);
  dlg->Button2->SetCaption("停止循环");
  dlg->Button2->SetLeft(half + 2);
  dlg->Button2->Cancel = false;
  dlg->Edit1->SetText(std::to_string(PageTime));
  HotKeysSuspended = 1;
  SetDialogShowing(true);
  const int result = dlg->ShowModal();
  HotKeysSuspended = 0;
  SetDialogShowing(false);
  if (result == mrOk) {
    const std::string text = dlg->Edit1->Text();
    // A text that is no number of seconds keeps the interval.
    uint32_t seconds = PageTime;
    if (!text.empty() && ParseSeconds(text, seconds)) PageTime = seconds;
    ConfigureMgr::Instance()->WriteInt(4, "Parameter", "PageTime", static_cast<int32_t>(PageTime));
    QuoteCycling = PageTime != 0;
  } else {
    QuoteCycling = 0;
  }
  if (N55) N55->Checked = QuoteCycling != 0;
  delete dlg;
}
