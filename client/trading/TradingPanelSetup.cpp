// SetupTradePanel: 0 readies the logged-out trading area from the shared
// trading configuration, the user's files and the plug-in; 1 starts the
// session of the investor who just logged in.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "foundation/UserPath.h"
#include "foundation/UtilData.h"
#include "platform/win/WinProfile.h"
#include "platform/win/windows.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TraderSeat.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

constexpr const char *kConsign = "..\\cfg\\consign.ini";
constexpr const char *kUserSettings = "..\\cfg\\usersetting.ini";
// The numbers by which ConfigureMgr is told which file to read.
constexpr uint8_t kTradingIni = 8, kUserSettingIni = 7;

// The value passed in comes back when the file or the key is missing, so callers need no test of
// their own.
int SharedInt(const char *section, const char *key, int value) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, value, kConsign));
}
// max does not count the closing zero; a longer value is cut, and a missing one gives an empty
// string.
std::string Direct(const char *section, const char *key, const char *file, size_t max) {
  std::vector<char> buffer(max + 1, 0);
  GetPrivateProfileStringA(section, key, "", buffer.data(), static_cast<DWORD>(buffer.size()), file);
  return buffer.data();
}
int DirectInt(const char *section, const char *key, int value, const std::string &file) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, value, file.c_str()));
}
// Nothing is put between the two parts, so UserPath has to end with its separator.
std::string UserConsign() { return std::string(UserPath) + "Consign.ini"; }

// Does not choose an item; whoever needs a selection sets it afterwards, as is done below for the
// password kinds.
void Refill(TComboBox *box, std::initializer_list<const char *> items) {
  box->Items()->Clear();
  for (const char *item : items) box->Items()->Add(item);
}

// An index past the list's last column is ignored. Width 0 hides a column; without a caption the
// old one stays, while "" empties it.
void Column(TListView *list, int index, int width, const char *caption = nullptr) {
  if (index >= list->Columns()->Count()) return;
  list->Columns()->Items(index)->SetWidth(width);
  if (caption) list->Columns()->Items(index)->SetCaption(caption);
}

}  // namespace

// The buffer holds seven characters and the closing zero, just enough for "FORLINK". Without the
// plug-in's function the name is empty.
std::string TradingPanel::ShortName() {
  char name[8] = {};
  if (TraderApi.GetShortNameOfTradeSystem) TraderApi.GetShortNameOfTradeSystem(name);
  name[7] = 0;
  return name;
}

// Gives -1 when the word is not in the list, which as an item index means no selection.
int TradingPanel::FindOffsetItem(const std::string &word) { return ComboBoxOffset->Items()->IndexOf(word); }

// Only 1 starts a session; any other value readies the logged-out area.
void TradingPanel::SetupTradePanel(int mode) {
  if (mode == 1) SetupSession();
  else SetupSteps();
}

