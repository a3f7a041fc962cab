/*
 * Runs the dialog in which an indicator's name, password, kind, parameters, formula and help text
 * are edited. The edits go into a working copy: LoadIndex fills it and the controls from an
 * existing indicator, and TestIndex carries the parameter grid and formula back into it and
 * compiles. The OK button runs that same test first and copies the other fields after it passes,
 * so a result of mrOk means the working copy is complete. Functions and colours are inserted as
 * simulated key strokes, which is why the formula box must have the focus before they are sent.
 */
#include "indicators/TIndexEditorDlg.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/WipeText.h"
#include "indicators/IndexPassword.h"
#include "indicators/TIndexFunctionDlg.h"
#include "indicators/TIndexParamDlg.h"
#include "indicators/VxIndexManager.h"
#include "netclient/LoginHost.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessageBox.h"

using namespace vexon::controls;

const char *const IndicatorHelpAddress = "https://help.vexon.com.cn/indicator/";

namespace {

// Null until SetIndexHelpOpener is called; until then the help button shows its error box. The
// opener returns true when it could open the address.
IndexHelpOpener g_helpOpener = nullptr;

// One heading row and 16 parameter rows. Grid row r belongs to parameter r - 1.
constexpr int kGridRows = 17;

// A parameter name: ASCII letters, '_', digits past the first byte, and
// GBK double-byte characters.
bool ValidParamName(const std::string &name) {
  // An empty name passes, so the caller has to sort those out first.
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') continue;
    // "A1" is a valid name, "1A" is not.
    if (c >= '0' && c <= '9' && i > 0) continue;
    // A lead byte needs a valid second byte, and both are consumed together because the second may
    // look like ASCII punctuation. A lead byte left alone at the end of the name is refused.
    if (c >= 0x81 && i + 1 < name.size()) {
      const auto t = static_cast<unsigned char>(name[i + 1]);
      if (t >= 0x40 && t <= 0xFE && t != 0x7F) {
        ++i;
        continue;
      }
    }
    return false;
  }
  return true;
}

// The row is used just by formats that hold a %d; others ignore it. Longer text is cut to 255
// bytes.
void Status(TStaticText *line, const char *format, int row = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, row);
  line->SetCaption(text);
}

bool NameIn(const char *name, std::initializer_list<const char *> names) {
  for (const char *n : names)
    if (strcasecmp(name, n) == 0) return true;
  return false;
}

}  // namespace

void SetIndexHelpOpener(IndexHelpOpener opener) { g_helpOpener = opener; }

