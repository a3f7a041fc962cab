// The trading preferences dialog's order shortcuts (page 7: added, changed
// and deleted at once, keys without regard to case) and the option-shortcut
// editor that no tab shows: one letter or digit per action, conflicts
// refused, stored at OK.
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

#include "netclient/login/PlaceControl.h"
#include "platform/win/WinMessageBox.h"
#include "trading/Shortcuts.h"
#include "trading/TradeLists.h"
#include "trading/TradingPrefsDialog.h"

using namespace vexon::controls;

namespace {

struct OptionField {
  // An entry's position in the table is its action number, which also indexes OptionFields.
  // Entries of one group must stay together, because BuildOptionEditor opens a new group box
  // wherever the group text changes.
  const char *group, *caption;
};
// Actions 0 to 14.
constexpr OptionField kOptionFields[15] = {
    {" 买卖、开平快捷键 ", "买入:"},    {" 买卖、开平快捷键 ", "卖出:"},    {" 买卖、开平快捷键 ", "开仓:"},
    {" 买卖、开平快捷键 ", "平仓:"},    {" 买卖、开平快捷键 ", "平今:"},    {" 快速超价快捷键 ", "卖价买进:"},
    {" 快速超价快捷键 ", "买价买进:"},  {" 快速超价快捷键 ", "买价卖出:"},  {" 快速超价快捷键 ", "卖价卖出:"},
    {" 快速撤单快捷键 ", "撤开仓单:"},  {" 快速撤单快捷键 ", "撤平仓单:"},  {" 快速撤单快捷键 ", "全部撤单:"},
    {" 快速平仓快捷键 ", "平多仓:"},    {" 快速平仓快捷键 ", "平空仓:"},    {" 快速平仓快捷键 ", "全部平仓:"},
};

// strnlen stops at the array's end, so a code that fills the field without a closing zero is still
// read within bounds.
std::string Code(const ShortContractName &s) { return std::string(s.ShortCode, strnlen(s.ShortCode, sizeof s.ShortCode)); }
std::string Contract(const ShortContractName &s) {
  return std::string(s.ContractId, strnlen(s.ContractId, sizeof s.ContractId));
}

// The shortcut whose key is the text without regard to case, or -1.
int32_t FindShortcut(const std::string &key) {
  // The first match wins, and its index is also the row in XPListBox1.
  for (int32_t i = 0; i < OrderShortcuts.GetCount(); ++i)
    if (strcasecmp(Code(OrderShortcuts.GetAt(i)).c_str(), key.c_str()) == 0) return i;
  return -1;
}

// Clears the whole field, then copies at most max bytes and at most N - 1, so the field always
// ends in a zero and no bytes of an older, longer text remain behind it.
template <size_t N>
void PutText(char (&field)[N], const std::string &text, size_t max) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min({text.size(), max, N - 1}));
}

void Tell(HWND owner, const char *text, const char *caption, UINT icon) {
  MessageBoxA(owner, text, caption, icon | MB_TOPMOST);
}

}  // namespace

void TOptionDlg::BuildOptionEditor() {
  PanelF1 = Put(new TPanel(this), XPTabControl1, 4, 28, 624, 362);
  PanelF1->BevelOuter = bvNone;
  PanelF1->SetColor(clWhite);
  PanelF1->SetVisible(false);
  Put(new TLabel(this), PanelF1, 8, 8, 600, 14, "※ 本页设置只在下单界面为“Rushpad”模式且勾选“一键下单”时有效。");
  TGroupBox *group = nullptr;
  const char *groupCaption = nullptr;
  int groups = 0, row = 0;
  for (int action = 0; action < 15; ++action) {
    // Group boxes go two to a line: the third has groups == 2 and so stands at left 8, top 30 +
    // 110 = 140.
    if (!groupCaption || std::strcmp(groupCaption, kOptionFields[action].group) != 0) {
      groupCaption = kOptionFields[action].group;
      group = Put(new TGroupBox(this), PanelF1, 8 + (groups % 2) * 304, 30 + (groups / 2) * 110, 296, 100,
                  groupCaption);
      ++groups;
      row = 0;
    }
    // Three fields to a line within the box: action 4 has row 4, which gives left 10 + 92 = 102
    // and top 22 + 26 = 48.
    const int left = 10 + (row % 3) * 92, top = 22 + (row / 3) * 26;
    Put(new TLabel(this), group, left, top + 4, 56, 14, kOptionFields[action].caption);
    // On the panel above its group box: a group box passes no notices on.
    OptionFields[action] = Put(new TXPEdit(this), PanelF1, group->Left() + left + 58, group->Top() + top, 26, 20);
    OptionFields[action]->OnChange = [this](TObject *s) { OptionShortcutChange(s); };
    ++row;
  }
}