// The order matters: the seat is settled first because its number goes to BindTraderDll, and the
// plug-in must be bound before its server list and names are asked for. If binding fails, the
// method ends there and the steps after it do not run. It can run again after a session, so steps
// that add or remove items check what is already there.
void TradingPanel::SetupSteps() {
  // 1: the seats.
  TraderSeatMgr &seats = *TraderSeatMgr::Instance();
  const bool anySeat = seats.Count() > 0;
  LabelSeats->SetVisible(anySeat);
  XPComboBoxSeats->SetVisible(anySeat);
  if (anySeat) {
    XPComboBoxSeats->Items()->Clear();
    for (const std::string &name : seats.GetSeatNames()) XPComboBoxSeats->Items()->Add(name);
    const int selected = seats.GetSelectedSeat();
    host_.SeatIndex() = selected;
    // The remembered seat may no longer be in the list; then none is selected and the seat's
    // consign file is removed instead of applied.
    if (selected < 0 || selected >= XPComboBoxSeats->Items()->Count()) {
      XPComboBoxSeats->SetItemIndex(-1);
      seats.DeleteConsignFile();
    } else {
      XPComboBoxSeats->SetItemIndex(selected);
      seats.ApplyConsignFile(selected);
    }
  }
  // 3: the logger, then the plug-in; without both the area stays as it is.
  if (!BindTradeLogger() || !BindTraderDll(host_.MainWindow(), host_.SeatIndex())) return;
  // 4.
  XPRichEdit1->BringToFront();
  // 5: order-entry choices.
  if (SharedInt("UI", "AllowMarketPrice", 1)) Refill(ComboBoxPriceType, {"限价", "市价"});
  else Refill(ComboBoxPriceType, {"限价"});
  if (SharedInt("UI", "ShowHighLowLimit", 1) == 0) {
    while (ListBoxPriceKind->Items()->Count() > 3) ListBoxPriceKind->Items()->Delete(3);
    // The height for the three entries that remain.
    ListBoxPriceKind->SetHeight(40);
  }
  // Splits the configured list at its commas into the offset box. "订立,转让,转昨" gives three entries
  // and sets CloseYesterdayWords to 1; without the key the default gives two and leaves it 0.
  if (GrapPriceMode == 0) {
    char list[50] = {};
    GetPrivateProfileStringA("UI", "OffsetFlagList", "订立,转让", list, sizeof list, kConsign);
    ComboBoxOffset->Items()->Clear();
    CloseYesterdayWords = 0;
    // The last item has no comma after it and ends the loop once it has been added, so an empty
    // list still gives one empty entry.
    for (const char *start = list;;) {
      const char *comma = std::strchr(start, ',');
      const std::string item = comma ? std::string(start, comma) : std::string(start);
      ComboBoxOffset->Items()->Add(item);
      if (item == "转昨" || item == "平昨") CloseYesterdayWords = 1;
      if (!comma) break;
      start = comma + 1;
    }
    OffsetDropDownCount = ComboBoxOffset->Items()->Count();
  }
  // 6.
  const bool maxVolume = ConfigureMgr::Instance()->ReadInt(kTradingIni, "Option", "AllowQuaryMaxVol", 1) != 0;
  // One option governs both buttons.
  XPButtonMaxVolume->SetEnabled(maxVolume);
  XPButton39->SetEnabled(maxVolume);
  // 7 and 8: the function tree and the page tabs.
  const bool showTransfer = SharedInt("UI", "ShowTransfer", 1) != 0;
  const bool showStatistics = SharedInt("UI", "ShowStatistics", 1) != 0;
  const std::string bank = ConfigureMgr::Instance()->ReadString(kTradingIni, "Option", "BankSecuName", "");
  SetupTree(showTransfer, showStatistics, bank);
  SetupTabs(showTransfer, bank);
  // SetupTree and SetupTabs add the user's own entries only while this is 1. It changes after both
  // have run, so the entries are added once and not again at the next setup.
  FirstTradeSetup = 2;
  // 9.
  XPTabControlFunds->SetVisible(false);
  XPButtonFundsQuery->SetVisible(false);
  // A negative Tag makes Panel7Draw show a connection message; 0 brings the title back.
  if (TSplitter *splitter = host_.AreaSplitter()) {
    splitter->Tag = 0;
    splitter->SetHeight(10);
    splitter->Invalidate();
  }
  // 10, 11.
  QueryInterval = SharedInt("UI", "QueryInterval", 10) * 1000;
  // 1 removes the second security kind, 2 keeps it and makes it the default further down. The test
  // for exactly two items keeps a repeated setup from deleting another one.
  const int noSK = SharedInt("UI", "NoSK", 0);
  if (noSK == 1 && XPComboBoxSecurityType->Items()->Count() == 2) XPComboBoxSecurityType->Items()->Delete(1);
  // 12, 13.
  PanelCmdBtn->SetVisible(false);
  XPTreeView1->FullExpand();
  TriggerOrders->Items()->Clear();
  if (DirectInt("Parameter", "AllowChangeFundPwd", 0, kUserSettings)) Refill(XPComboBoxPwdKind, {"交易密码", "资金密码"});
  else Refill(XPComboBoxPwdKind, {"交易密码"});
  XPComboBoxPwdKind->SetItemIndex(0);
  host_.ClearOrderTasks();
  // 14, 15: list columns.
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  // With OnlySpeculation set the width is 0, which hides this column in all three lists.
  const int hedge = cfg.ReadInt(kUserSettingIni, "Trade", "OnlySpeculation", 0) ? 0 : 37;
  Column(XPListView3, 11, hedge);
  Column(XPListView1, 11, hedge);
  Column(XPListView2, 6, hedge);
  if (cfg.ReadInt(kUserSettingIni, "Trade", "Deposit", 0)) Column(XPListView3, 12, 90);
  else Column(XPListView3, 12, 0, "");
  if (cfg.ReadInt(kUserSettingIni, "Trade", "CloseProfit", 0)) Column(XPListView2, 8, 90);
  else Column(XPListView2, 8, 0, "");
  if (cfg.ReadInt(kUserSettingIni, "Trade", "TradingFee", 0)) Column(XPListView2, 9, 72);
  else Column(XPListView2, 9, 0, "");
  if (!cfg.ReadInt(kTradingIni, "Option", "ShowCloseYesday", 0)) Column(XPListView3, 2, 0);
  const bool byKind = cfg.ReadInt(kTradingIni, "Option", "Queryclassification", 0) != 0;
  RadioByVariety->SetVisible(byKind);
  RadioByOrder->SetVisible(byKind);
  // Hidden for every trade system at first; the WXBXG part below opens column 14 again, so it has
  // to come later.
  Column(XPListView3, 13, 0);
  Column(XPListView3, 14, 0);
  // Without the option the tabs are replaced by just these two.
  if (!cfg.ReadInt(kTradingIni, "Option", "IOfundpwd", 0)) {
    XPTabControlFunds->Tabs()->Clear();
    XPTabControlFunds->Tabs()->Add("出入金操作");
    XPTabControlFunds->Tabs()->Add("出入金查询");
  }
  // 16: the servers, up to the first empty name.
  XPListBox1->Items()->Clear();
  XPListBox1->SetEnabled(true);
  for (TRadioButton *b : ModeButtons) b->SetEnabled(true);
  const int servers = TraderApi.GetServerCount ? TraderApi.GetServerCount() : 0;
  // Without GetServerCount the count is 0, so GetServerName is not called either.
  for (int i = 0; i < servers; ++i) {
    char name[256] = {};
    TraderApi.GetServerName(i, name, sizeof name);
    // Ends the text even if the plug-in filled the whole buffer.
    name[sizeof name - 1] = 0;
    if (!name[0]) break;
    XPListBox1->Items()->Add(name);
  }
  // 17, 18: the trade system's words.
  const std::string shortName = ShortName();
  // Panel7Resize reads both flags later to choose the page of step 17.
  IsForlinkSystem = shortName == "FORLINK";
  IsWxbxgSystem = shortName == "WXBXG";
  if (IsForlinkSystem) XPButton39->SetVisible(false);
  // This trade system shows the fund password row and hides the bank password row. The block must
  // follow the general column setup, because it widens columns that were set narrower or hidden
  // there.
  if (IsWxbxgSystem) {
    LabelFundPwd->SetBounds(0, 130, LabelFundPwd->Width(), LabelFundPwd->Height());
    LabelFundPwd->SetVisible(true);
    LabelBankPwd->SetBounds(0, 100, LabelBankPwd->Width(), LabelBankPwd->Height());
    LabelBankPwd->SetVisible(false);
    EditBankPwd->SetBounds(82, 96, EditBankPwd->Width(), EditBankPwd->Height());
    EditBankPwd->SetVisible(false);
    EditFundPwd->SetBounds(82, 126, EditFundPwd->Width(), EditFundPwd->Height());
    EditFundPwd->SetVisible(true);
    XPButton30->SetVisible(false);
    Column(XPListView3, 14, 60, "今可用");
    XPButtonMaxVolume->SetCaption("查资金");
    // Here the column is shown at 72 even if OnlySpeculation had hidden it.
    for (auto [list, index] : {std::pair{XPListView3, 11}, {XPListView1, 11}, {XPListView2, 6}})
      Column(list, index, 72, "订金/仓单");
  }
  if (cfg.ReadInt(kUserSettingIni, "Trade", "ShowDingjinCangdan", 0))
    for (auto [list, index] : {std::pair{XPListView3, 11}, {XPListView1, 11}, {XPListView2, 6}})
      Column(list, index, 72, "定金/仓单");
  // The user's setting hides the button for any trade system, not just the one above.
  if (cfg.ReadInt(kUserSettingIni, "Trade", "HideChangeOrder", 0)) XPButton30->SetVisible(false);
  // 19: the server of the last login.
  int server = DirectInt(shortName.c_str(), "server", 0, UserConsign());
  // The list may have become shorter since: a saved 5 with three servers falls back to the first.
  if (server < 0 || server >= XPListBox1->Items()->Count()) server = 0;
  XPListBox1->SetItemIndex(server);
  // 20: the login page.
  AccountCombo->SetText("");
  // Nothing typed for the last login stays on the page.
  PasswordEdit->SetText("");
  ThirdEdit->SetText("");
  SetLoginPageEnabled(true);
  LabelSK1->SetVisible(true);
  ThirdEdit->SetVisible(true);
  XPComboBoxSecurityType->SetVisible(true);
  XPButton5->SetCaption("登录");
  host_.PanelLocked() = 0;
  // 21, 22, 23.
  XPButton28->SetVisible(!Direct("OpenAccountOnNet", "web", kUserSettings, 1023).empty());
  XPRadioButtonUI1Click();
  const std::string disclaimer = Direct("UserInfo", "TradeAD", kUserSettings, 255);
  if (!disclaimer.empty()) Label27->SetCaption(disclaimer);
  // 24: the keypad's digits in a new order, then a new code.
  std::minstd_rand random(GetTickCount());
  // A shuffle over the keys still free: each digit goes to a random one, and the last free key
  // then fills the gap. If 0 takes slot 3 of 10, the key from slot 9 moves to slot 3 and 1 is
  // drawn from the remaining nine. So each key gets exactly one digit.
  TButton *free[10];
  std::copy(SoftKeys, SoftKeys + 10, free);
  for (int digit = 0, left = 10; digit < 10; ++digit, --left) {
    const int pick = static_cast<int>(random() % static_cast<unsigned>(left));
    char text[2] = {static_cast<char>('0' + digit), 0};
    free[pick]->SetCaption(text);
    free[pick] = free[left - 1];
  }
  PanelVerifyClick();
  // 25: the security kind.
  int secType = DirectInt("UI", "SecType", noSK == 2 ? 1 : 0, UserConsign());
  // Also catches a saved 1 after NoSK = 1 has removed the second kind.
  if (secType < 0 || secType >= XPComboBoxSecurityType->Items()->Count()) secType = 0;
  XPComboBoxSecurityType->SetItemIndex(secType);
  // Called by hand, so that the page follows the kind just chosen.
  XPComboBoxSecurityTypeChange();
  // 26, 27.
  SetupAccounts(shortName);
  // The file counts differently from the program: 0 means mode 1, and 1 means mode 0.
  const int simple = SharedInt("Script", "SimpleUI", 1);
  ::OrderEntryMode = simple == 0 ? 1 : simple == 1 ? 0 : (simple == 2 || simple == 3) ? simple : 0;
  // A 3 from the file becomes 0 here, so the index into ModeButtons below is 0, 1 or 2.
  if (::OrderEntryMode != 1 && ::OrderEntryMode != 2) ::OrderEntryMode = 0;
  ModeButtons[::OrderEntryMode]->SetChecked(true);
  // 28: the long name goes into the short name's buffer.
  char name[256] = {};
  // If the plug-in has no long name to give, the short one stays in the hint. The buffer starts
  // zeroed and the short name has at most seven characters, so the text is ended.
  std::memcpy(name, shortName.data(), shortName.size());
  if (TraderApi.GetNameOfTradeSystem) TraderApi.GetNameOfTradeSystem(name);
  name[sizeof name - 1] = 0;
  char hint[320];
  std::snprintf(hint, sizeof hint, "请使用%s网上交易软件的银期转帐功能。", name);
  LabelBankHint->SetCaption(hint);
  // 29.
  host_.XPTabControl3Change();
  // Offered only if the plug-in has the function behind it.
  XPButtonCFMMC->SetVisible(TraderApi.QueryCFMMC != nullptr);
  // Step 0 is the login page, put up only now that its lists and fields are filled.
  SetLoginStep(0);
  host_.OnTradeCloseClick();
}

