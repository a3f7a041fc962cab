// The hot-key editor: one grid row per command (name, then the key in its
// file form) and a help page; OK checks every row, offers the form it would
// store for a text that does not read back unchanged, and saves the table.
#pragma once

#include "controls/TXPRichEdit.h"
#include "controls/TXPStringGrid.h"
#include "controls/TXPTabControl.h"
#include "controls/XPButton.h"
#include "platform/vcl/vcl.h"

class TSetHotkeyDlg : public TForm {
 public:
  explicit TSetHotkeyDlg(TComponent *AOwner);

  vexon::controls::TXPTabControl *XPTabControl1;  // "快捷键", "帮助"
  vexon::controls::TXPStringGrid *StringGrid1;
  vexon::controls::TXPRichEdit *Memo1;  // the help page
  vexon::controls::TXPButton *XPButton1;  // "确定"

  void XPTabControl1Change(TObject *Sender);
  void XPButton1Click(TObject *Sender);
};

// Creates the editor, shows it modally and destroys it: the modal result,
// 1 when the table was changed and saved.
int RunHotKeyEditor(TComponent *owner);
