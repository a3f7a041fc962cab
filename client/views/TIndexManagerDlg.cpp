/*
 * Lets the user browse, create, edit, delete and pick indicators. A tree by group and two flat
 * lists show the same CVxIndex objects of IndexManager; their entries carry plain pointers, so
 * each deletion must clear all three views before the object goes. SelectedIndex hides which view
 * is in front, and the button handlers work from its answer. Changes go into the library at once
 * and set Modified, which makes the destructor start the save.
 */
#include "views/TIndexManagerDlg.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "indicators/IndexEditRules.h"
#include "indicators/TIndexEditorDlg.h"
#include "indicators/VxIndexManager.h"
#include "netclient/LoginHost.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinMessageBox.h"
#include "views/FrameMessages.h"
#include "views/IndexPasswordPrompt.h"
#include "views/TInputTextDlg.h"
#include "views/ViewFrame.h"

using namespace vexon::controls;

namespace {

constexpr const char *kOtherGroup = "其它";

// The name is read with a bound, so it need not end in a zero. Entries filled at opening carry the
// description too; those added later show the name alone.
std::string Label(const CVxIndex *index, bool withDescription) {
  std::string text(index->name, strnlen(index->name, sizeof index->name));
  if (withDescription) text += " " + index->description;
  return text;
}

// Finds entries by pointer, since labels can differ or repeat. It runs backwards so that a
// deletion does not shift entries still to be looked at.
void RemoveItemOf(TListBox *list, const CVxIndex *index) {
  for (int i = list->Items()->Count() - 1; i >= 0; --i)
    if (list->Items()->Objects(i) == index) list->Items()->Delete(i);
}

HWND MainWindow() {
  CViewFrame *frame = ViewFrame();
  return frame ? frame->FrameWindow() : nullptr;
}

}  // namespace

// Asked anew at each use; the dialog keeps no copy of the answer.
bool IsIndexAdministrator() { return ConfigureMgr::Instance()->ReadInt(4, "Parameter", "IndexAdmin", 0, 1) == 1; }

TIndexManagerDlg::TIndexManagerDlg(TComponent *owner, bool pickMode) : TForm(owner), PickMode(pickMode) {
  SetUpDialog(this, 407, 365);
  SetBorderStyle(bsSingle);
  SetCaption(pickMode ? "选择指标" : "指标管理");
  MainMenu1 = new TMainMenu(this);
  // A null `run` makes a heading that just holds a submenu.
  auto menu = [this](TMenuItem *parent, const char *caption, void (TIndexManagerDlg::*run)(TObject *)) {
    auto *m = new TMenuItem(this);
    m->Caption = caption;
    if (run) m->OnClick = [this, run](TObject *s) { (this->*run)(s); };
    parent->Add(m);
    return m;
  };
  TMenuItem *groups = menu(MainMenu1->Items(), "分组管理(&G)", nullptr);
  C1 = menu(groups, "新建分组(&C)", &TIndexManagerDlg::C1Click);
  D1 = menu(groups, "删除分组(&D)", &TIndexManagerDlg::D1Click);
  TMenuItem *files = menu(MainMenu1->Items(), "导入导出(&P)", nullptr);
  I1 = menu(files, "导入(&I)", &TIndexManagerDlg::I1Click);
  O1 = menu(files, "导出(&O)", &TIndexManagerDlg::O1Click);
  SetMenu(MainMenu1);

  TabControl1 = Put(new TXPTabControl(this), this, 8, 8, 300, 24);
  for (const char *tab : {"分组", "全部", "自编"}) TabControl1->Tabs()->Add(tab);
  // The tree and both lists share one rectangle; TabControl1Change shows the one that belongs to
  // the tab.
  TreeView1 = Put(new TXPTreeView(this), this, 8, 34, 300, 226);
  TreeView1->ReadOnly = true;
  TreeView1->HideSelection = false;
  ListBox1 = Put(new TXPListBox(this), this, 8, 34, 300, 226);
  ListBox2 = Put(new TXPListBox(this), this, 8, 34, 300, 226);
  for (TXPListBox *list : {ListBox1, ListBox2}) {
    // Sorted lists place entries by label, so an entry's position says nothing about library
    // order. The object stored with it is what identifies the indicator.
    list->SetSorted(true);
    list->SetMultiSelect(true);
    list->OnClick = [this](TObject *) { ShowHelpOfSelection(); };
    list->OnDblClick = [this](TObject *) { ViewDblClick(); };
  }
  Memo1 = Put(new TXPMemo(this), this, 8, 266, 300, 90);
  Memo1->SetReadOnly(true);
  Button3 = Put(new TXPButton(this), this, 318, 34, 80, 23, "新建");
  Button4 = Put(new TXPButton(this), this, 318, 64, 80, 23, "修改");
  Button5 = Put(new TXPButton(this), this, 318, 94, 80, 23, "删除");
  // Has no ModalResult, unlike "取消", because Button8Click may refuse to close in pick mode.
  Button8 = Put(new TXPButton(this), this, 318, 300, 80, 23, "确定");
  Button8->Default = true;
  Button9 = Put(new TXPButton(this), this, 318, 330, 80, 23, "取消");
  Button9->Cancel = true;
  Button9->ModalResult = mrCancel;
  Button3->OnClick = [this](TObject *s) { Button3Click(s); };
  Button4->OnClick = [this](TObject *s) { Button4Click(s); };
  Button5->OnClick = [this](TObject *s) { Button5Click(s); };
  Button8->OnClick = [this](TObject *s) { Button8Click(s); };
  TreeView1->OnChange = [this](TObject *, TTreeNode *) { ShowHelpOfSelection(); };
  TreeView1->OnDblClick = [this](TObject *) { ViewDblClick(); };
  TabControl1->OnChange = [this](TObject *s) { TabControl1Change(s); };
  // Comes after the controls and handlers exist, since filling and showing use them all.
  FillLists();
  TabControl1Change(nullptr);
}

