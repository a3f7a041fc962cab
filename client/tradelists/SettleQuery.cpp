/*
 * Prepares the query and trade record tabs and turns choices made there into settlement queries or
 * file reads. A tab change maps the caption to a page number through the user settings, then
 * shows, hides and fills one shared set of controls for that page. Choosing a report name sends
 * its code to TraderApi, while a received block of file names refills the same combo box through
 * FillDailyReports. The record page builds a log path from tab, investor and trade date and loads
 * that file into its memo.
 */
#include "tradelists/SettleQuery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/UserPath.h"
#include "netclient/login/PlaceControl.h"
#include "platform/vcl/DateTime.h"
#include "platform/win/WinProfile.h"
#include "tradelists/SettleStore.h"
#include "trading/TradeEvents.h"
#include "trading/TraderApi.h"

using namespace vexon::controls;

// Name must equal the combo box text exactly, since XPComboBoxSettleChange finds the Code to send
// by comparing the two.
const SettleReportKind kSettleReportKinds[19] = {
    {3, "委托报单日报"},     {4, "成交日报-逐日"},     {5, "成交日报-逐笔"},     {6, "订货明细日报-逐日"},
    {7, "订货明细日报-逐笔"}, {8, "订货日报-逐日"},     {9, "订货日报-逐笔"},     {10, "仓单日报"},
    {11, "款项日报-逐日"},    {12, "款项日报-逐笔"},    {13, "交收日报"},         {14, "交收月报"},
    {15, "交易款项月报-逐日"}, {16, "交易款项月报-逐笔"}, {17, "成交月报-逐日"},    {18, "成交月报-逐笔"},
    {19, "出入金月报"},       {20, "交易款项月报"},     {21, "会员月持仓盈亏清单"},
};

namespace {

constexpr const char kUserSettings[] = "..\\cfg\\usersetting.ini";
constexpr const char kConsign[] = "..\\cfg\\consign.ini";
constexpr const char kDateHint[] = "日期格式为YYYYMMDD，如20070801。";
constexpr const char kMonthHint[] = "月份格式为YYYYMM，如200708。";
constexpr const char kQueryDate[] = "查询日期:";

// Gives an empty text when TraderApi has no GetTradeDate. The last byte is forced to zero so that
// the returned text always ends within the buffer.
std::string TradeDate() {
  char date[16] = {};
  if (TraderApi.GetTradeDate) TraderApi.GetTradeDate(date);
  date[15] = '\0';
  return date;
}

std::string Investor() {
  char id[16] = {};
  if (TraderApi.GetInvestor) TraderApi.GetInvestor(nullptr, id, nullptr);
  id[15] = '\0';
  return id;
}

void Show(std::initializer_list<TControl *> controls, bool visible) {
  for (TControl *c : controls) c->SetVisible(visible);
}

}  // namespace

// Pages are found by caption rather than tab position, so tabs may be reordered or left out: a
// caption equal to Item3 gives page 2. Empty items are skipped, the first of equal items wins, and
// no match gives -1.
int QueryPageOfCaption(const std::string &caption) {
  for (int i = 1; i <= 7; ++i) {
    char key[16], value[128] = {};
    std::snprintf(key, sizeof key, "Item%i", i);
    GetPrivateProfileStringA("chaxun", key, "", value, sizeof value, kUserSettings);
    if (value[0] && caption == value) return i - 1;
  }
  return -1;
}

// Counts back in calendar days across month ends: 20070801 less 6 days is 20070726. Text that is
// not eight digits or no real date comes back unchanged.
std::string DaysBeforeTradeDate(const std::string &tradeDate, int days) {
  TDateTime date = 0;
  if (tradeDate.size() != 8 || tradeDate.find_first_not_of("0123456789") != std::string::npos ||
      !TryEncodeDate(std::atoi(tradeDate.substr(0, 4).c_str()), std::atoi(tradeDate.substr(4, 2).c_str()),
                     std::atoi(tradeDate.substr(6, 2).c_str()), date))
    return tradeDate;
  int y = 0, m = 0, d = 0;
  DecodeDate(date - days, y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%u%02u%02u", static_cast<unsigned>(y), static_cast<unsigned>(m),
                static_cast<unsigned>(d));
  return text;
}

