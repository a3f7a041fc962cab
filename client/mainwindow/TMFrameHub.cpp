// The hub of the private messages: every subsystem's notifications to the
// main window arrive here and go on to the views, the clients and the
// dialogs. Pointer parameters come only from this process's own threads
// (a posted message never leaves the process), and each is freed here by
// the rule of its message.
#include <cstdio>
#include <cstring>

#include "controls/MenuBar.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "mainwindow/CommandSupport.h"
#include "views/FrameMessages.h"
#include "mainwindow/LinkContracts.h"
#include "mainwindow/TMFrame.h"
#include "tradelists/OrderEntry.h"
#include "trading/TradingPanel.h"
#include "marketdata/BlockTables.h"
#include "marketdata/DataAgent.h"
#include "marketdata/StockLookup.h"
#include "netclient/LocalLink.h"
#include "netclient/LoginThread.h"
#include "netclient/NetMessages.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/QuoteNotify.h"
#include "netclient/RealDataClnt.h"
#include "netclient/TNormalClnt.h"
#include "news/AlarmWindows.h"
#include "news/MessageWindows.h"
#include "news/TAlarm.h"
#include "platform/win/windows.h"
#include "platform/vcl/Grids.h"
#include "quotelists/TReport.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"

// Sorts what reaches the main window. Activation and non-client mouse moves are caught before the
// form's own dispatch, the private messages in the window procedure, and the rest goes on to
// TForm. A handler reads WParam and LParam by the rule of its message and turns them into notices
// to panes, new subscriptions, calls to the trading panel or a message box. Loops over panes run
// from last to first and skip empty places. The network clients are looked at under ClientsLock,
// which is released before a message box opens.
void TMFrame::Dispatch(TMessage &message) {
  if (message.Msg == WM_ACTIVATE) {
    // The low word is 0 on deactivation and nonzero on activation. The high word carries the
    // minimized state, so testing the whole of WParam would take a minimized window losing
    // activation for an active one.
    const bool active = LOWORD(message.WParam) != 0;
    // Posted rather than sent, so the pane acts on it only after this dispatch has returned.
    if (PageWindow)
      if (FrameView *view = PageWindow->ActivePane())
        PostMessageA(view->Handle(), active ? WM_VIEW_ACTIVATED : WM_VIEW_DEACTIVATED, 0, 0);
    if (active && OnActivate) OnActivate(this);
    if (!active && OnDeactivate) OnDeactivate(this);
    // The message ends here and TForm never sees it, which is why both activation events are fired
    // by hand above.
    message.Result = 1;
    return;
  }
  if (message.Msg == WM_NCMOUSEMOVE) {
    if (PageWindow)
      if (FrameView *view = PageWindow->ActivePane()) PostMessageA(view->Handle(), WM_NCMOUSEMOVE, 0, 0);
    return;
  }
  TForm::Dispatch(message);
}

