// The web page's address dialog: one edit of at most 127 characters; OK
// copies the text into the 128-byte address.
#pragma once

#include "controls/TXPEdit.h"
#include "controls/XPButton.h"
#include "platform/vcl/vcl.h"

class TTSetNewsUrlForm : public TForm {
 public:
  explicit TTSetNewsUrlForm(TComponent *AOwner);

  TLabel *Label1;
  vexon::controls::TXPEdit *Edit1;
  vexon::controls::TXPButton *Button1, *Button2;

  // Empty until OK; always NUL-terminated.
  char Url[128] = {};

  void Button1Click(TObject *Sender);
};

// The one dialog open, null when none: the page window opens no second one.
extern TTSetNewsUrlForm *OpenNewsUrlForm;
