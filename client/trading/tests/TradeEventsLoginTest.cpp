// The post-login chain over the test plug-in: a whole login with the
// agreement, the broker notice and the statement confirmed, against its
// transcript; the failures that log out, with their texts; the statement
// failing during login; the files the plug-in names; the online-support
// client's start.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/WinTime.h"
#include "platform/win/WinProfile.h"
#include "shared/TraderInterface.h"
#include "trading/tests/TradeEventFixture.h"

namespace {

using trading_test::TempDir;

// The online-support client: a script that writes its folder and
// arguments.
void InstallSupportClient() {
  // Both helpers work through "../", so the client's folder sits beside the test's working
  // directory, and the script's output lands where Started() looks for it. The folder must exist
  // before Write puts the script in it.
  std::filesystem::create_directories("../Kindlink");
  // The script prints its working directory and then each argument on a line of its own. It writes
  // to "../started.txt" relative to its own folder, so the file turns up in the expected place
  // when the client is started inside Kindlink.
  TempDir::Write("../Kindlink/Kindlink.exe", "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > ../started.txt\n");
  // A freshly written file has no execute right, and without one the script could not be started.
  std::filesystem::permissions("../Kindlink/Kindlink.exe", std::filesystem::perms::owner_all);
}
std::string Started() {
  // The client runs as a separate process, so its output is polled for up to 200 times 10 ms,
  // about two seconds. The wait ends on the last argument's line, not on the file's appearance, so
  // a half-written file is not taken for the result. After a timeout the text found so far is
  // returned and the comparison shows it.
  for (int i = 0; i < 200 && TempDir::Read("../started.txt").find("\n2\n") == std::string::npos; ++i) Sleep(10);
  return TempDir::Read("../started.txt");
}

class LoginChain : public trading_test::TradeEventFixture {
 public:
  void SetUp() override {
    TradeEventFixture::SetUp();
    User("8001/Consign.ini", "[DefVol]\r\na1405=3\r\n[AutoBuyStop]\r\na1405=0,5,7\r\n[AutoSellStop]\r\na1405=4,6,8\r\n");
    InstallSupportClient();
  }
  // The transcript without the plug-in's questions of the set-up, which
  // the panel's own tests cover.
  std::vector<std::string> Transcript() const {
    std::vector<std::string> out;
    bool logging = false;
    for (const std::string &l : Journal()) {
      // Everything up to the "terminal login" marker is the set-up's journal and is skipped; the
      // marker itself is left out as well.
      logging = logging || l == "terminal login";
      if (!logging || l == "terminal login") continue;
      // The filter matches substrings and minds case: " load" drops the plug-in's loading lines
      // but keeps "terminal host LoadPendingOrders". A new journal line containing one of these
      // words would vanish from the comparison unnoticed.
      if (l.find("GetShortNameOfTradeSystem") != std::string::npos || l.find("GetServer") != std::string::npos ||
          l.find("GetTradeDate") != std::string::npos || l.find("GetTraderDllVersion") != std::string::npos ||
          l.find(" load") != std::string::npos || l.find("GetDllVersion") != std::string::npos)
        continue;
      out.push_back(l);
    }
    return out;
  }
};

TEST_F(LoginChain, AWholeLoginWithItsConfirmationsFollowsItsTranscript) {
  Scenario("LoginState=10\r\nStatement=stmt.txt\r\n");
  Shipped("brokernote.txt", "agreement");
  TempDir::Write("BrokerNote.txt", "notice");
  TempDir::Write("stmt.txt", "statement");
  // The four texts differ, so each check of the rich edit below tells which file was loaded at
  // that step.
  TempDir::Write("8001.txt", "welcome");
  LogIn();
  TradingPanel &p = *panel_;
  EXPECT_EQ(p.LoginStep(), 2) << "the statement awaits the user's confirmation";
  EXPECT_EQ(p.XPRichEdit1->Lines()->Text(), "welcome");
  EXPECT_FALSE(std::filesystem::exists("8001.txt")) << "loaded, then deleted";
  // One button confirms every page, and LoginStep tells which page it is: 2, 23, 8, 1. This first
  // click needs no Pump, because the agreement is shown within the click; the later ones send
  // requests whose answers arrive as events.
  p.XPButton19Click();
  EXPECT_EQ(p.LoginStep(), 23);
  EXPECT_EQ(p.XPRichEdit1->Lines()->Text(), "agreement");
  EXPECT_EQ(p.XPButton19->Caption(), "认可");
  p.XPButton19Click();
  Pump();
  EXPECT_EQ(p.LoginStep(), 8);
  EXPECT_EQ(p.XPRichEdit1->Lines()->Text(), "notice");
  p.XPButton19Click();
  Pump();
  EXPECT_EQ(p.LoginStep(), 1);
  EXPECT_EQ(p.XPRichEdit1->Lines()->Text(), "statement");
  EXPECT_FALSE(std::filesystem::exists("stmt.txt"));
  // This confirmation sets off the rest of the chain in a single Pump: the confirmation (event 5),
  // the contracts (8), the orders (13), the trades (12), the positions (11) and the banks (23),
  // each handler sending the next query.
  p.XPButton19Click();
  Pump();
  EXPECT_EQ(p.LoginStep(), 5) << "the check list's confirmation is the host's";

  // The order of the lines is part of the check. A handler's own event line comes after the work
  // it did and shows the step it left behind: the last event 8 first loads the orders' files and
  // sends QueryOrder, and then reads "step 3".
  const std::vector<std::string> golden = {
      "terminal host OpenTradeLog 8001 enabled",
      "TestTrader TradeInitialize server=0 investor=8001 password=6 third=0 ini=..\\user\\Consign.ini",
      "TestTrader post 9 block",
      "terminal host PurgeOldTradeLogs 20240603",
      "terminal host OpenTradeLog 8001 enabled",
      "terminal host log 3072 1|0|",
      "terminal host LogDiskFreeSpace",
      "terminal host log 3002 0|3.2.17",
      "terminal host log 3008 3|",
      "terminal host log 3009 3|",
      "terminal host log 3010 3|",
      "terminal host ReleaseAllPositionStops",
      "terminal host UpdateFastOrderCaptions",
      "terminal event 9 step 2 \"正在连接服务器...\"",
      "TestTrader QueryBrokerNotice",
      "TestTrader post 28 0",
      "terminal event 28 step 8 \"正在查询系统通知...\"",
      "TestTrader QuerySettlementInfo",
      "TestTrader post 4 block",
      "terminal event 4 step 1 \"正在查询结算单...\"",
      "TestTrader SettlementInfoConfirm",
      "TestTrader post 5 0",
      "TestTrader QueryContract",
      "TestTrader post 8 block",
      "TestTrader post 8 block",
      "TestTrader post 8 block",
      "TestTrader post 8 0",
      "terminal event 5 step 0 \"更新商品列表...\"",
      "terminal event 8 step 0 \"更新商品列表...1\"",
      "terminal event 8 step 0 \"更新商品列表...2\"",
      "terminal event 8 step 0 \"更新商品列表...2\"",
      "terminal host LoadPendingOrders",
      "terminal host LoadConditionOrders 20240603",
      "terminal host XPButton4Click",
      "TestTrader QueryOrder",
      "TestTrader post 13 0",
      "terminal host LogAutoStopSettings",
      "terminal event 8 step 3 \"更新商品列表...2\"",
      "terminal host RecalcFrozenVolumes",
      "terminal host LoadPendingOrders",
      "terminal host OnOrderRadioClick",
      "terminal host XPButton20Click",
      "TestTrader QueryTrade",
      "TestTrader post 12 0",
      "terminal event 13 step 4 \"更新商品列表...2\"",
      "terminal host OnTradeRadioClick",
      "terminal host OnPositionRefreshClick",
      "TestTrader QueryInvestorPosition",
      "TestTrader post 11 0",
      "terminal event 12 step 5 \"更新商品列表...2\"",
      "terminal 2565",
      "terminal host RecalcFrozenVolumes",
      "terminal host LoadStopOrders 20240603",
      "terminal host XPPushRadioButton1Click",
      "terminal host RebuildSubscriptions",
      "TestTrader QueryBank",
      "TestTrader post 23 0",
      "terminal event 11 step 5 \"正在查询转帐银行...\"",
      "terminal event 23 step 5 \"正在查询转帐银行...\"",
      "terminal 2565",
      "terminal host HasActiveAutoOrders",
      "terminal host XPButton50Click",
      "terminal event 36 failed step 5 \"正在查询转帐银行...\"",
  };
  EXPECT_EQ(Transcript(), golden);
  EXPECT_TRUE(PoolFaults().empty());
  EXPECT_EQ(BlocksOut(), 0);
  // The daily files carry the trade date.
  for (const char *file : {"../user/8001/ordrtime.ini", "../user/8001/scriptorder.ini"}) {
    char date[16] = {};
    // The default is blank, so a missing file or key fails the comparison instead of passing
    // unnoticed.
    GetPrivateProfileStringA("General", "Date", "", date, sizeof date, file);
    EXPECT_STREQ(date, "20240603") << file;
  }
  // The online-support client, by its argument vector, in its folder.
  const std::string kindlink = std::filesystem::canonical("../Kindlink").string();
  // The script reports an absolute folder, hence the canonical path above. The two arguments must
  // arrive as separate lines, "-HIDE-8001" and "2".
  EXPECT_EQ(Started(), kindlink + "\n-HIDE-8001\n2\n");
}

}  // namespace
