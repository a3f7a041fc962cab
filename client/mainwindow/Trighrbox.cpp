/*
 * Builds the about dialog in code and answers its two links. The constructor creates and places
 * the controls, binds the link labels to their click handlers and sets FormCreate as the creation
 * handler, which fills in what is known only at run time: a banner file and the version text. Both
 * click handlers end in OpenHelpLink, one with the label's own caption, the other with an address
 * put together from the user settings and ProgramVersion.
 */
#include "mainwindow/Trighrbox.h"

#include <cstdio>

#include "mainwindow/HelpMenu.h"
#include "mainwindow/TMFrame.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/windows.h"

using vexon::controls::TXPButton;

// Splits the packed number by decimal places: 50120034 gives 50120034 / 10000000 = 5, then 120034
// / 10000 = 12, then 34, so "5.12.34".
std::string VersionText(uint32_t number) {
  char text[40];
  std::snprintf(text, sizeof text, "%u.%u.%u", number / 10000000u, number % 10000000u / 10000u, number % 10000u);
  return text;
}

Trighrbox::Trighrbox(TComponent *AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(0);
  Position = poScreenCenter;
  SetCaption("关于");
  SetClientSize(418, 267);
  Image1 = Put(new TImage(this), this, 0, 0, 418, 80);
  ProductLabel = Put(new TLabel(this), this, 24, 92, 370, 14, "vexo 期货交易终端");
  BrandLabel = Put(new TLabel(this), this, 24, 110, 370, 14, "Vexon");
  RegistrationLabel = Put(new TLabel(this), this, 24, 128, 370, 14, "软件登记号: 软登字第 0000000 号");
  Label9 = Put(new TLabel(this), this, 24, 146, 36, 14, "版本: ");
  Label10 = StyleAsLink(Put(new TLabel(this), this, 60, 146, 70, 14, ""));
  Label10->OnClick = [this](TObject *s) { Label10Click(s); };
  Label11 = Put(new TLabel(this), this, 132, 146, 60, 14, "（交易）");
  CompanyLabel = Put(new TLabel(this), this, 24, 164, 370, 14, "Vexon 信息技术有限公司");
  CopyrightLabel = Put(new TLabel(this), this, 24, 182, 370, 14, "版权所有 (C) Vexon 信息技术有限公司");
  WebLabel = Put(new TLabel(this), this, 24, 200, 36, 14, "网址:");
  Label8 = StyleAsLink(Put(new TLabel(this), this, 60, 200, 300, 14, "https://www.vexon.example/"));
  Label8->OnClick = [this](TObject *s) { Label8Click(s); };
  Bevel1 = Put(new TBevel(this), this, 8, 226, 402, 2);
  Bevel1->Shape = bsTopLine;
  Button1 = Put(new TXPButton(this), this, 335, 236, 75, 23, "确定");
  Button1->Default = true;
  Button1->ModalResult = mrOk;
  // Set last, when Image1 and Label10, which the handler uses, already exist.
  OnCreate = [this](TObject *s) { FormCreate(s); };
}

// The banner path is relative, so it rests on the current folder, which WinMain sets to the
// program's own.
void Trighrbox::FormCreate(TObject *) {
  // Without the file the form's own banner stays.
  if (GetFileAttributesA(".\\about.bmp") != INVALID_FILE_ATTRIBUTES) Image1->Picture()->LoadFromFile(".\\about.bmp");
  Label10->SetCaption(VersionText(ProgramVersion));
}

// The number is appended with nothing between, so a configured start must bring its own separator,
// as the default does with "#v": version 50120034 ends it in "#v50120034".
std::string Trighrbox::ChangeLogAddress() const {
  char start[512] = {};
  GetPrivateProfileStringA("UserInfo", "UpdateLog", "https://www.vexon.example/helponline5/sjsm/updatelog.htm#v",
                           start, sizeof start, "..\\cfg\\UserSetting.ini");
  // Room for the 511 characters the start can hold plus the ten digits of the largest 32-bit
  // number.
  char address[600];
  std::snprintf(address, sizeof address, "%s%u", start, ProgramVersion);
  return address;
}

void Trighrbox::Label8Click(TObject *) { OpenHelpLink(Handle(), Label8->Caption()); }

void Trighrbox::Label10Click(TObject *) { OpenHelpLink(Handle(), ChangeLogAddress()); }
