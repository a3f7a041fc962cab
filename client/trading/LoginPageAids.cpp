// The login page's aids: the soft keypad, the drawn verification code, the
// security type and the mode buttons' hint; and the panel's answers to the
// main window's key hook and timer.
#include <cstring>
#include <random>

#include "platform/win/WinTime.h"
#include "platform/win/windows.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"
#include "trading/TradingPrefsDialogCommand.h"

namespace {

// The keypad stops at 63 characters.
constexpr size_t kKeypadMax = 63;

}  // namespace

void TradingPanel::ImageSoftKeyClick() { PanelSoftKey->SetVisible(true); }

// One handler for the whole keypad, told apart by the first character of the caption: a digit is
// appended, another caption takes off the last character. At 63 characters a further digit is
// ignored. A disabled password field is left alone.
void TradingPanel::XPButton7Click(TObject *sender) {
  auto *button = dynamic_cast<TControl *>(sender);
  if (!button || !PasswordEdit->Enabled() || button->Caption().empty()) return;
  std::string text = PasswordEdit->Text();
  const char c = button->Caption()[0];
  if (c >= '0' && c <= '9') {
    if (text.size() < kKeypadMax) text += c;
  } else if (!text.empty()) {
    text.pop_back();
  }
  PasswordEdit->SetText(text);
  std::fill(text.begin(), text.end(), ' ');
}

// `now` is the window that receives the focus. Moving to the password field or to one of the keys
// keeps the keypad; otherwise pressing a key would hide it before the click arrives. Null hides it
// too. HandleAllocated is asked first because VCL's Handle creates a missing window.
void TradingPanel::OnPasswordFocusLeft(HWND now) {
  if (now && PasswordEdit->HandleAllocated() && now == PasswordEdit->Handle()) return;
  for (TButton *key : SoftKeys)
    if (now && key->HandleAllocated() && now == key->Handle()) return;
  PanelSoftKey->SetVisible(false);
}

// Draws a new code of four digits and its picture. The paint handler shows the stored picture, so
// code and picture are replaced together here.
void TradingPanel::PanelVerifyClick() {
  // Seeded by the second: two codes drawn within one second are the same.
  std::minstd_rand random(static_cast<unsigned>(platform::CurrentClock().UtcMicros() / 1000000));
  for (int j = 0; j < 4; ++j) verifyCode_[j] = static_cast<char>('0' + random() % 10);
  verifyCode_[4] = 0;
  // The panel owns the picture; on the first call the pointer is null and delete does nothing.
  delete verifyPicture_;
  verifyPicture_ = new TBitmap;
  verifyPicture_->SetSize(PanelVerify->Width(), PanelVerify->Height());
  TCanvas &canvas = *verifyPicture_->Canvas();
  canvas.Brush()->SetColor(clWhite);
  canvas.FillRect(RECT{0, 0, PanelVerify->Width(), PanelVerify->Height()});
  canvas.Brush()->SetStyle(bsClear);
  for (int j = 0; j < 4; ++j) {
    LOGFONTA font{};
    font.lfHeight = 22;
    font.lfWeight = FW_NORMAL;
    // In tenths of a degree, so the digits lean by 0 to 29.9 degrees. Both angles are set alike,
    // as GDI expects in its default graphics mode.
    font.lfEscapement = font.lfOrientation = static_cast<LONG>(random() % 300);
    std::strcpy(font.lfFaceName, "Tahoma");
    HFONT made = CreateFontIndirectA(&font);
    HGDIOBJ old = SelectObject(canvas.Handle(), made);
    SetBkMode(canvas.Handle(), TRANSPARENT);
    SetTextColor(canvas.Handle(), static_cast<COLORREF>(random() % 8421504));
    TextOutA(canvas.Handle(), 20 * j, 0, &verifyCode_[j], 1);
    // The old font goes back first: a GDI object must not be deleted while it is selected.
    SelectObject(canvas.Handle(), old);
    DeleteObject(made);
  }
  PanelVerify->Invalidate();
}

// Paints nothing until the first code has been drawn.
void TradingPanel::PanelVerifyDraw(TCanvas &canvas) {
  if (verifyPicture_) canvas.Draw(0, 0, verifyPicture_);
}

void TradingPanel::XPComboBoxSecurityTypeChange() {
  // The drawn code belongs to the first security type alone.
  PanelVerify->SetVisible(XPComboBoxSecurityType->ItemIndex() == 0);
}

void TradingPanel::XPRadioButtonUI1Click() { SetStatus("电信、联通用户请分别登录电信、联通站点。", clBlue, 9); }

void TradingPanel::XPTreeView1Change(TTreeView *, TTreeNode *node) {
  if (TreePage) TreePage(node);
}

void TradingPanel::OnTradeHideClick() {
  if (HideCommand) HideCommand();
}

void TradingPanel::XPTreeView1Changing(TTreeView *, TTreeNode *node, bool &allow) {
  // A set TreeCommand decides alone; the branch below is then skipped.
  if (TreeCommand) return TreeCommand(node, allow);
  // A dialog, not a page: the tree stays on the page it shows.
  if (node && node->Text() == "参数设置") {
    RunTradingPrefsCommand();
    allow = false;
  }
}

// Reuses the login page as the lock screen. Step 0 lies below 12, so RefreshChangedPositions stops
// asking for positions until the step rises again.
void TradingPanel::Lock() {
  SetLoginStep(0);
  host_.PanelLocked() = 1;
  Panel7Resize();
  // The login panel asks for the trading password to unlock.
  Label10->SetCaption("交易已锁定，请输入交易密码解锁。");
  XPButton5->SetCaption("解锁");
  XPButton5->SetEnabled(true);
  PasswordEdit->SetEnabled(true);
  // Emptied so that the password has to be typed again; the security type and its inputs are
  // hidden below, as unlocking asks for the password only.
  PasswordEdit->SetText("");
  for (TControl *c : {static_cast<TControl *>(LabelSK1), static_cast<TControl *>(XPComboBoxSecurityType),
                      static_cast<TControl *>(ThirdEdit), static_cast<TControl *>(PanelVerify)})
    c->SetVisible(false);
}

// The "::" reaches the global setting; without it the name would mean this function.
int TradingPanel::OrderEntryMode() { return ::OrderEntryMode; }
bool TradingPanel::FloatUIAutoHide() { return Prefs.FloatUIAutoHide; }
// Mode 1 has its own panel, the other modes share Panel1012. The answer is null while the panel
// has no window yet.
HWND TradingPanel::OrderPanel() {
  TWinControl *panel = ::OrderEntryMode == 1 ? Panel12 : Panel1012;
  return panel && panel->HandleAllocated() ? panel->Handle() : nullptr;
}
bool TradingPanel::OrderAreaVisible() {
  TWinControl *panel = ::OrderEntryMode == 1 ? Panel12 : Panel1012;
  return panel && panel->Visible();
}
int TradingPanel::AutoLockMinutes() { return Prefs.AutoLockSystem; }
int TradingPanel::FocusInputSeconds() { return Prefs.FocusInputOrder; }
bool TradingPanel::ExpressOrder() { return Prefs.ExpressOrder; }
