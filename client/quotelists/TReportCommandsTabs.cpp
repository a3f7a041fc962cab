// The block tabs' commands: showing a block in a tab (a group keeps one
// tab), adding and closing tabs, a deleted block's tab, and finding an
// instrument across the tabs.
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "marketdata/BlockTables.h"
#include "platform/win/WinMessageBox.h"
#include "quotelists/TReport.h"
#include "quotelists/TReportCommands.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

namespace {

// Open tabs are held in three places that have to agree: tabIds_ with its count, the captions in
// the tab set, and the copies StoreTabs puts into the attributes and pane data. Selecting a tab
// loads its block through the change event, so ids and captions must be right before the selection
// moves. Clearing the selection to -1 first makes a sub-block load without its pop-up. Locating an
// instrument detaches the event and calls TabsChange itself. Dialogs made elsewhere are reached
// through the host record, with hot keys suspended while they show.
constexpr const char kDefaultSysBlocks[] = "上海期货交易所 大连商品期交所 郑州商品期交所 中国金融期交所";
constexpr const char kTooManyTabs[] = "最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ";

// Its entries start as null, so each use tests the entry first.
ReportCommandHost g_host;

// Searches the block's member table, so it also answers for blocks that are not loaded in the
// grid.
bool Holds(const BLOCK &block, const STKPTR &key) {
  if (!block.members) return false;
  for (int i = 0; i < block.memberCount; ++i)
    if (static_cast<uint16_t>(block.members[i].market) == key.market &&
        static_cast<uint16_t>(block.members[i].index) == key.index)
      return true;
  return false;
}

// The first name of the "SysBlocks" setting.
std::string FirstSystemBlockName() {
  std::string names = ConfigureMgr::Instance()->ReadString(4, "Parameter", "SysBlocks", kDefaultSysBlocks);
  if (names.size() > 511) names.resize(511);
  // Names are separated by blanks; the default setting yields "上海期货交易所". A setting without a blank
  // is taken whole.
  const size_t blank = names.find(' ');
  if (blank != std::string::npos) names.resize(blank);
  return names;
}

}  // namespace

void SetReportCommandHost(const ReportCommandHost &host) { g_host = host; }
const ReportCommandHost &GetReportCommandHost() { return g_host; }

void SetReportDialogFlags(bool on) {
  if (CViewFrame *frame = ViewFrame()) {
    frame->SetHotKeysSuspended(on);
    frame->SetDialogShowing(on);
  }
}

int TReport::RunModal(TForm &dialog) {
  SetReportDialogFlags(true);
  const int result = g_host.showModal ? g_host.showModal(dialog) : dialog.ShowModal();
  SetReportDialogFlags(false);
  return result;
}

// If block 5 is of another kind and 6 and 7 are sub-blocks, 7 steps down past 6 and returns 5. The
// walk stops at 0 at the latest.
int BlockGroupHead(int blockId) {
  if (blockId < 0 || blockId >= BlockCount || BlockTable[blockId].kind != kBlockSector) return blockId;
  int i = blockId;
  while (i > 0 && BlockTable[i].kind == kBlockSector) --i;
  return i;
}

std::string SubBlockTabCaption(const BLOCK &block) {
  return "^" + std::string(block.name, strnlen(block.name, sizeof block.name));
}

// Has to follow every change of tabIds_ or the count, or the attributes and pane data keep the old
// tabs. The arrays are copied whole, unused slots included.
void TReport::StoreTabs() {
  Attr.tabCount = static_cast<uint32_t>(tabStripCount_);
  std::memcpy(Attr.tabIds, tabIds_, sizeof Attr.tabIds);
  if (Data) {
    Data->tabCount = Attr.tabCount;
    std::memcpy(Data->tabIds, tabIds_, sizeof Data->tabIds);
  }
}

void TReport::SelectTabQuietly(int index) {
  Tabs->SetTabIndex(-1);
  Tabs->SetTabIndex(index);
}

