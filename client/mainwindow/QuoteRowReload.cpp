// A market's name table came again: everything that holds block or
// instrument positions is rebuilt, and the quote-row block is found again
// by its name, since the reload replaces the block records under it.
#include <cstring>
#include <string>

#include "analytics/DataCenter.h"
#include "foundation/ConfigureMgr.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/BlockGroup.h"
#include "marketdata/BlockTables.h"
#include "marketdata/DataAgent.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "news/TAlarm.h"
#include "quotelists/TSelStockDlg.h"
#include "platform/vcl/Grids.h"
#include "views/ViewAttr.h"

namespace {

constexpr int kAlarmMarketId = 2000;

void ForPanesBackwards(FramePage *page, const std::function<void(FrameView &)> &step) {
  if (!page) return;
  for (int i = page->PaneCount() - 1; i >= 0; --i)
    if (FrameView *v = page->Pane(i)) step(*v);
}

bool IsChart(int kind) { return kind == kViewIntraday || kind == kViewKLine; }

}  // namespace

void TMFrame::ReloadQuoteBlock(int m) {
  if (m < 0 || m >= MarketCount) return;
  const QuoteRowSteps &s = QuoteSteps;
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  const bool alarms = Alarm && MarketInfo[m].id == kAlarmMarketId;
  // 1: the name, taken also while the row is hidden, which keeps its block.
  const BLOCK *held = QuoteRowBlockId >= 0 ? static_cast<const BLOCK *>(QuoteRowBlock) : nullptr;
  const std::string heldName = held ? std::string(held->name, strnlen(held->name, sizeof held->name)) : "";
  if (QuoteRowPanel->Visible()) cfg.WriteString(0, "Parameter", "QuoteBlock", heldName.c_str());
  // 2
  if (alarms) s.saveAlarms ? s.saveAlarms() : void(Alarm->Save());
  // 3
  if (s.resetDay) s.resetDay(m);
  else if (MarketDataList[m]) MarketDataList[m]->ResetDayFull();
  // 4
  const bool options = s.marketHasOptions && s.marketHasOptions(MarketInfo[m].id);
  if (s.reloadCentres) {
    s.reloadCentres(options);
  } else {
    if (CommonDataCenter *bonds = DataCenter::Existing(3)) bonds->Load(nullptr);
    if (options)
      if (CommonDataCenter *centre = DataCenter::Existing(1)) centre->Load(nullptr);
  }
  // 5
  ForPanesBackwards(PageWindow, [](FrameView &v) {
    if (IsChart(v.Kind())) v.SaveBlockNames();
  });
  // 6
  s.reloadBlocks ? s.reloadBlocks() : ReloadBlocks();
  // 7
  if (s.rebuildPicker) s.rebuildPicker();
  else if (auto *picker = dynamic_cast<TSelStockDlg *>(OpenSelStockDlg)) picker->BuildMarketTree(-1);
  // 8
  for (int c = 0; c < MarketInfo[m].classCount; ++c) s.reloadAgents ? s.reloadAgents(m, c) : ReloadDataAgents(m, c);
  // 9
  ForPanesBackwards(PageWindow, [m](FrameView &v) {
    const STKPTR empty(0, 0, 0);
    if (v.Kind() == kViewQuoteList) {
      v.Notify(10, empty, v.CurrentBlock(), 0);
      if (HWND h = v.Handle()) InvalidateRect(h, nullptr, TRUE);
    } else if (IsChart(v.Kind())) {
      v.RestoreBlockNames();
    } else if (v.Kind() == kViewOptionBoard) {
      v.Notify(10, empty, m, 0);
    }
  });
  // 10: the reload replaced the block records, shown or not.
  const bool shown = QuoteRowPanel->Visible();
  std::string name = shown ? cfg.ReadString(0, "Parameter", "QuoteBlock", "") : heldName;
  if (name.size() > 511) name.resize(511);
  const BLOCK *block = name.empty() ? nullptr : FindBlockByName(name.c_str());
  QuoteRowBlock = block;
  QuoteRowBlockId = block ? block->id : -1;
  if (shown) {
    LayoutQuoteRow(true);
    DrawGrid1->Invalidate();
  }
  // 11
  if (alarms) s.loadAlarms ? s.loadAlarms() : void(Alarm->Load());
  // 12
  RebuildSubscriptions(false);
}