// Builds all controls once. Several share the same place, such as Panel17 with Panel15 and the
// memo with the browser, so XPTabControl2Change has to decide which are visible.
SettleQueryPage::SettleQueryPage(TTabControl *tabs) : XPTabControl2(tabs) {
  Panel17 = Put(new TPanel(tabs), tabs, 4, 24, 600, 300);
  Panel17->BevelOuter = bvNone;
  Panel15 = Put(new TPanel(tabs), tabs, 4, 24, 600, 300);
  Panel15->BevelOuter = bvNone;
  Panel15->SetVisible(false);
  Label15 = Put(new TLabel(tabs), Panel15, 8, 64, 110, 14, "再次输入新密码:");
  Label6 = Put(new TLabel(tabs), Panel17, 8, 10, 64, 14, "起始日期:");
  XPEdit3 = Put(new TXPEdit(tabs), Panel17, 72, 6, 90, 20);
  Label16 = Put(new TLabel(tabs), Panel17, 172, 10, 64, 14, "结束日期:");
  XPEdit11 = Put(new TXPEdit(tabs), Panel17, 236, 6, 90, 20);
  XPRadioButton6 = Put(new TXPRadioButton(tabs), Panel17, 8, 6, 70, 20, "日结单");
  XPRadioButton7 = Put(new TXPRadioButton(tabs), Panel17, 84, 6, 70, 20, "月结单");
  XPComboBoxSettle = Put(new TXPComboBox(tabs), Panel17, 8, 6, 150, 20);
  XPButton27 = Put(new TXPButton(tabs), Panel17, 336, 4, 60, 24, "查询");
  XPButton36 = Put(new TXPButton(tabs), Panel17, 400, 4, 60, 24, "打印");
  XPButtonCFMMC = Put(new TXPButton(tabs), Panel17, 464, 4, 110, 24, "监控中心结算单");
  Label22 = Put(new TLabel(tabs), Panel17, 8, 32, 400, 14);
  Label22->Font()->SetColor(clBlue);
  XPMemo3 = Put(new TXPMemo(tabs), Panel17, 0, 50, 600, 250);
  XPMemo3->SetReadOnly(true);
  CppWebBrowser1 = Put(new TCppWebBrowser(tabs), Panel17, 0, 50, 600, 250);
  CppWebBrowser1->SetVisible(false);
  XPComboBoxSettle->SetVisible(false);
  XPButtonCFMMC->SetVisible(false);

  // The handlers capture this, so the page must live as long as the tab control can raise events.
  tabs->OnChange = [this](TObject *s) { XPTabControl2Change(s); };
  tabs->OnResize = [this](TObject *s) { XPTabControl2Resize(s); };
  XPRadioButton6->OnClick = [this](TObject *s) { XPRadioButton6Click(s); };
  // Both radio buttons share one handler, as it reads only whether XPRadioButton6 is checked.
  XPRadioButton7->OnClick = [this](TObject *s) { XPRadioButton6Click(s); };
  XPComboBoxSettle->OnChange = [this](TObject *s) { XPComboBoxSettleChange(s); };
}

void SettleQueryPage::Hint(const char *text) {
  Label22->SetCaption(text);
  Label22->Font()->SetColor(clBlue);
}

