// The trade login: the login button's checks, message 2824's continuation
// and the plug-in's TradeInitialize with its result on the status line.
// The password never reaches a file or a log; its copies are wiped once the
// plug-in has it, and the unlock compares a salted hash.
#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/UserPath.h"
#include "foundation/WipeText.h"
#include "platform/win/WinProfile.h"
#include "platform/win/windows.h"
#include "shared/TraderInterface.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

constexpr UINT kTradeEvent = 2566, kTradeLoginStep = 2824;

std::string UserConsign() { return std::string(UserPath) + "Consign.ini"; }

// The typed text, at most `max` bytes.
std::string Field(TWinControl *control, size_t max) {
  std::string text = control->Text();
  if (text.size() > max) text.resize(max);
  return text;
}

// The handle test comes first because asking a VCL control for its handle would create the window.
// IsChild covers controls such as a combo box, where an inner edit window holds the focus.
bool FocusInside(TWinControl *control) {
  if (!control->HandleAllocated()) return false;
  HWND focus = GetFocus();
  return focus && (focus == control->Handle() || IsChild(control->Handle(), focus));
}

void WriteKey(const char *section, const char *key, const std::string &value, const std::string &file) {
  WritePrivateProfileStringA(section, key, value.c_str(), file.c_str());
}

}  // namespace

// The -1 that TradeLogin uses when the plug-in has no entry point becomes 0xFFFFFFFF here, matches
// no case and gets the unknown-error text.
const char *TradeLoginResultText(int32_t result) {
  switch (static_cast<uint32_t>(result)) {
    case 0: return "正在连接服务器...";
    case 0x7FFFFFFA: return "登录失败，文件 KSInterB2C.dll 丢失或不正确。";
    case 0x7FFFFFFB: return "登录失败，交易初始化失败。";
    case 0x7FFFFFFC: return "登录失败。";
    case 0x7FFFFFFD: return "登录失败，内部错误。";
    case 0x7FFFFFFE: return "登录失败。内存不足，交易无法初始化。";
    default: return "登录失败，未知错误。";
  }
}

void TradingPanel::SetStatus(const std::string &text, TColor color, int size) {
  Label10->Font()->SetColor(color);
  Label10->Font()->SetSize(size);
  Label10->SetCaption(text);
}

std::string TradingPanel::Status() const { return Label10->Caption(); }

void TradingPanel::SetLoginPageEnabled(bool on) {
  for (TControl *c : {static_cast<TControl *>(XPListBox1), static_cast<TControl *>(AccountCombo),
                      static_cast<TControl *>(PasswordEdit), static_cast<TControl *>(XPComboBoxSecurityType),
                      static_cast<TControl *>(ThirdEdit), static_cast<TControl *>(XPCheckBox1),
                      static_cast<TControl *>(Label1), static_cast<TControl *>(XPButton5)})
    c->SetEnabled(on);
  for (TRadioButton *b : ModeButtons) b->SetEnabled(on);
}

// The salt is the key of the hash, so UnlockMatches has to pass the same bytes and length. A new
// call replaces both salt and hash, and only the password stored last can match.
void TradingPanel::StoreUnlock(const std::string &password) {
  randombytes_buf(unlockSalt_, sizeof unlockSalt_);
  crypto_generichash(unlockHash_, sizeof unlockHash_, reinterpret_cast<const unsigned char *>(password.data()),
                     password.size(), unlockSalt_, sizeof unlockSalt_);
  unlockSet_ = true;
}

bool TradingPanel::UnlockMatches(const std::string &password) const {
  if (!unlockSet_) return false;
  unsigned char hash[sizeof unlockHash_];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(password.data()), password.size(),
                     unlockSalt_, sizeof unlockSalt_);
  // sodium_memcmp takes the same time wherever the bytes differ, unlike memcmp.
  const bool same = sodium_memcmp(hash, unlockHash_, sizeof hash) == 0;
  sodium_memzero(hash, sizeof hash);
  return same;
}

