/*
 * Edits the name and members of one block on a working copy, which the caller reads back after
 * acceptance; the block record itself isn't written here. InitForBlock has to run before the form
 * is shown, since it fills members_, memberKeys_ and the name. Candidates come from the block
 * selected in the market tree, optionally narrowed by the typed text, and AddMember brings them
 * into members_ while memberKeys_ keeps duplicates out. Rows of the member list carry an index
 * into members_, so removing or moving members is followed by a new listing. The OK handler checks
 * the result and sets accepted_, which tells the caller whether to use it.
 */
#include "quotelists/TModiBk.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "marketdata/StockLookup.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessageBox.h"
#include "quotelists/MarketTreeNodes.h"

using namespace vexon::controls;

namespace {

constexpr char kNewBlockName[] = "新板块";
constexpr size_t kTypedRead = 7;

// A member's instrument, or null when it does not exist (any more).
const STKINFO *InfoOf(const BLKSTKPTR &m) {
  // The ranges are checked before the casts narrow the values: a market of 256 would become 0 and
  // an index of -1 would become 65535, each naming some other instrument.
  if (m.market < 0 || m.market > 255 || m.index < 0) return nullptr;
  return GetStockInfo(STKPTR(static_cast<uint8_t>(m.market), m.cls, static_cast<uint16_t>(m.index)));
}

std::string NameOf(const STKINFO &info) { return std::string(info.name, strnlen(info.name, sizeof info.name)); }

// Stores a member index in a row's object pointer; MemberOfRow turns it back. The pointer is never
// dereferenced.
void *RowObject(int index) { return reinterpret_cast<void *>(static_cast<intptr_t>(index)); }

}  // namespace

TModiBk::TModiBk() : TForm(nullptr) {
  SetCaption("编辑板块股");
  SetUpDialog(this, 620, 420);

  Label1 = Put(new TLabel(this), this, 12, 15, 64, 14, "板块名称:");
  Edit1 = Put(new TXPEdit(this), this, 78, 11, 150, 20);
  Edit1->SetMaxLength(15);
  Label2 = Put(new TLabel(this), this, 12, 42, 80, 14, "已选商品");
  ListBox1 = Put(new TXPListBox(this), this, 12, 60, 216, 344);
  Label3 = Put(new TLabel(this), this, 340, 15, 64, 14, "商品代码:");
  Edit2 = Put(new TXPEdit(this), this, 406, 11, 100, 20);
  Edit2->SetMaxLength(6);
  Label4 = Put(new TLabel(this), this, 340, 42, 64, 14, "选择板块:");
  XPTreeView1 = Put(new TXPTreeView(this), this, 340, 60, 268, 150);
  XPTreeView1->ReadOnly = true;
  XPTreeView1->HideSelection = false;
  Label5 = Put(new TLabel(this), this, 340, 218, 140, 14, "选择品种(可多选):");
  ListBox2 = Put(new TXPListBox(this), this, 340, 236, 268, 168);
  // Both lists allow several selected rows, so the handlers ask for Selected row by row and don't
  // rely on ItemIndex.
  for (TXPListBox *list : {ListBox1, ListBox2}) list->SetMultiSelect(true);
  ListBox1->SetColumns(2);
  ListBox2->SetColumns(3);

  Button1 = Put(new TXPButton(this), this, 246, 60, 76, 23, "全选 <-");
  Button2 = Put(new TXPButton(this), this, 246, 92, 76, 23, "添加 <-");
  Button3 = Put(new TXPButton(this), this, 246, 124, 76, 23, "删除 ->");
  Button4 = Put(new TXPButton(this), this, 246, 156, 76, 23, "全清 ->");
  Button7 = Put(new TXPButton(this), this, 246, 200, 76, 23, "上移");
  Button8 = Put(new TXPButton(this), this, 246, 232, 76, 23, "下移");
  Button5 = Put(new TXPButton(this), this, 246, 349, 76, 23, "确定");
  Button6 = Put(new TXPButton(this), this, 246, 381, 76, 23, "取消");
  Button6->Cancel = true;
  Button6->ModalResult = mrCancel;

  Button1->OnClick = [this](TObject *s) { Button1Click(s); };
  Button2->OnClick = [this](TObject *s) { Button2Click(s); };
  Button3->OnClick = [this](TObject *s) { Button3Click(s); };
  Button4->OnClick = [this](TObject *s) { Button4Click(s); };
  Button5->OnClick = [this](TObject *s) { Button5Click(s); };
  Button7->OnClick = [this](TObject *s) { Button7Click(s); };
  Button8->OnClick = [this](TObject *s) { Button8Click(s); };
  // A double click does the same as the button beside the list: it removes from the member list
  // and adds from the candidate list.
  ListBox1->OnDblClick = [this](TObject *s) { Button3Click(s); };
  ListBox2->OnDblClick = [this](TObject *s) { Button2Click(s); };
  Edit2->OnChange = [this](TObject *s) { Edit2Change(s); };
  Edit2->OnKeyDown = [this](TObject *s, WORD &key, TShiftState shift) { Edit2KeyDown(s, key, shift); };
  XPTreeView1->OnChange = [this](TObject *s, TTreeNode *node) { XPTreeView1Change(s, node); };
  XPTreeView1->OnDblClick = [this](TObject *s) { XPTreeView1DblClick(s); };

  LoadPinyinLevel2(level2_);
  // InitForBlock and AddMember both stay within kMemberLimit, so after this the vector doesn't
  // reallocate while members are added.
  members_.reserve(kMemberLimit);
  BuildMarketTreeNodes(*XPTreeView1);
}