// Brings the transfer and statistics nodes in line with the two settings. Nodes are recognised by
// their ImageIndex, 9 and 10, since the texts can change. The OnChanging handler is off meanwhile,
// so that adding or deleting nodes does not count as a page change.
void TradingPanel::SetupTree(bool showTransfer, bool showStatistics, const std::string &bankName) {
  TTreeNodes &nodes = *XPTreeView1->Items();
  auto saved = std::move(XPTreeView1->OnChanging);
  XPTreeView1->OnChanging = nullptr;
  bool transfer = false, statistics = false;
  for (int i = 0; i < nodes.Count(); ++i) {
    const int image = nodes.Item(i)->ImageIndex;
    if (image == 9) transfer = true;
    if (image == 10) {
      statistics = true;
      break;
    }
  }
  auto place = [&nodes](int before, const char *text, int image) {
    TTreeNode *node = nodes.Insert(nodes.Item(before), text);
    node->ImageIndex = node->SelectedIndex = image;
  };
  // Both go in before the last four nodes, transfer ahead of statistics. With 12 nodes and neither
  // present, transfer becomes node 8 and, of the then 13, statistics becomes node 9. If statistics
  // is already there, counting back five gives the same place for transfer.
  if (showTransfer && !transfer) place(nodes.Count() - (statistics ? 5 : 4), "银期转帐", 9);
  if (showStatistics && !statistics) place(nodes.Count() - 4, "交易统计", 10);
  // Returns right after deleting, because the count and the positions have changed by then.
  auto dropFirst = [&nodes](int image) {
    for (int i = 0; i < nodes.Count(); ++i)
      if (nodes.Item(i)->ImageIndex == image) {
        nodes.Delete(nodes.Item(i));
        return;
      }
  };
  if (!showTransfer) dropFirst(9);
  if (!showStatistics) dropFirst(10);
  if (!bankName.empty() && showTransfer) {
    // The tree shows only what follows the first blank, while the tab shows the whole name: "A B"
    // gives "B" in the tree and "A B" on the tab.
    const size_t blank = bankName.find(' ');
    if (TTreeNode *node = nodes.Item(8)) node->SetText(blank == std::string::npos ? bankName : bankName.substr(blank + 1));
    if (XPTabControl1->Tabs()->Count() > 8) XPTabControl1->Tabs()->Put(8, bankName);
  }
  XPTreeView1->OnChanging = std::move(saved);
  // The user's extra nodes, treeItem1, treeItem2 and so on up to the first missing or empty one.
  // Only the part before a colon is shown, and they are added at the top level.
  if (FirstTradeSetup == 1)
    for (int n = 1;; ++n) {
      char key[24];
      std::snprintf(key, sizeof key, "treeItem%i", n);
      const std::string value = Direct("treeView", key, kUserSettings, 127);
      if (value.empty()) break;
      const size_t colon = value.find(':');
      nodes.Add(nullptr, colon == std::string::npos ? value : value.substr(0, colon));
    }
}