// Saves however the dialog was closed: "取消" does not take back changes already made in the
// library.
TIndexManagerDlg::~TIndexManagerDlg() {
  // The save thread waits for the caller to leave the library's lock.
  if (Modified) {
    Modified = false;
    IndexManager.SaveInBackground();
  }
}

int TIndexManagerDlg::Ask(const char *text, const char *caption, UINT type) {
  return MessageBoxA(Handle(), text, caption, type);
}

void TIndexManagerDlg::FillLists() {
  TreeView1->Items()->Clear();
  ListBox1->Clear();
  ListBox2->Clear();
  for (const CVxIndexManager::Group &g : IndexManager.Groups()) {
    TTreeNode *root = TreeView1->Items()->Add(nullptr, g.name);
    for (CVxIndex *index : g.indexes) {
      AddIndexNode(root, index, true);
      AddListItems(index, true);
    }
  }
  for (TXPListBox *list : {ListBox1, ListBox2})
    if (list->Items()->Count() > 0) list->SetItemIndex(0);
}

TTreeNode *TIndexManagerDlg::AddIndexNode(TTreeNode *group, CVxIndex *index, bool withDescription) {
  TTreeNode *node = TreeView1->Items()->AddChild(group, Label(index, withDescription));
  // Marks an indicator's node. The pointer is borrowed, so deleting the node leaves the indicator
  // alive.
  node->Data = index;
  return node;
}

void TIndexManagerDlg::AddListItems(CVxIndex *index, bool withDescription) {
  ListBox1->Items()->AddObject(Label(index, withDescription), index);
  // "自编" leaves out system indicators, so kIndexSystem must be settled before this is called.
  if (!(index->flags & kIndexSystem)) ListBox2->Items()->AddObject(Label(index, withDescription), index);
}

