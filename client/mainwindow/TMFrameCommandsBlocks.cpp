// The block commands: the user's own block "我的板块", the board rankings and
// adding the active instrument to a user block.
#include "marketdata/BlockFiles.h"
#include "mainwindow/CommandBoards.h"
#include "mainwindow/CommandSupport.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/BlockTables.h"
#include "views/DefaultViewAttr.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"

using namespace commands;

namespace {

// The first kind-5 block in use, else one made in the user's category; -1.
int FindOrMakeUserBlock(const std::function<void()> &rebuildMenu) {
  // A block already in use is taken as it is, so repeating the command does not create further
  // blocks.
  for (int i = 0; i < BlockCount && i < kMaxBlocks; ++i)
    if (BlockTable[i].kind == kBlockUser && BlockTable[i].inUse) return BlockTable[i].id;
  // The table and category limits are checked before AllocBlock, so a refusal here leaves no
  // half-made block behind.
  if (BlockCount >= kMaxBlocks) return -1;
  BLOCKTYPE *category = FindUserBlockType();
  if (!category || category->blockCount >= kMaxCategoryBlocks) return -1;
  BLOCK *block = AllocBlock();
  if (!block) return -1;
  SetBlockName(block->name, "我的板块");
  block->kind = kBlockUser;
  block->memberCount = 0;
  block->category = category->id;
  // Taken before the block is added to its category: in a category holding 3 blocks the new one
  // gets position 3.
  block->position = static_cast<int16_t>(category->blockCount);
  AddBlockToType(category, block);
  SaveUserBlocks();
  if (rebuildMenu) rebuildMenu();
  return block->id;
}

}  // namespace

// When no block can be found or made, the -1 still brings up a quote list, because ShowQuoteList
// reads -1 as "no block to add".
void TMFrame::ShowUserBlock() { ShowQuoteList(FindOrMakeUserBlock(Commands.rebuildMyBlocksMenu)); }

void TMFrame::ShowBoardRanking(int board) {
  TMultiViewMain *page = PageOf(*this);
  const int block = BoardBlockId(board);
  if (!page || block < 0) return;
  ShowAttributes show{};
  show.attr = VIEW_ATTR_15();
  SetDefaultViewAttr(kViewRanking, show.attr);
  show.attr.tabCount = 1;
  show.attr.tabIds[0] = static_cast<uint16_t>(block);
  // An open ranking view is kept and told the new board by notification 1. Only without one are
  // the attributes above, with the board as their single tab, used to build a view.
  if (TMultiViewChild *found = page->FindViewByKind(kViewRanking, false)) {
    found->Activate();
    found->Notify(1, STKPTR(show.attr.stock.market, show.attr.stock.cls, show.attr.stock.index), block, 0);
    ZoomInstead(*page, found);
    return;
  }
  SwitchActive(*page, show);
}

void TMFrame::AddActiveToUserBlock() {
  TMultiViewChild *active = ActiveView(PageOf(*this));
  const int kind = KindOf(active);
  if (kind != kViewQuoteList && !IsChart(kind)) return;
  if (!Commands.pickUserBlock) return;
  // Hot keys are suspended while the dialog is up, so that keys typed there do not start commands.
  // Both flags are reset before the result is tested, so a cancelled choice does not leave them
  // set.
  HotKeysSuspended = 1;
  SetDialogShowing(true);
  const int block = Commands.pickUserBlock("加入自选板块");
  HotKeysSuspended = 0;
  SetDialogShowing(false);
  if (block < 0) return;
  // The dialog may have closed panes: the active view is looked up again.
  active = ActiveView(PageOf(*this));
  if (KindOf(active) == kViewQuoteList) {
    if (Commands.addCurrentToBlock) Commands.addCurrentToBlock(active, block);
  } else if (IsChart(KindOf(active))) {
    if (ChartCommands *chart = ChartOf(active)) chart->AddToBlock(block);
  }
}