// HandleFrameMessage has the first claim, and what it takes never reaches the switch. A case that
// returns also keeps its message from TForm; only the default case falls through to the form's own
// procedure.
void TMFrame::WndProc(TMessage &message) {
  if (HandleFrameMessage(message)) return;
  switch (message.Msg) {
    case WM_QUOTE_NOTIFY: OnQuoteNotify(message); return;
    // Sent, not posted: each K-line pane has finished with the change before the next is told, and
    // both parameters pass through unchanged.
    case WM_INDICATOR_CHANGED:
    case WM_INDICATOR_PARAMS_CHANGED:
      if (PageWindow)
        for (int i = PageWindow->PaneCount() - 1; i >= 0; --i)
          if (FrameView *v = PageWindow->Pane(i); v && v->Kind() == kViewKLine)
            SendMessageA(v->Handle(), message.Msg, message.WParam, message.LParam);
      return;
    case WM_DISPLAY_OPTIONS_CHANGED: OnDisplayOptions(message.LParam); return;
    case WM_OPEN_TRADE_PANEL: OpenTradingPanel(); return;
    case WM_AFTER_SHOW: {
      // The test and both requests share one lock, so a thread that respects it cannot replace the
      // client between them.
      ClientsLock lock;
      if (AsyncNormalClnt()) {
        TNormalClnt::RequestStartupMessages();
        TNormalClnt::RequestPushedMessages(true);
      }
      return;
    }
    case WM_CONNECTION_STATE: OnConnectionState(message.WParam, message.LParam); return;
    case WM_ALARM_TRIGGERED:
      // Made at the first alarm and kept; later alarms only refresh and show the same window.
      if (!AlarmWin) AlarmWin = new TAlarmWin;
      AlarmWin->RefreshList();
      AlarmWin->Show();
      if (Alartfm && Alartfm->Visible()) Alartfm->RefreshList();
      return;
    case vexon::controls::WM_DEFERRED_OPEN:
      if (message.WParam == 0) {
        N64Click(OnlineServiceItem);
      } else {
        OpenTradingPanel();
      }
      return;
    case WM_SERVER_NOTICE: {
      // The zeroed buffer is one byte longer than the most that is copied, so a notice of 256
      // characters or more is cut and still terminated. Copying lets the lock go before the box,
      // which blocks until the user answers.
      char text[257] = {};
      {
        ClientsLock lock;
        if (!pNormalClnt) return;
        std::strncpy(text, pNormalClnt->Message(), sizeof text - 1);
      }
      MessageBoxA(Handle(), text, "提示", MB_ICONINFORMATION | MB_TOPMOST);
      return;
    }
    case WM_NEWS_HEADLINE: OnHeadline(message.LParam); return;
    case WM_LINKED_SWITCH: OnLinkedSwitch(message.LParam); return;
    case WM_OVERLAY_ERROR:
      MessageBoxA(Handle(), "叠加品种后时间轴大于1天，无法完成叠加。", "错误", MB_ICONERROR | MB_TOPMOST);
      return;
    case WM_TRADE_DATA_CHANGED: OnTradeDataChanged(message.WParam, message.LParam); return;
    case WM_INFO_REPLY: OnInfoReply(message.WParam, message.LParam); return;
    case WM_INFO_NEXT_REQUEST: OnInfoNextRequest(message.WParam, message.LParam); return;
    case WM_TRADE_EVENT:
      if (Trading) Trading->OnTradeEvent(static_cast<uint32_t>(message.WParam), message.LParam);
      return;
    case WM_TRADE_LOGIN_STEP:
      if (Trading) Trading->OnTradeLoginStep(message.WParam);
      return;
    case WM_ORDER_PANEL_FOCUS:
      // LParam is only compared with the handles of two controls. HandleAllocated is asked first
      // because reading Handle in the VCL creates a missing window.
      if (Trading && Trading->PasswordEdit->HandleAllocated() &&
          reinterpret_cast<HWND>(message.LParam) == Trading->PasswordEdit->Handle())
        Trading->OnPasswordFocusLeft(GetFocus());
      else if (Trading && Trading->XPButton39 && Trading->XPButton39->HandleAllocated() &&
               reinterpret_cast<HWND>(message.LParam) == Trading->XPButton39->Handle())
        OrderEntry::OwnerDrawPanel1Exit(*Trading);
      return;
    // The sense is inverted: a WParam of 0 rebuilds with true, and other values rebuild with
    // false.
    case WM_REBUILD_SUBSCRIPTIONS: RebuildSubscriptions(message.WParam == 0); return;
    case WM_QUOTE_ROW_CHANGED: OnUserBlockDeleted(static_cast<int>(LOWORD(message.WParam))); return;
    case WM_ACTIVE_CHART_REFRESH:
      if (PageWindow)
        if (FrameView *v = PageWindow->ActivePane(); v && (v->Kind() == kViewKLine || v->Kind() == kViewIntraday))
          v->Reload();
      return;
    case WM_REFRESH_ALL_VIEWS:
      if (PageWindow)
        for (int i = PageWindow->PaneCount() - 1; i >= 0; --i)
          if (FrameView *v = PageWindow->Pane(i)) v->ApplySettings();
      return;
    case WM_RELOGIN_DONE:
      // Stopped before the reload, because a tick of this timer would abort and delete the login
      // attempt.
      Timer3->SetEnabled(false);
      AfterReconnect();
      return;
    default: break;
  }
  TForm::WndProc(message);
  // Runs after the form has handled the restore. Windows uses the low four bits of the command
  // internally, so 0xF122 must be masked to 0xF120 before it compares equal to SC_RESTORE.
  if (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_RESTORE) restoreSeen_ = 1;
}

