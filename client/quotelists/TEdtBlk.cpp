/*
 * Shows the blocks of BlockTable in a modal list, from which the user either picks one or creates,
 * modifies and deletes blocks. The constructor filters the table into list rows and a parallel
 * rowIds_; the handlers go from the selected row to an id and from there to the record, so rows
 * and ids have to change together. Creating and modifying run TModiBk on its own working copy, and
 * the record is written only after that editor was accepted. ShowBlockListDialog wraps the modal
 * run and turns the outcome into an id, and InstallBlockListDialog hands that function to the
 * callers that reach it through hooks.
 */
#include "quotelists/TEdtBlk.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "marketdata/BlockFiles.h"
#include "marketdata/BlockTables.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinMessageBox.h"
#include "quotelists/TModiBk.h"
#include "quotelists/TReportCommands.h"
#include "views/AddToUserBlock.h"
#include "views/ViewFrame.h"

using namespace vexon::controls;

void (*RebuildMyBlocksMenu)() = nullptr;

namespace {

constexpr UINT kBlockDeletedMessage = 2627;
// Serves three cases in Button3Click: the block table is full, no record could be had, or the
// category takes no more blocks.
constexpr char kLimitText[] = "自定义板块个数达到上限，无法添加。   ";

// Nested showings: the flags are cleared only when the outermost closes.
int g_flagDepth = 0;

// With hotKeys false only the dialog flag changes and the hot keys stay as they are. Without a
// view frame there is nothing to set.
void SetFlags(bool hotKeys, bool on) {
  CViewFrame *frame = ViewFrame();
  if (!frame) return;
  if (hotKeys) frame->SetHotKeysSuspended(on);
  frame->SetDialogShowing(on);
}

void RebuildMenu() {
  if (RebuildMyBlocksMenu) RebuildMyBlocksMenu();
}

// Copies what the editor made into the block record.
void CopyMembers(BLOCK &block, const TModiBk &editor) {
  // The member array belongs to the block and is filled in place. A block without an array gets a
  // count of 0, so the count never promises members that have no storage.
  SetBlockName(block.name, editor.BlockName());
  const int count = std::clamp(editor.MemberCount(), 0, kMaxBlockMembers);
  if (block.members && count > 0) std::memcpy(block.members, editor.Members(), sizeof(BLKSTKPTR) * count);
  block.memberCount = block.members ? count : 0;
}

// Closes the gap and keeps the order of the other ids: removing 7 from {4, 7, 9} leaves {4, 9} and
// a count of 2. The stored count is capped first so that the scan stays inside blockIds.
void RemoveFromCategory(BLOCKTYPE &type, uint16_t id) {
  const int count = std::min<int>(type.blockCount, kMaxCategoryBlocks);
  uint16_t *end = std::remove(type.blockIds, type.blockIds + count, id);
  type.blockCount = static_cast<uint16_t>(end - type.blockIds);
}

}  // namespace

// The result points into the argument or to a literal, so it lives no longer than the name passed
// in. "^abc" gives "abc", and null gives an empty text.
const char *BlockListText(const char *name) { return name && name[0] == '^' ? name + 1 : name ? name : ""; }