// Either unlocks a locked panel or prepares a login. Each refusal returns before the page is
// disabled, so the user can correct the entry and click again. An accepted login leaves its values
// in members and globals, where TradeLogin picks them up later.
void TradingPanel::XPButton5Click() {
  if (!AccountCombo->Text().empty() && FocusInside(AccountCombo)) return;
  SetStatus("", clRed, 11);
  const int server = XPListBox1->ItemIndex();
  if (server < 0) return SetStatus("请先选择交易服务器。", clRed, 11);
  const std::string account = Field(AccountCombo, 31), third = Field(ThirdEdit, 15);
  std::string password = PasswordEdit->Text();
  if (account.empty() || password.empty()) {
    WipeString(password);
    return SetStatus("登录失败。请填写用户号及交易密码。", clRed, 11);
  }
  // Cutting a longer one would send another password than the one typed.
  if (password.size() > kPluginPasswordMax) {
    WipeString(password);
    char text[64];
    std::snprintf(text, sizeof text, "登录失败，交易密码不能超过%u个字符。", static_cast<unsigned>(kPluginPasswordMax));
    return SetStatus(text, clRed, 11);
  }
  // Unlocking compares with the stored hash and does not call the plug-in. It returns before
  // StoreUnlock, so a wrong attempt cannot replace the hash it is checked against.
  if (host_.PanelLocked()) {
    if (UnlockMatches(password)) {
      SetStatus("", clBlue, 9);
      XPButton5->SetCaption("登录");
      SetLoginStep(12);
      Panel7Resize();
      host_.PanelLocked() = 0;
    } else {
      SetStatus("交易密码错误。", clRed, 11);
    }
    WipeString(password);
    return;
  }
  StoreUnlock(password);
  const int secType = XPComboBoxSecurityType->ItemIndex();
  // From here a refusal must also wipe the local password, so the checks leave through this
  // helper; the trade log failure below wipes it itself and sets no text.
  auto refuse = [&](const char *text) {
    WipeString(password);
    SetStatus(text, clRed, 11);
  };
  // Type 0 checks the third field against the panel's own code, and TradeLogin then passes an
  // empty text instead of it. Type 1 only requires the field to be filled.
  if (secType == 0 && third != verifyCode_) {
    refuse("请填入正确的验证码。");
    PanelVerifyClick();
    return;
  }
  if (secType == 1 && third.empty()) return refuse("请填入正确的动态密码。");
  // Modes 2 and 3 each need their own bit, and the other modes need none: rights of 0x20 allow
  // mode 3 but refuse mode 2.
  const uint8_t rights = host_.TradingRights();
  if (ModeButtons[2]->Checked() && !(rights & 0x10)) return refuse("登录失败，您没有使用“Rushpad”的权限。");
  if (ModeButtons[3]->Checked() && !(rights & 0x20)) return refuse("登录失败，您没有使用“套利”的权限。");
  if (!TraderApi.TradeInitialize) return refuse("登录失败，请重新安装本软件。");
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // The date is passed as one decimal number, with two digits each for month and day.
  if (!host_.OpenTradeLog(account.c_str(), now.wYear * 10000 + now.wMonth * 100 + now.wDay)) {
    WipeString(password);
    return;
  }
  // The page stays disabled while the login runs; TradeLogin enables it again when it fails.
  SetLoginPageEnabled(false);
  const std::string shortName = ShortName();
  WriteKey(shortName.c_str(), "server", std::to_string(server), UserConsign());
  WriteKey("UI", "SecType", std::to_string(secType), UserConsign());
  LoginServer = server;
  LoginAccount = account;
  // The old text is wiped before the move, which could otherwise release its buffer uncleared.
  WipeString(loginPassword_);
  loginPassword_ = std::move(password);
  WipeString(password);
  loginThird_ = third;
  loginSecType_ = secType;
  SharedAccount = account;
  // When the download starts, nothing is posted here. Otherwise the next step is posted rather
  // than called, so this click handler returns before it runs.
  if (GetPrivateProfileIntA("Option", "ChangeUserId", 0, "..\\cfg\\Trading.ini") != 0 && StartUserIdDownload()) return;
  PostMessageA(host_.MainWindow(), kTradeLoginStep, 0, 0);
}