// Resets the result area first, then sets up the page. Because the controls are shared, each page
// must also hide what another page may have left visible.
void SettleQueryPage::XPTabControl2Change(TObject *) {
  XPMemo3->SetText("");
  XPMemo3->BringToFront();
  XPMemo3->SetVisible(true);
  CppWebBrowser1->SetVisible(false);
  XPButton36->SetVisible(true);
  XPButtonCFMMC->SetVisible(false);
  const int tab = XPTabControl2->TabIndex();
  const int page =
      tab >= 0 && tab < XPTabControl2->Tabs()->Count() ? QueryPageOfCaption(XPTabControl2->Tabs()->Strings(tab)) : -1;
  switch (page) {
    case 0:
      Show({XPComboBoxSettle, Panel15, Label16, XPEdit11, XPRadioButton6, XPRadioButton7}, false);
      Label6->SetCaption(kQueryDate);
      Label6->SetVisible(true);
      XPEdit3->SetText(TradeDate());
      // A setting of 0 fixes the query to the trade date: the field is disabled and turned grey.
      if (GetPrivateProfileIntA("UI", "QueryDate", 1, kConsign) == 0) {
        XPEdit3->SetEnabled(false);
        XPEdit3->SetColor(clSilver);
      }
      XPEdit3->SetVisible(true);
      Hint("");
      Panel17->SetVisible(true);
      // Has to follow the general setup, which has just made the date label and field visible.
      if (Wxbxg) Show({Label6, XPEdit3, XPButton36}, false);
      break;
    case 1:
      // Offered only when the loaded trading interface provides the query.
      XPButtonCFMMC->SetVisible(TraderApi.QueryCFMMC != nullptr);
      Panel15->SetVisible(false);
      Label16->SetCaption(kQueryDate);
      Label16->SetVisible(true);
      XPEdit11->SetText("");
      XPEdit11->SetVisible(true);
      Show({Label6, XPEdit3}, false);
      XPRadioButton6->SetTop(6);
      XPRadioButton7->SetTop(6);
      Show({XPRadioButton6, XPRadioButton7}, true);
      XPRadioButton7->SetChecked(false);
      XPRadioButton6->SetChecked(true);
      // Matches the daily choice preset above; XPRadioButton6Click swaps the hint when the user
      // changes it.
      Hint(kDateHint);
      Panel17->SetVisible(true);
      XPComboBoxSettle->SetVisible(false);
      // Here the combo box takes the place of the radio buttons. It starts empty and gets its
      // entries from FillDailyReports.
      if (Wxbxg) {
        XPComboBoxSettle->SetVisible(true);
        XPComboBoxSettle->Items()->Clear();
        XPComboBoxSettle->SetText("");
        Show({XPRadioButton6, XPRadioButton7, XPButtonCFMMC, XPButton36}, false);
      }
      break;
    case 2:
      Show({XPComboBoxSettle, Panel15, Label16, XPEdit11, Label6, XPEdit3, XPRadioButton6, XPRadioButton7}, false);
      Hint("");
      Panel17->SetVisible(true);
      break;
    case 3:
    case 4:
    case 5: {
      Show({XPComboBoxSettle, Panel15}, false);
      const std::string date = TradeDate();
      XPEdit11->SetText(date);
      // Page 3 starts 6 days back and pages 4 and 5 start 30 days back: for 20070801 that is
      // 20070726 or 20070702.
      XPEdit3->SetText(DaysBeforeTradeDate(date, page == 3 ? 6 : 30));
      Label6->SetCaption("起始日期:");
      Label16->SetCaption("结束日期:");
      Show({Label6, XPEdit3, Label16, XPEdit11}, true);
      Show({XPRadioButton6, XPRadioButton7}, false);
      Hint(kDateHint);
      Panel17->SetVisible(true);
      break;
    }
    case 6:
      Show({XPComboBoxSettle, Panel17}, false);
      Panel15->SetVisible(true);
      // Focus is set only once the panel has a window handle.
      if (Panel15->HandleAllocated()) Panel15->SetFocus();
      break;
    default:
      // A tab of no item: nothing of the page is prepared.
      break;
  }
}

// Keeps the panel's corner and leaves a fixed margin: a tab control of 611 by 329 gives a panel of
// 600 by 300.
void SettleQueryPage::XPTabControl2Resize(TObject *) {
  Panel17->SetBounds(Panel17->Left(), Panel17->Top(), XPTabControl2->Width() - 11, XPTabControl2->Height() - 29);
}

void SettleQueryPage::XPRadioButton6Click(TObject *) {
  const bool daily = XPRadioButton6->Checked();
  Label16->SetCaption(daily ? kQueryDate : "查询月份:");
  Hint(daily ? kDateHint : kMonthHint);
}

