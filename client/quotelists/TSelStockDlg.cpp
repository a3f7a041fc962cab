/*
 * Lets the user pick one instrument from a tree of market groups and a list of the selected
 * group's members, with option panels that depend on the layout. A tree selection runs ShowGroup,
 * which fills the list and makes the first listed member the choice; a list click replaces it, and
 * SetCurrentChoice can replace it from outside. rowMembers_ ties list rows to block members, so it
 * and the list must be filled and cleared together. OK or a double-click ends the dialog with
 * mrOk.
 */
#include "quotelists/TSelStockDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "marketdata/BlockTables.h"
#include "marketdata/StockLookup.h"
#include "netclient/login/PlaceControl.h"
#include "quotelists/MarketTreeNodes.h"

using namespace vexon::controls;

namespace {

constexpr int kPanelTop = 316;
constexpr int kPanelHeight = 28;
constexpr int kPanelGap = 4;

STKPTR NoInstrument() { return STKPTR(static_cast<const STKINFO *>(nullptr)); }

// Compares market and index but not the class. The member count is clamped to the table's limit
// before the scan.
bool Holds(const BLOCK *block, const STKPTR &key) {
  if (!block || !block->members) return false;
  const int count = std::clamp(block->memberCount, 0, kMaxBlockMembers);
  for (int i = 0; i < count; ++i)
    if (static_cast<uint16_t>(block->members[i].market) == key.market &&
        static_cast<uint16_t>(block->members[i].index) == key.index)
      return true;
  return false;
}

// Checks the ranges before narrowing to the key's smaller types; a market of 256 would otherwise
// wrap to 0 and name another market's instrument.
STKPTR KeyOf(const BLKSTKPTR &m) {
  if (m.market < 0 || m.market > 255 || m.index < 0) return NoInstrument();
  return STKPTR(static_cast<uint8_t>(m.market), m.cls, static_cast<uint16_t>(m.index));
}

}  // namespace

