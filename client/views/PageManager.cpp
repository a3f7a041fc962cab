/*
 * Runs one dialog in two modes over the shared page table: it either asks for a new page's name or
 * moves and deletes pages. Row i of the list box stands for entry i of the table, so a move or a
 * deletion is made to both. AskNewPageName and ManagePages build the dialog, show it and delete
 * it; naming leaves the table as it is, while management edits it at once and the index is written
 * after the dialog closes.
 */
#include "views/PageManager.h"

#include <cstdio>
#include <utility>

#include "platform/win/GbkText.h"
#include "platform/win/Path.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinMessageBox.h"
#include "views/PageIndex.h"
#include "views/RecordContext.h"

using vexon::controls::TXPButton;
using vexon::controls::TXPListBox;

namespace {

template <typename T>
T *Place(T *control, TWinControl *parent, int left, int top, int width, int height, const char *caption = nullptr) {
  control->SetBounds(left, top, width, height);
  if (caption) control->SetCaption(caption);
  control->SetParent(parent);
  return control;
}

// The box has no owner window; MB_TOPMOST is what keeps it above the dialog.
int Box(const char *text, const char *caption, UINT type) { return MessageBoxA(nullptr, text, caption, type | MB_TOPMOST); }

// Folds A to Z alone; other bytes have to match exactly.
bool SameNoCase(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

TPageMngr::TPageMngr(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("页面管理");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  Position = poScreenCenter;
  Font()->SetName("Tahoma");
  Font()->SetHeight(-12);
  SetClientSize(307, 225);
  Label1 = Place(new TLabel(this), this, 12, 12, 70, 14, "页面名称:");
  Edit1 = Place(new TEdit(this), this, 84, 9, 211, 20);
  Edit1->SetMaxLength(10);
  Label2 = Place(new TLabel(this), this, 12, 38, 100, 14, "已保存的页面:");
  ListBox1 = Place(new TXPListBox(this), this, 12, 56, 200, 158);
  ListBox1->SetItemHeight(14);
  XPButton1 = Place(new TXPButton(this), this, 222, 56, 73, 23, "上移");
  XPButton2 = Place(new TXPButton(this), this, 222, 86, 73, 23, "下移");
  Button1 = Place(new TXPButton(this), this, 144 + 78, 160, 73, 23, "确定");
  Button1->Default = true;
  Button1->ModalResult = mrOk;
  Button2 = Place(new TXPButton(this), this, 222, 191, 73, 23, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  Button1->OnClick = [this](TObject *sender) { Button1Click(sender); };
  ListBox1->OnClick = [this](TObject *sender) { ListBox1Click(sender); };
  XPButton1->OnClick = [this](TObject *sender) { XPButton1Click(sender); };
  XPButton2->OnClick = [this](TObject *sender) { XPButton2Click(sender); };
  const PageTable &table = Pages();
  for (int i = 0; i < table.count; ++i) ListBox1->Items()->Add(FieldText(table.entries[i].name));
}

void TPageMngr::SetManagementMode(const std::string &pathInUse) {
  Button1->SetLeft(144);
  Button1->SetCaption("删除");
  // Enter now closes the dialog instead of deleting a page, and with no modal result the delete
  // button leaves it open.
  Button1->Default = false;
  Button1->ModalResult = mrNone;
  Button2->Default = true;
  Button2->SetCaption("关闭");
  Edit1->SetEnabled(false);
  SetFieldText(PathInUse, sizeof PathInUse, pathInUse);
}

void TPageMngr::Button1Click(TObject *) {
  // The caption is the mode flag, so this text has to match the one SetManagementMode sets.
  if (Button1->Caption() == "删除")
    DeleteSelected();
  else
    NameChosen();
}

void TPageMngr::NameChosen() {
  const std::string name = Edit1->Text();
  const char *problem = nullptr;
  const char *caption = nullptr;
  UINT icon = 0;
  if (name.empty()) {
    problem = "请指定页面文件的名称。  ";
    caption = "未命名";
    icon = MB_ICONWARNING;
  } else {
    for (int i = 0; i < ListBox1->Items()->Count() && !problem; ++i)
      if (ListBox1->Items()->Strings(i) == name) {
        problem = "同名页面已存在，请使用其它名称。  ";
        caption = "提示";
        icon = MB_ICONINFORMATION;
      }
  }
  if (problem) {
    Box(problem, caption, icon);
    // The button carries mrOk, which would close the dialog; clearing it lets the user enter
    // another name.
    ModalResult = mrNone;
    Edit1->SetFocus();
    return;
  }
  // The path stays empty: SaveAsNew in PageSession goes on only with an empty one and fills it in
  // later.
  Chosen = CPageData{};
  SetFieldText(Chosen.name, sizeof Chosen.name, name);
  ModalResult = mrOk;
}

void TPageMngr::DeleteSelected() {
  const int index = ListBox1->ItemIndex();
  PageTable &table = Pages();
  if (index < 0 || index >= table.count) return;
  const std::string path = FieldText(table.entries[index].path);
  if (IsSystemPagePath(path)) {
    Box("不允许删除系统页面。  ", "提示", MB_ICONINFORMATION);
    return;
  }
  if (SameNoCase(path, FieldText(PathInUse))) {
    Box("您不能删除当前正在使用的页面。  ", "提示", MB_ICONINFORMATION);
    return;
  }
  char question[160];
  std::snprintf(question, sizeof question, "确定删除页面 %s 吗？  ", FieldText(table.entries[index].name).c_str());
  if (Box(question, "确认", MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  // Only the user's own page files are ever deleted: an index entry read
  // from a file may name any other file.
  if (IsUserPagePath(path)) DeleteFileA(path.c_str());
  // Closes the gap: with 4 entries and index 1, entries 2 and 3 move to 1 and 2, slot 3 is emptied
  // and the count is 3.
  for (int i = index; i + 1 < table.count; ++i) table.entries[i] = table.entries[i + 1];
  table.entries[--table.count] = CPageData{};
  ListBox1->Items()->Delete(index);
  Changed = true;
}

void TPageMngr::ListBox1Click(TObject *) {
  const int index = ListBox1->ItemIndex();
  if (index < 0) return;
  Edit1->SetText(ListBox1->Items()->Strings(index));
  // A disabled control cannot take the focus, and in management mode the edit is disabled.
  if (Edit1->Enabled()) Edit1->SetFocus();
}

void TPageMngr::Swap(int index, int other) {
  PageTable &table = Pages();
  if (index < 0 || other < 0 || index >= table.count || other >= table.count) return;
  std::swap(table.entries[index], table.entries[other]);
  const std::string a = ListBox1->Items()->Strings(index);
  const std::string b = ListBox1->Items()->Strings(other);
  // The rows have to be neighbours, as deleting at `low` twice removes `low` and the one after it.
  // Moving row 2 up: the old row 1 is inserted at 1, then the old row 2 at 1, which pushes the
  // other down to 2.
  const int low = index < other ? index : other;
  ListBox1->Items()->Delete(low);
  ListBox1->Items()->Delete(low);
  ListBox1->Items()->Insert(low, index < other ? a : b);
  ListBox1->Items()->Insert(low, index < other ? b : a);
  // The selection follows the moved page, so repeated clicks carry it on.
  ListBox1->SetItemIndex(other);
  Changed = true;
}

void TPageMngr::XPButton1Click(TObject *) {
  const int index = ListBox1->ItemIndex();
  // Excludes both the top row and -1, no selection.
  if (index > 0) Swap(index, index - 1);
}

void TPageMngr::XPButton2Click(TObject *) {
  const int index = ListBox1->ItemIndex();
  if (index >= 0 && index + 1 < ListBox1->Items()->Count()) Swap(index, index + 1);
}

bool AskNewPageName(TComponent *owner, CPageData &chosen, void (*suspend)(bool on)) {
  TPageMngr *dialog = new TPageMngr(owner);
  dialog->XPButton1->Hide();
  dialog->XPButton2->Hide();
  if (suspend) suspend(true);
  const int result = dialog->ShowModal();
  if (suspend) suspend(false);
  const bool ok = result == mrOk;
  // Copied before the dialog is deleted; after a cancel `chosen` is untouched.
  if (ok) chosen = dialog->Chosen;
  delete dialog;
  return ok;
}

bool ManagePages(TComponent *owner, const std::string &pathInUse, void (*suspend)(bool on)) {
  TPageMngr *dialog = new TPageMngr(owner);
  dialog->SetManagementMode(pathInUse);
  if (suspend) suspend(true);
  // The result is ignored: the table already holds the changes, and no way of closing undoes them.
  dialog->ShowModal();
  if (suspend) suspend(false);
  const bool changed = dialog->Changed;
  delete dialog;
  if (changed) SavePageIndex();
  return changed;
}
