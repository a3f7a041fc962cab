// The trading preferences dialog over investor 8001's files: a contract
// table of the caller's ids, the settings of usersetting.ini, a link that
// records the trade log and the web addresses opened, and the dialog made
// fresh for each test.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "trading/Shortcuts.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TradingPrefs.h"
#include "trading/TradingPrefsDialog.h"
#include "trading/TradingPrefsDialogCommand.h"
#include "trading/tests/TradingFixture.h"

namespace trading_test {

// Puts the preferences dialog on known globals and takes them back afterwards, so that the tests
// do not affect each other. SetUp replaces two entries of TraderApi, resets Prefs and
// OrderEntryMode, and installs a link whose callbacks fill opened and log. A test calls Settings
// and Contracts before Open, then moves through the dialog with ShowPage. The fixture owns the
// dialog and the contract table and frees both in TearDown.
class PrefsDialogFixture : public TradingFixture {
 protected:
  void SetUp() override {
    TradingFixture::SetUp();
    TraderApi.GetInvestor = Investor8001;
    TraderApi.GetShortNameOfTradeSystem = TradeSystemKindOf;
    g_tradeSystemKind = 0;
    Prefs = TradingPrefs{};
    OrderEntryMode = 0;
    User("8001/Consign.ini", "");
    Settings(0, 1, false);
    TradingPrefsLink link;
    link.helpAddress = [] { return std::string("https://help.example/trade"); };
    link.openWebLink = [this](const std::string &address) {
      opened.push_back(address);
      return opens;
    };
    link.writeTradeLog = [this](int code, const std::string &text) { log.push_back(std::to_string(code) + "|" + text); };
    SetTradingPrefsLink(std::move(link));
  }
  void TearDown() override {
    // The dialog goes first, while the link, the contract table and the shortcut lists it was
    // opened over still exist.
    delete dialog_;
    // The callbacks hold a pointer to this fixture, so the link is emptied before the fixture is
    // destroyed.
    SetTradingPrefsLink({});
    MemFree(ContractTable);
    ContractTable = nullptr;
    ContractCount = 0;
    OrderShortcuts.Clear();
    OptionShortcuts.Clear();
    TraderApi = TraderApiTable{};
    Prefs = TradingPrefs{};
    OrderEntryMode = 0;
    TradingFixture::TearDown();
  }

  // usersetting.ini: [Trade] OnlySpeculation, [UI] ShowAutoStopLossProfit
  // and [Parameter] SelectContractTwice.
  static void Settings(int onlySpeculation, int showAutoStop, bool selectTwice) {
    Shipped("usersetting.ini", "[Trade]\r\nOnlySpeculation=" + std::to_string(onlySpeculation) +
                                   "\r\n[UI]\r\nShowAutoStopLossProfit=" + std::to_string(showAutoStop) +
                                   "\r\n[Parameter]\r\nSelectContractTwice=" + (selectTwice ? "1" : "0") + "\r\n");
  }
  // The contract table, in this order, with the defaults of a first load.
  static void Contracts(const std::vector<std::string> &ids) {
    MemFree(ContractTable);
    ContractTable = static_cast<CContractInfo *>(MemAlloc(ids.size() * sizeof(CContractInfo)));
    for (size_t i = 0; i < ids.size(); ++i) {
      CContractInfo &c = ContractTable[i];
      std::memset(&c, 0, sizeof c);
      // Copies at most one character less than the array holds. The last byte stays 0 from the
      // memset, so a longer id is cut but still terminated.
      std::strncpy(c.ContractId, ids[i].c_str(), sizeof c.ContractId - 1);
      c.DefaultVolume = 1;
    }
    ContractCount = static_cast<int32_t>(ids.size());
  }
  TOptionDlg &Open() {
    // Only one dialog exists at a time, so a reference returned by an earlier Open is dead from
    // here on.
    delete dialog_;
    dialog_ = new TOptionDlg(nullptr);
    return *dialog_;
  }
  // The tab that shows the page.
  void ShowPage(int page) {
    // Tabs may be removed by the settings, so the page number cannot serve as a tab index and is
    // looked up through PageOfTab.
    for (int tab = 0; tab < dialog_->XPTabControl1->Tabs()->Count(); ++tab)
      if (dialog_->PageOfTab(tab) == page) {
        dialog_->XPTabControl1->SetTabIndex(tab);
        dialog_->XPTabControl1Change(dialog_->XPTabControl1);
        return;
      }
    // FAIL leaves only this function; the calling test goes on with the page that was shown
    // before.
    FAIL() << "no tab shows page " << page;
  }
  static std::string InvestorText() { return TempDir::Read("../user/8001/Consign.ini"); }
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto &b : Boxes()) texts.push_back(b.text);
    return texts;
  }
  static std::vector<std::string> Rows(TListBox *list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->Items()->Count(); ++i) rows.push_back(list->Items()->Strings(i));
    return rows;
  }

  // Owned here. A test that deletes the dialog itself or borrows one has to set this to null, or
  // TearDown deletes it again.
  TOptionDlg *dialog_ = nullptr;
  std::vector<std::string> opened, log;
  // What the link's opener answers; false plays a browser that could not be started.
  bool opens = true;
};

}  // namespace trading_test
