// The close: the question, then everything down in a fixed order so that
// no late message finds a deleted object.
#include <cstdio>
#include <cstring>

#include "analytics/CalcCenter.h"
#include "autoorders/ConditionOrders.h"
#include "analytics/DataCenter.h"
#include "controls/MenuBar.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/UtilData.h"
#include "foundation/FencedHeap.h"
#include "trading/ContractTable.h"
#include "views/FrameMessages.h"
#include "drawing/LineToolPalette.h"
#include "foundation/ProgramFolder.h"
#include "mainwindow/TMFrame.h"
#include "trading/TradeLists.h"
#include "trading/TraderSeat.h"
#include "marketdata/BlockGroup.h"
#include "marketdata/BlockMenu.h"
#include "marketdata/BlockTables.h"
#include "marketdata/TDataIO.h"
#include "netclient/ESockWnd.h"
#include "netclient/LocalLink.h"
#include "netclient/LoginThread.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NormalClntPtr.h"
#include "news/AlarmWindows.h"
#include "news/MessageWindows.h"
#include "news/TAlarm.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WindowBridge.h"
#include "platform/win/windows.h"
#include "quotelists/ColumnSchemes.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"
#include "views/PageSession.h"
#include "views/TSmartKB.h"

namespace {

// Decides whether the frame may close and then takes the program down in one fixed sequence.
// FormCloseQuery only settles the question, saving the page when asked to; FormClose does the
// teardown and appends the number of each finished step to CloseSteps. Timers and the link thread
// stop early, user settings are written while the menu items, page and window they come from still
// exist, and the shared calculation and market data objects go after the page window. Object
// pointers deleted on the way are set to null, so that code running later in the close can test
// them.
ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

// Comparing the lengths first keeps a longer path that merely begins with b from matching, as
// strncasecmp looks at no more than a.size() characters.
bool EqualNoCase(const std::string &a, const char *b) {
  return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

}  // namespace

void TMFrame::FormCloseQuery(TObject *, bool &CanClose) {
  CanClose = true;
  // A forced close asks nothing and also skips the offer to save a default page.
  if (CloseWithoutQuestion) return;
  const std::string exitText = Cfg().ReadString(7, "UI", "ExitHinttxt", "退出金融投资分析系统？  ");
  if (PageWindow) {
    const std::string path = PageWindow->PagePath();
    // An unsaved or default page gets its own three-way question, which replaces the general exit
    // question below.
    if (path.empty() || path == "Default" || EqualNoCase(path, "..\\Cfg\\Default.ppg")) {
      // Cancel is the preselected button, so a stray Enter keeps the program open. No leaves
      // CanClose true and drops the changes; Yes saves first.
      const int answer = MessageBoxA(Handle(), "对默认页面所作的修改不会被保存，是否另存当前页面？  ", "确认",
                                     MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3 | MB_TOPMOST);
      if (answer == IDCANCEL) {
        CanClose = false;
      } else if (answer == IDYES) {
        // A page with an empty pane is not saved: the user is told to fill the pane and the close
        // is called off.
        if (PageWindow->HasEmptyPane()) {
          MessageBoxA(Handle(), "请先指定空白窗口的内容。  ", "提示", MB_ICONINFORMATION | MB_TOPMOST);
          CanClose = false;
        } else {
          PageWindow->SavePage(1);
        }
      }
      // Returns after every answer, so that the user is not asked a second time.
      return;
    }
  }
  // With ShowExitHint at 0 the window closes without asking. Otherwise anything but Yes, including
  // closing the box, keeps it open.
  if (Cfg().ReadInt(7, "UI", "ShowExitHint", 1) != 0 &&
      MessageBoxA(Handle(), exitText.c_str(), "确认", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST) != IDYES)
    CanClose = false;
}

void TMFrame::FormClose(TObject *, TCloseAction &) {
  CloseSteps.clear();
  // Each step is recorded once its work is done. 16 (the task bar is never
  // hidden) has nothing to do and is not recorded.
  auto step = [this](int n) { CloseSteps.push_back(n); };
  // The trade login's user-id download ends within its time-out.
  if (Trading) Trading->WaitForDownload();
  step(1);
  // Both timers stop before anything is freed, so that no tick handler runs against half-removed
  // objects.
  Timer1->SetEnabled(false);
  Timer2->SetEnabled(false);
  step(2);
  CloseOnlineSupportWindows();
  step(3);
  StopLinkThread();
  step(4);
  // The switch goes off before the list is emptied, and the index is rebuilt afterwards so that it
  // describes the empty list.
  AutoOrderSwitch = 0;
  ConditionOrders.Clear();
  RebuildConditionIndex();
  step(5);
  // The investor, empty without a plug-in; then the plug-in logs out.
  char investor[16] = {};
  if (TraderApi.GetInvestor) TraderApi.GetInvestor(nullptr, investor, nullptr);
  // Forces a terminator into the last byte, which limits the name to 15 characters even if the
  // plug-in filled all 16.
  investor[sizeof investor - 1] = 0;
  if (TraderApi.TradeFinalize) TraderApi.TradeFinalize();
  // What the plug-in posted before it went is not read.
  if (Trading) Trading->DropQueuedTradeEvents();
  step(6);
  // The count is zeroed together with the pointer, so a loop bounded by ContractCount does not run
  // over the freed table.
  MemFree(ContractTable);
  ContractTable = nullptr;
  ContractCount = 0;
  ContractNames.Clear();
  TraderSeatMgr::Instance()->Clear();
  step(7);
  // Uses the investor name fetched before the logout and must come before FreeTradingPanel.
  // Without a name, or with the panel hidden, the stored layout stays as it was.
  if (investor[0] && TradePanel->Visible()) WriteTradingLayout(investor);
  // The trading area goes with its plug-in, its windows with it.
  FreeTradingPanel();
  step(8);
  FreeHeadlines();
  step(9);
  // A reconnection still running would swap its clients in after this.
  Timer3->SetEnabled(false);
  StopReconnectAttempt();
  ReconnectCounter = -1;
  ReplaceNormalClnt(nullptr);
  ReplaceRealDataClnt(nullptr);
  step(10);
  delete SmartKB;
  SmartKB = nullptr;
  delete LineToolBox;
  LineToolBox = nullptr;
  step(11);
  WriteParameterKeys();
  step(12);
  SaveTableDefs();
  SaveOptionTableColumns();
  step(13);
  delete AlarmWin;
  AlarmWin = nullptr;
  delete Alartfm;
  Alartfm = nullptr;
  delete Alarm;
  Alarm = nullptr;
  delete TidingMsgDlg;
  TidingMsgDlg = nullptr;
  delete SysMsgDlg;
  SysMsgDlg = nullptr;
  step(14);
  if (PageWindow) {
    // Saving comes before PagePath is read, so the path remembered as the last page is the one
    // valid after the save. An empty path leaves the remembered page alone.
    if (AutoSavePageItem->Checked) PageWindow->SavePage(2);
    const std::string path = PageWindow->PagePath();
    if (!path.empty()) WriteLastPage(path);
    delete PageWindow;
    PageWindow = nullptr;
  }
  step(15);
  Application->OnHint = nullptr;
  step(17);
  // Both centres give up their contents before either instance is destroyed, calculators ahead of
  // the data, so neither release runs after the other centre is gone.
  CalcCenter::Instance()->ReleaseAll();
  DataCenter::ReleaseAll();
  CalcCenter::Destroy();
  DataCenter::Destroy();
  CBlockTreeMgr::Release();
  step(18);
  delete DataIO;
  DataIO = nullptr;
  delete BlockGroup;
  BlockGroup = nullptr;
  step(19);
  if (MenuBar) MenuBar->Destroy();
  DestroySocketWindow();
  // The global references to this frame are cleared at the very end, so that nothing reaches the
  // frame through them once it is gone.
  SetLoginHost(nullptr);
  SetViewFrame(nullptr);
  SetMainWindowHandle(nullptr);
  step(20);
}

// FormCreate and ApplyWindowPosition read several of these keys back at the next start, so key
// names and value formats must change on both sides together.
void TMFrame::WriteParameterKeys() {
  ConfigureMgr &c = Cfg();
  c.WriteInt(0, "Parameter", "TickFirst", TickFirstItem->Checked ? 1 : 0);
  c.WriteInt(0, "Parameter", "TrendFirst", TrendFirstItem->Checked ? 1 : 0);
  c.WriteInt(0, "Parameter", "Directbysell", TradeFirstItem->Checked ? 1 : 0);
  c.WriteInt(0, "Parameter", "LastTheme", CurrentTheme);
  c.WriteInt(0, "Parameter", "QuoteBoard", QuoteBoardItem->Checked ? 1 : 0);
  c.WriteInt(0, "Parameter", "QuoteCol", QuoteRowColumns);
  // A negative id means no block is chosen; the pointer is then ignored and an empty name stored.
  // The length is capped at 16 because a name may fill its field without a terminator.
  const BLOCK *block = QuoteRowBlockId >= 0 ? static_cast<const BLOCK *>(QuoteRowBlock) : nullptr;
  c.WriteString(0, "Parameter", "QuoteBlock", block ? std::string(block->name, strnlen(block->name, 16)).c_str() : "");
  RECT r{};
  GetWindowRect(Handle(), &r);
  // State 1 is full screen, 2 maximised or minimised, 0 normal. A normal window of 1200 by 800 at
  // 100,50 is stored as "0,100,50,1200,800", and only state 0 has its rectangle restored at the
  // next start.
  const int state = FullScreen ? 1 : (IsZoomed(Handle()) || IsIconic(Handle())) ? 2 : 0;
  char pos[80];
  std::snprintf(pos, sizeof pos, "%d,%d,%d,%d,%d", state, static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));
  c.WriteString(0, "Parameter", "WndPos", pos);
}

void TMFrame::CloseOnlineSupportWindows() {
  // The online-support client's windows are reached through the bridge, by
  // the program file it was started from.
  const std::string program = ProgramFolderFile("..\\Kindlink\\Kindlink.exe");
  PostToBridgeClients(program.c_str(), WM_SUPPORT_CLOSE, 0, 0);
}
