// The block menus: the user market tree as menu items of the main window's
// "板块" menu. Every item carries its tree node in its tag and the click
// handler of a template item, so that one handler opens any node's
// instrument or block. The items belong to the menu they are added to.
// GUI thread only.
#pragma once

class CUserMarketBaseNode;
class TMenuItem;

class CBlockTreeMgr {
 public:
  virtual ~CBlockTreeMgr() = default;

  // The one manager, made on first use; Release deletes it.
  static CBlockTreeMgr *Instance();
  static void Release();

  // Adds the items of every root of the tree under `parent`.
  void BuildMenu(TMenuItem *parent, TMenuItem *templ);
  // Adds one node's item (and a folder's children, when it is a submenu).
  void AddNodeItem(CUserMarketBaseNode *node, TMenuItem *parent, TMenuItem *templ);
};