bool TReport::AddBlockTab(int blockId, bool replaceLast) {
  const int b = static_cast<uint16_t>(blockId);
  // An id that names no block would leave a tab naming nothing.
  const BLOCK *block = FindBlockById(b);
  // True, because false is kept for a full strip.
  if (!block) return true;
  const int head = BlockGroupHead(b);
  for (int i = 0; i < tabStripCount_; ++i) {
    if (BlockGroupHead(tabIds_[i]) != head) continue;
    // Asking for a sub-block puts it into the group's tab, while asking for the head keeps the
    // sub-block already there. With head 5, a tab showing 5 and asked for 7 becomes 7; asked for 5
    // later, it stays on 7 and is just selected.
    if (b != head && tabIds_[i] != b) {
      tabIds_[i] = static_cast<uint16_t>(b);
      StoreTabs();
      Tabs->Tabs()->SetStrings(i, SubBlockTabCaption(*block));
      Tabs->SetTabIndex(-1);
    } else if (tabIds_[i] != head && Tabs->TabIndex() != i) {
      // The tab keeps its sub-block: loaded without offering the others.
      Tabs->SetTabIndex(-1);
    }
    Tabs->SetTabIndex(i);
    return true;
  }
  if (tabStripCount_ >= kMaxReportTabs) {
    if (!replaceLast) return false;
    --tabStripCount_;
    StoreTabs();
    // Tab 0 is selected before the last caption is deleted, so the tab that goes is not the
    // selected one. The count is then 63 and the new block takes slot 63.
    SelectTabQuietly(0);
    Tabs->Tabs()->Delete(Tabs->Tabs()->Count() - 1);
  }
  tabIds_[tabStripCount_++] = static_cast<uint16_t>(b);
  StoreTabs();
  Tabs->Tabs()->Add(ReportTabCaption(*block));
  if (block->kind == kBlockSector) Tabs->SetTabIndex(-1);
  Tabs->SetTabIndex(tabStripCount_ - 1);
  return true;
}

