// The pop-up commands on the current row: adding its instrument to a user
// block, removing it from the user block shown, hiding its code in a
// system block (and showing the hidden codes again), and a price alert.
#include <cstdio>
#include <cstring>

#include "foundation/UserPath.h"
#include "marketdata/BlockFiles.h"
#include "marketdata/BlockTables.h"
#include "marketdata/StockLookup.h"
#include "news/TAlarm.h"
#include "news/TModifyAlert.h"
#include "platform/win/WinProfile.h"
#include "quotelists/HiddenCodes.h"
#include "quotelists/TReport.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

namespace {

// Adding, removing and hiding start from the grid's current row, turned into an index of the row
// buffer by taking off the fixed rows, and change no data when that index is outside the rows.
// Adding and removing edit the block's own member array and save it. Hiding leaves the members
// alone and writes the code into an ini list kept under the block's name. Removing and hiding then
// drop the row from the buffer and resize the grid to match, while the price alert works on the
// view's instrument in Attr.stock.
constexpr size_t kHiddenListSize = 4096;

// Posted, not sent, so the caller finishes its own changes before the frame handles the message.
void PostRebuild() {
  if (CViewFrame *frame = ViewFrame()) PostMessageA(frame->FrameWindow(), WM_REBUILD_SUBSCRIPTIONS, 0, 0);
}

// Market and index alone decide the match, compared as unsigned 16-bit values.
bool SameInstrument(const BLKSTKPTR &member, const QuoteRow &row) {
  return static_cast<uint16_t>(member.market) == row.market && static_cast<uint16_t>(member.index) == row.index;
}

// The file name is appended directly, so UserPath has to end in a separator.
std::string HiddenCodesPath() {
  char path[300];
  std::snprintf(path, sizeof path, "%sHideCode.ini", UserPath);
  return path;
}

std::string BlockName(const BLOCK &block) { return std::string(block.name, strnlen(block.name, sizeof block.name)); }

}  // namespace

void TReport::AddCurrentToBlock(int blockId) {
  const int d = DrawGrid1->Row() - DrawGrid1->FixedRows();
  if (d < 0 || d >= rows_.Count()) return;
  BLOCK *block = FindBlockById(blockId);
  if (!block || !block->members) return;
  const QuoteRow &row = rows_.Rows()[d];
  const STKPTR key = RowKey(row);
  bool held = false;
  for (int i = 0; i < block->memberCount && !held; ++i) held = SameInstrument(block->members[i], row);
  if (!held && block->memberCount < kMaxBlockMembers && AddBlockMember(block, key)) {
    // The new member is addressed as the last one, which relies on AddBlockMember having raised
    // memberCount.
    std::memset(block->members[block->memberCount - 1].extra, 0, sizeof block->members[0].extra);
    SaveUserBlocks();
  }
  // Sent also when nothing was appended, for instance because the block already held the
  // instrument.
  if (CViewFrame *frame = ViewFrame()) frame->NotifyViews(10, key, block->id, 0);
}

void TReport::AddToUserBlock(TObject *item) {
  if (auto *menuItem = dynamic_cast<TMenuItem *>(item)) AddCurrentToBlock(static_cast<int>(menuItem->Tag));
}

