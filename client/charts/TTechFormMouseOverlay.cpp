// The overlay menu of the 商品叠加 link: the index and the index futures on
// an index-futures chart, else the current overlays; picking an instrument
// adds or removes it.
#include <cstring>
#include <string>

#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "indicators/VxIndex.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"

namespace {

// The length is bounded by the array, so a name that fills it without a terminator is not read
// past its end. A null entry gives an empty name.
std::string NameOf(const STKINFO *entry) {
  return entry ? std::string(entry->name, strnlen(entry->name, sizeof entry->name)) : std::string();
}

// The class is left out of the comparison: market and index alone decide.
bool SameInstrument(const STKPTR &a, const STKPTR &b) { return a.market == b.market && a.index == b.index; }

}  // namespace

// Appends the market's class 0 instruments to the menu and to keys in step. The id is the size
// after the push, so with one key already present the next item gets id 2 and belongs to keys[1].
// A market that is not loaded adds nothing.
void TTechForm::AddMarketToOverlayMenu(HMENU menu, int marketId, std::vector<STKPTR> &keys) {
  TMarketData *market = GetMarketDataById(static_cast<uint16_t>(marketId));
  if (!market || !market->stockInfo) return;
  for (uint16_t i = 0; i < market->loadedCount; ++i) {
    const STKINFO &entry = market->stockInfo[i];
    if (entry.cls != 0) continue;
    const STKPTR key(&entry);
    keys.push_back(key);
    const UINT checked = FindOverlay(overlays, key) ? MF_CHECKED : MF_UNCHECKED;
    AppendMenuA(menu, MF_STRING | checked, keys.size(), NameOf(&entry).c_str());
  }
}

void TTechForm::OverlayMenu() {
  DrawOverlayLink(nullptr);
  HMENU menu = CreatePopupMenu();
  // Item i + 1 is entry i: as many entries as the markets give items.
  std::vector<STKPTR> keys;
  const STKINFO *indexEntry = FindStockByCode("000300", 0);
  const STKPTR shown(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  // An index beyond the market table gives id 0, which matches neither futures market.
  const uint16_t marketId = shown.market < MarketCount ? GetMarketId(shown.market) : 0;
  const bool isIndex = indexEntry && SameInstrument(STKPTR(indexEntry), shown);
  if (((marketId == 2300 || marketId == 21004) && shown.cls == 0) || isIndex) {
    if (indexEntry) {
      keys.push_back(STKPTR(indexEntry));
      const UINT checked = FindOverlay(overlays, keys.back()) ? MF_CHECKED : MF_UNCHECKED;
      AppendMenuA(menu, MF_STRING | checked, keys.size(), NameOf(indexEntry).c_str());
    }
    AddMarketToOverlayMenu(menu, 21004, keys);
    AddMarketToOverlayMenu(menu, 2300, keys);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  } else {
    // Outside the index-futures case only present overlays are listed, all checked, so choosing
    // one removes it.
    for (COverlappedStock *o = overlays; o; o = o->next) {
      keys.push_back(o->stkptr);
      AppendMenuA(menu, MF_STRING | MF_CHECKED, keys.size(), NameOf(GetStockInfo(o->stkptr)).c_str());
    }
    if (overlays) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  }
  // The two commands take the ids after the instruments: with three keys those are 1 to 3,
  // choosing is 4 and cancelling is 5. A dismissed menu returns 0 and matches no branch.
  const UINT pick = static_cast<UINT>(keys.size()) + 1, cancel = pick + 1;
  AppendMenuA(menu, MF_STRING, pick, "选择商品 (&S)");
  AppendMenuA(menu, MF_STRING | (overlays ? MF_ENABLED : MF_GRAYED), cancel, "取消叠加 (&C)");
  mouseState = 0;
  SetCursor(cursors[0]);
  const POINT at = ClientToScreen(POINT{overlayLinkRect.left, overlayLinkRect.bottom});
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, Handle(), nullptr));
  DestroyMenu(menu);
  if (chosen >= 1 && chosen <= keys.size()) {
    ToggleOverlay(keys[chosen - 1]);
  } else if (chosen == pick) {
    N29Click(nullptr);
  } else if (chosen == cancel) {
    RemoveAllOverlays();
    PaintChart();
    UpdateScreen(true);
    PostRebuild();
  }
}

// Adds the instrument if it has no overlay yet, otherwise removes it and recomputes what is left.
void TTechForm::ToggleOverlay(const STKPTR &key) {
  COverlappedStock *record = FindOverlay(overlays, key);
  if (!record) {
    // The flag is true for the first overlay; later ones take it from whether the first record's
    // mode is nonzero.
    AddOverlay(key, !overlays || overlays->mode != 0, true);
    return;
  }
  if (InArbitrage()) {
    // The leg goes as the arbitrage chart ends: the main indicator returns.
    EndArbitrage();
    ReloadKeepingView();
    PaintChart();
    UpdateScreen(true);
    PostRebuild();
    return;
  }
  // Walking the links rather than the records lets the head of the list be removed like any other
  // entry.
  for (COverlappedStock **link = &overlays; *link; link = &(*link)->next)
    if (*link == record) {
      *link = record->next;
      break;
    }
  // The slots must be released while the record still exists, and the reload comes after the
  // unlinking so that it no longer finds this overlay.
  ReleaseOverlaySlots(record);
  record->next = nullptr;
  delete record;
  ReloadKeepingView();
  for (int i = 0; i < PaneCount(); ++i) {
    CalcIndex(paneIndex[i], true, false);
    for (CVxIndex *c = paneIndex[i]; c; c = c->next) c->selected = false;
  }
  // One running colour goes through the main pane's indicators and then the overlays', each call
  // returning where the next one starts.
  int colour = 3;
  for (CVxIndex *c = paneIndex[0]; c; c = c->next) colour = c->AssignDefaultColors(colour);
  for (COverlappedStock *o = overlays; o; o = o->next) {
    auto *index = static_cast<CVxIndex *>(o->index);
    if (!index) continue;
    index->selected = false;
    // An indicator without a name is not calculated but still takes its turn in the colours.
    if (index->name[0]) CalcOverlay(o, true, false);
    colour = index->AssignDefaultColors(colour);
  }
  PaintChart();
  UpdateScreen(true);
  PostRebuild();
}