void TReport::N1Click(TObject *) {
  if (tabStripCount_ >= kMaxReportTabs) {
    MessageBoxA(Handle(), kTooManyTabs, "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (!g_host.pickBlock) return;
  // The host shows this dialog itself, so the flags are set here and not by RunModal.
  SetReportDialogFlags(true);
  const int chosen = g_host.pickBlock(this, "选择板块", kBlockMarket, kBlockUser);
  SetReportDialogFlags(false);
  // Block id 0 is a valid choice; a cancelled dialog gives -1.
  if (chosen >= 0) AddBlockTab(chosen, false);
}

void TReport::N3Click(TObject *) {
  // The only tab stays open, so the list keeps a block to show.
  if (tabStripCount_ < 2) return;
  int i = 0;
  while (i < tabStripCount_ && tabIds_[i] != static_cast<uint16_t>(Attr.currentBlock)) ++i;
  if (i >= tabStripCount_) return;
  // With 4 tabs and i = 1, two ids move down and slot 3 is cleared.
  std::memmove(tabIds_ + i, tabIds_ + i + 1, sizeof tabIds_[0] * static_cast<size_t>(tabStripCount_ - i - 1));
  tabIds_[--tabStripCount_] = 0;
  StoreTabs();
  Tabs->SetTabIndex(-1);
  if (i == 0) {
    // The caption goes first, so that tab 0 loads what is now the first block.
    Tabs->Tabs()->Delete(0);
    Tabs->SetTabIndex(0);
  } else {
    // Tab i - 1 keeps its index when caption i goes, so it can be loaded before the deletion.
    Tabs->SetTabIndex(i - 1);
    Tabs->Tabs()->Delete(i);
  }
}

void TReport::RemoveBlockTab(int blockId) {
  const uint16_t b = static_cast<uint16_t>(blockId);
  // Whether the deleted block is still the one loaded; its record is not
  // read, it may hold another block by now.
  auto stillLoaded = [&] { return b < kMaxBlocks && currentBlock_ == &BlockTable[b]; };
  auto showNothing = [&] {
    currentBlock_ = nullptr;
    rows_.SetCount(0);
    DrawGrid1->SetRowCount(rows_.GridRowCount());
    DrawGrid1->Invalidate();
    if (CViewFrame *frame = ViewFrame()) PostMessageA(frame->FrameWindow(), WM_REBUILD_SUBSCRIPTIONS, 0, 0);
  };
  const bool current = b == static_cast<uint16_t>(Attr.currentBlock);
  if (current && tabStripCount_ > 1) {
    N3Click(nullptr);
    // If closing the tab did not load another block, currentBlock_ still points at the deleted
    // record, so the grid is emptied and the pointer dropped.
    if (stillLoaded()) showNothing();
    return;
  }
  if (current && tabStripCount_ == 1) {
    const BLOCK *block = FindBlockByName(FirstSystemBlockName().c_str());
    // Without a block of the configured name, block 0 takes the tab; if that is missing too, the
    // caption is empty and the grid shows nothing.
    const int id = block ? block->id : 0;
    if (!block) block = FindBlockById(0);
    tabIds_[0] = static_cast<uint16_t>(id);
    tabStripCount_ = 1;
    StoreTabs();
    Attr.currentBlock = id;
    if (Data) Data->currentBlock = id;
    const std::string caption = block ? ReportTabCaption(*block) : std::string();
    if (Tabs->Tabs()->Count() > 0) Tabs->Tabs()->SetStrings(0, caption);
    else Tabs->Tabs()->Add(caption);
    if (block) {
      // When tab 0 is already selected, setting the index again is no change, so the handler is
      // called directly.
      if (Tabs->TabIndex() != 0) {
        Tabs->SetTabIndex(0);
      } else {
        bool allow = true;
        TabsChange(Tabs, 0, allow);
      }
    }
    if (!block || stillLoaded()) showNothing();
    return;
  }
  // The deleted block is not the current one here, so its id and caption go and nothing is loaded.
  for (int i = 0; i < tabStripCount_; ++i) {
    if (tabIds_[i] != b) continue;
    std::memmove(tabIds_ + i, tabIds_ + i + 1, sizeof tabIds_[0] * static_cast<size_t>(tabStripCount_ - i - 1));
    tabIds_[--tabStripCount_] = 0;
    StoreTabs();
    Tabs->Tabs()->Delete(i);
    return;
  }
}

void TReport::SelectInstrumentRow(const STKPTR &instrument) {
  const int found = rows_.Find(instrument);
  if (found < 0) return;
  SelectGridRow(DrawGrid1->FixedRows() + found);
  Attr.stock = BytesOf(RowKey(rows_.Rows()[found]));
}

// With the event detached, moving the selection loads nothing, and the direct call does the one
// load. The handler is put back afterwards for the user's own clicks.
void TReport::SelectAndLoad(int index) {
  auto change = Tabs->OnChange;
  Tabs->OnChange = nullptr;
  Tabs->SetTabIndex(index);
  bool allow = true;
  TabsChange(nullptr, index, allow);
  Tabs->OnChange = change;
}

// Tries the loaded rows first, then the blocks of the other tabs, and last opens a tab for the
// block FindBlockOfStock names.
void TReport::LocateInstrument(const STKPTR &instrument) {
  if (Tabs->Tabs()->Count() == 0) return;
  if (rows_.Find(instrument) >= 0) {
    const int previous = DrawGrid1->Row();
    SelectInstrumentRow(instrument);
    RedrawRowPair(DrawGrid1->Row(), previous);
    return;
  }
  const bool selected = Tabs->TabIndex() >= 0;
  for (int i = 0; i < tabStripCount_; ++i) {
    // The current block's rows were searched above; it is skipped only while a tab is selected.
    if (selected && tabIds_[i] == static_cast<uint16_t>(Attr.currentBlock)) continue;
    const BLOCK *block = FindBlockById(tabIds_[i]);
    if (!block || !Holds(*block, instrument)) continue;
    // Set before the load, so the view's instrument is already the one sought while the block
    // loads.
    Attr.stock = BytesOf(instrument);
    SelectAndLoad(i);
    SelectInstrumentRow(instrument);
    return;
  }
  if (tabStripCount_ >= kMaxReportTabs) {
    tabStripCount_ = kMaxReportTabs - 1;
    StoreTabs();
    SelectAndLoad(0);
    Tabs->Tabs()->Delete(Tabs->Tabs()->Count() - 1);
  }
  const BLOCK *block = FindBlockById(FindBlockOfStock(instrument));
  if (!block) return;
  tabIds_[tabStripCount_] = block->id;
  Tabs->Tabs()->Add(std::string(block->name, strnlen(block->name, sizeof block->name)));
  Attr.stock = BytesOf(instrument);
  SelectAndLoad(tabStripCount_);
  ++tabStripCount_;
  // Stored after the count was raised, so the saved tabs include the new one.
  StoreTabs();
  SelectInstrumentRow(instrument);
}
