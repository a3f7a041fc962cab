// RebuildSubscriptions: what the screen, the trading and the alerts need,
// in order of priority, to the real-time client.
#include <cstring>
#include <new>

#include "analytics/DataCenter.h"
#include "analytics/SBStockDataCenter.h"
#include "mainwindow/LinkContracts.h"
#include "mainwindow/SubscriptionPlan.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/BlockTables.h"
#include "marketdata/DataAgent.h"
#include "netclient/LocalLink.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/RealDataClnt.h"
#include "news/TAlarm.h"
#include "trading/TradeLists.h"

void TMFrame::RebuildSubscriptions(bool incremental) {
  {
    ClientsLock lock;
    if (!pNormalClnt || !pRealDataClnt) return;
  }
  if (!PageWindow) return;
  auto *list = new (std::nothrow) EArray<STKMS>(384);
  if (!list) return;
  // The local link's contracts.
  LinkSubscription links[kMaxLinkSubscriptions];
  int linkCount = 0;
  GetLinkSubscriptions(links, &linkCount);
  for (int i = 0; i < linkCount && i < kMaxLinkSubscriptions && list->GetCount() < kMaxSubscriptions; ++i) {
    char code[33] = {};
    std::memcpy(code, links[i].code, sizeof links[i].code);
    if (const STKINFO *found = FindLinkContract(code)) AddWithTest(*list, STKPTR(found));
  }
  // With the flag, the positions' and the condition orders' instruments;
  // the financial futures come with the automated orders.
  if (incremental) {
    for (int32_t i = 0; i < PositionList.GetCount(); ++i)
      if (PositionList.GetAt(i).Key != 0xFFFFFFFFu) AddWithTest(*list, STKPTR(PositionList.GetAt(i).Key));
    for (int32_t i = 0; i < ConditionOrders.GetCount(); ++i)
      if (ConditionOrders.GetAt(i).Key != 0xFFFFFFFFu) AddWithTest(*list, STKPTR(ConditionOrders.GetAt(i).Key));
  }
  if (Alarm)
    for (const AlarmData &alert : Alarm->Alerts)
      if (alert.fired == 0) AddWithTest(*list, alert.key);
  for (int i = PageWindow->PaneCount() - 1; i >= 0; --i)
    if (FrameView *view = PageWindow->Pane(i)) view->CollectInstruments(list);
  for (int32_t a = 0; a < DataAgents.GetCount(); ++a)
    if (DataAgents.GetAt(a).InUse()) AddWithTest(*list, STKPTR(DataAgents.GetAt(a).key));
  // The status bar's slots go in unchanged, left to the cut.
  if (auto *bar = static_cast<SBStockDataCenter *>(DataCenter::GetDataCenter(2)))
    for (int slot = 0; slot < bar->SlotCount(); ++slot)
      if (const STKINFO *info = bar->GetStockRecord(slot)) list->Add(STKMS(STKPTR(info)));
  if (QuoteRowPanel->Visible() && QuoteRowBlockId >= 0)
    if (const BLOCK *block = FindBlockById(QuoteRowBlockId))
      for (int32_t m = 0; m < block->memberCount && m < QuoteRowColumns * QuoteRowRows && block->members; ++m) {
        const BLKSTKPTR &member = block->members[m];
        AddWithTest(*list, STKPTR(static_cast<uint8_t>(member.market), member.cls, static_cast<uint16_t>(member.index)));
      }
  // The GUI thread owns the asynchronous real-time client; the lock keeps
  // a re-login from swapping it meanwhile.
  ClientsLock lock;
  if (!pRealDataClnt) {
    delete list;
    return;
  }
  int16_t fresh = 0;
  if (!PlanSubscription(pRealDataClnt->LastSubscription(), *list, incremental, fresh)) {
    delete list;
    return;
  }
  pRealDataClnt->Subscribe(list, fresh);
}