// Hands the stock and current block of one linked pane to the other linked panes of the page that
// show an intraday or K-line chart. An address that matches no pane, or a source that is not
// linked, changes nothing.
void TMFrame::OnLinkedSwitch(LPARAM view) {
  TMultiViewMain *page = commands::PageOf(*this);
  // A chart told here sends 2551 again: this switch already reaches it.
  if (!page || linkedSwitching_) return;
  // Only a pane of this page is looked at; the parameter is never followed.
  TMultiViewChild *source = nullptr;
  for (int i = 0; i < page->PaneCount() && !source; ++i)
    if (reinterpret_cast<LPARAM>(page->PaneAt(i)) == view) source = page->PaneAt(i);
  if (!source || !source->Linked) return;
  const STKPTR key(source->Attr.stock.market, source->Attr.stock.cls, source->Attr.stock.index);
  // Every way out from here must pass the line that clears the flag. A return added inside the
  // loop would leave it set, and all later linked switches would be dropped at the top.
  linkedSwitching_ = 1;
  for (int i = page->PaneCount() - 1; i >= 0; --i) {
    TMultiViewChild *pane = page->PaneAt(i);
    if (!pane || pane == source || !pane->Linked) continue;
    if (pane->Attr.kind == kViewIntraday || pane->Attr.kind == kViewKLine)
      pane->Notify(1, key, source->Attr.currentBlock, 0);
  }
  linkedSwitching_ = 0;
}

void TMFrame::OnUserBlockDeleted(int blockId) {
  if (QuoteRowPanel->Visible() && QuoteRowBlockId == blockId) {
    // Pointer and id are cleared before the layout, the subscriptions and the repaint, so that
    // none of these still finds the deleted block in the row.
    QuoteRowBlock = nullptr;
    QuoteRowBlockId = -1;
    LayoutQuoteRow(true);
    RebuildSubscriptions(true);
    DrawGrid1->Invalidate();
  }
  // Done whether or not the quote row showed the block, since a list can have a tab for it
  // independently. The cast gives null for panes that are not lists.
  if (TMultiViewMain *page = commands::PageOf(*this))
    for (int i = page->PaneCount() - 1; i >= 0; --i)
      if (auto *list = dynamic_cast<TReport *>(page->PaneAt(i))) list->RemoveBlockTab(blockId);
}

// An installed hook replaces the built-in way entirely. Without one, the toolbar button's handler
// runs only when trading is bound; otherwise the request has no effect.
void TMFrame::OpenTradingPanel() {
  if (Hooks.tradeButton) Hooks.tradeButton();
  else if (TradingBound()) ToolButton17Click(ToolButton17);
}

// State 2 ends the session with a notice, state 1 offers to reconnect, and other states just
// delete the clients. For state 2 the second parameter is either 0, for the fixed text, or the
// address of a record this method must free.
void TMFrame::OnConnectionState(WPARAM state, LPARAM notice) {
  if (state == 2) {
    DeleteClients();
    ReconnectCounter = -1;
    SetLampOff();
    if (notice == 0) {
      MessageBoxA(Handle(), "由于其他同名用户登录，您已被行情服务器断开。  ", "提示", MB_ICONWARNING | MB_TOPMOST);
    } else {
      // 148 bytes from the information client; the text at 20 is bounded by the record.
      char text[129] = {};
      // Takes bytes 20 to 147, exactly the rest of the record. The 129th byte of the zeroed buffer
      // stays 0 and ends the text.
      std::memcpy(text, reinterpret_cast<const char *>(notice) + 20, sizeof text - 1);
      // Freed before the box opens, so the record is not held while the user reads.
      MemFree(reinterpret_cast<void *>(notice));
      MessageBoxA(Handle(), text, "提示", MB_ICONWARNING | MB_TOPMOST);
    }
    return;
  }
  if (state == 1) {
    SetLampOff();
    // Yes runs the connect menu's own handler, which drops both clients and opens the login window
    // as long as the connection state is not 3.
    if (MessageBoxA(Handle(), "网络故障，与服务器的连接已断开。是否重新连接？  ", "错误",
                    MB_YESNO | MB_ICONERROR | MB_TOPMOST) == IDYES)
      C1Click(C1);
    return;
  }
  DeleteClients();
}