// Sends the matching report code with the date text from XPEdit11. A text that equals no Name
// sends nothing.
void SettleQueryPage::XPComboBoxSettleChange(TObject *) {
  const std::string chosen = XPComboBoxSettle->Text();
  for (const SettleReportKind &kind : kSettleReportKinds) {
    if (chosen != kind.Name) continue;
    if (TraderApi.QuerySettlementInfo) TraderApi.QuerySettlementInfo(XPEdit11->Text().c_str(), kind.Code, 0);
    return;
  }
}

// Offers only the reports whose file is listed: prefix P and code C need P_C.html in the text. A
// null block or one of 16 bytes or less leaves the combo box empty.
void SettleQueryPage::FillDailyReports(const char *block, size_t size) {
  XPComboBoxSettle->Items()->Clear();
  if (block && size > 16) {
    // A name prefix of 16 bytes, then the text that lists the html files.
    const std::string prefix(block, strnlen(block, 16));
    const std::string files(block + 16, strnlen(block + 16, size - 16));
    for (const DailyReportKind &kind : kDailyReportKinds)
      if (files.find(prefix + "_" + kind.Code + ".html") != std::string::npos) XPComboBoxSettle->Items()->Add(kind.Title);
  }
  // Brings the date caption and hint back in line with the radio buttons.
  XPRadioButton6Click(nullptr);
}

// The order of the four tabs is the numbering that RecordFile turns into file names.
TradeRecordPage::TradeRecordPage(TTabControl *tabs) : XPTabControl5(tabs) {
  for (const char *tab : {"全部", "快捷操作", "止损止盈", "条件单"}) tabs->Tabs()->Add(tab);
  XPMemo2 = Put(new TXPMemo(tabs), tabs, 7, 28, 300, 200);
  XPMemo2->SetReadOnly(true);
  tabs->OnChange = [this](TObject *s) { XPTabControl5Change(s); };
  tabs->OnResize = [this](TObject *s) { XPTabControl5Resize(s); };
}

// Tab 0 reads the date plus traderec.txt; the others are numbered from 0, so tab 2 reads the date
// plus tradere1.txt. Investor and date become parts of the path, so both must be plain file names;
// otherwise the result is empty.
std::string TradeRecordPage::RecordFile(int tab, const char *investor, const char *date) {
  if (tab < 0 || tab > 3 || !investor || !IsPlainFileName(investor) || !date || !IsPlainFileName(date)) return {};
  std::string path = std::string(UserPath) + investor + "\\tradelog\\" + date;
  return tab == 0 ? path + "traderec.txt" : path + "tradere" + static_cast<char>('0' + tab - 1) + ".txt";
}

// The memo is cleared first, so a missing or unreadable file leaves it empty instead of showing
// the previous tab's text.
void TradeRecordPage::XPTabControl5Change(TObject *) {
  XPMemo2->SetText("");
  if (XPMemo2->CanFocus()) XPMemo2->SetFocus();
  const std::string file = RecordFile(XPTabControl5->TabIndex(), Investor().c_str(), TradeDate().c_str());
  std::string text;
  if (file.empty() || !ReadStatementFile(file.c_str(), text)) return;
  XPMemo2->SetText(text + "\r\n");
}

void TradeRecordPage::XPTabControl5Resize(TObject *) {
  XPMemo2->SetBounds(XPMemo2->Left(), XPMemo2->Top(), XPTabControl5->Width() - 14, XPTabControl5->Height() - 36);
}

// A price above 0.0001 is returned exactly as typed. Zero, negative or non-numeric text becomes
// the word for the key price kind, where 2 and unlisted kinds give 最新价; without a market the
// result is empty.
std::string KeyPriceWord(const std::string &text, int keyPriceKind, bool instrumentHasMarket) {
  if (std::atof(text.c_str()) > 0.0001) return text;
  if (!instrumentHasMarket) return {};
  switch (keyPriceKind) {
    case 0: return "对手价";
    case 1: return "挂单价";
    case 3: return "涨停价";
    case 4: return "跌停价";
    default: return "最新价";
  }
}