// A negative position, or an id that isn't found, starts a new block. Everything from an earlier
// use is reset first, including accepted_.
void TModiBk::InitForBlock(int position) {
  members_.clear();
  memberKeys_.clear();
  accepted_ = false;
  const BLOCK *block = position >= 0 ? FindBlockById(position) : nullptr;
  if (!block) {
    // One past the last table entry, so the check for duplicate names in Button5Click, which skips
    // position_, skips no existing block.
    position_ = BlockCount;
    SetBlockName(name_, kNewBlockName);
    kind_ = kBlockUser;
  } else {
    position_ = position;
    SetBlockName(name_, block->name);
    kind_ = block->kind;
    // A block without a member array counts as empty, which makes the range copied below empty
    // too.
    const int count = block->members ? std::clamp(block->memberCount, 0, kMemberLimit) : 0;
    members_.assign(block->members, block->members + count);
    for (const BLKSTKPTR &m : members_) memberKeys_.insert(KeyOf(m));
  }
  Edit1->SetText(name_);
  ListMembers({});
}

// Row numbers and member indexes can differ, because ListMembers leaves out members without an
// instrument. With members 0, 1 and 2 of which 1 is missing, row 1 stands for member 2. A row
// outside the list gives -1.
int TModiBk::MemberOfRow(int row) const {
  if (row < 0 || row >= ListBox1->Items()->Count()) return -1;
  return static_cast<int>(reinterpret_cast<intptr_t>(ListBox1->Items()->Objects(row)));
}

// Rebuilds the rows from members_ and selects those whose member index is in `selected`, which
// must be in rising order for the binary search. Members without an instrument get no row but stay
// in members_.
void TModiBk::ListMembers(const std::vector<int> &selected) {
  TControlItems *rows = ListBox1->Items();
  rows->Clear();
  for (int i = 0; i < MemberCount(); ++i) {
    const STKINFO *info = InfoOf(members_[static_cast<size_t>(i)]);
    if (!info) continue;
    const int row = rows->AddObject(NameOf(*info), RowObject(i));
    if (std::binary_search(selected.begin(), selected.end(), i)) ListBox1->SetSelected(row, true);
  }
}

std::vector<int> TModiBk::SelectedMembers() {
  std::vector<int> out;
  for (int row = 0; row < ListBox1->Items()->Count(); ++row)
    if (ListBox1->Selected(row)) out.push_back(MemberOfRow(row));
  return out;  // rising: rows list members in buffer order
}

bool TModiBk::AddMember(const BLKSTKPTR &member) {
  // A full list, a member already present and an unknown instrument are all refused quietly; the
  // bulk handlers ignore the result and go on with the next candidate.
  if (MemberCount() >= kMemberLimit || memberKeys_.count(KeyOf(member))) return false;
  const STKINFO *info = InfoOf(member);
  if (!info) return false;
  BLKSTKPTR m = member;
  // The place and the extra data from the source block don't carry over; Button5Click numbers the
  // members when the user confirms.
  m.position = 0;
  std::memset(m.extra, 0, sizeof m.extra);
  members_.push_back(m);
  memberKeys_.insert(KeyOf(m));
  // The new member is last in members_, so one appended row keeps the list in order without a
  // rebuild, and the selection of the other rows is left alone.
  ListBox1->Items()->AddObject(NameOf(*info), RowObject(MemberCount() - 1));
  return true;
}

// "全选 <-": every candidate.
void TModiBk::Button1Click(TObject *) {
  // Takes what is listed at present, so with a typed filter only the matching instruments are
  // added.
  for (const CandidateEntry &c : candidates_) AddMember(c.member);
}