// The ninth tab exists only when transfers are shown. The counts are tested so that a repeated
// setup neither adds it twice nor deletes another tab.
void TradingPanel::SetupTabs(bool showTransfer, const std::string &bankName) {
  TTabStrings &tabs = *XPTabControl1->Tabs();
  if (showTransfer && tabs.Count() == 8) tabs.Add(bankName.empty() ? "银期转帐" : bankName);
  else if (!showTransfer && tabs.Count() > 8) tabs.Delete(8);
  if (FirstTradeSetup != 1) return;
  for (int i = 1;; ++i) {
    char key[24];
    std::snprintf(key, sizeof key, "Item%i", i);
    const std::string value = Direct("chaxun", key, kUserSettings, 127);
    // Gaps among the first six keys are skipped; from Item7 on, the first empty one ends the list.
    // With Item1, Item3 and Item8 set, Item8 is not reached.
    if (!value.empty()) XPTabControlQuery->Tabs()->Add(value);
    else if (i >= 7) break;
  }
}

// Fills the account box from the section of this trade system, so accounts of different systems do
// not mix.
void TradingPanel::SetupAccounts(const std::string &shortName) {
  const std::string file = UserConsign();
  XPCheckBox1->SetChecked(DirectInt(shortName.c_str(), "SaveAccount", 1, file) != 0);
  AccountCombo->Items()->Clear();
  const int count = DirectInt(shortName.c_str(), "AccountCount", -1, file);
  // -1 stands for a missing count; then the single key "Account" is read. Otherwise the keys run
  // from Account0 to the count less one, and empty ones are left out.
  if (count == -1) {
    const std::string account = Direct(shortName.c_str(), "Account", file.c_str(), 255);
    if (!account.empty()) AccountCombo->Items()->Add(account);
  } else {
    // Bounded: the count comes from a file.
    for (int i = 0; i < std::min(count, 256); ++i) {
      char key[24];
      std::snprintf(key, sizeof key, "Account%d", i);
      const std::string account = Direct(shortName.c_str(), key, file.c_str(), 255);
      if (!account.empty()) AccountCombo->Items()->Add(account);
    }
  }
  if (AccountCombo->Items()->Count() > 0) AccountCombo->SetItemIndex(0);
}

