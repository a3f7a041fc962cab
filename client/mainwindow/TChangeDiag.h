// "更改登录密码": the current and the new password of the market-data account.
#pragma once

#include "controls/TXPEdit.h"
#include "controls/XPButton.h"
#include "platform/vcl/vcl.h"

// True when the outside account library is loaded into this program.
bool AccountLibraryLoaded();

class TChangeDiag : public TForm {
 public:
  explicit TChangeDiag(TComponent *AOwner);
  ~TChangeDiag() override;

  TLabel *Label1, *Label2, *Label3, *Label4;
  vexon::controls::TXPEdit *Edit1;  // the user name, disabled
  vexon::controls::TXPEdit *Edit2;  // current password
  vexon::controls::TXPEdit *Edit3;  // new password
  vexon::controls::TXPEdit *Edit4;  // new password again
  vexon::controls::TXPButton *Button1, *Button2;

  // The caller's copy of the account, filled before showing.
  struct Account {
    char user[17] = {};
    char password[17] = {};
  } account;
  void SetAccount(const char *user, const char *password);

  void FormShow(TObject *Sender);
  void Button1Click(TObject *Sender);
  // Empties the password edits and the held password once they were used.
  void WipePasswords();

 private:
  void Refuse(const char *text, vexon::controls::TXPEdit *clear, vexon::controls::TXPEdit *clearToo);
};