// "添加 <-": the selected candidates, deselected as they go.
void TModiBk::Button2Click(TObject *) {
  // Row k shows candidates_[k], as ListCandidates adds one row for each entry in the same order.
  for (int k = 0; k < CandidateCount() && k < ListBox2->Items()->Count(); ++k) {
    if (!ListBox2->Selected(k)) continue;
    AddMember(candidates_[static_cast<size_t>(k)].member);
    ListBox2->SetSelected(k, false);
  }
}

// "删除 ->": the selected members, from the last to the first.
void TModiBk::Button3Click(TObject *) {
  const std::vector<int> chosen = SelectedMembers();
  if (chosen.empty()) return;
  // Erasing from the back keeps the smaller indexes valid: for {1, 3}, member 3 goes first and 1
  // still names the same member. Going forwards, erasing 1 would move the old 3 to 2.
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    if (*it < 0 || *it >= MemberCount()) continue;
    memberKeys_.erase(KeyOf(members_[static_cast<size_t>(*it)]));
    members_.erase(members_.begin() + *it);
  }
  // The indexes stored in the rows are stale after the erasing, so the list is built anew, with
  // nothing selected.
  ListMembers({});
}

// "全清 ->".
void TModiBk::Button4Click(TObject *) {
  members_.clear();
  memberKeys_.clear();
  ListMembers({});
}

// "上移": a selected row whose row above is not selected trades places
// with it, the selection going along; members not listed keep their places.
void TModiBk::Button7Click(TObject *) {
  const int rows = ListBox1->Items()->Count();
  // The selection is copied so that it can move along with the members while the list box itself
  // stays unchanged until the end.
  std::vector<char> selected(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) selected[static_cast<size_t>(r)] = ListBox1->Selected(r);
  bool moved = false;
  // Going down the rows lets a selected group move as one. With A B C D and C, D selected, C
  // trades with B, which gives A C B D; then the row above D is free and the result is A C D B. A
  // group already at the top stays where it is.
  for (int r = 1; r < rows; ++r) {
    if (!selected[static_cast<size_t>(r)] || selected[static_cast<size_t>(r - 1)]) continue;
    // The rows keep their member indexes during the loop and only the contents of those slots
    // trade places, so MemberOfRow stays right and unlisted members between two rows aren't
    // touched.
    std::swap(members_[static_cast<size_t>(MemberOfRow(r - 1))], members_[static_cast<size_t>(MemberOfRow(r))]);
    std::swap(selected[static_cast<size_t>(r - 1)], selected[static_cast<size_t>(r)]);
    moved = true;
  }
  if (!moved) return;
  // Collected by rising row, hence with rising member indexes, as ListMembers requires.
  std::vector<int> keep;
  for (int r = 0; r < rows; ++r)
    if (selected[static_cast<size_t>(r)]) keep.push_back(MemberOfRow(r));
  ListMembers(keep);
}

// "下移": the same downwards, from the second row from the bottom up.
void TModiBk::Button8Click(TObject *) {
  const int rows = ListBox1->Items()->Count();
  std::vector<char> selected(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) selected[static_cast<size_t>(r)] = ListBox1->Selected(r);
  bool moved = false;
  // The direction is reversed for the same reason as in Button7Click. With A B C D and A, B
  // selected, B trades with C first and then A does, giving C A B D. A group at the bottom stays
  // put.
  for (int r = rows - 2; r >= 0; --r) {
    if (!selected[static_cast<size_t>(r)] || selected[static_cast<size_t>(r + 1)]) continue;
    std::swap(members_[static_cast<size_t>(MemberOfRow(r + 1))], members_[static_cast<size_t>(MemberOfRow(r))]);
    std::swap(selected[static_cast<size_t>(r + 1)], selected[static_cast<size_t>(r)]);
    moved = true;
  }
  if (!moved) return;
  std::vector<int> keep;
  for (int r = 0; r < rows; ++r)
    if (selected[static_cast<size_t>(r)]) keep.push_back(MemberOfRow(r));
  ListMembers(keep);
}