void TradingPanel::WipeLogin() {
  WipeString(loginPassword_);
  WipeString(loginThird_);
}

// Hands the stored login to the plug-in. Result 0 means only that connecting has begun, as its
// status text says. Every path wipes the stored password and third field, and both failures enable
// the page again.
void TradingPanel::TradeLogin() {
  if (LoginAccount.empty()) {
    WipeLogin();
    SetStatus("登录失败，客户号不存在。", clRed, 11);
    return ReenableLoginPage();
  }
  const std::string ini = UserConsign();
  // The plug-in gets pointers into strings that are wiped just below, so they are good only during
  // this call.
  const int32_t result = TraderApi.TradeInitialize
                             ? TraderApi.TradeInitialize(host_.MainWindow(), kTradeEvent, LoginServer,
                                                         LoginAccount.c_str(), loginPassword_.c_str(),
                                                         loginSecType_ != 0 ? loginThird_.c_str() : "", ini.c_str())
                             : -1;
  // The web order program of the function tree starts with the password of
  // this login (on its standard input); wiped at the log-out.
  WipeString(SessionPassword);
  // This copy has to be taken before WipeLogin clears its source.
  if (result == 0) SessionPassword = loginPassword_;
  WipeLogin();
  if (result != 0) {
    SetStatus(TradeLoginResultText(result), clRed, 11);
    return ReenableLoginPage();
  }
  SetStatus(TradeLoginResultText(0), clBlue, 9);
  ::OrderEntryMode = ModeButtons[1]->Checked() ? 1 : ModeButtons[2]->Checked() ? 2 : ModeButtons[3]->Checked() ? 3 : 0;
  SaveOrderEntryMode();
  const std::string section = ShortName();
  // Without the check mark only the switch is written; account keys already in the file stay
  // there.
  if (!XPCheckBox1->Checked()) {
    WriteKey(section.c_str(), "SaveAccount", "0", ini);
    return;
  }
  WriteKey(section.c_str(), "SaveAccount", "1", ini);
  TControlItems &items = *AccountCombo->Items();
  // Index 0 means the account already leads the list, so nothing needs reordering; -1 means it is
  // new.
  const int k = items.IndexOf(LoginAccount), count = items.Count();
  if (k == 0) return;
  WriteKey(section.c_str(), "Account0", AccountCombo->Text(), ini);
  // The login account takes place 0 and those before its old place move down by one. With A, B, C,
  // D and a login as C (k = 2), the keys become C, A, B, and Account3 keeps D. For a new account k
  // is -1, so the whole list moves.
  for (int i = 0; i < count && i != k; ++i) {
    char key[24];
    std::snprintf(key, sizeof key, "Account%d", i + 1);
    WriteKey(section.c_str(), key, items.Strings(i), ini);
  }
  // Only a new account lengthens the list: three known ones give a count of 4.
  if (k == -1) WriteKey(section.c_str(), "AccountCount", std::to_string(count + 1), ini);
}

void TradingPanel::ReenableLoginPage() {
  SetLoginPageEnabled(true);
  XPComboBoxSecurityType->SetVisible(true);
  ThirdEdit->SetVisible(true);
  LabelSK1->SetVisible(true);
  // The click below needs a real, visible window; otherwise it would land on whatever lies at that
  // place.
  if (!PasswordEdit->HandleAllocated() || !PasswordEdit->Showing()) return;
  // The focus goes to the password edit as a click there would give it.
  RECT r{};
  GetWindowRect(PasswordEdit->Handle(), &r);
  POINT saved{};
  GetCursorPos(&saved);
  // The rectangle and the cursor both use screen coordinates. The right edge lies just outside the
  // window, so the point is taken 3 pixels inwards.
  SetCursorPos(r.right - 3, r.top + 3);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  SetCursorPos(saved.x, saved.y);
}
