// The timers: Timer1 each second (heartbeats, lamp, reconnection, name
// tables, view refresh codes, idle lock), Timer2 each 30 ms (subscription
// debounce, headline ticker). Each use of the clients holds the clients'
// lock, never over a blocking call, and sends only on an asynchronous client.
#include <cstdlib>

#include "foundation/FencedHeap.h"
#include "views/FrameMessages.h"
#include "mainwindow/TMFrame.h"
#include "trading/TradingPanel.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/LoginThread.h"
#include "netclient/NetMessages.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/RealDataClnt.h"
#include "netclient/TNormalClnt.h"
#include "news/TAlarm.h"
#include "quotelists/TReport.h"
#include "platform/win/windows.h"

// Does the main window's periodic work. TickCounter, raised once per Timer1 call, is the clock for
// heartbeats, view notices and name tables. Under the clients' lock Timer1 only sends heartbeats
// and copies two answers to locals; lamp and reconnection act on those copies once the lock is
// gone. Name tables pass through two stages, from a due flag to a countdown and from there to a
// request. Timer2 rebuilds subscriptions once changes have settled and moves the headline text
// along.
void TMFrame::Timer1Timer(TObject *) {
  ClockPanel->Invalidate();
  // A disabled active window: a property sheet left disabled is enabled,
  // anything else gives way to the next window.
  if (HWND active = GetActiveWindow(); active && !IsWindowEnabled(active)) {
    char title[16] = {}, cls[16] = {};
    GetWindowTextA(active, title, sizeof title);
    GetClassNameA(active, cls, sizeof cls);
    if (std::strcmp(title, "属性") == 0 && std::strcmp(cls, "#32770") == 0) {
      EnableWindow(active, TRUE);
    } else if (HWND next = GetWindow(active, GW_HWNDNEXT)) {
      SetActiveWindow(next);
    }
  }
  ++TickCounter;
  bool bothClients;
  bool congested = false;
  {
    ClientsLock lock;
    bool realSent = false;
    if (pRealDataClnt && pRealDataClnt->HeartbeatDue()) {
      pRealDataClnt->SendHeartbeat();
      realSent = true;
    }
    if (TickCounter % 57 == 0) {
      if (TNormalClnt *info = AsyncNormalClnt()) info->SendHeartbeat();
      // realSent prevents a second heartbeat in the same tick when the client was due anyway.
      if (pRealDataClnt && !realSent) pRealDataClnt->SendHeartbeat();
    }
    bothClients = pNormalClnt && pRealDataClnt;
    if (pRealDataClnt) congested = pRealDataClnt->IsSlowNetwork();
  }
  for (int m = 0; m < 256; ++m) {
    if (NameTableCountdown[m] == 0) continue;
    // Zero means nothing is planned. This loop runs before new countdowns are set further down, so
    // a value of 3 leads to a request three ticks later.
    if (--NameTableCountdown[m] == 0) TNormalClnt::RequestNameTable(m, nullptr);
  }
  if (bothClients) UpdateLamp(congested);
  if (!bothClients) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    ClockMinute = now.wHour * 60 + now.wMinute;
    ClockPanel->Invalidate();
    // 12 marks a fresh loss and starts an attempt at once. From 11 on, each fifth tick makes
    // another, down to 0; the fifth tick after that gives up. The counter then rests at -1, which
    // no branch matches.
    if (ReconnectCounter == 12) {
      ReconnectCounter = 11;
      StartReconnectAttempt();
    } else if (TickCounter % 5 == 0) {
      if (ReconnectCounter > 0) {
        --ReconnectCounter;
        StartReconnectAttempt();
      } else if (ReconnectCounter == 0) {
        Timer3->SetEnabled(false);
        StopReconnectAttempt();
        ReconnectCounter = -1;
        PostMessageA(Handle(), WM_CONNECTION_STATE, 1, 0);
      }
    }
  }
  const STKPTR any(0, 255, 0);
  // Ticks passed are compared, not a remainder, so a changed interval takes effect from the last
  // notice on.
  if (TickCounter - LastSortTick >= SortTime) {
    LastSortTick = TickCounter;
    NotifyViews(8, any, 1, 0);
  }
  if (QuoteCycling && TickCounter - LastPageTick >= PageTime) {
    LastPageTick = TickCounter;
    NotifyViews(8, any, 0, 0);
  }
  if (TickCounter - LastRefreshTick >= RefreshTime) {
    LastRefreshTick = TickCounter;
    NotifyViews(8, any, 2, 0);
  }
  if (PageWindow) {
    for (int i = PageWindow->PaneCount() - 1; i >= 0; --i) {
      FrameView *view = PageWindow->Pane(i);
      // Loaded charts get their code at every tick, without an interval of their own.
      if (view && view->Loaded() && (view->Kind() == kViewIntraday || view->Kind() == kViewKLine))
        view->Notify(8, any, 3, 0);
    }
  }
  if (TickCounter % 60 == 0 || NameTableForce) {
    std::srand(TickCounter);
    for (int m = 0; m < MarketCount && m < 256; ++m) {
      TMarketData *market = MarketDataList[m];
      if (!market || !market->nameTableDue) continue;
      // A forced round asks after three ticks. Otherwise a random 1 to 300 spreads the markets'
      // requests over five minutes, so that they do not all go out together.
      NameTableCountdown[m] = NameTableForce ? 3 : static_cast<uint32_t>(std::rand() % 300 + 1);
      // Cleared as soon as the countdown is set, or the next round would start the wait again.
      market->nameTableDue = 0;
    }
    NameTableForce = 0;
  }
  if (Alarm) Alarm->OnTimer();
  if (Hooks.tradingTimer) Hooks.tradingTimer();
  else if (Trading) Trading->OnTradeTimer();
  if (IdleLockStep()) return;
  FocusKeeperStep();
}

