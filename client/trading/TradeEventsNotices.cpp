// The statements outside the login (event 4 for the statement page or the
// trading report, 42 for the day's statement files), the margin centre's
// account (35), the password results (14, 39, 40), the trade system's
// notices (29) and the profit price basis (41). And the account pages'
// controls these events fill.
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "platform/win/windows.h"
#include "shared/TraderInterface.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"

// Stays 0 until OnProfitPriceBasis receives a value.
char ProfitPriceBasis = 0;

namespace {

constexpr uint8_t kTradingIni = 8;
constexpr size_t kBlock = static_cast<size_t>(trader::kBlockSize);
// A statement is a text page of a few hundred lines.
constexpr size_t kStatementFileLimit = 4 * 1024 * 1024;
// The margin centre's account: thirteen 32-bit words.
constexpr size_t kCfmmcRecord = 13 * 4;
constexpr int kStatementPage = 16;

template <class T>
T *Make(TWinControl *parent, int left, int top, int width, int height) {
  // The parent is passed as owner as well, and in the VCL manner the owner frees the control.
  // SetParent is what places it in the window.
  T *c = new T(parent);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

// Finds the answers that say a statement is not published or not generated yet. OnStatement passes
// these to the report as content even when the event is marked as failed.
bool HoldsNoStatement(const std::string &text) {
  return text.find("未发布") != std::string::npos || text.find("未生成") != std::string::npos;
}

}  // namespace

// The codes are parts of file names and the titles are what the user sees. OnDailyReports walks
// the table from the top, so its order is also the order in the list box.
const DailyReportKind kDailyReportKinds[19] = {
    {"WT", "委托报单日报"},       {"JY", "成交日报-逐日"},         {"JY-ZB", "成交日报-逐笔"},
    {"DHMX", "订货明细日报-逐日"}, {"DHMX-ZB", "订货明细日报-逐笔"}, {"DH", "订货日报-逐日"},
    {"DH-ZB", "订货日报-逐笔"},    {"CD", "仓单日报"},             {"KX", "款项日报-逐日"},
    {"KX-ZB", "款项日报-逐笔"},    {"JS", "交收日报"},             {"MCSG", "交收月报"},
    {"MJ", "交易款项月报-逐日"},   {"MJ-ZB", "交易款项月报-逐笔"},   {"YJY", "成交月报-逐日"},
    {"YJY-ZB", "成交月报-逐笔"},   {"MIO", "出入金月报"},           {"MS", "交易款项月报"},
    {"MMPB", "会员月持仓盈亏清单"},
};

// Creates the controls the handlers below write to, so it has to run before their events arrive.
// The browser starts hidden; OnStatement shows either it or XPMemo3, never both.
void TradingPanel::BuildAccountControls() {
  CppWebBrowser1 = Make<TCppWebBrowser>(XPTabControl2, 0, 110, 400, 120);
  CppWebBrowser1->SetVisible(false);
  XPComboBoxSettle = Make<TComboBox>(XPTabControl2, 90, 30, 100, 20);
  XPComboBoxSettle->SetStyle(csDropDownList);
  XPComboBoxSettle->SetVisible(false);
  PanelBank3 = Make<TPanel>(XPTabControl3, 240, 96, 100, 20);
  XPPriceEditBank2 = Make<TEdit>(XPTabControl3, 82, 186, 100, 20);
  XPMemoBank = Make<TMemo>(XPTabControl3, 360, 30, 300, 160);
  XPEdit7 = Make<TEdit>(XPTabControl6, 70, 30, 100, 20);
  XPPriceEdit1 = Make<TEdit>(XPTabControl6, 70, 56, 100, 20);
  Panel23 = Make<TPanel>(XPTabControl6, 200, 56, 100, 20);
  XPListViewInOut = Make<TListView>(XPTabControl6, 0, 120, 600, 120);
  XPListViewInOut->SetViewStyle(vsReport);
  for (int i = 0; i < 9; ++i) XPListViewInOut->Columns()->Add()->SetWidth(60);
}

// An open report dialog takes the answer first. Otherwise only the statement page uses it, and an
// answer that comes after the user has left that page is dropped.
void TradingPanel::OnStatement(bool ok, void *block) {
  if (host_.TradeReportDialogOpen()) {
    std::string text = TradeBlockText(block);
    if (block && (ok || HoldsNoStatement(text))) {
      // The report may write its work file's name over the text.
      static_cast<char *>(block)[kBlock - 1] = 0;
      host_.SettlementToReport(static_cast<char *>(block));
      return ReturnTradeBlock(block);
    }
    // The dialog shows the failure and gives the block back.
    if (!host_.PostStatementFailed(block)) ReturnTradeBlock(block);
    return;
  }
  if (LoginStep() != kStatementPage) return ReturnTradeBlock(block);
  if (!ok || !block) {
    Label22->Font()->SetColor(clRed);
    Label22->SetCaption(FailureText(block, "查询结算单失败，系统内存不足。"));
    return ReturnTradeBlock(block);
  }
  // Only a file of the program folder: ".\" and a plain name.
  const std::string name = TradeBlockText(block);
  // Needs more than the two-character prefix, and the rest must pass as a plain file name:
  // ".\a.txt" can, "a.txt" or ".\" alone cannot.
  const bool plain = name.size() > 2 && name.compare(0, 2, ".\\") == 0 && IsPlainFileName(name.c_str() + 2);
  const bool page = ConfigureMgr::Instance()->ReadInt(kTradingIni, "Option", "ShowSettleHtml", 0) != 0 ||
                    IsWxbxgSystem;
  if (!plain) {
    if (!name.empty()) host_.WriteTradeLog(0, ("2|拒绝的文件: " + name).c_str());
  } else if (page) {
    // The stand-in shows the page's title and runs nothing of it.
    XPMemo3->SetVisible(false);
    CppWebBrowser1->SetVisible(true);
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    // Dropping the dot leaves the backslash that joins the parts: "C:\App" and ".\a.html" give
    // "C:\App\a.html".
    CppWebBrowser1->Navigate(std::string(folder) + name.substr(1));
  } else {
    CppWebBrowser1->SetVisible(false);
    XPMemo3->SetVisible(true);
    // Emptied first, so a file that cannot be read leaves a blank page instead of the previous
    // statement.
    XPMemo3->SetText("");
    std::string text;
    bool refused = false;
    if (ReadPluginTextFile(name, kStatementFileLimit, text, refused)) XPMemo3->SetText(text);
  }
  ReturnTradeBlock(block);
  host_.XPRadioButton6Click();
}

void TradingPanel::OnDailyReports(bool ok, void *block) {
  if (ok && block) {
    const char *bytes = static_cast<const char *>(block);
    // The date sits in the first 16 bytes and may fill them without a terminator, hence the
    // bounded length. The file names follow from offset 16. For 20240131 and code JY the search is
    // for "20240131_JY.html"; the ".html" keeps JY from matching the JY-ZB file.
    const std::string date(bytes, strnlen(bytes, 16));
    const std::string files = TradeBlockText(block, 16);
    for (const DailyReportKind &kind : kDailyReportKinds)
      if (files.find(date + "_" + kind.Code + ".html") != std::string::npos) XPComboBoxSettle->Items()->Add(kind.Title);
  }
  ReturnTradeBlock(block);
  host_.XPRadioButton6Click();
}

// The record is copied so that the block can go back before the form opens. A failure is shown
// only while the second tab of the statement page is in front.
void TradingPanel::OnCfmmcAccount(bool ok, void *block) {
  if (ok && block) {
    unsigned char record[kCfmmcRecord];
    std::memcpy(record, block, sizeof record);
    ReturnTradeBlock(block);
    host_.ShowCfmmcForm(record);
    return;
  }
  if (!ok && LoginStep() == kStatementPage && XPTabControl2->TabIndex() == 1) {
    Label22->Font()->SetColor(clRed);
    Label22->SetCaption(FailureText(block, "系统内存不足。"));
  }
  ReturnTradeBlock(block);
}

// The parameter is a plain number on success and a block only on failure, so only the failure
// branch may return it.
void TradingPanel::OnPasswordResult(uint32_t code, bool ok, intptr_t lParam) {
  const HWND owner = host_.MainWindow();
  // On success the second parameter is a number: the funds password's
  // form of the text when it is not 0.
  const bool funds = lParam != 0;
  if (ok) {
    const char *text = nullptr, *caption = "修改密码成功";
    if (code == TEV_PASSWORD) {
      text = funds ? "修改资金密码成功，下次请使用新密码。" : "修改交易密码成功，下次登录请使用新密码。  ";
    } else if (code == TEV_FUNDS_PASSWORD_CHANGED) {
      text = funds ? "修改出入金密码成功，下次请使用新密码。" : "修改出入金密码成功，下次请使用新密码。  ";
    } else {
      text = funds ? "验证出入金密码成功。" : "验证出入金密码成功。  ";
      caption = "验证密码成功";
    }
    MessageBoxA(owner, text, caption, MB_ICONINFORMATION | MB_TOPMOST);
    // A correct funds password opens the transfer page's tab; a failed check below hides it again.
    if (code == TEV_FUNDS_PASSWORD_CHECKED) {
      host_.SelectTradePage(8);
      XPTabControl6->SetVisible(true);
    }
  } else {
    void *block = reinterpret_cast<void *>(lParam);
    const std::string text = FailureText(block, "系统内存不足。  ");
    const char *caption = code == TEV_PASSWORD                ? "修改密码失败"
                          : code == TEV_FUNDS_PASSWORD_CHANGED ? "修改出入金密码失败"
                                                               : "验证出入金密码失败";
    MessageBoxA(owner, text.c_str(), caption, MB_ICONERROR | MB_TOPMOST);
    ReturnTradeBlock(block);
    if (code == TEV_FUNDS_PASSWORD_CHECKED) XPTabControl6->SetVisible(false);
  }
  host_.ClickTradeArea();
}

void TradingPanel::OnSystemNotice(bool ok, void *block) {
  if (ok && block) {
    const std::string text = TradeBlockText(block);
    MessageBoxA(host_.MainWindow(), text.c_str(), "交易系统提示", MB_ICONINFORMATION | MB_TOPMOST);
  }
  ReturnTradeBlock(block);
}

// Only the first byte of the block counts. It is stored and passed on at once, so the global and
// the host's mode stay equal.
void TradingPanel::OnProfitPriceBasis(bool ok, void *block) {
  if (ok && block) {
    ProfitPriceBasis = *static_cast<const char *>(block);
    host_.SetSettlementMode(ProfitPriceBasis);
  }
  ReturnTradeBlock(block);
}
