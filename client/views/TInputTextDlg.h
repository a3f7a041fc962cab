// One line of text asked for: a number, a name or a password.
#pragma once

#include "controls/TXPEdit.h"
#include "controls/XPButton.h"
#include "controls/XPCheckBox.h"
#include "platform/vcl/vcl.h"

class TInputTextDlg : public TForm {
 public:
  explicit TInputTextDlg(TComponent *AOwner);

  TLabel *Label1;  // the prompt
  vexon::controls::TXPEdit *Edit1;
  vexon::controls::TXPCheckBox *CheckBox1;
  vexon::controls::TXPButton *Button1, *Button2;

  enum Mode { kPlain = 0, kPassword = 1 };
  // The check box is shown only with a caption (null or empty: none); a
  // negative maximum length leaves the edit unlimited.
  void Setup(const char *caption, const char *prompt, const char *checkCaption, int mode, int maxLength);
  int Mode() const { return mode_; }
  // Empties the edit so that a password typed there does not stay behind.
  void WipeText();
  void FormShow(TObject *Sender);

 private:
  int mode_ = kPlain;
};