// The sign of LampTag is the state, positive for normal and negative for congested, and its size
// is a step that runs up to the title's length. A change of state flips the sign and still
// advances: 3 becomes -4, and -4 becomes 5. With a title of five bytes the limit is 6, so 6 wraps
// to 1 and -6 to -1.
void TMFrame::UpdateLamp(bool congested) {
  const int limit = static_cast<int>(TitleText.size()) + 1;
  if (LampTag == 0) {
    LampTag = congested ? -1 : 1;
    LampPanel->Hint = congested ? "已联机，行情堵塞" : "已联机，网络正常";
  } else if (LampTag > 0) {
    if (congested) {
      LampPanel->Hint = "已联机，行情堵塞";
      LampTag = -LampTag - 1;
    } else {
      ++LampTag;
    }
  } else if (!congested) {
    LampPanel->Hint = "已联机，网络正常";
    LampTag = 1 - LampTag;
  } else {
    --LampTag;
  }
  if (LampTag == limit) LampTag = 1;
  if (LampTag == -limit) LampTag = -1;
  LampPanel->Invalidate();
}

void TMFrame::SetLampOff() {
  // Zero stands for off and makes the next UpdateLamp start afresh at 1 or -1.
  LampTag = 0;
  LampPanel->Hint = "未联机";
  LampPanel->Invalidate();
}

void TMFrame::Timer2Timer(TObject *) {
  // A stamp of 0 means nothing is waiting. The unsigned difference stays right when the tick count
  // wraps round.
  if (SubscriptionStamp != 0 && GetTickCount() - SubscriptionStamp >= 350) {
    // Cleared before the message is sent, so that a stamp set while it is handled is not wiped out
    // afterwards.
    SubscriptionStamp = 0;
    TReport::SetScrollInProgress(false);
    SendMessageA(Handle(), WM_REBUILD_SUBSCRIPTIONS, 0, 0);
  }
  if (!Headlines) return;
  ++HeadlineOffset;
  // The text has crossed completely once it has moved by its own width plus the panel's: 300 and
  // 500 make 800 steps, about 24 seconds.
  if (HeadlineOffset >= Headlines->width + TickerPanel->Width()) {
    HeadlineOffset = 0;
    // A headline without a successor stays and runs again from 0. Otherwise the list moves on
    // before the old node is freed, so Headlines never points to released memory.
    if (Headlines->next) {
      HeadlineNode *head = Headlines;
      Headlines = head->next;
      MemFree(head);
      HeadlineOffset = TickerPanel->Width() - 30;
    }
  }
  TickerPanel->Repaint();
}
