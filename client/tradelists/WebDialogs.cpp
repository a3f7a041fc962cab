/*
 * Builds the two web dialogs and the text they send. CfmmcFormBody turns an account record into a
 * percent-encoded login form, which TQueryCFMMCForm posts when it is shown and then wipes.
 * QueryCfmmcOncePerDay decides, from two ini files, whether the plug-in is asked for the login at
 * all. TFundtableDlg takes its server from a third ini file and navigates while it is being
 * constructed.
 */
#include "tradelists/WebDialogs.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "foundation/UserPath.h"
#include "foundation/WipeText.h"
#include "platform/win/WinProfile.h"
#include "trading/TraderApi.h"

namespace {

// What the terminal tells the centre of itself.
constexpr const char kProductMarker[] = "VX";
constexpr const char kProductInfo[] = "vexon";
constexpr const char kDefaultCfmmcUrl[] = "https://investor-service.example/loginByKey";
constexpr const char kFormHeader[] = "Content-Type: application/x-www-form-urlencoded\r\n";

template <size_t N>
std::string Field(const char (&field)[N]) {
  // A field filled to its last byte has no terminator, so the length is bounded by the array: 11
  // characters in CompanyId give 11, not a run into UserId.
  return std::string(field, strnlen(field, N));
}

bool IsHttps(const std::string &url) { return strncasecmp(url.c_str(), "https://", 8) == 0 && url.size() > 8; }

}  // namespace

std::string PercentEncode(const std::string &value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("-._~", c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first: '+' is 0x2B and becomes "%2B". The unsigned loop variable keeps both
      // indexes within 0 to 15 for bytes of Chinese text too.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string CfmmcFormBody(const CfmmcAccount &account, const std::string &productInfo, uint32_t version) {
  std::string password = Field(account.Password);
  char versionText[48];
  // 12030045 gives "V1.203.45": 1 from the ten millions, 2030045 / 10000 = 203, and the rest 45.
  std::snprintf(versionText, sizeof versionText, "V%u.%u.%u", version / 10000000, version % 10000000 / 10000,
                version % 10000);
  std::string body = "companyID=" + PercentEncode(Field(account.CompanyId)) + "&userid=" +
                     PercentEncode(Field(account.UserId)) + "&keyid=" + std::to_string(account.KeyId) +
                     "&passwd=" + PercentEncode(password) + "&pcompinfo=" + kProductMarker +
                     "&productinfo=" + PercentEncode(productInfo) + "&productversion=" + versionText;
  // Only this local copy is wiped. The returned body still holds the password, so the caller has
  // to wipe it after use, as FormShow does.
  WipeString(password);
  return body;
}

bool QueryCfmmcOncePerDay(const char *investor, const char *tradeDate) {
  // The investor becomes a folder name below, so it must pass as a plain file name before any path
  // is built.
  if (!TraderApi.QueryCFMMC || !investor || !IsPlainFileName(investor) || !tradeDate || !tradeDate[0]) return false;
  if (GetPrivateProfileIntA("UI", "CFMMC", 1, "..\\cfg\\Consign.ini") == 0) return false;
  const std::string file = std::string(UserPath) + investor + "\\consign.ini";
  char last[16] = {};
  GetPrivateProfileStringA("Config", "LASTCFMMC", "", last, sizeof last, file.c_str());
  // Eight characters are a whole date such as "20240603". A missing entry reads as "" and differs
  // from it, so the first login asks.
  if (std::strncmp(last, tradeDate, 8) == 0) return false;
  MakeDirPath((std::string(UserPath) + investor).c_str());
  // The date is stored before the request, whose answer is not looked at: a request that fails is
  // not repeated that trade day.
  WritePrivateProfileStringA("Config", "LASTCFMMC", tradeDate, file.c_str());
  TraderApi.QueryCFMMC();
  return true;
}

TQueryCFMMCForm::TQueryCFMMCForm(TComponent *AOwner, const void *record, uint32_t version)
    : TForm(AOwner), version_(version) {
  Name = "QueryCFMMCForm";
  SetCaption("保证金监控中心");
  Position = poScreenCenter;
  SetClientSize(800, 600);
  std::memset(&account_, 0, sizeof account_);
  // Reads 52 bytes, so a record must be at least that long; null leaves the account all zero.
  if (record) std::memcpy(&account_, record, sizeof account_);
  CppWebBrowser1 = new TCppWebBrowser(this);
  CppWebBrowser1->SetAlign(alClient);
  CppWebBrowser1->SetParent(this);
  OnShow = [this](TObject *s) { FormShow(s); };
}

TQueryCFMMCForm::~TQueryCFMMCForm() {
  // Written through volatile because the compiler may drop plain stores to an object that is about
  // to end.
  volatile char *p = reinterpret_cast<volatile char *>(&account_);
  for (size_t i = 0; i < sizeof account_; ++i) p[i] = 0;
}

void TQueryCFMMCForm::FormShow(TObject *) {
  const std::string url = ConfigureMgr::Instance()->ReadString(4, "CFMMC", "URL", kDefaultCfmmcUrl);
  // The password goes to the centre over https only, and never in the
  // address.
  if (!IsHttps(url)) return;
  std::string body = CfmmcFormBody(account_, kProductInfo, version_);
  CppWebBrowser1->Navigate(url, body, kFormHeader);
  WipeString(body);
}

TFundtableDlg::TFundtableDlg(TComponent *AOwner, const std::string &firmId) : TForm(AOwner) {
  Name = "FundtableDlg";
  SetCaption("资金结算表");
  Position = poScreenCenter;
  SetClientSize(760, 520);
  CppWebBrowser1 = new TCppWebBrowser(this);
  CppWebBrowser1->SetParent(this);
  OnResize = [this](TObject *s) { FormResize(s); };
  // Gives the browser its first size; it must exist by now, as FormResize uses it unchecked.
  FormResize(this);
  char server[256] = {};
  GetPrivateProfileStringA("UI", "FundsettleServer", "", server, sizeof server, "..\\cfg\\usersetting.ini");
  std::string base = server;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Without a scheme, and so also with no server set, nothing is navigated to. The trailing
  // slashes went first so that the path's own slash is not doubled.
  const bool web = strncasecmp(base.c_str(), "http://", 7) == 0 || strncasecmp(base.c_str(), "https://", 8) == 0;
  if (web) CppWebBrowser1->Navigate(base + "/tradeweb/hq/zjjs.jsp?firmID=" + PercentEncode(firmId));
}

void TFundtableDlg::FormResize(TObject *) { CppWebBrowser1->SetBounds(0, 0, ClientWidth(), ClientHeight()); }