// Values 0 and 1 apply the theme to the whole window, 3 sets the zoom of K-line panes and 5 that
// of intraday panes. Another value, 4 for example, makes K-line panes apply their settings and
// leaves intraday panes alone.
void TMFrame::OnDisplayOptions(LPARAM what) {
  if (what == 0 || what == 1) {
    // What "颜色字体" or the configuration program wrote, shown now.
    ApplyTheme(true);
    return;
  }
  if (!PageWindow) return;
  for (int i = PageWindow->PaneCount() - 1; i >= 0; --i) {
    FrameView *v = PageWindow->Pane(i);
    if (!v) continue;
    if (what == 3 && v->Kind() == kViewKLine)
      v->SetZoom(ConfigureMgr::Instance()->ReadInt(1, "Parameter", "ZoomLevel", 16));
    else if (what == 5 && v->Kind() == kViewIntraday)
      v->SetZoom(ConfigureMgr::Instance()->ReadInt(1, "Parameter", "TickZoomLevel", 3));
    else if (what != 3 && what != 5 && v->Kind() == kViewKLine)
      v->ApplySettings();
  }
}

// Kind 1 switches the active pane to the contract in the record, kind 2 takes over the link's
// subscription list, and other kinds reload the charts. Only kind 1 treats the second parameter as
// an address.
void TMFrame::OnTradeDataChanged(WPARAM kind, LPARAM record) {
  if (kind == 1) {
    // A MemAlloc copy of the link's contract: ours to free.
    LinkContract contract{};
    // Copied and freed before the first return below, so none of the early exits can leak the
    // block. Without a record the contract stays zeroed and its code is empty.
    if (record) {
      std::memcpy(&contract, reinterpret_cast<const void *>(record), sizeof contract);
      MemFree(reinterpret_cast<void *>(record));
    }
    // A code may fill its whole field, and the lookup is given it as a terminated string.
    contract.code[sizeof contract.code - 1] = '\0';
    if (!PageWindow) return;
    FrameView *view = PageWindow->ActivePane();
    if (!view) return;
    const STKINFO *found = FindLinkContract(contract.code);
    if (!found) return;
    const STKPTR key(found);
    if (view->Kind() == kViewIntraday || view->Kind() == kViewKLine || view->Kind() == kViewQuoteList)
      view->Notify(1, key, FindBlockOfStock(key), 0);
    return;
  }
  if (kind == 2) {
    LinkSubscription items[kMaxLinkSubscriptions];
    int count = 0;
    GetLinkSubscriptions(items, &count);
    // Kept for the fan-out, which sends the peer every later quote of these.
    LinkQuoteKeys.clear();
    // Bounded by the array as well as by the reported count, so a count above the array's size
    // cannot read past it.
    for (int i = 0; i < count && i < kMaxLinkSubscriptions; ++i) {
      char code[33] = {};
      std::memcpy(code, items[i].code, sizeof items[i].code);
      if (const STKINFO *found = FindLinkContract(code)) {
        const STKPTR key(found);
        LinkQuoteKeys.push_back(static_cast<uint32_t>(key));
        // A quote already held goes out at once, so the peer need not wait for the next change.
        // Contracts that are not found get neither a key nor a quote.
        if (const STKREAL *real = GetStockRealData(key)) SendLinkQuote(key, *real);
      }
    }
    RebuildSubscriptions(true);
    return;
  }
  if (PageWindow)
    for (int i = PageWindow->PaneCount() - 1; i >= 0; --i)
      if (FrameView *v = PageWindow->Pane(i); v && (v->Kind() == kViewIntraday || v->Kind() == kViewKLine))
        v->Reload();
}

// Puts a headline at the end of the list with its width already measured. The text begins 12 bytes
// into the record and is read up to 255 bytes, so a longer one is cut.
void TMFrame::OnHeadline(LPARAM record) {
  if (!record) return;
  const char *text = reinterpret_cast<const char *>(record) + 12;
  const size_t length = strnlen(text, 255);
  // The text runs on past the structure, so the block grows by its length: 40 characters need 40
  // bytes more than the node itself. MemAlloc runs no constructor, which is why next is set by
  // hand.
  auto *node = static_cast<HeadlineNode *>(MemAlloc(sizeof(HeadlineNode) + length));
  if (!node) return;
  node->next = nullptr;
  std::memcpy(node->text, text, length);
  node->text[length] = '\0';
  HDC dc = GetDC(Handle());
  HFONT font = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, node->text, static_cast<int>(length), &size);
  // The former font must be selected back first, because GDI does not delete a font properly while
  // a device context still holds it.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(Handle(), dc);
  node->width = size.cx;
  // Walks the links themselves rather than the nodes, so an empty list needs no case of its own.
  // Headlines keep their order of arrival.
  HeadlineNode **tail = &Headlines;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
}

