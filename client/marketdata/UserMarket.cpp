/*
 * Loads the user market file into a flat list of nodes linked by id, and turns the tree into
 * blocks. Load creates the nodes first and then lets each folder collect its children's ids.
 * PrepareAll starts at the roots: a submenu folder passes the call on to its children, another
 * folder gathers the instruments beneath it into one block, and a group defines a class or market
 * block. Walks through folders share one budget, which ends them even when ids repeat. Instrument
 * nodes find their key when they are created, so the markets' name tables must be loaded before
 * the tree.
 */
#include "marketdata/UserMarket.h"

#include <cstring>

#include "foundation/FileUtil.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/MarketText.h"
#include "marketdata/TMarketData.h"
#include "platform/win/GbkText.h"

namespace {

CUserMarketMgr *g_manager = nullptr;

// A walk of a sound tree enters each node once; one of a damaged tree whose
// ids repeat could enter the same nodes over and over, so each walk may
// enter at most as many folders as the tree holds.
struct Walk {
  int depth = 0;
  int budget = 0;
};
// Shared by all folders, so nested steps draw on the budget of the outermost one.
Walk g_walk;

class WalkStep {
 public:
  WalkStep(bool &walking, const CUserMarketMgr *manager) : walking_(walking) {
    // At depth 0 a new walk begins and gets a full budget. Without a manager the budget is 0 and
    // no folder is entered.
    if (g_walk.depth == 0) g_walk.budget = manager ? manager->GetNodeCount() : 0;
    entered_ = !walking_ && g_walk.budget > 0;
    if (!entered_) return;
    --g_walk.budget;
    ++g_walk.depth;
    walking_ = true;
  }
  ~WalkStep() {
    // A refused step changed nothing and must undo nothing, or it would clear the mark of the step
    // still running on the same folder. The budget spent is not given back.
    if (!entered_) return;
    walking_ = false;
    --g_walk.depth;
  }
  WalkStep(const WalkStep &) = delete;
  WalkStep &operator=(const WalkStep &) = delete;
  bool Entered() const { return entered_; }

