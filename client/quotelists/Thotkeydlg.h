// The hot-key description window: a fixed list of the built-in keys,
// modeless and on top, with a way into the editor.
#pragma once

#include <functional>

#include "controls/TXPRichEdit.h"
#include "controls/XPButton.h"
#include "platform/vcl/vcl.h"

class Thotkeydlg : public TForm {
 public:
  explicit Thotkeydlg(TComponent *AOwner);

  vexon::controls::TXPRichEdit *Memo1;
  vexon::controls::TXPButton *XPButton1;  // "自定义快捷键"
  vexon::controls::TXPButton *Button1;    // "确定"

  // What the main window's "热键定义(&H)" does; without it the editor is
  // shown modally as RunHotKeyEditor does.
  std::function<void()> OpenEditor;

  void Button1Click(TObject *Sender);
  void XPButton1Click(TObject *Sender);
};

// "快捷键(&K)": a visible window is closed and destroyed (`window` null
// after); otherwise it is made on first use and shown.
void ToggleHotKeyHelp(TComponent *owner, Thotkeydlg *&window);
