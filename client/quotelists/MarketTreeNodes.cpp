/*
 * Fills a tree control in two stages: AddUserNode walks the user market tree recursively from its
 * roots, then AddCategories adds one root per block type with its blocks below. Nodes that stand
 * for a block carry its id in Data, which MarketNodeBlockId and MarketNodeBlock read back.
 */
#include "quotelists/MarketTreeNodes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "marketdata/BlockTables.h"
#include "marketdata/UserMarket.h"

namespace {

template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// The id is stored plus one so that block 0 differs from a node without a block: 0 is carried as
// 1, and null Data reads back as -1.
void *Carrying(int blockId) { return reinterpret_cast<void *>(static_cast<intptr_t>(blockId) + 1); }

// A folder's or a group's block; an instrument node's result is its key,
// never a block.
int NodeBlock(const CUserMarketBaseNode &node) {
  if (dynamic_cast<const CUserMarketStockNode *>(&node)) return -1;
  return node.result >= 0 ? node.result : -1;
}

// Depth first; a damaged file whose ids lead back to a node on the path
// would loop, so such a node is left out.
void AddUserNode(TTreeView &tree, TTreeNode *parent, CUserMarketBaseNode *node, CUserMarketMgr &mgr,
                 std::vector<const CUserMarketBaseNode *> &path) {
  if (std::find(path.begin(), path.end(), node) != path.end()) return;
  const int block = NodeBlock(*node);
  // Returning before the children are visited leaves out the whole branch below a missing block.
  if (block >= 0 && !FindBlockById(block)) return;
  TTreeNode *item = tree.Items()->AddChild(parent, Text(node->record.name));
  if (block >= 0) item->Data = Carrying(block);
  path.push_back(node);
  for (CUserMarketBaseNode *child : mgr.GetChildren(node->Id())) AddUserNode(tree, item, child, mgr, path);
  // The path holds only the ancestors of the current node, so a node reached through two different
  // parents is shown under both.
  path.pop_back();
}

void AddCategories(TTreeView &tree, uint32_t kind) {
  for (int t = 0; t < BlockTypeCount && t < kMaxBlockTypes; ++t) {
    const BLOCKTYPE &type = BlockTypeTable[t];
    if (type.kind != kind) continue;
    TTreeNode *root = tree.Items()->AddChild(nullptr, Text(type.name));
    for (int i = 0; i < type.blockCount && i < kMaxCategoryBlocks; ++i) {
      const BLOCK *block = FindBlockById(type.blockIds[i]);
      if (!block || block->name[0] == '^') continue;
      tree.Items()->AddChild(root, Text(block->name))->Data = Carrying(block->id);
    }
  }
}

}  // namespace

void BuildMarketTreeNodes(TTreeView &tree) {
  tree.Items()->Clear();
  CUserMarketMgr &mgr = *GetUserMarketMgr();
  std::vector<const CUserMarketBaseNode *> path;
  for (CUserMarketBaseNode *root : mgr.GetRoots()) AddUserNode(tree, nullptr, root, mgr, path);
  // One pass over the type table for each kind groups the roots by kind, in table order within a
  // kind.
  for (uint32_t kind : {kCategoryBlockType, kCategoryCfgBlocks, kCategoryUser}) AddCategories(tree, kind);
}

int MarketNodeBlockId(const TTreeNode *node) {
  return node && node->Data ? static_cast<int>(reinterpret_cast<intptr_t>(node->Data) - 1) : -1;
}

BLOCK *MarketNodeBlock(const TTreeNode *node) {
  const int id = MarketNodeBlockId(node);
  // The block is looked up again on each call, so an id that no longer has a block gives null.
  return id >= 0 ? FindBlockById(id) : nullptr;
}
