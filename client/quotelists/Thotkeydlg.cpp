/*
 * Shows a read-only window with the default shortcut keys and a button that leads to the hot-key
 * editor. The text is built once, in the constructor, from a fixed table. ToggleHotKeyHelp opens
 * and closes the window through a pointer that its caller keeps.
 */
#include "quotelists/Thotkeydlg.h"

#include <string>

#include "netclient/login/PlaceControl.h"
#include "quotelists/TSetHotkeyDlg.h"

using namespace vexon::controls;

namespace {

struct KeyLine {
  const char *key;
  const char *meaning;
};

// The keys as shipped; the text does not follow the user's table.
constexpr KeyLine kKeyLines[] = {
    {"ESC", "后退"},
    {"F1 或 01", "成交明细列表"},
    {"F2 或 02", "价量分布图"},
    {"F3 或 03", "上证领先指标"},
    {"F4 或 04", "深证领先指标"},
    {"F5 或 05", "切换走势图与技术分析图"},
    {"F6 或 06", "自选品种"},
    {"F7 或 07", "窗口放大、还原"},
    {"F8 或 08", "技术分析图周期循环"},
    {"F9 或 09", "新闻"},
    {"F10 或 10", "背景资料"},
    {"F12", "网上交易"},
    {"0", "闪电图"},
    {"1 至 9、M、D", "技术分析图周期切换"},
    {".0 至 .64", "切换自定义页面"},
    {"← 和 →", "报价窗口切换板块，走势图技术分析图查价"},
    {"Ctrl + ← 和 →", "闪电图、技术分析图向左、右移动整屏"},
    {"Shift + ← 和 →", "闪电图、技术分析图向左、右移动半屏"},
    {"/ 和 *", "技术分析指标循环"},
    {"-", "循环报价"},
    {"↑ 和 ↓", "闪电图技术分析图放大、缩小，走势图历史回忆"},
    {"Del", "技术分析图删除选中的指标或自画线"},
    {"Ctrl+S", "页面循环"},
    {"Shift+Ctrl+S", "反向页面循环"},
    {"Ctrl+Z", "设为自选"},
    {"Ctrl+L", "走势图、技术分析图显隐信息窗口"},
    {"Ctrl+O", "技术分析图商品叠加"},
    {"Ctrl+A", "技术分析图套利"},
    {"Ctrl+R", "技术分析图坐标反转"},
    {"Ctrl+F", "技术分析图指标管理"},
    {"Alt+F12", "技术分析图画线"},
    {"Ctrl+M", "报价窗口添加板块"},
    {"Ctrl+C", "报价窗口关闭板块"},
    {"Ctrl+F4", "关闭窗口"},
    {"Ctrl+P", "全屏显示"},
};

std::string KeyText() {
  std::string text = "系统默认快捷键\r\n";
  for (const KeyLine &line : kKeyLines) {
    std::string key = line.key;
    // Pads the key so that the meanings line up: "ESC" gets 15 spaces to reach 18. A key of 18 or
    // more gets two spaces instead of being cut. The count is in bytes, not in characters.
    key.resize(key.size() < 18 ? 18 : key.size() + 2, ' ');
    text += "\r\n" + key + line.meaning;
  }
  return text;
}

}  // namespace

Thotkeydlg::Thotkeydlg(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("快捷键说明");
  SetBorderStyle(bsSingle);
  SetFormStyle(fsStayOnTop);
  Position = poOwnerFormCenter;
  SetClientSize(420, 420);

  Memo1 = new TXPRichEdit(this);
  Memo1->SetReadOnly(true);
  // Without wrapping each key keeps to one line, and long lines are reached with the horizontal
  // scroll bar.
  Memo1->SetWordWrap(false);
  Memo1->SetScrollBars(ssBoth);
  Put(Memo1, this, 8, 8, 404, 372);
  Memo1->Lines()->SetText(KeyText());

  XPButton1 = Put(new TXPButton(this), this, 8, 388, 100, 23, "自定义快捷键");
  XPButton1->OnClick = [this](TObject *sender) { XPButton1Click(sender); };
  Button1 = Put(new TXPButton(this), this, 337, 388, 75, 23, "确定");
  Button1->Default = true;
  // The button is both default and cancel, so Enter and Esc close the window alike.
  Button1->Cancel = true;
  Button1->OnClick = [this](TObject *sender) { Button1Click(sender); };
}

void Thotkeydlg::Button1Click(TObject *) { Close(); }

void Thotkeydlg::XPButton1Click(TObject *) {
  // A handler set in OpenEditor takes the place of the built-in editor.
  if (OpenEditor) OpenEditor();
  else RunHotKeyEditor(Owner());
}

// The pointer is taken by reference, so the caller's copy becomes null when the window is deleted
// and is set when one is created. A window that exists but is hidden, as after its own OK button,
// is shown again rather than built anew.
void ToggleHotKeyHelp(TComponent *owner, Thotkeydlg *&window) {
  if (window && window->Visible()) {
    window->Close();
    delete window;
    window = nullptr;
    return;
  }
  if (!window) window = new Thotkeydlg(owner);
  window->Show();
}
