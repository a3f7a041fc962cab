// "用户信息": where the user is logged in, under which name and until when.
#pragma once

#include <cstdint>

#include "controls/XPButton.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/vcl.h"

class TAboutBox : public TForm {
 public:
  explicit TAboutBox(TComponent *AOwner);

  TLabel *Label1, *Label2, *Label3;  // "登录至:", "用户名:", "到期日:"
  TLabel *ServerLabel, *UserLabel, *ExpiryLabel;
  TLabel *CompanyLabel, *TelephoneLabel;
  // Never shown itself: the box paints its text (FormPaint).
  TLabel *TitleLabel;
  TBevel *Bevel1;
  vexon::controls::TXPButton *Button1;

  // Set by the caller before Fill: bit 0 the information client exists,
  // bit 1 the real-time client; the expiry as yyyymmdd; the user name.
  uint32_t ConnectionState = 0;
  uint32_t ExpiryDate = 0;
  char UserName[16] = {};

  void Fill();
  void FormPaint(TObject *Sender);
};