TEdtBlk::TEdtBlk(TComponent *AOwner, int highKind, int lowKind, int mode) : TForm(AOwner), mode_(mode) {
  // The edit modes override the range passed in, so a caller's kinds matter in pick mode only.
  if (mode_ == kEdit || mode_ == kEditChoose) highKind = lowKind = kBlockUser;
  lowKind_ = lowKind;
  highKind_ = highKind;
  SetCaption(mode_ == kPick ? "选择板块" : "编辑板块");
  SetUpDialog(this, 300, 300);

  ListBox1 = new TXPListBox(this);
  ListBox1->SetBounds(8, 8, 196, 284);
  ListBox1->SetParent(this);
  Button1 = Put(new TXPButton(this), this, 216, 8, 76, 23, "确定");
  Button1->Default = true;
  Button2 = Put(new TXPButton(this), this, 216, 40, 76, 23, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  Button2->SetVisible(false);
  Button3 = Put(new TXPButton(this), this, 216, 72, 76, 23, "新建");
  Button4 = Put(new TXPButton(this), this, 216, 104, 76, 23, "修改");
  Button5 = Put(new TXPButton(this), this, 216, 136, 76, 23, "删除");
  const bool editing = mode_ == kEdit || mode_ == kEditChoose;
  for (TXPButton *b : {Button3, Button4, Button5}) b->SetVisible(editing);

  Button1->OnClick = [this](TObject *s) { Button1Click(s); };
  Button3->OnClick = [this](TObject *s) { Button3Click(s); };
  Button4->OnClick = [this](TObject *s) { Button4Click(s); };
  Button5->OnClick = [this](TObject *s) { Button5Click(s); };
  ListBox1->OnDblClick = [this](TObject *s) { ListBox1DblClick(s); };

  // The table index doubles as the block id: it goes into rowIds_ here and later into
  // FindBlockById. Both ends of the kind range are included.
  for (int i = 0; i < BlockCount && i < kMaxBlocks; ++i) {
    const BLOCK &b = BlockTable[i];
    if (!b.inUse || !b.enabled || b.kind == kBlockSector || b.kind < lowKind_ || b.kind > highKind_) continue;
    AddRow(i);
  }
  if (RowCount() > 0) ListBox1->SetItemIndex(0);
}

void TEdtBlk::AddRow(int blockId) {
  // A name that fills its whole field has no terminator, hence the bounded copy. The id is
  // appended right after the row, which keeps row n and rowIds_[n] on the same block.
  const BLOCK &b = BlockTable[blockId];
  ListBox1->Items()->Add(BlockListText(std::string(b.name, strnlen(b.name, sizeof b.name)).c_str()));
  rowIds_.push_back(static_cast<uint16_t>(blockId));
}

bool TEdtBlk::RunEditor(TModiBk &editor) {
  if (CViewFrame *frame = ViewFrame()) frame->SetDialogShowing(true);
  editor.ShowModal();
  // Under ShowBlockListDialog the depth is at least 1, so the flag stays set when the editor
  // closes, because the list itself is still showing.
  if (CViewFrame *frame = ViewFrame(); frame && g_flagDepth == 0) frame->SetDialogShowing(false);
  return editor.Accepted();
}

// "确定".
void TEdtBlk::Button1Click(TObject *) {
  const int row = ListBox1->ItemIndex();
  // Confirming with no row selected still closes the dialog, but chosen_ stays false. An id of 0
  // says nothing by itself, since it is also the first table index.
  chosen_ = row >= 0 && row < RowCount();
  chosenId_ = chosen_ ? rowIds_[static_cast<size_t>(row)] : 0;
  ModalResult = mrOk;
}

// "新建".
void TEdtBlk::Button3Click(TObject *) {
  BLOCKTYPE *type = FindUserBlockType();
  auto atLimit = [this] { MessageBoxA(Handle(), kLimitText, "错误", MB_ICONERROR | MB_TOPMOST); };
  // Checked before the editor opens, so that the user doesn't fill in a block that can't be
  // stored.
  if (BlockCount >= kMaxBlocks) return atLimit();
  if (!type) return;
  auto editor = std::make_unique<TModiBk>();
  editor->InitForBlock(-1);
  if (!RunEditor(*editor)) return;
  // The record is taken only after the editor was accepted; a cancelled editor leaves the table
  // untouched.
  BLOCK *block = AllocBlock();
  if (!block) return atLimit();
  if (!AddBlockToType(type, block)) {
    block->inUse = 0;  // the category lists all it can
    return atLimit();
  }
  CopyMembers(*block, *editor);
  block->kind = editor->Kind();
  block->category = type->id;
  // The block was appended to the category just above, so its place is the last one: with five
  // blocks listed it gets 4.
  block->position = static_cast<int16_t>(type->blockCount - 1);
  SaveUserBlocks();
  AddRow(block->id);
  ListBox1->SetItemIndex(RowCount() - 1);
  RebuildMenu();
}

// "修改": the user's own blocks only.
void TEdtBlk::Button4Click(TObject *) {
  const int row = ListBox1->ItemIndex();
  if (row < 0 || row >= RowCount()) return;
  BLOCK *block = FindBlockById(rowIds_[static_cast<size_t>(row)]);
  if (!block || block->kind < kBlockUser) return;
  auto editor = std::make_unique<TModiBk>();
  editor->InitForBlock(block->id);
  if (!RunEditor(*editor)) return;
  CopyMembers(*block, *editor);
  SaveUserBlocks();
  // The row is replaced at the same index to show the new name; the id hasn't changed, so rowIds_
  // needs no update.
  ListBox1->Items()->Delete(row);
  ListBox1->Items()->Insert(row, BlockListText(std::string(block->name, strnlen(block->name, 16)).c_str()));
  ListBox1->SetItemIndex(row);
  if (CViewFrame *frame = ViewFrame()) frame->NotifyViews(10, STKPTR(static_cast<const STKINFO *>(nullptr)), block->id, 0);
}

// "删除".
void TEdtBlk::Button5Click(TObject *) {
  const int row = ListBox1->ItemIndex();
  if (row < 0 || row >= RowCount()) return;
  const uint16_t id = rowIds_[static_cast<size_t>(row)];
  BLOCK *block = FindBlockById(id);
  if (!block || block->kind <= kBlockGroup) return;
  if (MessageBoxA(Handle(), "确实要删除选中的板块吗？  ", "确认", MB_YESNO | MB_ICONWARNING | MB_TOPMOST) != IDYES)
    return;
  // Row and id go together; otherwise each later row would stand for its neighbour's block.
  ListBox1->Items()->Delete(row);
  rowIds_.erase(rowIds_.begin() + row);
  if (RowCount() > 0) ListBox1->SetItemIndex(0);
  // The record keeps its slot and is only marked unused, so the ids of the other blocks don't
  // shift. The id then leaves the category before the blocks are saved.
  block->inUse = 0;
  if (BLOCKTYPE *type = FindUserBlockType()) RemoveFromCategory(*type, id);
  SaveUserBlocks();
  RebuildMenu();
  // SendMessageA returns only after the window has handled the message, by which time the table,
  // the category and the menu have been updated.
  if (CViewFrame *frame = ViewFrame()) SendMessageA(frame->FrameWindow(), kBlockDeletedMessage, id, 0);
}

void TEdtBlk::ListBox1DblClick(TObject *Sender) {
  if (mode_ == kEdit) Button4Click(Sender);
  else Button1Click(Sender);
}

int ShowBlockListDialog(TComponent *owner, int highKind, int lowKind, int mode, const char *caption) {
  TEdtBlk dialog(owner, highKind, lowKind, mode);
  if (caption) dialog.SetCaption(caption);
  ++g_flagDepth;
  SetFlags(true, true);
  dialog.ShowModal();
  --g_flagDepth;
  SetFlags(true, false);
  // Cancelling and confirming without a selection both end as -1, which can't be mistaken for
  // block 0.
  return dialog.Chosen() ? dialog.ChosenId() : -1;
}

void InstallBlockListDialog() {
  PickUserBlock = [](TComponent *owner) -> BLOCK * {
    const int id = ShowBlockListDialog(owner, kBlockUser, kBlockUser, TEdtBlk::kPick);
    return id >= 0 ? FindBlockById(id) : nullptr;
  };
  // The host is read, changed in one member and set again, so that the callbacks installed by
  // others survive.
  ReportCommandHost host = GetReportCommandHost();
  host.pickBlock = [](TComponent *owner, const char *caption, int firstKind, int lastKind) {
    // The hook passes the lower kind first while the dialog takes the higher one first, hence the
    // swapped arguments.
    return ShowBlockListDialog(owner, lastKind, firstKind, TEdtBlk::kPick, caption);
  };
  SetReportCommandHost(host);
}
