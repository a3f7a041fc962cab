#include "mainwindow/TMFrame.h"

#include "trading/TradingPanel.h"

#include <cstdio>
#include <cstring>

#include "controls/MenuBar.h"
#include "controls/Skin.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "views/FrameMessages.h"
#include "drawing/LineToolPalette.h"
#include "netclient/LoginThread.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/RealDataClnt.h"
#include "platform/win/windows.h"

TMFrame *MFrame = nullptr;
uint8_t HotKeysSuspended = 0;
uint32_t TickCounter = 0;
uint32_t NameTableCountdown[256] = {};
uint8_t NameTableForce = 0;
uint32_t ProgramVersion = 50000022;

namespace {

PageWindowFactory pageFactory = nullptr;

}  // namespace

void SetPageWindowFactory(PageWindowFactory factory) { pageFactory = factory; }
PageWindowFactory GetPageWindowFactory() { return pageFactory; }

TMFrame::TMFrame(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("vexo");
  BuildControls();
  // No form menu bar: the skinned bar in Panel9 shows MainMenu1.
  MenuBar = new vexon::controls::EMenuBar(MainMenu1);
  pageStatusViews_ = MakePageStatusViews(this);
  StatusViews = pageStatusViews_;
  // The bars take their places for the skin layout, then the skin.
  ApplyBarLayout();
  LoadSkin();
  SetBounds(0, 0, 1024, 700);
  // The clients and the link report to this window from now on.
  SetMainWindowHandle(Handle());
  MFrame = this;
  InstallQuoteListCommands();
  SetMenuHotkeyCaptions();
}

TMFrame::~TMFrame() {
  // Closed without FormClose (a failed start): no attempt may outlive the window.
  StopReconnectAttempt();
  FreeHeadlines();
  delete LineToolBox;
  LineToolBox = nullptr;
  delete MenuBar;
  MenuBar = nullptr;
  delete pageStatusViews_;
  FreeTradingPanel();
  if (MFrame == this) MFrame = nullptr;
  if (GetLoginHost() == this) SetLoginHost(nullptr);
  if (ViewFrame() == this) SetViewFrame(nullptr);
}

void TMFrame::FreeHeadlines() {
  while (Headlines) {
    HeadlineNode *next = Headlines->next;
    MemFree(Headlines);
    Headlines = next;
  }
  HeadlineOffset = 0;
}

int TMFrame::GetNetClientState() {
  ClientsLock lock;
  return (pNormalClnt ? 1 : 0) | (pRealDataClnt ? 2 : 0);
}

void TMFrame::Panel9Resize(TObject *) {
  if (!MenuBar || !MenuBar->GetHandle()) return;
  const int w = Panel9->ClientWidth(), h = Panel9->ClientHeight();
  MoveWindow(MenuBar->GetHandle(), 0, 0, w, h, TRUE);
  MenuBar->Resize(w, h);
}

void TMFrame::FormShow(TObject *) {
  if (CloseWithoutQuestion || PageWindow) return;
  if (pageFactory) PageWindow = pageFactory(this);
  PostMessageA(Handle(), WM_AFTER_SHOW, 0, 0);
}

// Both open a view of the page (an instrument's chart, a block's quote
// list): nothing to open until the page framework is bound.
void TMFrame::OnBlockTreeClick(TObject *) {}
void TMFrame::OnBlockClick(TObject *) {}
