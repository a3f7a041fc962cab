// The trading area's web dialogs: the margin-monitoring centre's login
// (TQueryCFMMCForm, shown for trade event 35's account record) and the
// broker's fund settlement page (TFundtableDlg). Both show their page in the
// browser stand-in, which renders none and hands no form data on.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/WebBrowser.h"
#include "platform/vcl/vcl.h"

// The account record of event 35, 52 bytes.
struct CfmmcAccount {
  char CompanyId[11];
  char UserId[13];
  int32_t KeyId;
  char Password[24];
};
static_assert(sizeof(CfmmcAccount) == 52);

// Each byte outside A-Z, a-z, 0-9 and "-._~" as %XX.
std::string PercentEncode(const std::string &value);

// The login form's body, each value percent-encoded; the version number
// n = major x 10,000,000 + minor x 10,000 + build.
std::string CfmmcFormBody(const CfmmcAccount &account, const std::string &productInfo, uint32_t version);

// The centre's login is asked for once a trade day at trade login: when the
// plug-in has QueryCFMMC, "CFMMC" of [UI] of "..\cfg\Consign.ini" is not 0
// and "LASTCFMMC" of [Config] of the investor folder's "consign.ini" is not
// the trade date, which it then becomes. True when it asked.
bool QueryCfmmcOncePerDay(const char *investor, const char *tradeDate);

class TQueryCFMMCForm : public TForm {
 public:
  // Keeps a copy of the record (the caller gives the plug-in's back) and
  // the program's version number.
  TQueryCFMMCForm(TComponent *AOwner, const void *record, uint32_t version);
  ~TQueryCFMMCForm() override;
  // Posts the login form to the address of [CFMMC] "URL" (settings, code 4),
  // only when that is an https address.
  void FormShow(TObject *Sender);

  TCppWebBrowser *CppWebBrowser1;

 private:
  CfmmcAccount account_;
  uint32_t version_;
};

class TFundtableDlg : public TForm {
 public:
  // Navigates to "/tradeweb/hq/zjjs.jsp?firmID=<firm>" on the server of
  // [UI] "FundsettleServer" of "..\cfg\usersetting.ini" (scheme, host and
  // port); no server, no page.
  TFundtableDlg(TComponent *AOwner, const std::string &firmId);
  void FormResize(TObject *Sender);

  TCppWebBrowser *CppWebBrowser1;
};
