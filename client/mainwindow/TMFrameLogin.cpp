// The main window's share of the login: its two steps on the login thread,
// the login window, the real-time login, reconnection and the connect menu.
#include <cstring>
#include <new>

#include "analytics/DataCenter.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/MarketClock.h"
#include "foundation/PackedDateTime.h"
#include "foundation/UserPath.h"
#include "mainwindow/CommandSupport.h"
#include "views/FrameMessages.h"
#include "mainwindow/LoginSteps.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TDataIO.h"
#include "marketdata/TMarketData.h"
#include "netclient/LocalLink.h"
#include "netclient/LoginThread.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/RealDataClnt.h"
#include "netclient/SavedPassword.h"
#include "netclient/TNormalClnt.h"
#include "netclient/login/TClientRight.h"
#include "platform/win/windows.h"
#include "quotelists/TReport.h"
#include "views/TMultiViewMain.h"

namespace {

// Takes the main window from the stored account to live data and back to disconnected. The login
// window runs first; then name and password are read from SERVER.INI into fixed 16-byte fields,
// the real-time login uses the name and wipes the password, and a success reloads markets, lists
// and charts. The connect menu drives this by hand, while a reconnection runs on a ReLoginThread
// with Timer3 as its time limit. At most one such attempt exists at a time.
void CopyField(char (&field)[16], const std::string &text) {
  std::memset(field, 0, sizeof field);
  // Text of 16 or more bytes fills the field and leaves no terminator, so a reader must bound its
  // length by the field's size.
  std::memcpy(field, text.data(), text.size() < sizeof field ? text.size() : sizeof field);
}

void ResetAllMarkets() {
  for (int i = 0; i < MarketCount; ++i)
    if (MarketDataList[i]) MarketDataList[i]->ResetDay(false);
}

}  // namespace

int TMFrame::ConnectInfoServer(HWND progress, bool relogin) { return ConnectInfoServerStep(progress, relogin); }

int TMFrame::StartRealTimeData(HWND progress, bool relogin) { return StartRealTimeStep(progress, relogin, DataIO); }

// The length is bounded because a name of 16 characters has no terminator in its field.
std::string TMFrame::AccountUserName() { return std::string(AccountUser, strnlen(AccountUser, sizeof AccountUser)); }

// True means the program may go on, online or offline. Result 2 gives false and, at the first
// login, also closes the program; at a relogin the window stays open. Result 3 is offline
// browsing, which needs a data object and markets loaded without error.
bool TMFrame::ShowLoginDialog(bool relogin) {
  if (relogin) ReconnectCounter = -1;
  TClientRight *window = new (std::nothrow) TClientRight(this, relogin);
  if (!window) return false;
  HotKeysSuspended = 1;
  const int result = ShowModalFlagged(window);
  HotKeysSuspended = 0;
  delete window;
  // Read after the window has closed, so anything saved there in the meantime is what gets used.
  const std::string userIni = std::string(UserPath) + "SERVER.INI";
  char user[17] = {};
  GetPrivateProfileStringA("Server", "UserName", "", user, sizeof user, userIni.c_str());
  CopyField(AccountUser, user);
  // Stored protected; the real-time login sends only the name, so the
  // clear password is held only until that login is done.
  CopyField(AccountPassword, ReadSavedPassword("Server", "Password", userIni.c_str()));
  if (result == 2) {
    // Results 2 and 3 wipe the password at once. The last path keeps it, since RealTimeLogin wipes
    // it when it is done.
    WipeAccountPassword();
    if (relogin) return false;
    CloseWithoutQuestion = 1;
    PostMessageA(Handle(), WM_CLOSE, 0, 0);
    return false;
  }
  if (result == 3) {
    WipeAccountPassword();
    MessageBoxA(Handle(), "脱机浏览时不会显示即时数据。  ", "警告", MB_ICONWARNING | MB_TOPMOST);
    if (!DataIO) DataIO = new (std::nothrow) TDataIO(nullptr);
    if (DataIO && MarketLoadError == 0) {
      DataCenter::Init(nullptr);
      StartLinkThread();
      return true;
    }
    MessageBoxA(Handle(), "初始化数据失败。  ", "提示", MB_ICONERROR | MB_TOPMOST);
    CloseWithoutQuestion = 1;
    PostMessageA(Handle(), WM_CLOSE, 0, 0);
    return false;
  }
  StartLinkThread();
  return true;
}

