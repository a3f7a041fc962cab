// The page commands: the start page, a new page, saving, the page manager
// and page cycling.
#include <cstring>

#include "mainwindow/CommandSupport.h"
#include "mainwindow/TMFrame.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessageBox.h"
#include "views/PageIndex.h"
#include "views/PageManager.h"
#include "views/PageSession.h"
#include "views/TMultiViewMain.h"

using namespace commands;

namespace {

// Used by the start-page button when no last page is recorded.
constexpr const char *kStartPage = "..\\cfg\\vxpage0.ppg";

// Returns true when it has warned, which tells the caller to stop. It uses PageWindow unchecked,
// so callers test that pointer first.
bool WarnIfEmptyPane(TMFrame &frame) {
  if (!frame.PageWindow->HasEmptyPane()) return false;
  MessageBoxA(frame.Handle(), "请先指定空白窗口的内容。  ", "提示", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
  return true;
}

// Handed to ManagePages as a callback to hold back the hot keys and mark a dialog as showing;
// false undoes both.
void SuspendForDialog(bool on) {
  HotKeysSuspended = on ? 1 : 0;
  if (MFrame) MFrame->SetDialogShowing(on);
}

}  // namespace

// True means the caller may go on to replace the page. A page that already has a path is not asked
// about, and answering no also gives true. Only a yes with an empty pane left gives false.
bool TMFrame::AskSaveCurrentPage() {
  if (!PageWindow || !PageWindow->PagePath().empty()) return true;
  const int answer = MessageBoxA(Handle(), "是否保存当前页面？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
  if (answer != IDYES) return true;
  if (WarnIfEmptyPane(*this)) return false;
  PageWindow->SavePage(kSavePage);
  return true;
}

void TMFrame::ToolButton4Click(TObject *) {
  if (!AskSaveCurrentPage()) return;
  std::string path = ReadLastPage();
  if (path.empty()) path = kStartPage;
  if (TMultiViewMain *page = PageOf(*this)) page->OpenPage(path, 1);
  if (Commands.buildPagesMenu) Commands.buildPagesMenu(-1);
}

void TMFrame::N10Click(TObject *) {
  // The question comes before NewPage, while the current page can still be saved.
  if (!PageWindow || !AskSaveCurrentPage()) return;
  PageWindow->NewPage();
  if (Commands.buildPagesMenu) Commands.buildPagesMenu(-2);
}

void TMFrame::N12Click(TObject *) {
  if (!PageWindow || WarnIfEmptyPane(*this)) return;
  // The shipped default page is never overwritten.
  PageWindow->SavePage(IsDefaultPagePath(PageWindow->PagePath()) ? kSaveAsNew : kSavePage);
}

void TMFrame::N19Click(TObject *) {
  if (!PageWindow || WarnIfEmptyPane(*this)) return;
  PageWindow->SavePage(kSaveAsNew);
}

void TMFrame::N53Click(TObject *) {
  std::string path = PageWindow ? PageWindow->PagePath() : std::string();
  // 259 characters plus the terminating null make up Windows' MAX_PATH of 260.
  if (path.size() > 259) path.resize(259);
  // The pages menu is rebuilt only when the manager returns true.
  if (ManagePages(this, path, SuspendForDialog) && Commands.buildPagesMenu) Commands.buildPagesMenu(-1);
}

void TMFrame::ToolButton23Click(TObject *) {
  const PageTable &table = Pages();
  // An empty table must leave here, since last would be -1 below.
  if (table.count <= 0) return;
  const std::string path = PageWindow ? PageWindow->PagePath() : std::string();
  int p = path.empty() ? -1 : FindPage(path);
  const int last = table.count - 1;
  // Wraps both ways, with Shift going backwards. With five pages, 4 goes on to 0, and Shift turns
  // 0 into 4. A page without a path starts at -1, giving 0 forwards and 4 backwards.
  if (GetKeyState(VK_SHIFT) < 0) p = p > 0 ? p - 1 : last;
  else p = p < last ? p + 1 : 0;
  // The keyboard search's chosen page, which the pages menu opens by.
  SearchPageIndex = p;
  ToolBar1->Invalidate();
  // Paints the bar at once with the new index instead of waiting until the page has been opened.
  if (ToolBar1->HandleAllocated()) UpdateWindow(ToolBar1->Handle());
  // There is no sender to name the page, so SearchPageIndex must be set before this call.
  OpenPageClick(nullptr);
}