// "确定".
void TModiBk::Button5Click(TObject *) {
  // Each failed check returns before ModalResult is set, so the form stays open for the user to
  // correct the input.
  if (members_.empty()) {
    MessageBoxA(Handle(), "请先选择商品。  ", "警告", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  SetBlockName(name_, Edit1->Text().c_str());
  // The name heads the block's section of "blocks.ini", which a "]" ends.
  if (std::strchr(name_, ']')) {
    MessageBoxA(Handle(), "板块名称不能含有“]”。  ", "警告", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // The final order becomes the stored place, from 0 upwards and counting members that have no
  // row.
  for (size_t i = 0; i < members_.size(); ++i) members_[i].position = static_cast<int16_t>(i);
  for (int i = 0; i < BlockCount && i < kMaxBlocks; ++i) {
    const BLOCK &other = BlockTable[i];
    // Compares without regard to case, so "Abc" clashes with "abc". The block being edited is
    // skipped; otherwise it could not keep its own name.
    if (!other.inUse || i == position_ || strncasecmp(other.name, name_, sizeof name_) != 0) continue;
    char text[128];
    std::snprintf(text, sizeof text, "板块“%s”已存在，请使用其它的板块名称。  ", name_);
    MessageBoxA(Handle(), text, "警告", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // The caller decides by accepted_ and not by the modal result, so both are set here, after the
  // last check.
  accepted_ = true;
  ModalResult = mrOk;
}

// The typed text may be the start of the code, the name or the code in the extended record, or
// match the name's pinyin initials. The extended record may be missing, in which case only that
// test is skipped. The level-two table loaded in the constructor serves the last test.
bool TModiBk::Matches(const STKINFO &info, const BLKSTKPTR &member, const char *text, size_t length) const {
  if (FieldStartsWithNoCase(text, length, info.code, sizeof info.code) ||
      FieldStartsWithNoCase(text, length, info.name, sizeof info.name))
    return true;
  const STKEXINFO *ex =
      GetStockExInfo(STKPTR(static_cast<uint8_t>(member.market), member.cls, static_cast<uint16_t>(member.index)));
  if (ex && FieldStartsWithNoCase(text, length, ex->code, sizeof ex->code)) return true;
  return MatchPinyinInitials(info.name, sizeof info.name, text, length, &level2_);
}

void TModiBk::FillCandidates(const char *text, size_t length) {
  // Cleared before the node is checked, so selecting a folder, which has no block, leaves the
  // candidates empty and not those of the previous block.
  candidates_.clear();
  const BLOCK *block = MarketNodeBlock(XPTreeView1->Selected());
  if (!block || !block->members) return;
  const int count = std::clamp(block->memberCount, 0, kMemberLimit);
  for (int i = 0; i < count && CandidateCount() < kCandidateLimit; ++i) {
    const BLKSTKPTR &m = block->members[i];
    const STKINFO *info = InfoOf(m);
    // A length of 0 means no filter. Filtered-out entries don't count towards kCandidateLimit, so
    // a narrower text can reach instruments further down a long block.
    if (!info || (length && !Matches(*info, m, text, length))) continue;
    candidates_.push_back({m, *info});
  }
}

// Has to follow each FillCandidates, because Button2Click uses the row number as an index into
// candidates_.
void TModiBk::ListCandidates() {
  TControlItems *rows = ListBox2->Items();
  rows->Clear();
  for (const CandidateEntry &c : candidates_) rows->Add(NameOf(c.info));
}

void TModiBk::XPTreeView1Change(TObject *, TTreeNode *) {
  // Selecting a node lists its whole block, without the typed text as a filter. The first row is
  // selected so that the add button has something to work on at once.
  FillCandidates("", 0);
  ListCandidates();
  if (!candidates_.empty()) {
    ListBox2->SetSelected(0, true);
    ListBox2->SetItemIndex(0);
  }
}

void TModiBk::Edit2Change(TObject *) {
  std::string text = Edit2->Text();
  if (text.size() > kTypedRead) text.resize(kTypedRead);
  if (text.empty()) {
    // Emptying the field restores the full list in the same way as selecting the node, with the
    // first row selected; a typed filter selects no row.
    XPTreeView1Change(XPTreeView1, XPTreeView1->Selected());
    return;
  }
  FillCandidates(text.c_str(), text.size());
  ListCandidates();
  // Without a match the cursor goes back to the code field, so that the user can go on correcting
  // the text.
  if (candidates_.empty() && Edit2->CanFocus()) Edit2->SetFocus();
}

void TModiBk::Edit2KeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key != VK_RETURN) return;
  // Clearing Key marks Enter as handled, also when nothing gets added below.
  Key = 0;
  // Enter adds only when the choice is unambiguous; with none or several candidates the text stays
  // for more typing. The field is emptied even if AddMember refuses, for example because the
  // member is already there.
  if (candidates_.size() != 1) return;
  AddMember(candidates_[0].member);
  Edit2->SetText("");
}

// A double click on a folder that is open goes to its first child.
void TModiBk::XPTreeView1DblClick(TObject *) {
  TTreeNode *node = XPTreeView1->Selected();
  // Nodes that stand for a block have an id of 0 or more and are left alone; only folders go on.
  if (!node || MarketNodeBlockId(node) >= 0) return;
  if (node->Expanded() && node->Count() > 0) XPTreeView1->SetSelected(node->Item(0));
}
