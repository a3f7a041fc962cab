// "关于": the program's version with links to the maker's site and to the
// change log of this version.
#pragma once

#include <cstdint>
#include <string>

#include "controls/XPButton.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/vcl.h"

class Trighrbox : public TForm {
 public:
  explicit Trighrbox(TComponent *AOwner);

  TImage *Image1;  // the banner
  TLabel *ProductLabel, *BrandLabel, *RegistrationLabel, *CompanyLabel, *CopyrightLabel, *WebLabel;
  TLabel *Label9;   // "版本: "
  TLabel *Label10;  // the version link
  TLabel *Label11;  // "（交易）"
  TLabel *Label8;   // the web-site link
  TBevel *Bevel1;
  vexon::controls::TXPButton *Button1;

  void FormCreate(TObject *Sender);
  void Label8Click(TObject *Sender);
  void Label10Click(TObject *Sender);
  // [UserInfo] UpdateLog of "..\cfg\UserSetting.ini" followed by the version number.
  std::string ChangeLogAddress() const;
};

// major.minor.build of a version number (major x 10,000,000 + minor x 10,000 + build).
std::string VersionText(uint32_t number);
