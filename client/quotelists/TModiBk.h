// "编辑板块股": the editor of one user block, its name and its members,
// chosen from the market tree, by typed code or by pinyin initials. The
// edits stay in the dialog's own buffers; the caller copies them into the
// block when the dialog was accepted.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "controls/TXPEdit.h"
#include "controls/TXPListBox.h"
#include "controls/TXPTreeView.h"
#include "controls/XPButton.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketRecords.h"
#include "platform/vcl/vcl.h"
#include "views/PinyinInitials.h"

class TModiBk : public TForm {
 public:
  static constexpr int kMemberLimit = kMaxBlockMembers;
  static constexpr int kCandidateLimit = 33792;

  TModiBk();

  // The block at `position` in the block table, or -1 for a new block.
  void InitForBlock(int position);

  // The result, valid after the modal loop.
  bool Accepted() const { return accepted_; }
  const char *BlockName() const { return name_; }
  uint8_t Kind() const { return kind_; }
  int BlockPosition() const { return position_; }
  int MemberCount() const { return static_cast<int>(members_.size()); }
  const BLKSTKPTR *Members() const { return members_.data(); }
  int CandidateCount() const { return static_cast<int>(candidates_.size()); }
  const BLKSTKPTR &Candidate(int k) const { return candidates_[static_cast<size_t>(k)].member; }
  // The member a row of the member list shows.
  int MemberOfRow(int row) const;

  // Appends a candidate's member unless the buffer is full, the instrument
  // is a member already or does not exist; true when it was added.
  bool AddMember(const BLKSTKPTR &member);

  void Button1Click(TObject *Sender);
  void Button2Click(TObject *Sender);
  void Button3Click(TObject *Sender);
  void Button4Click(TObject *Sender);
  void Button5Click(TObject *Sender);
  void Button7Click(TObject *Sender);
  void Button8Click(TObject *Sender);
  void Edit2Change(TObject *Sender);
  void Edit2KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void XPTreeView1Change(TObject *Sender, TTreeNode *Node);
  void XPTreeView1DblClick(TObject *Sender);

  TLabel *Label1;
  vexon::controls::TXPEdit *Edit1;
  TLabel *Label2;
  vexon::controls::TXPListBox *ListBox1;
  TLabel *Label3;
  vexon::controls::TXPEdit *Edit2;
  TLabel *Label4;
  vexon::controls::TXPTreeView *XPTreeView1;
  TLabel *Label5;
  vexon::controls::TXPListBox *ListBox2;
  vexon::controls::TXPButton *Button1;
  vexon::controls::TXPButton *Button2;
  vexon::controls::TXPButton *Button3;
  vexon::controls::TXPButton *Button4;
  vexon::controls::TXPButton *Button7;
  vexon::controls::TXPButton *Button8;
  vexon::controls::TXPButton *Button5;
  vexon::controls::TXPButton *Button6;

 private:
  struct CandidateEntry {
    BLKSTKPTR member;
    STKINFO info;
  };

  // Lists the members whose instruments exist, each row keeping the index
  // of its member, so that unlisted members never shift what a row means;
  // `selected` holds member indexes to select again.
  void ListMembers(const std::vector<int> &selected);
  std::vector<int> SelectedMembers();
  // Candidates from the members of the selected node's block that pass
  // `text` (all of them for an empty text).
  void FillCandidates(const char *text, size_t length);
  void ListCandidates();
  bool Matches(const STKINFO &info, const BLKSTKPTR &member, const char *text, size_t length) const;
  static uint32_t KeyOf(const BLKSTKPTR &m) {
    return static_cast<uint16_t>(m.market) | static_cast<uint32_t>(static_cast<uint16_t>(m.index)) << 16;
  }

  int position_ = -1;
  char name_[16] = {};
  uint8_t kind_ = kBlockUser;
  std::vector<BLKSTKPTR> members_;
  std::unordered_set<uint32_t> memberKeys_;
  std::vector<CandidateEntry> candidates_;
  PinyinLevel2 level2_;
  bool accepted_ = false;
};
