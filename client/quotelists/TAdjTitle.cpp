/*
 * Runs the dialog that edits the column schemes of the quote lists or of the option board.
 * ShowTables copies the schemes into records_, every edit changes only those copies, and
 * SaveSchemes writes them back on OK, so cancelling loses nothing but the edits. Row j of ListBox1
 * stands for ids[j] and widths[j] of the current record, and each operation has to change the list
 * and both arrays together. While showing_ is set, the edit handlers ignore texts that the dialog
 * itself puts into the fields.
 */
#include "quotelists/TAdjTitle.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinMessageBox.h"
#include "views/QuoteColumns.h"

using namespace vexon::controls;

namespace {

constexpr const char *kDefaultName = "未命名";
// Ids and widths pair up by position. These lists have 16 entries and the option board's have 11,
// matching the fallback counts in LoadShippedSchemes.
constexpr const char *kDefaultIds = "0,9,1,3,6,10,11,7,24,8,4,5,12,13,21,2";
constexpr const char *kDefaultWidths = "8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8";
constexpr const char *kOptionIds = "6,10,11,7,59,30,24,25,28,26,29";
constexpr const char *kOptionWidths = "8,8,8,8,8,6,6,6,6,7,8";
// Counted from 0, so this is the eighth tab, whose section is TableDef8.
constexpr int kSpotTab = 7;
constexpr int kNewWidth = 8;
constexpr int kMaxWidth = 20;
constexpr int kMaxFixed = 5;

ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

// The spot commodities' own names of six columns.
const char *SpotName(int id) {
  switch (id) {
    case 2: return "前均";
    case 6: return "现价";
    case 59: return "订货量";
    case 24: return "现量";
    case 27: return "均价";
    case 30: return "订货差";
    default: return nullptr;
  }
}

// A whole decimal number (blanks before it, a sign), or nothing.
std::optional<int> WholeNumber(const std::string &text) {
  const char *p = text.c_str();
  while (*p == ' ') ++p;
  char *end = nullptr;
  errno = 0;
  const long value = std::strtol(p, &end, 10);
  // Refuses text without digits, text after the number and values outside an int: "12" passes,
  // while "" and "12a" give nothing.
  if (end == p || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

int Clamped(int count) { return std::clamp(count, 0, kMaxSchemeColumns); }

}  // namespace

TAdjTitle::TAdjTitle(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("编辑栏目");
  SetUpDialog(this, 676, 480);

  // The editing controls sit on the tab control's page.
  XPTabControl1 = Put(new TXPTabControl(this), this, 8, 8, 660, 426);
  Label9 = Put(new TLabel(this), XPTabControl1, 16, 36, 70, 14, "方案名称:");
  Edit4 = Put(new TXPEdit(this), XPTabControl1, 88, 32, 120, 20);
  Edit4->SetMaxLength(8);
  Label11 = Put(new TLabel(this), XPTabControl1, 16, 64, 100, 14, "已选栏目:");
  ListBox1 = Put(new TXPListBox(this), XPTabControl1, 16, 82, 220, 290);
  Label12 = Put(new TLabel(this), XPTabControl1, 332, 64, 100, 14, "可选栏目:");
  ListBox2 = Put(new TXPListBox(this), XPTabControl1, 332, 82, 220, 290);
  // Both lists allow several rows to be selected, which is why the add, remove and move handlers
  // walk through all the rows.
  for (TXPListBox *list : {ListBox1, ListBox2}) {
    list->SetMultiSelect(true);
    list->SetExtendedSelect(true);
    list->SetItemHeight(16);
  }
  Button3 = Put(new TXPButton(this), XPTabControl1, 248, 142, 72, 23, "添加 <-");
  Button4 = Put(new TXPButton(this), XPTabControl1, 248, 182, 72, 23, "删除 ->");
  Button7 = Put(new TXPButton(this), XPTabControl1, 564, 142, 72, 23, "上移");
  Button8 = Put(new TXPButton(this), XPTabControl1, 564, 182, 72, 23, "下移");
  Label3 = Put(new TLabel(this), XPTabControl1, 16, 384, 170, 14, "所选栏宽度（数字位数）:");
  Edit1 = Put(new TXPEdit(this), XPTabControl1, 188, 380, 40, 20);
  Edit1->SetMaxLength(2);
  Edit1->SetText("1");
  UpDown1 = Put(new TXPUpDown(this), XPTabControl1, 228, 380, 16, 20);
  UpDown1->SetMin(1);
  UpDown1->SetMax(kMaxWidth);
  UpDown1->SetAssociate(Edit1);
  Label8 = Put(new TLabel(this), XPTabControl1, 332, 384, 110, 14, "固定栏目的数量:");
  Edit2 = Put(new TXPEdit(this), XPTabControl1, 444, 380, 40, 20);
  Edit2->SetText("0");
  UpDown2 = Put(new TXPUpDown(this), XPTabControl1, 484, 380, 16, 20);
  UpDown2->SetMin(0);
  UpDown2->SetMax(kMaxFixed);
  UpDown2->SetAssociate(Edit2);
  Label36 = Put(new TLabel(this), XPTabControl1, 16, 406, 400, 14, "注：修改栏目请同时修改对应栏目宽度。");
  Label36->Font()->SetColor(RGB(255, 0, 0));
  XPButton5 = Put(new TXPButton(this), this, 8, 446, 100, 25, "恢复为初始值");
  Button5 = Put(new TXPButton(this), this, 512, 446, 75, 25, "确定");
  Button5->Default = true;
  Button5->ModalResult = mrOk;
  Button2 = Put(new TXPButton(this), this, 593, 446, 75, 25, "取消");
  Button2->Cancel = true;
  // Cancel has no click handler: the dialog closes and the edits in records_ are simply not saved.
  Button2->ModalResult = mrCancel;

  // The handlers are attached after the first texts were set, so building the form doesn't run
  // them before any scheme is loaded.
  XPTabControl1->OnChange = [this](TObject *s) { XPTabControl1Change(s); };
  ListBox1->OnClick = [this](TObject *s) { ListBox1Click(s); };
  ListBox1->OnDblClick = [this](TObject *s) { Button4Click(s); };
  ListBox2->OnDblClick = [this](TObject *s) { Button3Click(s); };
  Button3->OnClick = [this](TObject *s) { Button3Click(s); };
  Button4->OnClick = [this](TObject *s) { Button4Click(s); };
  Button7->OnClick = [this](TObject *s) { Button7Click(s); };
  Button8->OnClick = [this](TObject *s) { Button8Click(s); };
  Edit1->OnChange = [this](TObject *s) { Edit1Change(s); };
  Edit2->OnChange = [this](TObject *s) { Edit2Change(s); };
  Edit4->OnChange = [this](TObject *s) { Edit4Change(s); };
  XPButton5->OnClick = [this](TObject *s) { XPButton5Click(s); };
  Button5->OnClick = [this](TObject *s) { Button5Click(s); };
}

// The option board's store is a single scheme, so only index 0 is valid on the pointer returned in
// that mode.
ColumnScheme *TAdjTitle::SchemeStore() const {
  return mode_ == kOptionBoard ? &OpCTableDef : ColumnSchemeStore();
}

std::string TAdjTitle::SectionName(int index) const {
  if (mode_ == kOptionBoard) return "OpCTableDef";
  char name[32];
  // Sections count from 1 while tabs count from 0: index 0 is TableDef1.
  std::snprintf(name, sizeof name, "TableDef%d", index + 1);
  return name;
}

void TAdjTitle::ShowTables(int index, int mode) {
  mode_ = mode == kOptionBoard ? kOptionBoard : kQuoteLists;
  if (mode_ == kQuoteLists) LoadTableDefs(nullptr);  // opened before any quote list made the store
  Label9->SetVisible(mode_ != kOptionBoard);
  Edit4->SetVisible(mode_ != kOptionBoard);
  LoadSchemes();
  current_ = 0;
  XPTabControl1->Tabs()->Clear();
  for (int i = 0; i < TableCount(); ++i) XPTabControl1->Tabs()->Add(records_[i].name);
  // The tab asked for is forced into the existing range, so an outdated index still opens a valid
  // page.
  XPTabControl1->SetTabIndex(std::clamp(index, 0, TableCount() - 1));
  // Called directly, so that filling the page doesn't depend on the control reporting a change.
  XPTabControl1Change(XPTabControl1);
}

// Columns and widths come from the store in memory; only the name is read from the configuration.
void TAdjTitle::LoadSchemes() {
  const ColumnScheme *store = SchemeStore();
  for (int i = 0; i < TableCount(); ++i) {
    SchemeRecord &r = records_[i];
    const ColumnScheme &s = store[i];
    // The count limits the copy loop below and must not exceed the arrays of the record.
    r.count = Clamped(s.count);
    r.fixedColumns = s.fixedColumns;
    std::memset(r.name, 0, sizeof r.name);
    ConfigureMgr::CopyString(Cfg().ReadString(0, SectionName(i).c_str(), "Name", kDefaultName), r.name,
                             sizeof r.name);
    for (int j = 0; j < r.count; ++j) {
      r.ids[j] = s.ids[j];
      r.widths[j] = s.widths[j];
    }
  }
}

// Only the name is written to the configuration here; count, fixed columns, ids and widths go to
// the store in memory. Store entries past the new count keep their old contents.
void TAdjTitle::SaveSchemes() {
  ColumnScheme *store = SchemeStore();
  for (int i = 0; i < TableCount(); ++i) {
    const SchemeRecord &r = records_[i];
    Cfg().WriteString(0, SectionName(i).c_str(), "Name", r.name);
    ColumnScheme &s = store[i];
    s.count = r.count;
    s.fixedColumns = r.fixedColumns;
    for (int j = 0; j < r.count; ++j) {
      s.ids[j] = r.ids[j];
      s.widths[j] = r.widths[j];
    }
  }
}

// Replaces every scheme of the mode, not just the one shown, but only in records_, so Cancel still
// brings the former ones back.
void TAdjTitle::LoadShippedSchemes() {
  const bool option = mode_ == kOptionBoard;
  for (int i = 0; i < TableCount(); ++i) {
    SchemeRecord &r = records_[i];
    const std::string section = SectionName(i);
    // The shipped copy is outside input as much as the user's: the count
    // indexes 128 columns.
    r.count = Clamped(Cfg().ReadInt(0, section.c_str(), "Count", option ? 11 : 16, 1));
    r.fixedColumns = Cfg().ReadInt(0, section.c_str(), "FixedCol", 0, 1);
    std::memset(r.name, 0, sizeof r.name);
    ConfigureMgr::CopyString(Cfg().ReadString(0, section.c_str(), "Name", kDefaultName, 1), r.name, sizeof r.name);
    if (r.count >= 1) {
      ParseIntList(r.ids, kMaxSchemeColumns,
                   Cfg().ReadString(0, section.c_str(), "Id", option ? kOptionIds : kDefaultIds, 1).c_str());
      ParseIntList(r.widths, kMaxSchemeColumns,
                   Cfg().ReadString(0, section.c_str(), "ColWidth", option ? kOptionWidths : kDefaultWidths, 1)
                       .c_str());
    }
    // Comes last because it needs the parsed widths along with the final count.
    BoundSchemeValues(r.widths, r.count, r.fixedColumns);
  }
}

void TAdjTitle::RefreshTabCaptions() {
  for (int i = 0; i < TableCount() && i < XPTabControl1->Tabs()->Count(); ++i)
    XPTabControl1->Tabs()->Put(i, records_[i].name);
}

std::string TAdjTitle::ColumnName(int id) const {
  // The same id can carry another name on the spot tab; ids without one there fall through to the
  // catalogue.
  if (mode_ == kQuoteLists && current_ == kSpotTab)
    if (const char *name = SpotName(id)) return name;
  // Ids outside the catalogue (a damaged "Id" list) have no name.
  if (id < 0 || id >= kColumnCount) return "";
  // A catalogue name may fill its array without a terminator, so its length is bounded by the
  // array.
  return std::string(ColumnNames[id], strnlen(ColumnNames[id], sizeof ColumnNames[id]));
}

// Only the option board restricts the choice; quote lists may show any named column.
bool TAdjTitle::Offered(int id) const {
  if (mode_ != kOptionBoard) return true;
  return (id >= 0 && id <= 12) || id == 20 || (id >= 24 && id <= 33) || id == 39 || id == 40 || id == 45 ||
         (id >= 59 && id <= 61) || (id >= 74 && id <= 87);
}

void TAdjTitle::XPTabControl1Change(TObject *) {
  const int tab = XPTabControl1->TabIndex();
  if (tab < 0 || tab >= TableCount()) return;
  current_ = tab;
  SchemeRecord &r = Current();
  // The fields are filled here; their change handlers must not take these
  // texts for the user's, nor for a column of the list shown before.
  showing_ = true;
  Edit4->SetText(r.name);
  UpDown2->SetPosition(r.fixedColumns);
  Edit2->SetText(std::to_string(r.fixedColumns));
  // The first row is selected below, so the width shown is the first column's, or 1 for an empty
  // scheme.
  const int width = r.count > 0 ? r.widths[0] : 1;
  Edit1->SetText(std::to_string(width));
  UpDown1->SetPosition(width);

  ListBox1->Clear();
  for (int j = 0; j < r.count; ++j) ListBox1->Items()->Add(ColumnName(r.ids[j]));
  ListBox1->SetItemIndex(0);

  ListBox2->Clear();
  for (int id = 0; id < kColumnCount; ++id) {
    // The right-hand list gets what the scheme lacks, as long as the mode offers it and the
    // catalogue names it.
    if (std::find(r.ids, r.ids + r.count, id) != r.ids + r.count || !Offered(id) || !ColumnNames[id][0]) continue;
    // Rows here don't match ids by position, so each carries its id as the item's object, which
    // Button3Click reads back.
    ListBox2->Items()->AddObject(ColumnName(id), reinterpret_cast<void *>(static_cast<intptr_t>(id)));
  }
  ListBox2->SetItemIndex(0);
  showing_ = false;
}

void TAdjTitle::ListBox1Click(TObject *) {
  const int index = ListBox1->ItemIndex();
  if (index < 0 || index >= Current().count) return;
  // Without the flag, setting these fields would run Edit1Change as though the user had typed.
  showing_ = true;
  UpDown1->SetPosition(Current().widths[index]);
  Edit1->SetText(std::to_string(Current().widths[index]));
  showing_ = false;
}

void TAdjTitle::Button3Click(TObject *) {
  SchemeRecord &r = Current();
  // The index moves on only past unselected rows. Deleting row i brings the next one to i: with
  // rows 1 and 2 selected, both are handled at i = 1.
  for (int i = 0; i < ListBox2->Items()->Count();) {
    if (!ListBox2->Selected(i)) {
      ++i;
      continue;
    }
    // At the limit the remaining selected rows stay in the right-hand list.
    if (r.count >= kMaxSchemeColumns) {
      MessageBeep(MB_OK);
      break;
    }
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(ListBox2->Items()->Objects(i)));
    r.ids[r.count] = id;
    r.widths[r.count] = kNewWidth;
    ++r.count;
    ListBox1->Items()->Add(ColumnName(id));
    ListBox2->Items()->Delete(i);
  }
  if (ListBox1->Items()->Count() > 0) ListBox1->SetItemIndex(ListBox1->Items()->Count() - 1);
}

void TAdjTitle::RemoveColumn(int index) {
  SchemeRecord &r = Current();
  if (index < 0 || index >= r.count) return;
  // Closes the gap in both arrays and marks the freed slot with -1: removing index 1 from 6, 10,
  // 11 leaves 6, 11, -1.
  std::copy(r.ids + index + 1, r.ids + r.count, r.ids + index);
  std::copy(r.widths + index + 1, r.widths + r.count, r.widths + index);
  --r.count;
  r.ids[r.count] = -1;
  r.widths[r.count] = -1;
}

void TAdjTitle::Button4Click(TObject *) {
  for (int i = 0; i < ListBox1->Items()->Count() && i < Current().count;) {
    if (!ListBox1->Selected(i)) {
      ++i;
      continue;
    }
    // The id must be taken before RemoveColumn, after which slot i holds the following column.
    const int id = Current().ids[i];
    ListBox2->Items()->AddObject(ColumnName(id), reinterpret_cast<void *>(static_cast<intptr_t>(id)));
    RemoveColumn(i);
    ListBox1->Items()->Delete(i);
  }
}

// Works only for neighbours with b = a + 1, as both callers pass: taking the text out at a and
// inserting it at b then equals a swap. The callers put the selection right afterwards.
void TAdjTitle::SwapColumns(int a, int b) {
  SchemeRecord &r = Current();
  std::swap(r.ids[a], r.ids[b]);
  std::swap(r.widths[a], r.widths[b]);
  TControlItems *items = ListBox1->Items();
  const std::string text = items->Strings(a);
  items->Delete(a);
  items->Insert(b, text);
}

void TAdjTitle::Button7Click(TObject *) {
  const int last = std::min(ListBox1->Items()->Count(), Current().count) - 1;
  // Going from the top down and skipping a row whose upper neighbour is selected keeps a selected
  // group together. With B and C selected, A B C D becomes B A C D and then B C A D; a group
  // already at the top stays put.
  for (int i = 1; i <= last; ++i)
    if (ListBox1->Selected(i) && !ListBox1->Selected(i - 1)) {
      SwapColumns(i - 1, i);
      ListBox1->SetSelected(i - 1, true);
      ListBox1->SetSelected(i, false);
    }
}

void TAdjTitle::Button8Click(TObject *) {
  const int last = std::min(ListBox1->Items()->Count(), Current().count) - 1;
  // The mirror image, from the bottom up: with B and C selected, A B C D becomes A B D C and then
  // A D B C.
  for (int i = last - 1; i >= 0; --i)
    if (ListBox1->Selected(i) && !ListBox1->Selected(i + 1)) {
      SwapColumns(i, i + 1);
      ListBox1->SetSelected(i + 1, true);
      ListBox1->SetSelected(i, false);
    }
}

// A text already right is left alone, so that typing goes on where it was.
void TAdjTitle::Correct(TXPEdit *edit, int value) {
  const std::string text = std::to_string(value);
  if (edit->Text() == text) return;
  // Keeps the corrected text from running the change handler a second time.
  showing_ = true;
  edit->SetText(text);
  showing_ = false;
}

void TAdjTitle::Edit1Change(TObject *) {
  if (showing_) return;
  const int index = ListBox1->ItemIndex();
  if (index < 0 || index >= kMaxSchemeColumns) return;
  // Text that is no number counts as 9, and the result is held to 1 to 20: "25" becomes 20, "0"
  // becomes 1 and an emptied field 9.
  int v = WholeNumber(Edit1->Text()).value_or(9);
  v = std::min(v, kMaxWidth);
  if (v <= 0) v = 1;
  Correct(Edit1, v);
  Current().widths[index] = v;
}

void TAdjTitle::Edit2Change(TObject *) {
  if (showing_) return;
  // Text that is no number counts as 0, and the result is held to 0 to 5, so "7" becomes 5.
  int v = WholeNumber(Edit2->Text()).value_or(0);
  v = std::min(v, kMaxFixed);
  if (v < 0) v = 0;
  Correct(Edit2, v);
  Current().fixedColumns = v;
}

void TAdjTitle::Edit4Change(TObject *) {
  if (showing_) return;
  const std::string text = Edit4->Text();
  // An emptied field changes nothing: the scheme keeps the last name that wasn't empty.
  if (text.empty()) return;
  CopyAnsiString(text, Current().name, sizeof Current().name);
  XPTabControl1->Tabs()->Put(XPTabControl1->TabIndex(), text);
}

void TAdjTitle::XPButton5Click(TObject *) {
  LoadShippedSchemes();
  // The page must be filled again from the replaced records, otherwise the list rows would no
  // longer match ids and widths.
  XPTabControl1Change(XPTabControl1);
  RefreshTabCaptions();
}

void TAdjTitle::Button5Click(TObject *) {
  SaveSchemes();
  ModalResult = mrOk;
}