 private:
  bool &walking_;
  bool entered_;
};

// An index of 255, which stands for no market, has to be stopped here before it reaches the list.
const TMarketData *UsableMarket(uint8_t marketIndex) {
  if (marketIndex >= MarketCount) return nullptr;
  const TMarketData *market = MarketDataList[marketIndex];
  return market && market->stockInfo ? market : nullptr;
}

std::string FieldText(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

// The last byte of each text is overwritten with zero, so a field the file filled completely can
// still be read as a string.
CUserMarketBaseNode::CUserMarketBaseNode(const USRMKTREC &source) : record(source) {
  record.name[sizeof record.name - 1] = '\0';
  record.text[sizeof record.text - 1] = '\0';
}

std::string CUserMarketBaseNode::BlockName() const {
  std::string name = FieldText(record.name, sizeof record.name);
  // Takes the parent's stored name, not its BlockName, so the lookup goes up one level only; the
  // shortening below still applies.
  if (record.type == 0 && name == "所有品种" && manager) {
    if (const CUserMarketBaseNode *parent = manager->GetNodeById(record.parentId))
      name = FieldText(parent->record.name, sizeof parent->record.name);
  }
  if (name.size() < 16) return name;
  // The last 12 bytes, from a whole character on.
  size_t from = 0;
  while (name.size() - from > 12) from += platform::GbkCharLength(name, from);
  // Whole characters are skipped until at most 12 bytes remain. Eight two-byte characters and one
  // single byte, 17 bytes, are cut at 6 and leave 11.
  return name.substr(from);
}

int CUserMarketBranchNode::GetChildId(int index) const {
  return index >= 0 && index < kMaxFolderChildren && index < childCount_ ? childIds_[index] : -1;
}

// Needs the complete node list, since a child may stand anywhere in the file. Children after the
// 32nd are left out.
void CUserMarketBranchNode::LoadChildren() {
  childCount_ = 0;
  if (!manager) return;
  for (const CUserMarketBaseNode *child : manager->GetChildren(record.id)) {
    if (childCount_ >= kMaxFolderChildren) break;
    childIds_[childCount_++] = child->Id();
  }
}

// Each child writes behind the keys of those before it. An instrument reached through two children
// is written twice.
int CUserMarketBranchNode::CollectInstruments(uint32_t *keys) {
  WalkStep step(walking_, manager);
  if (!step.Entered()) return 0;
  int total = 0;
  for (int i = 0; i < childCount_; ++i) {
    CUserMarketBaseNode *child = manager->GetNodeById(childIds_[i]);
    if (child) total += child->CollectInstruments(keys ? keys + total : nullptr);
  }
  return total;
}

void CUserMarketBranchNode::Prepare() {
  result = -1;
  if (childCount_ == 0) return;
  WalkStep step(walking_, manager);
  if (!step.Entered()) return;
  if (IsSubmenu()) {
    for (int i = 0; i < childCount_; ++i)
      if (CUserMarketBaseNode *child = manager->GetNodeById(childIds_[i])) child->Prepare();
    return;
  }
  // Counting and filling are walks of their own with the same budget, so
  // the second writes exactly as many keys as the first counted.
  walking_ = false;
  // The walk in progress is set aside and this folder's mark cleared, since otherwise
  // CollectInstruments would be refused on this very folder. Folders further up keep their marks
  // during both walks, so both skip them alike.
  Walk outer = g_walk;
  g_walk = Walk{};
  int n = CollectInstruments(nullptr);
  std::vector<uint32_t> keys(static_cast<size_t>(n));
  g_walk = Walk{};
  if (n > 0) CollectInstruments(keys.data());
  // Puts back the depth and budget the outer walk had, which `step` and the folders still to come
  // rely on.
  g_walk = outer;
  walking_ = true;
  if (n == 0) return;
  result = DefineGroupBlock(BlockName().c_str(), keys.data(), n);
  if (BLOCK *block = FindBlockById(result)) block->enabled = 1;
}

CUserMarketGroupNode::CUserMarketGroupNode(const USRMKTREC &source)
    : CUserMarketBaseNode(source), marketIndex(GetMarketIndex(static_cast<uint16_t>(source.marketId))) {}

bool CUserMarketGroupNode::IsAllGroup() const { return SameTextNoCase(record.text, "ALLGRP"); }

void CUserMarketGroupNode::Prepare() {
  result = -1;
  if (!IsAllGroup()) {
    int classIndex = FindClassByKey(marketIndex, record.text);
    if (classIndex >= 0) result = DefineClassBlock(BlockName().c_str(), marketIndex, classIndex);
    return;
  }
  // The block of a whole market is named after the parent, so without a parent none is defined and
  // result stays -1.
  const CUserMarketBaseNode *parent = manager ? manager->GetNodeById(record.parentId) : nullptr;
  if (parent) result = DefineMarketBlock(parent->BlockName().c_str(), marketIndex);
}

int CUserMarketGroupNode::CollectInstruments(uint32_t *keys) {
  const TMarketData *market = UsableMarket(marketIndex);
  if (!market) return 0;
  // -1 lets every class through; an unknown class key returns 0 instead of falling back to the
  // whole market.
  int classIndex = -1;
  if (!IsAllGroup()) {
    classIndex = FindClassByKey(marketIndex, record.text);
    if (classIndex < 0) return 0;
  }
  int n = 0;
  for (int i = 0; i < market->loadedCount; ++i) {
    const STKINFO &entry = market->stockInfo[i];
    if (classIndex >= 0 && entry.cls != classIndex) continue;
    if (keys) keys[n] = static_cast<uint32_t>(STKPTR(&entry));
    ++n;
  }
  return n;
}

CUserMarketStockNode::CUserMarketStockNode(const USRMKTREC &source)
    : CUserMarketBaseNode(source), marketIndex(GetMarketIndex(static_cast<uint16_t>(source.marketId))) {
  const TMarketData *market = UsableMarket(marketIndex);
  int index = market ? market->GetStockIndex(record.text) : -1;
  // The key's 32 bits are kept in a signed field and cast back when read. A code that is not found
  // leaves -1, and this class does not look again.
  if (index >= 0) result = static_cast<int32_t>(static_cast<uint32_t>(STKPTR(&market->stockInfo[index])));
}

int CUserMarketStockNode::CollectInstruments(uint32_t *keys) {
  if (result == -1) return 0;
  if (keys) keys[0] = static_cast<uint32_t>(result);
  return 1;
}

void CUserMarketMgr::Clear() {
  std::memset(header, 0, sizeof header);
  nodes_.clear();
}

int CUserMarketMgr::Load(const char *path) {
  Clear();
  int32_t file = FileOpen(path, "rb");
  if (file == -1) return 1;
  if (FileRead(file, header, 1, sizeof header) != sizeof header) {
    FileClose(file);
    Clear();
    return 0;
  }
  int64_t size = FileSize(file);
  int64_t n = size > static_cast<int64_t>(kUserMarketHeadSize)
                  ? (size - static_cast<int64_t>(kUserMarketHeadSize)) / static_cast<int64_t>(sizeof(USRMKTREC))
                  : 0;
  // A file with a head and no whole record is a valid empty tree, and the head is kept.
  if (n == 0) {
    FileClose(file);
    return 1;
  }
  std::vector<USRMKTREC> records(static_cast<size_t>(n));
  uint32_t bytes = static_cast<uint32_t>(n * static_cast<int64_t>(sizeof(USRMKTREC)));
  // The limit is tested first, so FileRead is not called with a byte count that was cut to 32
  // bits. It allows fewer than 2147483647 / 93 = 23091222 records.
  bool whole = n < 0x7FFFFFFF / static_cast<int64_t>(sizeof(USRMKTREC)) && FileRead(file, records.data(), 1, bytes) == bytes;
  FileClose(file);
  if (!whole) {
    Clear();
    return 0;
  }
  for (const USRMKTREC &record : records) {
    std::unique_ptr<CUserMarketBaseNode> node;
    switch (record.type) {
      case 0: node = std::make_unique<CUserMarketBranchNode>(record); break;
      case 1: node = std::make_unique<CUserMarketGroupNode>(record); break;
      case 2: node = std::make_unique<CUserMarketStockNode>(record); break;
      // A record of another type is skipped, so node positions can differ from record positions in
      // the file.
      default: continue;
    }
    node->manager = this;
    nodes_.push_back(std::move(node));
  }
  // A second pass, because a folder's record may come before those of its children.
  for (auto &node : nodes_) node->LoadChildren();
  return 1;
}

// A node whose parent id matches no node is not a root either, so nothing here reaches it.
void CUserMarketMgr::PrepareAll() {
  for (CUserMarketBaseNode *root : GetRoots()) root->Prepare();
}

CUserMarketBaseNode *CUserMarketMgr::GetNodeById(int id) const {
  int index = IndexOfNode(id);
  return index < 0 ? nullptr : nodes_[index].get();
}

// When ids repeat, the first node in file order is found.
int CUserMarketMgr::IndexOfNode(int id) const {
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i]->Id() == id) return static_cast<int>(i);
  return -1;
}