// Loads the investor's own settings and empties whatever the previous session left in the lists
// and the order entry. It relies on SetupSteps having bound the plug-in and filled the choice
// boxes.
void TradingPanel::SetupSession() {
  char investor[16] = {};
  if (TraderApi.GetInvestor) TraderApi.GetInvestor(nullptr, investor, nullptr);
  investor[sizeof investor - 1] = 0;
  const std::string file = InvestorFile("Consign.ini");
  // Reads a number as text; one that does not start with digits becomes 0, which the limits below
  // then raise to their minimum.
  auto text = [&file](const char *key, const char *value) {
    char buffer[32] = {};
    GetPrivateProfileStringA("UI", key, value, buffer, sizeof buffer, file.c_str());
    return std::atoi(buffer);
  };
  // 1 to 3: the layout.
  XPButton48->Tag = DirectInt("UI", "HideTradePanel", SharedInt("UI", "HideTradePanel", 0), file);
  XPButton48->Invalidate();  // its arrow follows the Tag
  Ratios.collapseTag = static_cast<int32_t>(XPButton48->Tag);
  // The limits keep a damaged or extreme ratio out of the layout: 900000 becomes 706977, and 0
  // becomes 293023.
  Ratios.percent = std::clamp(text("PPercent", "500000"), 293023, 706977);
  Ratios.percentWidth = std::clamp(text("PPercentWidth", "500000"), 293023, 465000);
  // 4: the preferences, Left and the two layouts among them; the hedge flag
  // of the order entry.
  LoadTradingPrefs();
  // The file stores an index from 0 and the order entry wants a character: 0 gives '1', 2 gives
  // '3'.
  HedgeCharacter = static_cast<char>('1' + DirectInt("Config", "HedgeFlag", 0, file));
  // 5.
  const TColor fast = Prefs.OrderColor == 0 ? clWhite : Prefs.OrderColor == 1 ? TColor(0xEED6CD) : TColor(0xC2C1C3);
  // The colour comes from Prefs, so LoadTradingPrefs must have run.
  PanelF22->SetColor(fast);
  // 7: a new contract table.
  MemFree(ContractTable);
  // Pointer and count are reset together, so that no loop over the count reaches into the freed
  // table.
  ContractTable = nullptr;
  ContractCount = 0;
  for (TComboBox *box : {static_cast<TComboBox *>(ComboBox1001), static_cast<TComboBox *>(ComboBox1),
                         static_cast<TComboBox *>(XPComboBoxF1)})
    box->Items()->Clear();
  // 8: the order entry's choices.
  for (TComboBox *box : {ComboBoxHedge, ComboBoxHedge2, ComboBoxHedge3})
    if (box->Items()->Count() > 0) box->SetItemIndex(0);
  if (ComboBoxPriceType->Items()->Count() > 0) ComboBoxPriceType->SetItemIndex(0);
  XPEdit1002->SetText("");
  XPEdit2->SetText("");
  XPButton1032->Hint.clear();
  XPButton1033->Hint.clear();
  // If the configured offset list lacks this word, nothing is selected.
  ComboBoxOffset->SetItemIndex(FindOffsetItem("订立"));
  // 9.
  for (TWinControl *edit : {XPEdit1001, XPEdit1, XPEditF19}) edit->SetText("1");
  Panel1012->SetColor(clWhite);
  Panel12->SetColor(clWhite);
  // 10, 11: the text page and the order list's filter.
  XPRichEdit1->Lines()->Clear();
  XPButton19->SetCaption("确认");
  XPButton18->SetCaption("退出");
  XPTabControl2->SetTabIndex(0);
  XPTabControl3->SetTabIndex(0);
  XPTabControl5->SetTabIndex(0);
  // Mode 2 always takes 10; the other modes take the investor's saved filter, with 10 as its
  // default.
  XPListView1->Tag = ::OrderEntryMode == 2 ? 10 : DirectInt("UI", "OrderTag", 10, file);
  Ratios.orderTag = static_cast<int32_t>(XPListView1->Tag);
  // 12: the lists of the new session.
  XPListView1->Items()->Clear();
  XPListView2->Items()->Clear();
  Label15->SetVisible(false);
  // Done while PositionList still holds its entries; the list is emptied next.
  host_.ReleaseAllPositionStops();
  PositionList.Clear();
  XPListView3->Items()->Clear();
}