void TOptionDlg::FillOptionEditor() {
  for (int action = 0; action < 15; ++action) {
    char choice = 0;
    FindOptionShortcut(static_cast<uint8_t>(action), &choice, nullptr);
    // The remembered character is cleared before the text is set, so that a change notice would
    // judge the stored letter by itself and not against the field's former one.
    OptionFields[action]->Tag = 0;
    OptionFields[action]->SetText(choice ? std::string(1, choice) : std::string());
  }
}

// Reduces what was typed to one upper-case character, remembers it in the field's Tag, then
// compares it with the other fields of its conflict set. A conflict empties the field; a character
// of the wrong kind brings the remembered one back.
void TOptionDlg::OptionShortcutChange(TObject *sender) {
  // The handler's own SetText calls must not enter it again.
  if (editingField_) return;
  int action = 0;
  while (action < 15 && OptionFields[action] != sender) ++action;
  if (action == 15) return;
  TXPEdit *field = OptionFields[action];
  const std::string text = field->Text();
  if (text.empty()) return;
  const char remembered = static_cast<char>(field->Tag);
  // Typing behind the old character replaces it: with 'B' remembered, "Bc" yields 'c', later 'C'.
  // With "cB" the first character is already the new one.
  char c = text.size() >= 2 && text[0] == remembered ? text[1] : text[0];
  const auto setText = [this, field](const std::string &value) {
    editingField_ = true;
    field->SetText(value);
    editingField_ = false;
  };
  // The cast matters: a byte of a Chinese character can be negative as a char, and isalnum is
  // undefined for such values.
  if (!std::isalnum(static_cast<unsigned char>(c))) {
    Tell(Handle(), "快捷键只能为字母或数字。  ", "提示", MB_ICONINFORMATION);
    setText(remembered ? std::string(1, remembered) : std::string());
    return;
  }
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (text != std::string(1, c)) setText(std::string(1, c));
  field->Tag = static_cast<unsigned char>(c);

  // Compares with the texts on screen, not with the stored shortcuts, so changes not yet stored
  // count too.
  const auto same = [this, c](int other) { return OptionFields[other]->Text() == std::string(1, c); };
  const char *conflict = nullptr;
  // There are three separate sets: actions 0 and 1, 2 to 4, and 5 to 14. The same letter may serve
  // action 0 and action 2, but not actions 5 and 12.
  if (action >= 5) {
    for (int other = 5; other < 15 && !conflict; ++other)
      if (other != action && same(other)) conflict = "指定的快捷键与其它快捷键冲突，请重新指定。  ";
  } else if (action <= 1) {
    // 1 - action is the partner: 0 gives 1 and 1 gives 0.
    if (same(1 - action)) conflict = "买入、卖出快捷键冲突。  ";
  } else {
    // Indexed by other - 2, so the text names the action already holding the key; the order must
    // follow actions 2, 3 and 4.
    static const char *const kHit[3] = {"指定的快捷键与开仓快捷键有冲突。  ", "指定的快捷键与转让快捷键有冲突。  ",
                                        "指定的快捷键与转今快捷键有冲突。  "};
    for (int other = 2; other <= 4 && !conflict; ++other)
      if (other != action && same(other)) conflict = kHit[other - 2];
  }
  if (!conflict) return;
  Tell(Handle(), conflict, "提示", MB_ICONINFORMATION);
  // The Tag was set before the check, so it is cleared along with the text; otherwise a later
  // wrong character would bring the refused key back.
  field->Tag = 0;
  setText("");
}