TSelStockDlg::TSelStockDlg(TComponent *AOwner, int layout, int groupId)
    : TForm(AOwner), layout_(layout), chosen_(NoInstrument()) {
  SetCaption("选择商品");
  SetUpDialog(this, 600, 460);

  XPTreeView1 = Put(new TXPTreeView(this), this, 8, 8, 200, 300);
  XPTreeView1->ReadOnly = true;
  XPTreeView1->HideSelection = false;
  ListBox1 = Put(new TXPListBox(this), this, 216, 8, 376, 300);
  ListBox1->SetItemHeight(18);
  ListBox1->SetColumns(4);

  // Makes one option row with its label; the radio buttons put on the same panel form one group.
  // The three rows start at 316, 348 and 380, 28 high with gaps of 4.
  auto panel = [this](int top, const char *label) {
    TPanel *p = Put(new TPanel(this), this, 8, top, 584, kPanelHeight);
    p->BevelOuter = bvNone;
    Put(new TLabel(this), p, 8, 7, 56, 14, label);
    return p;
  };
  Panel3 = panel(kPanelTop, "坐标:");
  Panel2 = panel(kPanelTop + kPanelHeight + kPanelGap, "数据项:");
  Panel1 = panel(kPanelTop + 2 * (kPanelHeight + kPanelGap), "类型:");
  auto radio = [this](TPanel *p, int left, int width, const char *caption) {
    return Put(new TXPRadioButton(this), p, left, 5, width, 18, caption);
  };
  RadioAbsolute = radio(Panel3, 68, 90, "绝对坐标");
  RadioRelative = radio(Panel3, 164, 90, "相对坐标");
  RadioOpen = radio(Panel2, 68, 70, "开盘价");
  RadioHigh = radio(Panel2, 144, 70, "最高价");
  RadioLow = radio(Panel2, 220, 70, "最低价");
  RadioClose = radio(Panel2, 296, 70, "收盘价");
  RadioDifference = radio(Panel1, 68, 130, "差价（D1 - D2）");
  RadioRatio = radio(Panel1, 204, 130, "比价（D1 / D2）");
  RadioBoth = radio(Panel1, 340, 100, "差价及比价");
  RadioRelative->SetChecked(true);
  RadioClose->SetChecked(true);
  RadioDifference->SetChecked(true);

  Label1 = Put(new TLabel(this), this, 8, 0, 200, 14, "提示: 可以使用智能键盘");
  Button1 = Put(new TXPButton(this), this, 436, 0, 75, 25, "确定");
  Button1->Default = true;
  Button2 = Put(new TXPButton(this), this, 517, 0, 75, 25, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;

  // The options that belong to the caller's chart, and the hint under them.
  switch (layout_) {
    case kKLineOverlay:
      Panel1->SetVisible(false);
      Panel2->SetVisible(false);
      Label1->SetTop(Panel3->Top() + Panel3->Height() + 14);
      break;
    case kArbitrage:
      Panel3->SetVisible(false);
      Panel2->SetBounds(Panel3->Left(), Panel3->Top(), Panel2->Width(), Panel2->Height());
      Panel1->SetTop(Panel2->Top() + Panel2->Height() + 5);
      Label1->SetTop(Panel1->Top() + Panel1->Height() + 16);
      break;
    case kIntradayOverlay:
      Panel1->SetVisible(false);
      Panel2->SetVisible(false);
      Label1->SetTop(Panel3->Top() + 14);
      break;
    default:
      Panel1->SetVisible(false);
      Panel2->SetVisible(false);
      Panel3->SetVisible(false);
      Label1->SetTop(XPTreeView1->Top() + XPTreeView1->Height() + 14);
      break;
  }
  Button1->SetTop(Label1->Top() - 4);
  Button2->SetTop(Label1->Top() - 4);
  // Replaces the initial height of 460 once the buttons have their final place.
  SetHeight(Button1->Top() + Button1->Height() + 40);

  Button1->OnClick = [this](TObject *s) { Button1Click(s); };
  ListBox1->OnClick = [this](TObject *s) { ListBox1Click(s); };
  ListBox1->OnDblClick = [this](TObject *s) { Button1Click(s); };
  XPTreeView1->OnChange = [this](TObject *s, TTreeNode *node) { XPTreeView1Change(s, node); };

  // Comes last, since it fills the tree and the list, which must exist by then.
  BuildMarketTree(groupId);
}

TSelStockDlg::~TSelStockDlg() {
  // Clears the global pointer if it still names this dialog, so that it is not left dangling.
  if (OpenSelStockDlg == this) OpenSelStockDlg = nullptr;
}

int TSelStockDlg::ShowModal() {
  // The previous picker is put back afterwards, so a picker opened on top of another one hands the
  // role back when it closes.
  SelStockPicker *previous = OpenSelStockDlg;
  OpenSelStockDlg = this;
  const int result = TForm::ShowModal();
  OpenSelStockDlg = previous;
  return result;
}

void TSelStockDlg::BuildMarketTree(int groupId) {
  chosen_ = NoInstrument();
  hasChosen_ = false;
  BuildMarketTreeNodes(*XPTreeView1);
  TTreeNode *last = nullptr;
  if (groupId >= 0)
    for (TTreeNode *n = XPTreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
      if (MarketNodeBlockId(n) == groupId) last = n;
  if (last) XPTreeView1->SetSelected(last);
  // Called directly so that the list matches the tree even when no node was selected above.
  ShowGroup();
}

void TSelStockDlg::ShowGroup() {
  ListBox1->Items()->Clear();
  rowMembers_.clear();
  const BLOCK *block = MarketNodeBlock(XPTreeView1->Selected());
  if (!block || !block->members) return;
  const int count = std::clamp(block->memberCount, 0, kMaxBlockMembers);
  for (int i = 0; i < count; ++i) {
    // Skipped members make list rows and member indexes differ: if member 1 of three is gone,
    // rowMembers_ is {0, 2} and list row 1 stands for member 2.
    const STKINFO *info = GetStockInfo(KeyOf(block->members[i]));
    if (!info) continue;  // an instrument gone since: no row
    // strnlen bounds the read in case the name fills its field without a terminator.
    ListBox1->Items()->Add(std::string(info->name, strnlen(info->name, sizeof info->name)));
    rowMembers_.push_back(i);
  }
  if (rowMembers_.empty()) return;
  ListBox1->SetItemIndex(0);
  Choose(block->members[rowMembers_[0]]);
}

void TSelStockDlg::XPTreeView1Change(TObject *, TTreeNode *) { ShowGroup(); }

void TSelStockDlg::ListBox1Click(TObject *) {
  const BLOCK *block = MarketNodeBlock(XPTreeView1->Selected());
  const int row = ListBox1->ItemIndex();
  if (!block || !block->members || row < 0 || row >= static_cast<int>(rowMembers_.size())) return;
  const int member = rowMembers_[static_cast<size_t>(row)];
  // The block is looked up anew on each click, and its count may have dropped since the list was
  // filled.
  if (member < block->memberCount) Choose(block->members[member]);
}

void TSelStockDlg::SelectInstrument(const STKPTR &instrument) {
  if (Holds(MarketNodeBlock(XPTreeView1->Selected()), instrument)) return;
  XPTreeView1->FullCollapse();
  for (TTreeNode *n = XPTreeView1->Items()->GetFirstNode(); n; n = n->GetNext()) {
    if (!Holds(MarketNodeBlock(n), instrument)) continue;
    XPTreeView1->SetSelected(n);
    return;
  }
}

void TSelStockDlg::Choose(const BLKSTKPTR &member) {
  chosen_ = KeyOf(member);
  hasChosen_ = true;
}

// Changes the choice without moving the tree or list selection, so the instrument need not be in
// the group shown.
void TSelStockDlg::SetCurrentChoice(const STKPTR &instrument) {
  chosen_ = instrument;
  hasChosen_ = true;
}

// Button1 has no ModalResult of its own; setting the form's here is what closes the modal dialog,
// for the double-click too.
void TSelStockDlg::Button1Click(TObject *) { ModalResult = mrOk; }
