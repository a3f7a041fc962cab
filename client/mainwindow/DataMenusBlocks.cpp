// "自选板块", the last item of "板块": the user's own blocks, each shown in a
// quote list when chosen.
#include <cstring>

#include "mainwindow/CommandSupport.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/BlockTables.h"
#include "platform/win/windows.h"
#include "quotelists/TReport.h"
#include "views/DefaultViewAttr.h"
#include "views/TMultiViewMain.h"

namespace {

constexpr const char kMyBlocks[] = "自选板块";

}  // namespace

// Can run again at any time: the submenu built last time is known by its caption in last place,
// and is taken out and deleted before a new one is made.
void TMFrame::RebuildMyBlocksMenu() {
  if (BlockMenu->Count() > 0) {
    TMenuItem *last = BlockMenu->Items(BlockMenu->Count() - 1);
    if (last->Caption == kMyBlocks) {
      BlockMenu->Remove(last);
      delete last;
    }
  }
  // Cleared before the build, so that it does not keep pointing at the deleted submenu when no
  // block qualifies.
  UserBlockMenu = nullptr;
  auto *menu = new TMenuItem(this);
  menu->Caption = kMyBlocks;
  BlockMenu->Add(menu);
  // The user's blocks follow those of the first category in the table.
  const int first = BlockTypeCount > 0 ? BlockTypeTable[0].blockCount : 0;
  for (int i = first; i < BlockCount && i < kMaxBlocks; ++i) {
    const BLOCK &block = BlockTable[i];
    if (!block.inUse || block.kind < kBlockUser) continue;
    auto *item = new TMenuItem(this);
    // A name may fill its whole array without a closing NUL, so the length is bounded by the
    // array's size.
    item->Caption = std::string(block.name, strnlen(block.name, sizeof block.name));
    // The id travels in Tag; NClick reads it back as the block to show.
    item->Tag = block.id;
    item->OnClick = [this](TObject *s) { NClick(s); };
    menu->Add(item);
  }
  if (menu->Count() == 0) {
    BlockMenu->Remove(menu);
    delete menu;
    return;
  }
  UserBlockMenu = menu;
}

void TMFrame::NClick(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  TMultiViewMain *page = commands::PageOf(*this);
  if (!item || !page) return;
  const int block = item->Tag;
  // A quote list already on the page gets the block as a further tab; only without one is the
  // active pane turned into a quote list.
  if (TMultiViewChild *found = page->FindViewByKind(kViewQuoteList, true)) {
    found->Activate();
    auto *list = dynamic_cast<TReport *>(found);
    if (list && !list->AddBlockTab(block, false))
      MessageBoxA(Handle(), "最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ", "提示",
                  MB_ICONINFORMATION);
    return;
  }
  TMultiViewChild *active = page->ActivePane();
  if (!active || !active->Node) return;
  VIEW_ATTR_15 attr{};
  SetDefaultViewAttr(kViewQuoteList, attr);
  attr.tabCount = 1;
  attr.tabIds[0] = static_cast<uint16_t>(block);
  attr.currentBlock = block;
  // The pane's own data gets the same single, current tab as the attributes; a pane without data
  // switches on the attributes alone.
  if (MVCDATA_16 *data = active->Data) {
    data->tabCount = 1;
    data->currentBlock = block;
    data->tabIds[0] = static_cast<uint16_t>(block);
  }
  page->SwitchView(active->Node, attr, true, true, false);
}
