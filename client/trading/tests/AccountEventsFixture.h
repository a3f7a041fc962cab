// The trading panel logged in over the test plug-in at the trading page,
// for the account pages' events: the boxes shown with their icons, the
// bank combo's lines, the investor's bank names and a recorded limit query.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/WebBrowser.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "shared/TradeFields.h"
#include "shared/TraderInterface.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TraderApi.h"
#include "trading/tests/TradeEventFixture.h"

namespace account_test {

using trading_test::TempDir;

constexpr uint32_t kFail = TRADE_EVENT_FAILED;

inline std::vector<std::string> limitAsked;
inline int32_t WINAPI RecordLimit(const char *bank, const char *branch) {
  limitAsked.push_back(std::string(bank) + "/" + branch);
  return 0;
}
inline int32_t WINAPI RefuseAccount(const CVexoTransferBankField *) { return 9; }

inline CVexoTransferBankField Bank(const char *id, const char *account, const char *name = "") {
  CVexoTransferBankField b{};
  std::strncpy(b.BankID, id, sizeof b.BankID - 1);
  std::strncpy(b.BankName, name, sizeof b.BankName - 1);
  std::strncpy(b.BankAccount, account, sizeof b.BankAccount - 1);
  return b;
}

inline CVexoTransferDetailField Record(const char *serial, const char *time, const char *amount) {
  CVexoTransferDetailField r{};
  std::strcpy(r.SerialNo, serial);
  std::strcpy(r.InOut, "转入");
  std::strcpy(r.Amount, amount);
  std::strcpy(r.ApplyTime, time);
  return r;
}

class AccountEvents : public trading_test::TradeEventFixture {
 public:
  void SetUp() override {
    TradeEventFixture::SetUp();
    LogIn();
    panel_->SetLoginStep(12);
    host_.calls.clear();
    limitAsked.clear();
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    platform::HeadlessMessageBoxes().Clear();
    TradeEventFixture::TearDown();
  }
  std::vector<std::string> BankLines() { return Items(panel_->XPComboBoxBank->Items()); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes())
      out.push_back(b.caption + ": " + b.text + ((b.type & MB_TOPMOST) ? "" : " (not topmost)") +
                    ((b.type & MB_ICONMASK) == MB_ICONERROR ? " !" : "") +
                    ((b.type & MB_ICONMASK) == MB_ICONINFORMATION ? " i" : ""));
    platform::HeadlessMessageBoxes().Clear();
    return out;
  }
  bool Called(const std::string &call) const {
    for (const std::string &c : host_.calls)
      if (c == call) return true;
    return false;
  }
  std::string BankName(const char *key) {
    char name[64] = {};
    GetPrivateProfileStringA("Bank", key, "", name, sizeof name, InvestorFile("consign.ini").c_str());
    return name;
  }
  void ExpectBlocksBack() {
    EXPECT_TRUE(PoolFaults().empty()) << (PoolFaults().empty() ? "" : PoolFaults()[0]);
    EXPECT_EQ(BlocksOut(), 0);
  }
  void ListBanks(const std::string &kind) {
    Scenario("Kind=" + kind +
             "\r\n[Banks]\r\n1=B01,工商银行,6222021234567890\r\n2=B02,农业银行,1234\r\n3=B03,建设银行,\r\n"
             "4=B04,中国银行,\r\n");
    panel_->BankAccounts.Clear();
    panel_->XPComboBoxBank->Items()->Clear();
    TraderApi.QueryBank();
    Pump();
  }
};

// The lines by the trade system's kind, the names remembered under "B" and
// the bank id, and the
// accounts asked one bank at a time until the banks still marked go.

}  // namespace account_test
