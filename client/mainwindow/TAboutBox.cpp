/*
 * Builds and paints the user information box. The constructor lays out the labels with their
 * logged-out texts; the caller then sets the connection state, expiry and user name and calls
 * Fill, which puts in the configured texts and, when connected, the login details. FormPaint draws
 * the white band at the top and the title, taking text, font and position from the hidden title
 * label.
 */
#include "mainwindow/TAboutBox.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "controls/AntialiasedText.h"
#include "foundation/ConfigureMgr.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/windows.h"

using vexon::controls::TXPButton;

namespace {

constexpr int kBandHeight = 54;
// A COLORREF keeps red in the low byte: red AC, green A8, blue 99.
constexpr COLORREF kBandLine = 0x99A8AC;

// Falls back to the given text when the setting is absent, and cuts the value at 511 bytes.
std::string UserSetting(const char *key, const char *fallback) {
  std::string value = ConfigureMgr::Instance()->ReadString(7, "UserInfo", key, fallback);
  if (value.size() > 511) value.resize(511);
  return value;
}

}  // namespace

TAboutBox::TAboutBox(TComponent *AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(0);
  Position = poScreenCenter;
  SetCaption("用户信息");
  SetClientSize(325, 184);
  TitleLabel = Put(new TLabel(this), this, 16, 18, 290, 20, "");
  TitleLabel->Font()->SetName("楷体_GB2312");
  TitleLabel->Font()->SetHeight(-17);
  TitleLabel->Font()->SetStyle(fsBold);
  TitleLabel->Font()->SetColor(clBlue);
  // Hidden, yet still the source for FormPaint: moving or restyling this label changes the painted
  // title.
  TitleLabel->SetVisible(false);
  Label1 = Put(new TLabel(this), this, 24, 62, 60, 14, "登录至:");
  Label2 = Put(new TLabel(this), this, 24, 80, 60, 14, "用户名:");
  Label3 = Put(new TLabel(this), this, 24, 98, 60, 14, "到期日:");
  ServerLabel = Put(new TLabel(this), this, 90, 62, 210, 14, "未登录");
  UserLabel = Put(new TLabel(this), this, 90, 80, 210, 14, "－");
  ExpiryLabel = Put(new TLabel(this), this, 90, 98, 210, 14, "－");
  // The values stay greyed until Fill finds a connection.
  for (TLabel *value : {ServerLabel, UserLabel, ExpiryLabel}) value->SetEnabled(false);
  CompanyLabel = Put(new TLabel(this), this, 24, 116, 290, 14, "");
  TelephoneLabel = Put(new TLabel(this), this, 24, 132, 290, 14, "");
  Bevel1 = Put(new TBevel(this), this, 8, 151, 309, 2);
  Bevel1->Shape = bsTopLine;
  Button1 = Put(new TXPButton(this), this, 242, 156, 75, 23, "确定");
  // Enter and Escape both press this one button, so either key closes the box with mrOk.
  Button1->Default = true;
  Button1->Cancel = true;
  Button1->ModalResult = mrOk;
  OnPaint = [this](TObject *s) { FormPaint(s); };
}

void TAboutBox::Fill() {
  TitleLabel->SetCaption(UserSetting("name", "vexo"));
  CompanyLabel->SetCaption(UserSetting("company", "Vexon 信息技术有限公司"));
  TelephoneLabel->SetCaption(UserSetting("telephone", "电话: 400-000-0000"));
  // Without a connection the three configured captions are set but the login values keep their
  // placeholders.
  if (!ConnectionState) return;
  for (TLabel *value : {ServerLabel, UserLabel, ExpiryLabel}) value->SetEnabled(true);
  // The extra zero byte ends the name even when it fills all 16 bytes.
  char name[sizeof UserName + 1] = {};
  std::memcpy(name, UserName, sizeof UserName);
  UserLabel->SetCaption(name);
  char server[64] = {};
  GetPrivateProfileStringA("Server", "dsActual", "", server, sizeof server, ".\\server.ini");
  ServerLabel->SetCaption(server);
  char expiry[64];
  // The divisions split yyyymmdd: 20301231 gives 2030, then 1231 / 100 = 12, then 31.
  std::snprintf(expiry, sizeof expiry, "%04u年%02u月%02u日", ExpiryDate / 10000, ExpiryDate % 10000 / 100,
                ExpiryDate % 100);
  ExpiryLabel->SetCaption(expiry);
}

void TAboutBox::FormPaint(TObject *) {
  HDC dc = Canvas()->Handle();
  const RECT band{0, 0, ClientWidth(), kBandHeight};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &band, white);
  DeleteObject(white);
  HPEN pen = CreatePen(PS_SOLID, 1, kBandLine);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // The line lies on row 52, leaving one white row of the band below it.
  MoveToEx(dc, 0, kBandHeight - 2, nullptr);
  LineTo(dc, band.right, kBandHeight - 2);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  const std::string &title = TitleLabel->Caption();
  if (title.empty()) return;
  TFont *f = TitleLabel->Font();
  // The label's font is rebuilt as a GDI font owned by this call, so it is selected out and
  // deleted at the end.
  HFONT font = CreateFontA(f->Height(), 0, 0, 0, (f->Style() & fsBold) ? FW_BOLD : FW_NORMAL,
                           (f->Style() & fsItalic) != 0, (f->Style() & fsUnderline) != 0,
                           (f->Style() & fsStrikeOut) != 0, f->Charset(), 0, 0, 0, FF_SWISS, f->Name().c_str());
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, ColorToRGB(f->Color()));
  SetBkMode(dc, TRANSPARENT);
  TextOutAntialiased(dc, TitleLabel->Left(), TitleLabel->Top(), title.c_str(), static_cast<int>(title.size()));
  SelectObject(dc, oldFont);
  DeleteObject(font);
}
