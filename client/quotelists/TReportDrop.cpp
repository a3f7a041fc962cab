// An instrument dropped on the quote list: moved or inserted in a user
// block at the drop row.
#include <cstring>

#include "marketdata/BlockFiles.h"
#include "marketdata/BlockTables.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinMessageBox.h"
#include "quotelists/HandOverFile.h"
#include "quotelists/TReport.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

namespace {

// Keeps each member's position equal to its index in the block; needed after every move or
// insertion, before the block is saved.
void Renumber(BLOCK &block) {
  for (int i = 0; i < block.memberCount; ++i) block.members[i].position = static_cast<int16_t>(i);
}

}  // namespace

int TReport::DropInstrument(uint32_t number, int x, int y) {
  char bytes[kHandOverFileMax];
  // The file is consumed before the block and instrument are checked, so a refused drop leaves
  // nothing behind. An empty or failed read becomes the unset instrument.
  const int n = TakeHandOverFile(number, bytes, sizeof bytes);  // deletes the file
  const STKPTR key = n > 0 ? ParseHandOver(bytes, static_cast<size_t>(n)) : UnsetInstrument();
  if (!GetStockInfo(key) || !currentBlock_ || !currentBlock_->members) return -1;
  const int result = ReceiveDrop(key, x, y);
  if (Active) SyncFrameInstrument();
  return result < 0 ? -1 : 0;
}

int TReport::ReceiveDrop(STKPTR key, int x, int y) {
  BLOCK &block = *currentBlock_;
  // The drop row: -1 at the end.
  POINT pt{x, y};
  // The drop point arrives in screen coordinates, while MouseToCell expects the grid's own.
  if (DrawGrid1->HandleAllocated()) ::ScreenToClient(DrawGrid1->Handle(), &pt);
  int col = -1, row = -1;
  DrawGrid1->MouseToCell(pt.x, pt.y, col, row);
  int dropRow = row - DrawGrid1->FixedRows();
  if (col < 0 || row < 0 || dropRow < 0 || dropRow >= block.memberCount) dropRow = -1;
  if (block.kind < kBlockUser) return -1;

  int member = -1;
  // Block members store market and index as signed 16-bit values; the casts let an index of 40000,
  // stored as -25536, match the key.
  for (int i = 0; i < block.memberCount && member < 0; ++i)
    if (static_cast<uint16_t>(block.members[i].market) == key.market &&
        static_cast<uint16_t>(block.members[i].index) == key.index)
      member = i;
  const bool sorted = Attr.sortColumn != 0;
  // Maps a grid row to a member index when the block is shown backwards: with 5 members row 1
  // gives 3. A result out of range gives 0, so -1 (5 - (-1) - 1 = 5) also ends at the first
  // member.
  auto reversed = [&](int r) {
    const int u = block.memberCount - r - 1;
    return u < 0 || u >= block.memberCount ? 0 : u;
  };

  if (member >= 0) {
    Attr.stock = BytesOf(key);
    // Under a sort column the row order comes from the values, so the drop row means nothing for
    // the block; the instrument is only made current.
    if (sorted) {
      const int oldTop = DrawGrid1->TopRow();
      const int found = rows_.Find(key);
      PlaceCurrentRow(found < 0 ? 0 : found);
      // A moved top row shows other instruments, so the subscriptions have to follow.
      if (DrawGrid1->TopRow() != oldTop)
        if (CViewFrame *frame = ViewFrame()) PostMessageA(frame->FrameWindow(), WM_REBUILD_SUBSCRIPTIONS, 0, 0);
      return 0;
    }
    const int u = sortDirection_ == 1 ? (dropRow < 0 ? block.memberCount - 1 : dropRow) : reversed(dropRow);
    if (u != member) {
      // The entry is saved before the shift overwrites it. Moving member 1 to 3 slides members 2
      // and 3 down to 1 and 2, then writes the saved entry at 3.
      const BLKSTKPTR moved = block.members[member];
      if (u > member)
        std::memmove(&block.members[member], &block.members[member + 1], sizeof(BLKSTKPTR) * (u - member));
      else
        std::memmove(&block.members[u + 1], &block.members[u], sizeof(BLKSTKPTR) * (member - u));
      block.members[u] = moved;
      Renumber(block);
      SaveUserBlocks();
      rows_.LoadBlock(block);
      selectFirst_ = 0;
      SortRows(1);
      DrawGrid1->Invalidate();
    }
    return 0;
  }

  // Checked before the insertion, which writes one entry past the current count.
  if (block.memberCount >= kMaxBlockMembers) {
    MessageBoxA(Handle(), "自选品种数量太多，请加至其它自选板块。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    return -1;
  }
  const int l = sorted ? block.memberCount
                       : (sortDirection_ == 1 ? (dropRow < 0 ? block.memberCount : dropRow) : reversed(dropRow));
  BLKSTKPTR added{};
  added.market = static_cast<int16_t>(key.market);
  added.cls = key.cls;
  added.index = static_cast<int16_t>(key.index);
  std::memmove(&block.members[l + 1], &block.members[l], sizeof(BLKSTKPTR) * (block.memberCount - l));
  block.members[l] = added;
  ++block.memberCount;
  Renumber(block);
  SaveUserBlocks();

  // The new row at the drop row, the rows keeping the block's numbering.
  const int at = dropRow < 0 || dropRow > rows_.Count() ? rows_.Count() : dropRow;
  QuoteRow *rows = rows_.Rows();
  // Rows refer to members by position, so those at or after the insertion point move up by one:
  // with l = 3, positions 3 and 4 become 4 and 5, and the new row takes 3.
  for (int i = 0; i < rows_.Count(); ++i)
    if (rows[i].position >= l) ++rows[i].position;
  std::memmove(&rows[at + 1], &rows[at], sizeof(QuoteRow) * (rows_.Count() - at));
  QuoteRow fresh = RowFromMember(added);
  fresh.position = static_cast<int16_t>(l);
  rows[at] = fresh;
  rows_.SetCount(rows_.Count() + 1);
  // Change marks are cleared on every row, since the rows have shifted.
  for (int i = 0; i < rows_.Count(); ++i) rows[i].changeTick = 0, rows[i].changeFlags = 0;
  DrawGrid1->SetRowCount(rows_.GridRowCount());
  Attr.stock = BytesOf(key);
  if (sorted) {
    int selected = DrawGrid1->FixedRows() + at;
    if (selected > DrawGrid1->RowCount() - 1) selected = DrawGrid1->RowCount() - 1;
    SelectGridRow(selected);
  }
  selectFirst_ = 0;
  SortRows(1);
  UpdateVertScrollBar();
  DrawGrid1->Invalidate();
  return 0;
}
