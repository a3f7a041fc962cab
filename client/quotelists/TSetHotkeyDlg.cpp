/*
 * Edits the shared hot-key table as text in a two-column grid, with a help page on a second tab.
 * The constructor formats the entries of HotKeyTable into the grid. On OK each shown row is parsed
 * into its entry, formatted back and compared with what was typed; a mismatch asks the user to
 * accept the formatted text or go on editing. SaveHotKeys runs after the loop has got through the
 * rows.
 */
#include "quotelists/TSetHotkeyDlg.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/HotKeys.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinMessageBox.h"
#include "foundation/HotKeyText.h"

using namespace vexon::controls;

namespace {

constexpr const char *kHelpText =
    "设置快捷键时，可以使用以下按键（请输入引号内的字符）:\r\n"
    "\"CTRL\"、\"ALT\"、\"SHIFT\"、\"ENTER\"（回车）、\r\n"
    "\"TAB\"、\"BACKSPACE\"（退格）、\r\n"
    "\"INSERT\"、\"DELETE\"、\"HOME\"、\"END\"、\"PAGEUP\"、\"PAGEDOWN\"、\r\n"
    "\"UP\"（上）、\"LEFT\"（左）、\"DOWN\"（下）、\"RIGHT\"（右）、\r\n"
    "\"SPACE\"（空格）、\r\n"
    "\"F1\"至\"F12\"、\"A\"至\"Z\"、\"0\"至\"9\"、\r\n"
    "\"`\"、\"-\"、\"=\"、\"\\\"、\"[\"、\"]\"、\";\"、\"'\"、\",\"、\".\"、\"/\"、\"*\"、\"+\"。\r\n"
    "其中，\"CTRL\"、\"ALT\"、\"SHIFT\"和\"ENTER\"必须与其他按键组合使用，按键之间用\"+\"连接。\r\n"
    "\r\n"
    "举例：\r\n"
    "CTRL+A      同时按下\"CTRL\"和\"A\"键\r\n"
    "81+ENTER    依次按下\"8\"、\"1\"、\"回车\"三个键\r\n"
    "0           按下\"0\"键";

// The grid row of an entry; -1 for a row outside the grid.
int GridRow(const HotKeyEntry &entry) {
  // An entry's place in the grid comes from displayRow, not from its position in the table, so
  // both loops go through this and skip entries that have no row.
  return entry.displayRow >= 0 && entry.displayRow < kHotKeyCommandCount ? entry.displayRow : -1;
}

}  // namespace

TSetHotkeyDlg::TSetHotkeyDlg(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("热键定义");
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetClientSize(436, 420);

  XPTabControl1 = Put(new TXPTabControl(this), this, 8, 8, 420, 372);
  XPTabControl1->Tabs()->Add("快捷键");
  XPTabControl1->Tabs()->Add("帮助");
  XPTabControl1->SetTabIndex(0);
  XPTabControl1->OnChange = [this](TObject *sender) { XPTabControl1Change(sender); };
  const RECT page = XPTabControl1->DisplayRect();
  const int pageWidth = page.right - page.left, pageHeight = page.bottom - page.top;

  StringGrid1 = new TXPStringGrid(this);
  StringGrid1->SetColCount(2);
  StringGrid1->SetRowCount(kHotKeyCommandCount);
  StringGrid1->SetFixedRows(0);
  StringGrid1->SetFixedCols(1);
  StringGrid1->SetDefaultRowHeight(18);
  StringGrid1->SetColWidths(0, 100);
  StringGrid1->SetColWidths(1, 280);
  StringGrid1->Options = StringGrid1->Options | goEditing | goAlwaysShowEditor | goColSizing;
  // Taking the fixed row away leaves the grid at its old first row.
  StringGrid1->SetTopRow(0);
  StringGrid1->SetRow(0);
  for (int id = 1; id <= kHotKeyCommandCount; ++id) {
    const HotKeyEntry &entry = HotKeyTable[id - 1];
    const int row = GridRow(entry);
    if (row < 0) continue;
    char text[256];
    HotKeyToText(entry, text, sizeof text);
    // The command name is read with a bound, as it may fill its field without a terminator.
    StringGrid1->SetCells(0, row, std::string(entry.commandName, strnlen(entry.commandName, sizeof entry.commandName)));
    StringGrid1->SetCells(1, row, text);
  }
  Put(StringGrid1, XPTabControl1, page.left, page.top, pageWidth, pageHeight);

  Memo1 = new TXPRichEdit(this);
  Memo1->SetScrollBars(ssVertical);
  // Both pages occupy the same rectangle, so the help starts hidden and XPTabControl1Change shows
  // one and hides the other.
  Memo1->SetVisible(false);
  Put(Memo1, XPTabControl1, page.left, page.top, pageWidth, pageHeight);
  Memo1->Lines()->SetText(kHelpText);

  XPButton1 = Put(new TXPButton(this), this, 353, 388, 75, 23, "确定");
  XPButton1->Default = true;
  // The button sets the form's result to mrOk before its OnClick runs, which lets the handler take
  // it back with mrNone.
  XPButton1->ModalResult = mrOk;
  XPButton1->OnClick = [this](TObject *sender) { XPButton1Click(sender); };
}

void TSetHotkeyDlg::XPTabControl1Change(TObject *) {
  const bool help = XPTabControl1->TabIndex() == 1;
  StringGrid1->SetVisible(!help);
  Memo1->SetVisible(help);
}

void TSetHotkeyDlg::XPButton1Click(TObject *) {
  // A text still in the cell's editor is the row's text.
  if (StringGrid1->EditorMode()) StringGrid1->SetEditorMode(false);
  for (int id = 1; id <= kHotKeyCommandCount; ++id) {
    HotKeyEntry &entry = HotKeyTable[id - 1];
    const int row = GridRow(entry);
    if (row < 0) continue;
    char typed[256];
    std::snprintf(typed, sizeof typed, "%s", StringGrid1->Cells(1, row).c_str());
    char parsed[256];
    // The parser gets a writable copy, so typed stays as entered for the comparison and the
    // question.
    std::snprintf(parsed, sizeof parsed, "%s", typed);
    ParseHotKeyText(entry, parsed);
    char formatted[256];
    HotKeyToText(entry, formatted, sizeof formatted);
    // Case is ignored: if the entry formats as "CTRL+A", a typed "ctrl+a" is accepted without a
    // question.
    if (strcasecmp(typed, formatted) == 0) continue;

    const std::string name(entry.commandName, strnlen(entry.commandName, sizeof entry.commandName));
    char question[800];
    std::snprintf(question, sizeof question, "“%s”的快捷键“%s”格式不正确。点击“是”将其设置为“%s”，点击“否”手工修改。",
                  name.c_str(), typed, formatted);
    // Any answer but Yes cancels the close and returns before the save, leaving the text in its
    // cell to be corrected.
    if (MessageBoxA(Handle(), question, "错误", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES) {
      ModalResult = mrNone;
      return;
    }
    StringGrid1->SetCells(1, row, formatted);
  }
  // Reached when every row shown either read back unchanged or had its formatted text accepted.
  SaveHotKeys();
}

int RunHotKeyEditor(TComponent *owner) {
  auto *dlg = new TSetHotkeyDlg(owner);
  // ShowModal returns after the dialog has closed, so it can be deleted right away.
  const int result = dlg->ShowModal();
  delete dlg;
  return result;
}