void TOptionDlg::StoreOptionShortcuts() {
  for (int action = 0; action < 15; ++action) {
    const std::string text = OptionFields[action]->Text();
    int32_t amount = 0;
    // The editor has no field for the amount. Actions 5 to 8 therefore read the stored one back
    // before it is written again, 9 to 11 get 1, and the others 0.
    if (action >= 5 && action <= 8) FindOptionShortcut(static_cast<uint8_t>(action), nullptr, &amount);
    else if (action >= 9 && action <= 11) amount = 1;
    SetOptionShortcut(static_cast<uint8_t>(action), text.empty() ? 0 : text[0], amount);
  }
}

// Rows are added in the order of OrderShortcuts; XPButton35Click relies on a row number being an
// index into that list.
void TOptionDlg::FillShortcutList() {
  XPListBox1->Clear();
  for (int32_t i = 0; i < OrderShortcuts.GetCount(); ++i) {
    const ShortContractName &s = OrderShortcuts.GetAt(i);
    XPListBox1->Items()->Add(Code(s) + " = " + Contract(s));
  }
}

// Uses the same lookup as AddOrModifyShortcut, so the caption tells in advance whether the button
// will change a record or add one.
void TOptionDlg::ShortcutCaptionRule() {
  XPButton34->SetCaption(FindShortcut(XPEdit17->Text()) >= 0 ? "修改" : "添加");
}

void TOptionDlg::XPEdit17Change(TObject *) {
  if (CurrentPage() == 7) ShortcutCaptionRule();
}

void TOptionDlg::AddOrModifyShortcut() {
  const std::string key = XPEdit17->Text(), text = XPEdit18->Text();
  if (key.empty()) return Tell(Handle(), "请输入快捷键。  ", "确认", MB_ICONINFORMATION);
  if (text.empty()) return Tell(Handle(), "请输入被代表的字符串。  ", "确认", MB_ICONINFORMATION);
  const int32_t found = FindShortcut(key);
  if (found >= 0) {
    // Only the represented text is replaced; the key keeps its stored spelling, so entering "AB"
    // for a stored "ab" leaves "ab".
    PutText(OrderShortcuts.GetAt(found).ContractId, text, 31);
    FillShortcutList();
    SaveOrderShortcuts();
    return;
  }
  ShortContractName record;
  PutText(record.ShortCode, key, 7);
  PutText(record.ContractId, text, 31);
  // When adding fails, nothing is saved and both edits keep their text for another try.
  if (OrderShortcuts.Add(record) < 0)
    return Tell(Handle(), "内存不足，无法添加快捷键。  ", "错误", MB_ICONWARNING);
  SaveOrderShortcuts();
  XPEdit17->SetText("");
  XPEdit18->SetText("");
  FillShortcutList();
}

void TOptionDlg::XPButton35Click(TObject *) {
  const int row = XPListBox1->ItemIndex();
  // The row is -1 when nothing is selected.
  if (row < 0 || row >= OrderShortcuts.GetCount()) return;
  if (MessageBoxA(Handle(), "删除选中的快捷键?  ", "确认", MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) != IDYES) return;
  // Compared before the removal, since afterwards the same index would name the next record or
  // none.
  if (strcasecmp(Code(OrderShortcuts.GetAt(row)).c_str(), XPEdit17->Text().c_str()) == 0) {
    XPEdit17->SetText("");
    XPEdit18->SetText("");
    ShortcutCaptionRule();
  }
  OrderShortcuts.Remove(row, 1);
  SaveOrderShortcuts();
  // Deleting the same row keeps the list box in step with OrderShortcuts without refilling it.
  XPListBox1->Items()->Delete(row);
}