// Gives the text to type for a function or operator. Each '#' stands for one press of the left
// arrow, which takes the caret back to where the first argument goes: DRAWTEXT gives
// "DRAWTEXT(,,'')#####", and five steps back from the end is just after the opening bracket.
std::string IndexInsertTemplate(const char *name, int maxArgs) {
  // The named forms are tried before the argument count, so a name listed here keeps its form
  // whatever maxArgs says.
  const char *form = nullptr;
  if (NameIn(name, {"DRAWBMP", "DRAWTEXT"})) form = "%s(,,'')#####";
  else if (NameIn(name, {"ISCONTRACT", "ISSTOCK"})) form = "%s('')##";
  else if (NameIn(name, {"DRAWICON", "FILLRGN"})) form = "%s(,,)###";
  else if (NameIn(name, {"DRAWBKBMP"})) form = "%s(,'')####";
  else if (NameIn(name, {"PARTLINE", "POLYLINE"})) form = "%s(,)##";
  else if (NameIn(name, {"DRAWGBK", "DRAWNUMBER", "DRAWKLINE", "DRAWBARLINE"})) form = "%s(,,,)####";
  else if (NameIn(name, {"STICKLINE", "DRAWLINE", "DRAWSL"})) form = "%s(,,,,)#####";
  else if (NameIn(name, {"ALIGN", "VALIGN", "LINETHICK", "CIRCLEDOT", "COLORSTICK", "CROSSDOT", "POINTDOT", "STICK",
                         "VOLSTICK", "PRECIS", "COLOR", "FONTSIZE"}))
    form = ",%s";
  else {
    for (const char *op : {"+", "-", "*", "/", "<", ">", "<=", ">=", "=", "<>"})
      if (std::strcmp(name, op) == 0) form = "%s";
    if (!form && (std::strcmp(name, "()") == 0 || std::strcmp(name, "{}") == 0)) form = "%s#";
    // Returned directly because the name, a pair of quotes, is not part of the result. Two steps
    // left put the caret before the dollar sign.
    if (!form && std::strcmp(name, "\"\"") == 0) return "\"$\"##";
  }
  // The blanks keep a word operator from running into the operands beside it.
  if (!form && NameIn(name, {"AND", "OR"})) form = " %s ";
  if (!form && NameIn(name, {"REFLINE"})) form = "%s:;#";
  if (!form && (NameIn(name, {"MAX", "MIN"}) || maxArgs == 2)) form = "%s(,)##";
  if (!form && maxArgs == 0) form = "%s";
  if (!form && maxArgs == 3) form = "%s(,,)###";
  // Whatever is left, such as a function with one argument, gets brackets with the caret between
  // them.
  if (!form) form = "%s()#";
  std::string out;
  for (const char *p = form; *p; ++p) {
    // The name is put in by hand, not by printf, so a percent sign in it would be copied as it
    // stands.
    if (p[0] == '%' && p[1] == 's') {
      out += name;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Turns a template into virtual keys, with a flag for those that need Shift. Punctuation follows
// the US keyboard layout, and a character with no key here is dropped.
std::vector<std::pair<BYTE, bool>> IndexTemplateKeys(const std::string &text) {
  std::vector<std::pair<BYTE, bool>> keys;
  for (char c : text) {
    BYTE vk = 0;
    bool shift = false;
    // Both cases of a letter give the same key without Shift, so the case that appears depends on
    // Caps Lock.
    if (c >= 'a' && c <= 'z') vk = static_cast<BYTE>(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) vk = static_cast<BYTE>(c);
    else
      switch (c) {
        case ',': vk = VK_OEM_COMMA; break;
        case ';': vk = VK_OEM_1; break;
        case ':': vk = VK_OEM_1, shift = true; break;
        case '(': vk = '9', shift = true; break;
        case ')': vk = '0', shift = true; break;
        case '{': vk = VK_OEM_4, shift = true; break;
        case '}': vk = VK_OEM_6, shift = true; break;
        case '<': vk = VK_OEM_COMMA, shift = true; break;
        case '>': vk = VK_OEM_PERIOD, shift = true; break;
        case '=': vk = VK_OEM_PLUS; break;
        case '\'': vk = VK_OEM_7; break;
        case '"': vk = VK_OEM_7, shift = true; break;
        case '$': vk = '4', shift = true; break;
        case '+': vk = VK_ADD; break;
        case '-': vk = VK_SUBTRACT; break;
        case '*': vk = VK_MULTIPLY; break;
        case '/': vk = VK_DIVIDE; break;
        case ' ': vk = VK_SPACE; break;
        case '#': vk = VK_LEFT; break;
        default: break;
      }
    if (vk) keys.emplace_back(vk, shift);
  }
  return keys;
}

// The keys go to whichever control has the focus, not to a control named here, so callers focus
// the formula box first.
void TypeIndexTemplate(const std::string &text) {
  for (const auto &[vk, shift] : IndexTemplateKeys(text)) {
    // The extended flag marks the real arrow key; without it the code stands for the one on the
    // numeric keypad.
    const DWORD extended = vk == VK_LEFT ? KEYEVENTF_EXTENDEDKEY : 0;
    if (shift) keybd_event(VK_LSHIFT, 0, 0, 0);
    keybd_event(vk, 0, extended, 0);
    keybd_event(vk, 0, extended | KEYEVENTF_KEYUP, 0);
    // Shift is let go after each character, or a following left arrow would select text instead of
    // moving the caret.
    if (shift) keybd_event(VK_LSHIFT, 0, KEYEVENTF_KEYUP, 0);
  }
}

TIndexEditorDlg::TIndexEditorDlg(TComponent *owner) : TForm(owner) {
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu | biMaximize);
  Position = poScreenCenter;
  SetClientSize(650, 459);
  SetCaption("指标编辑器");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-12);
  Put(new TLabel(this), this, 8, 12, 34, 14, "名称:");
  Edit1 = Put(new TXPEdit(this), this, 44, 8, 120, 20);
  Edit1->SetMaxLength(15);
  CheckBox1 = Put(new TXPCheckBox(this), this, 178, 10, 52, 17, "密码:");
  Edit3 = Put(new TXPEdit(this), this, 232, 8, 120, 20);
  Edit3->SetMaxLength(31);
  Edit3->SetPasswordChar('*');
  RadioButton1 = Put(new TXPRadioButton(this), this, 372, 10, 56, 17, "副图");
  RadioButton2 = Put(new TXPRadioButton(this), this, 432, 10, 80, 17, "主图叠加");
  RadioButton3 = Put(new TXPRadioButton(this), this, 516, 10, 56, 17, "主图");
  // The tags are the kind numbers. RadioButton1Click tests for 1 to decide whether the relative
  // overlay box is shown.
  RadioButton1->Tag = 0;
  RadioButton2->Tag = 1;
  RadioButton3->Tag = 2;
  RadioButton1->SetChecked(true);
  CheckBox2 = Put(new TXPCheckBox(this), this, 372, 36, 120, 17, "以相对坐标叠加");
  // Hidden at first because the pane kind, checked above, has no relative coordinates to choose.
  CheckBox2->Hide();
  Put(new TLabel(this), this, 8, 38, 34, 14, "描述:");
  Edit2 = Put(new TXPEdit(this), this, 44, 34, 308, 20);
  Edit2->SetMaxLength(511);
  StaticText1 = Put(new TStaticText(this), this, 8, 60, 634, 16);
  StaticText1->Font()->SetColor(clRed);
  StringGrid1 = Put(new TXPStringGrid(this), this, 8, 80, 232, 334);
  StringGrid1->SetColCount(5);
  StringGrid1->SetRowCount(kGridRows);
  StringGrid1->SetDefaultRowHeight(18);
  // Parameters are typed straight into the grid; TestIndex reads them from its cells.
  StringGrid1->Options = StringGrid1->Options | goEditing | goColSizing;
  StringGrid1->SetColWidths(0, 35);
  const char *const heads[] = {" 参数", " 名称", " 最小值", " 最大值", " 缺省值"};
  for (int c = 0; c < 5; ++c) {
    if (c) StringGrid1->SetColWidths(c, 48);
    StringGrid1->SetCells(c, 0, heads[c]);
  }
  for (int r = 1; r < kGridRows; ++r) {
    char number[16];
    std::snprintf(number, sizeof number, "%4d", r);
    StringGrid1->SetCells(0, r, number);
  }
  TabControl1 = Put(new TXPTabControl(this), this, 248, 80, 394, 334);
  TabControl1->Tabs()->Add("指标公式");
  TabControl1->Tabs()->Add("用法说明");
  RichEdit1 = Put(new TXPRichEdit(this), TabControl1, 4, 24, 386, 306);
  RichEdit1->SetScrollBars(ssVertical);
  // Keeps the text TestIndex marks as wrong visible while another control has the focus.
  RichEdit1->SetHideSelection(false);
  RichEdit1->Font()->SetName("Fixedsys");
  RichEdit1->Font()->SetHeight(-16);
  RichEdit1->Font()->SetCharset(GB2312_CHARSET);
  // Takes the same place as the formula box; TabControl1Change shows one and hides the other.
  Memo1 = Put(new TXPMemo(this), TabControl1, 4, 24, 386, 306);
  Button3 = Put(new TXPButton(this), this, 8, 426, 75, 23, "测试(&T)");
  Button4 = Put(new TXPButton(this), this, 88, 426, 90, 23, "插入函数(&F)");
  Button5 = Put(new TXPButton(this), this, 183, 426, 90, 23, "插入颜色(&C)");
  Button6 = Put(new TXPButton(this), this, 278, 426, 75, 23, "帮助(&H)");
  Button1 = Put(new TXPButton(this), this, 486, 426, 75, 23, "确定");
  // Enter presses this button. Unlike Cancel it has no fixed modal result, since Button1Click must
  // be able to keep the dialog open.
  Button1->Default = true;
  Button2 = Put(new TXPButton(this), this, 567, 426, 75, 23, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  ColorDialog1 = new TColorDialog(this);

  PopupMenu1 = new TPopupMenu(this);
  auto item = [this](const char *caption, std::function<void()> run) {
    auto *m = new TMenuItem(this);
    m->Caption = caption;
    // A separator is passed a null function and gets no handler.
    if (run) m->OnClick = [run](TObject *) { run(); };
    PopupMenu1->Items()->Add(m);
    return m;
  };
  N4 = item("撤销(&U)", [this] { SendMessageA(RichEdit1->Handle(), WM_UNDO, 0, 0); });
  item("-", nullptr);
  N1 = item("剪切(&T)", [this] { RichEdit1->CutToClipboard(); });
  N3 = item("复制(&C)", [this] { RichEdit1->CopyToClipboard(); });
  N5 = item("粘贴(&P)", [this] { RichEdit1->PasteFromClipboard(); });
  N6 = item("删除(&D)", [this] { RichEdit1->ClearSelection(); });
  item("-", nullptr);
  N8 = item("全选(&A)", [this] { SendMessageA(RichEdit1->Handle(), EM_SETSEL, 0, -1); });
  PopupMenu1->OnPopup = [this](TObject *s) { PopupMenu1Popup(s); };
  RichEdit1->SetPopupMenu(PopupMenu1);

  Button1->OnClick = [this](TObject *s) { Button1Click(s); };
  Button3->OnClick = [this](TObject *) { TestIndex(); };
  Button4->OnClick = [this](TObject *s) { Button4Click(s); };
  Button5->OnClick = [this](TObject *s) { Button5Click(s); };
  Button6->OnClick = [this](TObject *s) { Button6Click(s); };
  CheckBox1->OnClick = [this](TObject *s) { CheckBox1Click(s); };
  for (TXPRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
    r->OnClick = [this](TObject *s) { RadioButton1Click(s); };
  TabControl1->OnChange = [this](TObject *s) { TabControl1Change(s); };
  // Called by hand to bring the password box and the two pages into line with the initial state.
  CheckBox1Click(CheckBox1);
  TabControl1Change(TabControl1);
}

// Opens an existing indicator for editing. The source is copied and not changed; edits reach the
// caller through the working copy.
void TIndexEditorDlg::LoadIndex(const CVxIndex &source) {
  working_.Assign(source);
  // The length is bounded by the array, so a name that fills it without a terminating zero is
  // still read correctly.
  Edit1->SetText(std::string(source.name, strnlen(source.name, sizeof source.name)));
  // Kept in its stored form, so that Button1Click can tell an untouched password from a retyped
  // one.
  loadedPassword_.assign(source.password, strnlen(source.password, sizeof source.password));
  Edit3->SetText(loadedPassword_);
  Edit2->SetText(source.description);
  // An existing indicator keeps its name. Button1Click also takes the disabled box as the sign to
  // skip its checks for an empty or used name.
  Edit1->SetEnabled(false);
  Edit1->SetColor(clBtnFace);
  CheckBox1->SetChecked((source.flags & kIndexPassword) != 0);
  CheckBox1Click(CheckBox1);
  const uint32_t kind = source.flags & kIndexKindMask;
  (kind == 0 ? RadioButton1 : kind == 2 ? RadioButton3 : RadioButton2)->SetChecked(true);
  // Set after the radio button, whose click handler may clear and hide this box. Kind 3 is shown
  // as an overlay, like kind 1.
  CheckBox2->SetVisible(kind == 1 || kind == 3);
  CheckBox2->SetChecked((kind == 1 || kind == 3) && (source.flags & kIndexRelativeOverlay));
  FillParamGrid();
  RichEdit1->SetText(source.formula);
  Memo1->SetText(source.help);
}

void TIndexEditorDlg::FillParamGrid() {
  for (int r = 1; r < kGridRows; ++r) {
    // Rows past the last parameter get a null here and are blanked, which clears what was typed
    // there before.
    const CVxIndexParam *param = working_.GetParam(r - 1);
    StringGrid1->SetCells(1, r, param ? std::string(param->name, strnlen(param->name, sizeof param->name)) : "");
    StringGrid1->SetCells(2, r, param ? IndexNumberText(param->minimum) : "");
    StringGrid1->SetCells(3, r, param ? IndexNumberText(param->maximum) : "");
    StringGrid1->SetCells(4, r, param ? IndexNumberText(param->defaultValue) : "");
  }
}

// Reads the grid into the working copy and compiles the formula with those parameters. True means
// it compiled; otherwise the red line tells why. A bad row ends the work with the rows above it
// already added.
bool TIndexEditorDlg::TestIndex() {
  // Starts from none, or the parameters of the last run would be reported as duplicates.
  working_.paramCount = 0;
  for (int r = 1; r < kGridRows; ++r) {
    // Cut to 31 bytes so that the zeroed record below still ends the name with a zero.
    const std::string name = StringGrid1->Cells(1, r).substr(0, 31);
    if (name.empty()) continue;
    if (!ValidParamName(name)) {
      Status(StaticText1, "参数 %d 名称错误。参数名称只能由字母、汉字、数字和下划线组成，并且首字符不能为数字。  ", r);
      return false;
    }
    // Just the rows above have been added at this point, so the later of two equal names is the
    // one reported.
    if (working_.FindParam(name.c_str()) >= 0) {
      Status(StaticText1, "参数 %d 名称与已有参数重复，请使用其它名称。  ", r);
      return false;
    }
    CVxIndexParam param{};
    std::memcpy(param.name, name.data(), name.size());
    // Text that is not a number reads as 0, and so does an empty cell.
    param.minimum = std::strtod(StringGrid1->Cells(2, r).c_str(), nullptr);
    param.maximum = std::strtod(StringGrid1->Cells(3, r).c_str(), nullptr);
    // Written as a negation so that a NaN, which strtod accepts as input, is refused too.
    if (!(param.minimum <= param.maximum)) {
      Status(StaticText1, "错误。参数 %d 的最小值必须小于等于最大值。  ", r);
      return false;
    }
    param.defaultValue = std::strtod(StringGrid1->Cells(4, r).c_str(), nullptr);
    // With limits 1 and 100, an empty default reads as 0 and is refused.
    if (!(param.defaultValue >= param.minimum && param.defaultValue <= param.maximum)) {
      Status(StaticText1, "错误。参数 %d 的缺省值必须介于最小值与最大值之间。  ", r);
      return false;
    }
    param.step = 1.0;
    param.value = param.defaultValue;
    working_.AddParam(param);
  }
  // Shows the parameters as they were understood. Blank rows close up: entries in rows 2 and 5
  // come back in rows 1 and 2.
  FillParamGrid();
  SendMessageA(RichEdit1->Handle(), EM_SETSEL, 0, 0);
  const std::string text = RichEdit1->Text();
  if (text.empty()) {
    StaticText1->SetCaption("指标公式不能为空。");
    RichEdit1->SetFocus();
    return false;
  }
  StaticText1->SetCaption("");
  const bool ok = working_.Compile(text.c_str());
  if (ok) {
    StaticText1->SetCaption("测试通过。");
  } else {
    StaticText1->SetCaption(working_.error.message);
    // Selects the piece of formula the compiler stopped at, so that typing replaces it.
    SendMessageA(RichEdit1->Handle(), EM_SETSEL, working_.error.position,
                 working_.error.position + working_.error.length);
  }
  RichEdit1->SetFocus();
  return ok;
}

void TIndexEditorDlg::Button1Click(TObject *) {
  // Each early return below leaves this value, which keeps the dialog open.
  ModalResult = mrNone;
  // The box is enabled just for a new indicator. A loaded one would find its own name already
  // taken.
  if (Edit1->Enabled()) {
    const std::string name = Edit1->Text().substr(0, 31);
    const char *refusal = name.empty()                              ? "请指定指标的名称。  "
                          : IndexManager.FindIndex(name.c_str()) ? "指标名称已被占用，请使用其它名称。  "
                                                                    : nullptr;
    if (refusal) {
      MessageBoxA(Handle(), refusal, "错误", MB_ICONWARNING);
      Edit1->SetFocus();
      return;
    }
  }
  // Nothing below runs on a formula that does not compile.
  if (!TestIndex()) return;
  SetIndexName(working_.name, Edit1->Text().c_str());
  working_.description = Edit2->Text().substr(0, 511);
  // Cleared in full first, so that a shorter password leaves no tail of the old one, and an
  // unticked box leaves none at all.
  std::memset(working_.password, 0, sizeof working_.password);
  if (CheckBox1->Checked()) {
    std::string typed = Edit3->Text().substr(0, 31);
    std::memcpy(working_.password, typed.data(), typed.size());
    // A retyped password is held as its hash; the loaded one stays as it was.
    if (typed != loadedPassword_) HashIndexPassword(working_.password);
    // The typed text is wiped from memory once it has been copied.
    WipeString(typed);
    working_.flags |= kIndexPassword;
  } else {
    working_.flags &= ~kIndexPassword;
  }
  const uint32_t kind = RadioButton2->Checked() ? 1 : RadioButton3->Checked() ? 2 : 0;
  // The kind bits are cleared before the new ones go in, or the old kind would mix with the new.
  working_.flags = (working_.flags & ~kIndexKindMask) | kind;
  if (kind == 1) {
    if (CheckBox2->Checked()) working_.flags |= kIndexRelativeOverlay;
    else working_.flags &= ~kIndexRelativeOverlay;
  }
  working_.help = Memo1->Text();
  ModalResult = mrOk;
}

void TIndexEditorDlg::Button4Click(TObject *) {
  // Copied out of the function dialog, which is destroyed at the end of the block, before the
  // focus moves and the keys are typed.
  IndexFunctionEntry chosen{};
  {
    TIndexFunctionDlg dialog(this);
    if (ShowModalFlagged(&dialog) != mrOk) return;
    chosen = dialog.Chosen();
  }
  if (!chosen.name[0]) return;
  RichEdit1->SetFocus();
  TypeIndexTemplate(IndexInsertTemplate(chosen.name, chosen.maxArgs));
}

void TIndexEditorDlg::Button5Click(TObject *) {
  // On the help page the formula box is hidden and could not receive the keys.
  if (!RichEdit1->Visible()) return;
  if (!ColorDialog1->Execute()) {
    RichEdit1->SetFocus();
    return;
  }
  char text[24];
  // The mask leaves the three colour bytes in Windows order, red lowest: pure red is typed as
  // ",COLOR0000FF".
  std::snprintf(text, sizeof text, ",COLOR%06X", static_cast<unsigned>(ColorDialog1->Color) & 0xFFFFFF);
  RichEdit1->SetFocus();
  TypeIndexTemplate(text);
}

void TIndexEditorDlg::Button6Click(TObject *) {
  // Only a web address, handed to the desktop's opener.
  if (!g_helpOpener || !g_helpOpener(IndicatorHelpAddress))
    MessageBoxA(Handle(), "无法启动浏览器。  ", "错误", MB_ICONERROR);
}

void TIndexEditorDlg::CheckBox1Click(TObject *) {
  const bool on = CheckBox1->Checked();
  Edit3->SetEnabled(on);
  Edit3->SetColor(on ? clWindow : clBtnFace);
}

// Shared by the three kind buttons, told apart by their tags.
void TIndexEditorDlg::RadioButton1Click(TObject *Sender) {
  auto *button = dynamic_cast<TControl *>(Sender);
  if (button && button->Tag == 1) {
    CheckBox2->Show();
  } else {
    // The tick is removed as well as hidden, so it does not return when the overlay kind is chosen
    // again.
    CheckBox2->SetChecked(false);
    CheckBox2->Hide();
  }
}

void TIndexEditorDlg::TabControl1Change(TObject *) {
  // No selected tab, index -1, counts as the formula page.
  const bool formula = TabControl1->TabIndex() <= 0;
  RichEdit1->SetVisible(formula);
  Memo1->SetVisible(!formula);
}

// Runs as the menu opens, so the items match the selection, undo state and clipboard of that
// moment.
void TIndexEditorDlg::PopupMenu1Popup(TObject *) {
  const bool selection = RichEdit1->SelLength() > 0;
  const std::string text = RichEdit1->Text();
  N4->Enabled = SendMessageA(RichEdit1->Handle(), EM_CANUNDO, 0, 0) != 0;
  N1->Enabled = N3->Enabled = N6->Enabled = selection;
  N5->Enabled = IsClipboardFormatAvailable(CF_TEXT) != 0;
  // Greyed when there is no text or all of it is already selected.
  N8->Enabled = !text.empty() && RichEdit1->SelLength() < static_cast<int>(text.size());
}