void TMFrame::WipeAccountPassword() {
  // Writing through a volatile pointer keeps the compiler from dropping stores to a field that
  // nobody reads afterwards.
  volatile char *p = AccountPassword;
  for (size_t i = 0; i < sizeof AccountPassword; ++i) p[i] = 0;
}

bool TMFrame::RealTimeLogin() {
  TRealDataClnt *real;
  {
    ClientsLock lock;
    real = pRealDataClnt;
  }
  // The login blocks: no lock over it. The GUI thread alone uses a client
  // that no login thread holds.
  const bool ok = real && real->ConnectAndLogin(AccountUser) == 1;
  // Wiped whether the login succeeded, failed or found no client, so another login has to go
  // through ShowLoginDialog to fill it again.
  WipeAccountPassword();
  return ok;
}

// Common end of a login from the menu and of a finished reconnection. Markets are reset and the
// data agents reloaded before lists and charts ask for data again.
void TMFrame::AfterReconnect() {
  ReconnectCounter = 12;
  ResetAllMarkets();
  ReloadDataAgents(255, 255);
  bool asked = false;
  // A list sorted by the server asks again under a new request number (the
  // lists' re-sort, which a list behind another's zoom leaves out).
  if (TMultiViewMain *page = commands::PageOf(*this))
    for (int i = page->PaneCount() - 1; i >= 0; --i) {
      auto *list = dynamic_cast<TReport *>(page->PaneAt(i));
      const int column = list ? list->SortColumn() : 0;
      if (!list || column == 0 || column == 1 || column == 9 || column == 30 || column == 31) continue;
      list->Notify(8, STKPTR(0, 0, 0), 1, 0);
      // Another pane's zoom makes the list's request not count. If list A is zoomed and only list
      // B is sorted by the server, asked stays false and the full rebuild below still runs.
      asked = asked || !page->ZoomedPane() || page->ZoomedPane() == list;
    }
  if (PageWindow) {
    for (int i = PageWindow->PaneCount() - 1; i >= 0; --i) {
      FrameView *view = PageWindow->Pane(i);
      // A view that has not loaded yet is left out of the reload.
      if (!view || !view->Loaded()) continue;
      if (view->Kind() == kViewIntraday || view->Kind() == kViewKLine) view->Reload();
    }
  }
  // Without a list that asked, the subscriptions are sent whole.
  if (!asked) RebuildSubscriptions(false);
}

// Works as a toggle on the connection state: 3 leads to the question about disconnecting, other
// states to a new login.
void TMFrame::C1Click(TObject *) {
  if (GetNetClientState() != 3) {
    ReplaceNormalClnt(nullptr);
    ReplaceRealDataClnt(nullptr);
    SYSTEMTIME now;
    GetSystemTime(&now);
    MarketClock = MakePackedDateTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
    ShowLoginDialog(true);
    // The state decides here and not the dialog's result, because offline browsing also returns
    // true without a connection.
    if (GetNetClientState() != 3) return;
    if (RealTimeLogin()) {
      AfterReconnect();
    } else {
      MessageBoxA(Handle(), "连接服务器失败，无法取得即时数据。  ", "网络错误", MB_ICONERROR | MB_TOPMOST);
      // Only the real-time client is dropped; the other one stays as the login left it.
      ReplaceRealDataClnt(nullptr);
    }
    return;
  }
  if (MessageBoxA(Handle(), "断开与服务器的连接？  ", "确认", MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) != IDYES) return;
  ReconnectCounter = -1;
  ReplaceNormalClnt(nullptr);
  ReplaceRealDataClnt(nullptr);
  SetLampOff();
}

void TMFrame::StartReconnectAttempt() {
  // An attempt still running is aborted and deleted first, otherwise its pointer would be
  // overwritten below.
  StopReconnectAttempt();
  ReLogin = new ReLoginThread;
  ++ReconnectAttempts;
  ReLogin->Start();
  // Switching the timer off and on starts its count afresh, giving this attempt a full 4000
  // milliseconds.
  Timer3->SetEnabled(false);
  Timer3->SetInterval(4000);
  Timer3->SetEnabled(true);
}

void TMFrame::StopReconnectAttempt() {
  if (!ReLogin) return;
  // Abort comes before the delete, and the pointer is cleared last, so calling this again does
  // nothing.
  ReLogin->Abort();
  delete ReLogin;
  ReLogin = nullptr;
}

void TMFrame::Timer3Timer(TObject *) {
  // Makes the timer fire once per attempt; a tick means the time ran out before WM_RELOGIN_DONE
  // stopped it.
  Timer3->SetEnabled(false);
  StopReconnectAttempt();
}