// Looks at top-level nodes alone, so an indicator with the same text as a group is not taken for
// it. Case is ignored.
TTreeNode *TIndexManagerDlg::GroupNode(const std::string &name) {
  for (TTreeNode *n = TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
    if (!n->Parent() && strcasecmp(n->Text().c_str(), name.c_str()) == 0) return n;
  return nullptr;
}

// Null means that the tree is in front; callers use this to choose between list and tree handling.
TListBox *TIndexManagerDlg::ShownList() {
  const int tab = TabControl1->TabIndex();
  return tab == 1 ? ListBox1 : tab == 2 ? ListBox2 : nullptr;
}

// A null Sender marks a call from code, which switches the views without moving the focus. A tab
// index below 0 counts as the group tab.
void TIndexManagerDlg::TabControl1Change(TObject *Sender) {
  const int tab = TabControl1->TabIndex() < 0 ? 0 : TabControl1->TabIndex();
  TreeView1->SetVisible(tab == 0);
  ListBox1->SetVisible(tab == 1);
  ListBox2->SetVisible(tab == 2);
  if (Sender) {
    TWinControl *shown = tab == 0 ? static_cast<TWinControl *>(TreeView1) : ShownList();
    if (shown->CanFocus()) shown->SetFocus();
  }
  ShowHelpOfSelection();
}

CVxIndex *TIndexManagerDlg::SelectedIndex() {
  if (TListBox *list = ShownList()) {
    const int i = list->ItemIndex();
    // In a multi-select list ItemIndex is the entry with the focus, which may itself be
    // unselected; then nothing counts as chosen.
    if (list->Items()->Count() == 0 || i < 0 || !list->Selected(i)) return nullptr;
    return static_cast<CVxIndex *>(list->Items()->Objects(i));
  }
  TTreeNode *node = TreeView1->Selected();
  // A node without a parent is a group and gives null.
  return node && node->Parent() ? static_cast<CVxIndex *>(node->Data) : nullptr;
}

void TIndexManagerDlg::ShowHelpOfSelection() {
  const CVxIndex *index = SelectedIndex();
  Memo1->SetText(index ? index->help : std::string());
}

void TIndexManagerDlg::C1Click(TObject *) {
  // Brings the tree to the front, so the new group can be seen and take the focus.
  TabControl1->SetTabIndex(0);
  TabControl1Change(nullptr);
  TInputTextDlg dialog(this);
  dialog.Setup("新建指标分组", "请输入指标分组名称:", nullptr, TInputTextDlg::kPlain, 31);
  // Asks until the name is usable or the user cancels: an empty name repeats the question without
  // a message, a name already present gives a warning first.
  for (;;) {
    // The last round left mrOk here, so it is cleared before the dialog is shown again.
    dialog.ModalResult = mrNone;
    if (ShowModalFlagged(&dialog) != mrOk) return;
    const std::string name = dialog.Edit1->Text().substr(0, 31);
    if (name.empty()) continue;
    if (IndexManager.FindGroup(name.c_str())) {
      Ask("同名的指标分组已经存在。  ", "错误", MB_ICONWARNING);
      continue;
    }
    CVxIndexManager::Group group;
    group.name = name;
    IndexManager.AddGroup(std::move(group));
    TreeView1->SetSelected(TreeView1->Items()->Add(nullptr, name));
    if (TreeView1->CanFocus()) TreeView1->SetFocus();
    Modified = true;
    return;
  }
}

// Deletes the group of the selected node, which may be one of its indicators. Its indicators
// survive: they move to "其它", first in the library and then in the tree. The flat lists need no
// change, as they know no groups.
void TIndexManagerDlg::D1Click(TObject *) {
  TTreeNode *node = TabControl1->TabIndex() == 0 ? TreeView1->Selected() : nullptr;
  if (!node) {
    Ask("请先选中要删除的指标组。  ", "提示", MB_ICONINFORMATION);
    return;
  }
  while (node->Parent()) node = node->Parent();
  const std::string name = node->Text();
  CVxIndexManager::Group *group = IndexManager.FindGroup(name.c_str());
  if (!group) return;
  const bool other = strcasecmp(name.c_str(), kOtherGroup) == 0;
  // "其它" takes the indicators of a deleted group, so it goes only empty.
  if (other && (!IsIndexAdministrator() || !group->indexes.empty())) {
    Ask("分组“其它”不可删除。  ", "错误", MB_ICONERROR);
    return;
  }
  char text[160];
  std::snprintf(text, sizeof text, "确定要删除指标组“%.31s”吗？\r\n\r\n删除后，其中的指标将被移至“其它”组中。",
                name.c_str());
  if (Ask(text, "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (!group->indexes.empty()) {
    TTreeNode *otherNode = nullptr;
    if (IndexManager.FindGroup(kOtherGroup)) {
      otherNode = GroupNode(kOtherGroup);
      // Leaves before anything has been moved, so library and tree stay as they were.
      if (!otherNode) return;
    } else {
      CVxIndexManager::Group made;
      made.name = kOtherGroup;
      IndexManager.AddGroup(std::move(made));
      otherNode = TreeView1->Items()->Add(nullptr, kOtherGroup);
    }
    group = IndexManager.FindGroup(name.c_str());  // the groups may have moved
    std::vector<CVxIndex *> moved = std::move(group->indexes);
    // A vector that was moved from has no promised content; clearing it makes sure DeleteGroup
    // meets an empty group.
    group->indexes.clear();
    // Looked up after any AddGroup, so the pointer is not one that adding made stale.
    CVxIndexManager::Group *target = IndexManager.FindGroup(kOtherGroup);
    for (CVxIndex *index : moved) {
      target->indexes.push_back(index);
      AddIndexNode(otherNode, index, false);
    }
  }
  IndexManager.DeleteGroup(name.c_str());
  Modified = true;
  // Takes the old child nodes along; the moved indicators already have new nodes under "其它".
  TreeView1->Items()->Delete(node);
  if (TreeView1->CanFocus()) TreeView1->SetFocus();
}

// Creates the indicator after the editor is confirmed, so cancelling leaves nothing to free. It
// joins the group selected in the tree, or "其它" when another tab is shown or nothing is selected.
void TIndexManagerDlg::Button3Click(TObject *) {
  TIndexEditorDlg editor(this);
  if (ShowModalFlagged(&editor) != mrOk) return;
  auto *index = new CVxIndex;
  index->Assign(editor.Working());
  TTreeNode *root = nullptr;
  if (TabControl1->TabIndex() == 0 && TreeView1->Selected()) {
    root = TreeView1->Selected();
    while (root->Parent()) root = root->Parent();
  }
  std::string group = root ? root->Text() : kOtherGroup;
  if (!root && !(root = GroupNode(kOtherGroup))) root = TreeView1->Items()->Add(nullptr, kOtherGroup);
  // Goes on with the library's own spelling of the group name where the group exists.
  if (CVxIndexManager::Group *g = IndexManager.FindGroup(group.c_str())) group = g->name;
  // An administrator's new indicator becomes a system one without password protection. This
  // precedes AddListItems, which therefore keeps it off the "自编" tab.
  if (IsIndexAdministrator()) index->flags = (index->flags & ~kIndexPassword) | kIndexSystem;
  IndexManager.AddIndex(group.c_str(), index);
  AddIndexNode(root, index, false);
  AddListItems(index, false);
  Modified = true;
}

// Checks come in order: fixed indicators, the user's right, consent for system indicators, then
// the password. The first that fails ends the edit with the indicator untouched.
void TIndexManagerDlg::Button4Click(TObject *) {
  CVxIndex *index = SelectedIndex();
  if (!index) return;
  char text[96];
  if (IsFixedIndex(index->name)) {
    std::snprintf(text, sizeof text, "指标 %.15s 不可修改。  ", index->name);
    Ask(text, "提示", MB_ICONWARNING);
    return;
  }
  if (IsRestrictedIndex(index->name) && !HasIndicatorRight()) {
    Ask("您没有使用此指标的权限。  ", "警告", MB_ICONWARNING);
    return;
  }
  if ((index->flags & kIndexSystem) &&
      Ask("确定要修改系统指标吗？指标修改后不可恢复，并且修改的内容有可能在软件更新时被覆盖。  ", "确认",
          MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if ((index->flags & kIndexPassword) && !AskIndexPassword(this, index->password)) return;
  TIndexEditorDlg editor(this);
  // The editor works on its own definition, so cancelling needs no undo.
  editor.LoadIndex(*index);
  if (ShowModalFlagged(&editor) != mrOk) return;
  // Compared before Assign, after which both sides would be equal.
  const bool changed = IndexDefinitionChanged(*index, editor.Working());
  // Assigns into the same object, so the pointers held by the tree and the lists stay valid.
  index->Assign(editor.Working());
  // A posted message is read after this method returns, so the name it carries must outlive the
  // call; a local buffer would not do.
  if (changed)
    PostMessageA(MainWindow(), WM_INDICATOR_CHANGED, reinterpret_cast<WPARAM>(IndexChangedName(index->name)), 0);
  Modified = true;
}

void TIndexManagerDlg::Button5Click(TObject *) {
  if (TListBox *list = ShownList()) {
    if (list->SelCount() <= 0) {
      Ask("请先选中要删除的指标。  ", "提示", MB_ICONINFORMATION);
      return;
    }
    if (Ask("确实要删除选中的指标吗？  ", "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The choice is copied first, because DeleteIndex removes entries from this very list and
    // would shift the positions being walked.
    std::vector<CVxIndex *> chosen;
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->Selected(i)) chosen.push_back(static_cast<CVxIndex *>(list->Items()->Objects(i)));
    // Each indicator is judged on its own: one that may not be deleted gives its message and the
    // rest go on.
    for (CVxIndex *index : chosen) DeleteIndex(index);
    return;
  }
  CVxIndex *index = SelectedIndex();
  if (!index) {
    Ask("请先选中要删除的指标。  ", "提示", MB_ICONINFORMATION);
    return;
  }
  char text[96];
  std::snprintf(text, sizeof text, "确实要删除指标 %.15s 吗？  ", index->name);
  if (Ask(text, "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (DeleteIndex(index)) TreeView1->SetSelected(nullptr);
}

// Removes one indicator from the views, the charts and the library, in that order, and frees it.
// False means it was refused and nothing changed. After true the caller's pointer is dead.
bool TIndexManagerDlg::DeleteIndex(CVxIndex *index) {
  if (IsUndeletableIndex(index->name)) {
    char text[96];
    std::snprintf(text, sizeof text, "指标 %.15s 不可删除。  ", index->name);
    Ask(text, "提示", MB_ICONWARNING);
    return false;
  }
  for (TTreeNode *n = TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Data == index) {
      TreeView1->Items()->Delete(n);
      // Stops here, since the deleted node can no longer lead to the next one.
      break;
    }
  RemoveItemOf(ListBox1, index);
  RemoveItemOf(ListBox2, index);
  Modified = true;
  // The charts drop their copies before the definition goes.
  char name[16] = {};
  std::memcpy(name, index->name, sizeof name);
  // Sent, not posted: the call returns after the window has handled it, so the local name is still
  // valid and the charts are done before the delete below.
  SendMessageA(MainWindow(), WM_INDICATOR_CHANGED, reinterpret_cast<WPARAM>(name), 0);
  // Takes the pointer out of the library first, so that it does not keep one to freed memory.
  IndexManager.TakeIndex(index);
  delete index;
  return true;
}

// Outside pick mode a double click edits; in pick mode it confirms, and on a group node it does
// nothing.
void TIndexManagerDlg::ViewDblClick() {
  if (!PickMode) {
    Button4Click(Button4);
    return;
  }
  if (!SelectedIndex()) return;
  // Enter through the dialog's own key path: "确定" has the focus and picks.
  if (Button8->CanFocus()) Button8->SetFocus();
  // Posted, so the double click is finished before the key closes the dialog.
  PostMessageA(Handle(), WM_KEYDOWN, VK_RETURN, 0);
}

// In pick mode an indicator must be selected, or the dialog stays open. The caller gets the name
// copied into PickedName and no pointer, so the result does not depend on the object's life.
void TIndexManagerDlg::Button8Click(TObject *) {
  if (PickMode) {
    const CVxIndex *index = SelectedIndex();
    if (!index) {
      Ask("请先选择一个指标。  ", "提示", MB_ICONWARNING);
      return;
    }
    std::memcpy(PickedName, index->name, sizeof PickedName);
  }
  ModalResult = mrOk;
}