void TMFrame::AgentsHistory(const STKPTR &key, int kind, int period, int change, int reload) {
  if (Hooks.agentsHistory) return Hooks.agentsHistory(key, kind, period, change, reload);
  NotifyAgentsHistory(key, kind, period, change, reload);
}

// The high word names the reply and the low word gives its detail. The payload is usually a packed
// stock key, but for 31 it is an address and for 51 a market number in the low byte.
void TMFrame::OnInfoReply(WPARAM typeDetail, LPARAM payload) {
  const int type = HIWORD(typeDetail);
  const int detail = LOWORD(typeDetail);
  switch (type) {
    case 10: AgentsHistory(STKPTR(static_cast<uint32_t>(payload)), 3, 0, detail, 0); return;
    case 11: AgentsHistory(STKPTR(static_cast<uint32_t>(payload)), 2, 0, detail, 0); return;
    case 12: {
      // The low byte selects kind and period, the high byte is the change. A detail of 0x0204
      // gives code 4, hence kind 6, period 5 and change 2; a code other than 1, 4 and 7 gives kind
      // 7 with period 1.
      const int code = detail & 0xFF;
      int kind = 6, period = 1;
      if (code == 1) period = 1;
      else if (code == 4) period = 5;
      else if (code == 7) period = 60;
      else kind = 7;
      AgentsHistory(STKPTR(static_cast<uint32_t>(payload)), kind, period, detail >> 8, 0);
      return;
    }
    case 18:
      if (PageWindow)
        for (int i = PageWindow->PaneCount() - 1; i >= 0; --i)
          if (FrameView *v = PageWindow->Pane(i); v && v->Kind() == kViewKLine)
            v->Notify(17, STKPTR(static_cast<uint32_t>(payload)), 0, 0);
      return;
    case 20:
      // The low byte is the change, and a nonzero high byte asks for a reload: 0x0103 means change
      // 3 with reload.
      AgentsHistory(STKPTR(static_cast<uint32_t>(payload)), 1, 0, detail & 0xFF, (detail >> 8) != 0);
      return;
    case 31: {
      if (!payload || !PageWindow) return;
      // The payload points to two 32-bit values, a stock key and a number that the intraday panes
      // receive as a parameter.
      uint32_t record[2];
      std::memcpy(record, reinterpret_cast<const void *>(payload), sizeof record);
      for (int i = PageWindow->PaneCount() - 1; i >= 0; --i)
        if (FrameView *v = PageWindow->Pane(i); v && v->Kind() == kViewIntraday)
          v->Notify(18, STKPTR(record[0]), static_cast<intptr_t>(record[1]), 0);
      return;
    }
    case 51:
      RefreshDataCenterMarket(static_cast<int>(payload & 0xFF));
      ReloadQuoteBlock(static_cast<int>(payload & 0xFF));
      LoadConsignDefaults(static_cast<uint8_t>(payload & 0xFF));
      return;
    case 120:
      if (detail == 2 || detail == 3) {
        // At most one such dialog exists. The former one is deleted even when the kind is the
        // same, and deleting a null pointer does nothing.
        delete TidingMsgDlg;
        TidingMsgDlg = new TTidingMsgDlg(this);
        TidingMsgDlg->SetMessageKind(detail);
        TidingMsgDlg->Show();
      } else if (detail == 1) {
        ShowVersionNotice();
      }
      return;
    default: return;
  }
}

// Sends the next request of a chain, with the step in the low word and the market in the high
// word. Only step 1 brings a record.
void TMFrame::OnInfoNextRequest(WPARAM stepMarket, LPARAM record) {
  const int step = LOWORD(stepMarket);
  const int market = HIWORD(stepMarket);
  bool client;
  {
    ClientsLock lock;
    client = AsyncNormalClnt() != nullptr;
  }
  if (step == 1) {
    // The 14-byte head, a MemAlloc block of the information client.
    auto *head = reinterpret_cast<uint8_t *>(record);
    if (client && head) TNormalClnt::RequestNameTable(market, head);
    // Freed even when no client is left to ask, which is why the general test for a client comes
    // after this step. RequestNameTable must be done with the head when it returns.
    MemFree(head);
    return;
  }
  if (!client) return;
  if (step == 2) TNormalClnt::RequestExtNameTable(market);
  if (step == 3) TNormalClnt::RequestBondValues(market);
}