std::vector<CUserMarketBaseNode *> CUserMarketMgr::GetChildren(int id) const {
  std::vector<CUserMarketBaseNode *> children;
  for (const auto &node : nodes_)
    if (node->ParentId() != -1 && node->ParentId() == id && node->Id() != id) children.push_back(node.get());
  return children;
}

std::vector<CUserMarketBaseNode *> CUserMarketMgr::GetRoots() const {
  std::vector<CUserMarketBaseNode *> roots;
  for (const auto &node : nodes_)
    if (node->ParentId() == -1) roots.push_back(node.get());
  return roots;
}

CUserMarketMgr *GetUserMarketMgr() {
  if (!g_manager) g_manager = new CUserMarketMgr;
  return g_manager;
}

// Frees the nodes too, so node pointers held elsewhere become invalid. A later GetUserMarketMgr
// makes an empty manager that has to be loaded again.
void ReleaseUserMarketMgr() {
  delete g_manager;
  g_manager = nullptr;
}

STKPTR FromUserMarketNode(const CUserMarketBaseNode *node) {
  // The type test matters because the result of a folder or group is a block id, which would
  // otherwise be taken for an instrument key.
  if (!node || node->record.type != 2 || node->result == -1) return STKPTR(static_cast<const STKINFO *>(nullptr));
  return STKPTR(static_cast<uint32_t>(node->result));
}
