/*
 * Runs a two-list picker: a category click refills the sorted entry list from the function table
 * and the keyword table, and an entry click looks the line's name up again to fill chosen_ and the
 * help memo. The list is sorted, so a row number says nothing about table position and the line's
 * text serves as the key. categoryIndex_ and functionIndex_ remember what is on show, so a
 * repeated click does no work.
 */
#include "indicators/TIndexFunctionDlg.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "indicators/IndexKeywords.h"
#include "netclient/login/PlaceControl.h"

using namespace vexon::controls;

namespace {

constexpr int kCategoryCount = 11;

// The memo breaks lines at CR LF.
std::string MemoText(const char *help) {
  std::string text;
  for (const char *p = help; *p; ++p) {
    if (*p == '\n') text += '\r';
    text += *p;
  }
  return text;
}

}  // namespace

// Both fields are measured within their array size, so text without a terminator is not read past
// its end. The resize pads a short name and would cut a longer one: "MA" with a 20-byte first help
// line gives 16 + 20 = 36 bytes.
std::string IndexFunctionItemText(const IndexFunctionEntry &entry) {
  std::string text(entry.name, strnlen(entry.name, sizeof entry.name));
  text.resize(16, ' ');
  const size_t help = strnlen(entry.help, sizeof entry.help);
  const char *end = static_cast<const char *>(std::memchr(entry.help, '\n', help));
  const size_t first = end ? static_cast<size_t>(end - entry.help) : help;
  text.append(entry.help, first < 47 ? first : 47);
  return text;
}

TIndexFunctionDlg::TIndexFunctionDlg(TComponent *owner) : TForm(owner) {
  SetUpDialog(this, 437, 357);
  SetCaption("指标函数");
  Label1 = Put(new TLabel(this), this, 10, 9, 100, 14, "函数类型:");
  Label2 = Put(new TLabel(this), this, 114, 9, 100, 14, "函数列表:");
  ListBox1 = Put(new TXPListBox(this), this, 10, 26, 100, 221);
  ListBox1->SetItemHeight(12);
  for (const char *c : {"全部", "行情", "算术", "数学", "绘图", "时间", "逻辑", "统计", "引用", "运算符", "其它"})
    ListBox1->Items()->Add(c);
  ListBox2 = Put(new TXPListBox(this), this, 114, 26, 311, 221);
  ListBox2->SetSorted(true);
  ListBox2->SetItemHeight(12);
  Memo1 = Put(new TXPMemo(this), this, 10, 252, 415, 67);
  Memo1->SetReadOnly(true);
  Memo1->SetScrollBars(ssVertical);
  Button1 = Put(new TXPButton(this), this, 282, 328, 70, 21, "确定");
  Button1->Default = true;
  Button1->ModalResult = mrOk;
  Button2 = Put(new TXPButton(this), this, 356, 328, 70, 21, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  ListBox1->OnClick = [this](TObject *s) { ListBox1Click(s); };
  ListBox2->OnClick = [this](TObject *s) { ListBox2Click(s); };
  ListBox1->SetItemIndex(0);
  // categoryIndex_ starts at -1, so this first call fills the list with category 0, which takes
  // every entry.
  ListBox1Click(ListBox1);
}

void TIndexFunctionDlg::ListBox1Click(TObject *) {
  const int category = ListBox1->ItemIndex();
  // Rows carry the category numbers in the order the constructor added the captions, so
  // kCategoryCount must change along with that list.
  if (category >= 0 && category < kCategoryCount) FillFunctionList(category);
}

void TIndexFunctionDlg::ListBox2Click(TObject *) { ShowSelectedHelp(); }

void TIndexFunctionDlg::FillFunctionList(int category) {
  if (ListBox1->ItemIndex() == categoryIndex_) return;
  categoryIndex_ = ListBox1->ItemIndex();
  ListBox2->Clear();
  // Without this reset, row 0 selected before and after the refill would look unchanged to
  // ShowSelectedHelp, and the memo would stay empty.
  functionIndex_ = -1;
  chosen_ = {};
  Memo1->SetText("");
  auto add = [&](const IndexFunctionEntry &entry) {
    if (category == 0 || category == entry.category) ListBox2->Items()->Add(IndexFunctionItemText(entry));
  };
  IndexFunctionEntry entry;
  for (int i = 0; i < GetIndexFunctionCount(); ++i)
    if (GetIndexFunction(i, entry)) add(entry);
  for (const IndexFunctionEntry &keyword : IndexKeywordTable) add(keyword);
  if (ListBox2->Items()->Count() > 0) {
    ListBox2->SetItemIndex(0);
    ShowSelectedHelp();
  }
}

void TIndexFunctionDlg::ShowSelectedHelp() {
  const int selected = ListBox2->ItemIndex();
  if (selected == functionIndex_) return;
  functionIndex_ = selected;
  chosen_ = {};
  Memo1->SetText("");
  if (selected < 0) return;
  std::string name = ListBox2->Items()->Strings(selected).substr(0, 15);
  // The name ends at the first padding space; a name filling all 15 bytes has none, and find's
  // npos then keeps it whole.
  name = name.substr(0, name.find(' '));
  if (FindIndexFunction(name.c_str(), chosen_)) {
    Memo1->SetText(MemoText(chosen_.help));
    return;
  }
  // The failed lookup had chosen_ as its output, so it is zeroed again in case no keyword matches
  // either.
  chosen_ = {};
  for (const IndexFunctionEntry &keyword : IndexKeywordTable)
    if (strcasecmp(keyword.name, name.c_str()) == 0) {
      chosen_ = keyword;
      Memo1->SetText(MemoText(chosen_.help));
      return;
    }
}
