// "出入金密码验证": the funds-transfer password asked before the bank-transfer
// page opens, and the check of it by the plug-in.
#pragma once

#include "controls/TXPEdit.h"
#include "controls/XPButton.h"
#include "platform/vcl/vcl.h"

class TIOfundsValidateDiag : public TForm {
 public:
  explicit TIOfundsValidateDiag(TComponent *AOwner);
  // "确定": an empty password is refused and the dialog stays.
  void XPButton1Click(TObject *Sender);

  TLabel *Label1;
  vexon::controls::TXPEdit *XPEdit1;
  vexon::controls::TXPButton *XPButton1;
};

// Shows the dialog modally; after OK with a password, at most 63
// characters of it go to IOfundPwdValidate (the edit and the copy wiped).
// True when the plug-in took it for checking (its answer, event 40, opens
// the page); false after a cancel or a refusal, which is shown.
bool AskFundsPassword(TComponent *owner);
