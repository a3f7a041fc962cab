// The user market tree of "..\cfg\usrmkt.dat": folders, groups (a whole
// market or one class of it) and single instruments, shown as the block
// menus and turned into blocks on every block rebuild. Read once at start;
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "marketdata/StockKeys.h"

#pragma pack(push, 1)
// One record of the file, after its 40-byte head.
struct USRMKTREC {
  int16_t id;
  int16_t parentId;  // -1 for a root
  char name[21];
  uint8_t type;      // 0 folder, 1 group, 2 instrument
  int16_t marketId;  // groups and instruments
  // A group's class key or "ALLGRP", an instrument's code; of a folder only
  // the first byte counts: non-zero makes it a submenu of its children.
  char text[65];
};
#pragma pack(pop)
static_assert(sizeof(USRMKTREC) == 93);

constexpr size_t kUserMarketHeadSize = 40;
constexpr int kMaxFolderChildren = 32;

class CUserMarketMgr;

class CUserMarketBaseNode {
 public:
  explicit CUserMarketBaseNode(const USRMKTREC &record);
  virtual ~CUserMarketBaseNode() = default;
  CUserMarketBaseNode(const CUserMarketBaseNode &) = delete;
  CUserMarketBaseNode &operator=(const CUserMarketBaseNode &) = delete;

  virtual int GetMenuChildCount() const { return 0; }
  virtual int GetChildCount() const { return 0; }
  virtual int GetChildId(int index) const { return -1; }
  // Defines the node's blocks.
  virtual void Prepare() {}
  // Writes the node's instrument keys (32-bit STKPTR values) to `keys` when
  // it is given and returns their number.
  virtual int CollectInstruments(uint32_t *keys) = 0;
  virtual void LoadChildren() {}

  int16_t Id() const { return record.id; }
  int16_t ParentId() const { return record.parentId; }
  // The name its blocks take: a "所有品种" folder under a parent takes the
  // parent's; a name of 16 bytes or more keeps its last 12.
  std::string BlockName() const;

  USRMKTREC record;  // texts always terminated
  // Folders and groups: the block id; instruments: the 32-bit key. -1 until set.
  int32_t result = -1;
  void *menuItem = nullptr;  // the menu item built for the node
  CUserMarketMgr *manager = nullptr;  // the owner, set when the node is loaded
};

class CUserMarketBranchNode : public CUserMarketBaseNode {
 public:
  using CUserMarketBaseNode::CUserMarketBaseNode;
  bool IsSubmenu() const { return record.text[0] != 0; }
  int GetMenuChildCount() const override { return IsSubmenu() ? childCount_ : 0; }
  int GetChildCount() const override { return childCount_; }
  int GetChildId(int index) const override;
  void Prepare() override;
  int CollectInstruments(uint32_t *keys) override;
  void LoadChildren() override;

 private:
  int16_t childCount_ = 0;
  int16_t childIds_[kMaxFolderChildren] = {};
  bool walking_ = false;  // on the path of a walk now: a damaged tree may loop back
};

class CUserMarketGroupNode : public CUserMarketBaseNode {
 public:
  explicit CUserMarketGroupNode(const USRMKTREC &record);
  bool IsAllGroup() const;
  void Prepare() override;
  int CollectInstruments(uint32_t *keys) override;

  uint8_t marketIndex;  // 255 when no market has the id
};

class CUserMarketStockNode : public CUserMarketBaseNode {
 public:
  explicit CUserMarketStockNode(const USRMKTREC &record);
  int CollectInstruments(uint32_t *keys) override;

  uint8_t marketIndex;
};

class CUserMarketMgr {
 public:
  CUserMarketMgr() = default;
  CUserMarketMgr(const CUserMarketMgr &) = delete;
  CUserMarketMgr &operator=(const CUserMarketMgr &) = delete;

  // 1 on success or when the file is missing, 0 when the head or a record
  // could not be read whole; either failure leaves the tree empty.
  int Load(const char *path);
  void PrepareAll();
  CUserMarketBaseNode *GetNodeById(int id) const;
  int IndexOfNode(int id) const;
  // In file order, without roots and without a node whose own id is `id`.
  std::vector<CUserMarketBaseNode *> GetChildren(int id) const;
  std::vector<CUserMarketBaseNode *> GetRoots() const;
  int GetNodeCount() const { return static_cast<int>(nodes_.size()); }
  CUserMarketBaseNode *GetNode(int index) const { return nodes_[index].get(); }

  uint8_t header[kUserMarketHeadSize] = {};

 private:
  void Clear();

  std::vector<std::unique_ptr<CUserMarketBaseNode>> nodes_;
};

// The one manager, made empty on first use.
CUserMarketMgr *GetUserMarketMgr();
void ReleaseUserMarketMgr();

// The key an instrument node holds (one naming nothing for other nodes).
STKPTR FromUserMarketNode(const CUserMarketBaseNode *node);