void TReport::N9Click(TObject *) {
  if (!currentBlock_ || currentBlock_->kind <= 4) return;
  int d = DrawGrid1->Row() - DrawGrid1->FixedRows();
  if (d >= 0 && d < rows_.Count()) {
    BLOCK &block = *currentBlock_;
    // A copy, because RemoveRow changes the buffer and the removed position is still needed
    // afterwards.
    const QuoteRow removed = rows_.Rows()[d];
    if (block.members) {
      int m = 0;
      while (m < block.memberCount && !SameInstrument(block.members[m], removed)) ++m;
      if (m < block.memberCount) {
        // With 5 members and m = 1, the 3 members behind it move down one place.
        std::memmove(block.members + m, block.members + m + 1,
                     sizeof block.members[0] * static_cast<size_t>(block.memberCount - m - 1));
        --block.memberCount;
        for (int i = 0; i < block.memberCount; ++i) block.members[i].position = static_cast<int16_t>(i);
        SaveUserBlocks();
      }
    }
    rows_.RemoveRow(d);
    QuoteRow *rows = rows_.Rows();
    // The rows may be sorted, so a row's position can differ from its index. Closing the gap keeps
    // positions in step with the renumbered members: after removing position 2, positions 3 and 4
    // become 2 and 3.
    for (int i = 0; i < rows_.Count(); ++i)
      if (rows[i].position > removed.position) --rows[i].position;
    DrawGrid1->SetRowCount(rows_.GridRowCount());
    if (rows_.Count() > 0) {
      // The row before the removed one, or the new first row.
      d = (rows_.Count() < d ? rows_.Count() : d) - 1;
      SelectGridRow((d > 0 ? d : 0) + DrawGrid1->FixedRows());
      Attr.stock = BytesOf(RowKey(rows_.Rows()[DrawGrid1->Row() - DrawGrid1->FixedRows()]));
      if (Active) SyncFrameInstrument();
      UpdateVertScrollBar();
      UpdateHorzScrollBar();
      PostRebuild();
    }
  }
  // ApplySortReply accepts replies of the current request only, so a reply still under way for the
  // rows as they were no longer matches.
  ++sortRequest_;
  DrawGrid1->Invalidate();
}

void TReport::H1Click(TObject *) {
  if (!currentBlock_ || currentBlock_->kind >= kBlockUser) return;
  const int d = DrawGrid1->Row() - DrawGrid1->FixedRows();
  if (d < 0 || d >= rows_.Count()) return;
  const std::string name = BlockName(*currentBlock_);
  char list[kHiddenListSize];
  ReadHiddenCodes(name.c_str(), list, sizeof list);
  if (const STKINFO *entry = GetStockInfo(RowKey(rows_.Rows()[d]))) {
    const size_t codeLength = strnlen(entry->code, sizeof entry->code);
    const size_t length = std::strlen(list);
    // The extra 1 is the comma, and the strict comparison leaves room for the ending zero. A list
    // of 4088 characters takes a 6-character code (4095), one of 4089 does not.
    if (!IsHiddenCode(list, entry->code, codeLength) && codeLength > 0 &&
        length + codeLength + 1 < kHiddenListSize) {
      std::string value(list, length);
      if (!value.empty()) value += ',';
      value.append(entry->code, codeLength);
      WritePrivateProfileStringA("Hide", name.c_str(), value.c_str(), HiddenCodesPath().c_str());
    }
  }
  rows_.RemoveRow(d);
  DrawGrid1->SetRowCount(rows_.GridRowCount());
  const int last = DrawGrid1->RowCount() - 1;
  const int row = d + DrawGrid1->FixedRows();
  // The following row has moved into the removed one's place, so the grid row stays the same; if
  // the last row went, the selection moves up to the new last.
  SelectGridRow(row < last ? row : last);
  UpdateVertScrollBar();
  DrawGrid1->Invalidate();
  PostRebuild();
}

void TReport::W1Click(TObject *) {
  if (!currentBlock_ || currentBlock_->kind >= kBlockUser) return;
  WritePrivateProfileStringA("Hide", BlockName(*currentBlock_).c_str(), "", HiddenCodesPath().c_str());
  bool allow = true;
  // The tab itself does not change, so the handler is called directly to load the block again.
  TabsChange(Tabs, Tabs->TabIndex(), allow);
}

void TReport::N8Click(TObject *) {
  if (!Alarm) return;
  AlarmData alert;
  alert.key = KeyOf(Attr.stock);
  for (uint32_t &t : alert.thresholds) t = 0xFFFFFFFFu;
  TModifyAlert editor(this, alert);
  const std::string label = AlertInstrumentLabel(alert.key);
  if (!GetStockInfo(alert.key)) return;
  editor.Label5->SetCaption(label);
  if (RunModal(editor) != mrOk) return;
  // A negative result means no alert was added, and then no rebuild is asked for.
  if (Alarm->AddAlert(editor.Alert) >= 0) PostRebuild();
}
