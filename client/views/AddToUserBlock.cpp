/*
 * Adds an instrument to a block the user picks, with hot keys suspended while the picker is open,
 * and saves the blocks. A duplicate or a full block changes nothing, yet the views are still
 * notified once a block was picked.
 */
#include "views/AddToUserBlock.h"

#include <cstring>

#include "marketdata/BlockFiles.h"
#include "marketdata/BlockTables.h"
#include "views/ViewFrame.h"

BLOCK *(*PickUserBlock)(TComponent *owner) = nullptr;

namespace {

bool Holds(const BLOCK &block, const STKPTR &instrument) {
  for (int i = 0; i < block.memberCount; ++i)
    if (block.members[i].market == instrument.market &&
        static_cast<uint16_t>(block.members[i].index) == instrument.index)
      return true;
  return false;
}

void SetDialogFlags(bool on) {
  if (CViewFrame *frame = ViewFrame()) {
    frame->SetHotKeysSuspended(on);
    frame->SetDialogShowing(on);
  }
}

}  // namespace

void AddToUserBlock(TComponent *owner, const STKPTR &instrument) {
  SetDialogFlags(true);
  BLOCK *block = PickUserBlock ? PickUserBlock(owner) : nullptr;
  SetDialogFlags(false);
  if (!block) return;
  if (block->members && !Holds(*block, instrument) && block->memberCount < kMaxBlockMembers &&
      AddBlockMember(block, instrument)) {
    // The new member is the last one, as memberCount already includes it.
    std::memset(block->members[block->memberCount - 1].extra, 0, sizeof block->members[0].extra);
    SaveUserBlocks();
  }
  if (CViewFrame *frame = ViewFrame()) frame->NotifyViews(10, instrument, block->id, 0);
}
