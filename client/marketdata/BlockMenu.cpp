/*
 * Turns the user market tree into menu items by recursion. BuildMenu starts at each root;
 * AddNodeItem adds the node's item and goes down into submenu folders, looking children up by id
 * through the node's manager. Folder and group nodes also keep a pointer to their newest item. The
 * shared g_path grows and shrinks with the recursion and is empty again when the outermost call
 * returns.
 */
#include "marketdata/BlockMenu.h"

#include <algorithm>
#include <vector>

#include "marketdata/UserMarket.h"
#include "platform/vcl/Menus.h"

namespace {

CBlockTreeMgr *g_blockTreeMgr = nullptr;

TMenuItem *NewItem(TMenuItem *parent, const char *caption) {
  auto *item = new TMenuItem(nullptr);  // freed by the item it is added to
  item->Caption = caption;
  parent->Add(item);
  return item;
}

TMenuItem *NewNodeItem(CUserMarketBaseNode *node, const char *caption, TMenuItem *parent, TMenuItem *templ) {
  TMenuItem *item = NewItem(parent, caption);
  item->Tag = reinterpret_cast<intptr_t>(node);
  // Without a template the item is added with no click handler.
  if (templ) item->OnClick = templ->OnClick;
  return item;
}

// The folders being filled now: a damaged tree (ids given twice) may lead a
// folder back to itself, and such a child is left out.
std::vector<const CUserMarketBaseNode *> g_path;

CUserMarketBaseNode *ParentOf(const CUserMarketBaseNode *node) {
  return node->manager ? node->manager->GetNodeById(node->ParentId()) : nullptr;
}

}  // namespace

CBlockTreeMgr *CBlockTreeMgr::Instance() {
  if (!g_blockTreeMgr) g_blockTreeMgr = new CBlockTreeMgr;
  return g_blockTreeMgr;
}

void CBlockTreeMgr::Release() {
  delete g_blockTreeMgr;
  g_blockTreeMgr = nullptr;
}

void CBlockTreeMgr::BuildMenu(TMenuItem *parent, TMenuItem *templ) {
  if (!parent) return;
  for (CUserMarketBaseNode *root : GetUserMarketMgr()->GetRoots()) AddNodeItem(root, parent, templ);
}

void CBlockTreeMgr::AddNodeItem(CUserMarketBaseNode *node, TMenuItem *parent, TMenuItem *templ) {
  if (!node || !parent) return;
  if (auto *folder = dynamic_cast<CUserMarketBranchNode *>(node)) {
    TMenuItem *item = NewNodeItem(node, node->record.name, parent, templ);
    node->menuItem = item;
    // g_path holds just the folders still open, so a folder reached through two separate branches
    // is filled both times, while one met again inside itself gets an item without children.
    if (folder->IsSubmenu() && folder->GetChildCount() > 0 && node->manager &&
        std::find(g_path.begin(), g_path.end(), node) == g_path.end()) {
      g_path.push_back(node);
      for (int i = 0; i < folder->GetChildCount(); ++i)
        if (CUserMarketBaseNode *child = node->manager->GetNodeById(folder->GetChildId(i)))
          AddNodeItem(child, item, templ);
      g_path.pop_back();
    }
    const CUserMarketBaseNode *up = ParentOf(node);
    // The separator follows a folder that is its parent's first child, is no submenu and has
    // siblings; a node whose parent is not found gets none.
    if (up && up->GetChildCount() > 1 && up->GetChildId(0) == node->Id() && !folder->IsSubmenu())
      NewItem(parent, "-");
    return;
  }
  if (auto *group = dynamic_cast<CUserMarketGroupNode *>(node)) {
    const bool all = group->IsAllGroup();
    TMenuItem *item = NewNodeItem(node, all ? "所有品种" : node->record.name, parent, templ);
    node->menuItem = item;
    const CUserMarketBaseNode *up = ParentOf(node);
    if (all && up && up->GetChildCount() >= 2) NewItem(parent, "-");
    return;
  }
  NewNodeItem(node, node->record.name, parent, templ);
}
