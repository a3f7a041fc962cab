/*
 * Checks how the trading preferences are loaded from and saved to the investor's settings file,
 * with some values taken from the shared file. Each test writes one or both files, loads, and
 * compares the global Prefs or OrderEntryMode. The investor number from the plug-in stub decides
 * which folder is read, and the trade-system kind from the other stub can override a setting.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "trading/TraderApi.h"
#include "trading/TradingPrefs.h"
#include "trading/tests/TradingFixture.h"

namespace {

using trading_test::TempDir;
using trading_test::Investor8001;
// The variable that the TradeSystemKindOf stub returns; setting it before a load chooses the kind
// that load sees.
int32_t &g_kind = trading_test::g_tradeSystemKind;

class Preferences : public trading_test::TradingFixture {
 protected:
  void SetUp() override {
    TradingFixture::SetUp();
    // The load finds its file through this number, so it must match the folder 8001 that
    // Investor() writes to.
    TraderApi.GetInvestor = Investor8001;
    TraderApi.GetShortNameOfTradeSystem = trading_test::TradeSystemKindOf;
    g_kind = 0;
    Prefs = TradingPrefs{};
  }
  void TearDown() override {
    // The table and the preferences are globals that outlive a test, so the stubs and changed
    // values must not reach the next one.
    TraderApi = TraderApiTable{};
    Prefs = TradingPrefs{};
    OrderEntryMode = 0;
    TradingFixture::TearDown();
  }
  static void Investor(const std::string &text) { User("8001/Consign.ini", text); }
  static void SharedFile(const std::string &text) { Shipped("Consign.ini", text); }
};

TEST_F(Preferences, AnEmptyFileGivesEveryDefault) {
  // Both limits are on in a fresh object but off after loading an empty file, so the initial
  // values and the load defaults are not the same.
  EXPECT_TRUE(TradingPrefs{}.ActionOnLimit) << "before the first load";
  EXPECT_TRUE(TradingPrefs{}.ActionOnLimitS);
  Investor("");
  LoadTradingPrefs();
  const TradingPrefs &p = Prefs;
  // The key only names the row in a failure; booleans are compared as 0 or 1.
  struct {
    const char *key;
    int32_t got, expected;
  } cases[] = {
      {"FloatUI", p.FloatUI, 0},         {"FloatUIAutoHide", p.FloatUIAutoHide, 1},
      {"QuickDeal", p.QuickDeal, 1},     {"Alpha", p.Alpha, 0},
      {"ExpressOrder", p.ExpressOrder, 0}, {"DirectCancelOrder", p.DirectCancelOrder, 1},
      {"ClickOrderToClose", p.ClickOrderToClose, 1}, {"FastClosePosition", p.FastClosePosition, 0},
      {"ResetUI", p.ResetUI, 1},         {"ResetToNow", p.ResetToNow, 0},
      {"ResetToOpen", p.ResetToOpen, 1}, {"UseLastClose", p.UseLastClose, 0},
      {"FocusInputOrder", p.FocusInputOrder, 3}, {"StopLPrice", p.StopLPrice, 0},
      {"StopPPrice", p.StopPPrice, 0},   {"StopExpiredDefault", p.StopExpiredDefault, 1},
      {"StopTriggerMethodL", p.StopTriggerMethodL, 0}, {"StopTriggerMethodP", p.StopTriggerMethodP, 1},
      {"StopTrigger", p.StopTrigger, 2}, {"StopTriggerP", p.StopTriggerP, 1},
      {"PriceOffset", p.PriceOffset, 0}, {"PriceOffsetS", p.PriceOffsetS, 0},
      {"PriceOffsetSSell", p.PriceOffsetSSell, 0}, {"TimeOut", p.TimeOut, 5},
      {"TimeOutS", p.TimeOutS, 5},       {"ReInputOrder", p.ReInputOrder, 1},
      {"ReInputOrderS", p.ReInputOrderS, 1}, {"ActionOnLimit", p.ActionOnLimit, 0},
      {"ActionOnLimitS", p.ActionOnLimitS, 0}, {"SyncContract", p.SyncContract, 1},
      {"PlayDealSound", p.PlayDealSound, 0}, {"Autopending1", p.Autopending1, 0},
      {"ManualOffset", p.ManualOffset, 0}, {"AutoAdjustPrice", p.AutoAdjustPrice, 0},
      {"DefaultPrice", p.DefaultPrice, 0}, {"RefreshPrice", p.RefreshPrice, 0},
      {"AutoLockSystem", p.AutoLockSystem, 0}, {"AutoCancleOrder", p.AutoCancleOrder, 0},
      {"OrderColor", p.OrderColor, 0},   {"Left", p.Left, 0},
      {"LayOut1", p.LayOut1, 0},         {"LayOut2", p.LayOut2, 1},
  };
  for (const auto &c : cases) EXPECT_EQ(c.got, c.expected) << c.key;
  EXPECT_STREQ(p.DealSound, ".\\成交.wav");
}

TEST_F(Preferences, TheFloatingThreeFallBackOnTheSharedFileAndTheInvestorsFileWins) {
  struct {
    const char *shared, *investor;
    bool floatUi, autoHide, quickDeal;
  } cases[] = {
      {"", "", false, true, true},
      {"FloatUI=1\r\nFloatUIAutoHide=0\r\nQuickDeal=0\r\n", "", true, false, false},
      {"FloatUI=1\r\nQuickDeal=0\r\n", "FloatUI=0\r\nQuickDeal=1\r\n", false, true, true},
      {"", "FloatUI=1\r\nFloatUIAutoHide=0\r\n", true, false, true},
  };
  // The lookup goes key by key: in the third row the investor's FloatUI and QuickDeal win over the
  // shared ones, while FloatUIAutoHide is in neither file and takes its default of 1.
  for (const auto &c : cases) {
    SharedFile(std::string("[Script]\r\n") + c.shared);
    Investor(std::string("[Script]\r\n") + c.investor);
    LoadTradingPrefs();
    const std::string what = std::string(c.shared) + "|" + c.investor;
    EXPECT_EQ(Prefs.FloatUI, c.floatUi) << what;
    EXPECT_EQ(Prefs.FloatUIAutoHide, c.autoHide) << what;
    EXPECT_EQ(Prefs.QuickDeal, c.quickDeal) << what;
  }
}

TEST_F(Preferences, StopOffsetsAndTimeOutFollowTheirFirstKeyAndTheKindForcesAutopending) {
  struct {
    const char *file;
    int32_t kind;
    int32_t offsetS, offsetSSell, timeOutS, autopending;
  } cases[] = {
      {"PriceOffset=3\r\nTimeOut=8\r\nAutopending1=1\r\n", 0, 3, 3, 8, 1},
      {"PriceOffset=3\r\nPriceOffsetS=-2\r\nTimeOut=8\r\nTimeOutS=0\r\nAutopending1=1\r\n", 1, -2, 3, 0, 1},
      {"Autopending1=0\r\n", 2, 0, 0, 5, 2},
      {"Autopending1=1\r\n", 3, 0, 0, 5, 2},
  };
  // In the second row PriceOffsetS is -2, but PriceOffsetSSell still follows PriceOffset and is 3,
  // and a written TimeOutS of 0 counts as a value and does not fall back to 8. Kinds 2 and 3 give
  // an Autopending1 of 2 whatever the file says; kinds 0 and 1 keep the file's value.
  for (const auto &c : cases) {
    Investor(std::string("[Script]\r\n") + c.file);
    g_kind = c.kind;
    LoadTradingPrefs();
    EXPECT_EQ(Prefs.PriceOffsetS, c.offsetS) << c.file;
    EXPECT_EQ(Prefs.PriceOffsetSSell, c.offsetSSell) << c.file;
    EXPECT_EQ(Prefs.TimeOutS, c.timeOutS) << c.file;
    EXPECT_EQ(Prefs.Autopending1, c.autopending) << c.file << " kind " << c.kind;
  }
}

TEST_F(Preferences, TheOrderEntryModeComesFromSimpleUIOfTheSharedFile) {
  struct {
    const char *file;
    int32_t mode;
  } cases[] = {{"SimpleUI=0\r\n", 1}, {"SimpleUI=1\r\n", 0}, {"", 0}, {"SimpleUI=3\r\n", 0}, {"SimpleUI=2\r\n", 2}};
  // Values 0 and 1 change places between file and mode, 2 stays 2, and a missing or unknown value
  // such as 3 gives 0.
  for (const auto &c : cases) {
    SharedFile(std::string("[Script]\r\n") + c.file);
    // A value that no case expects, so a load that leaves the mode alone is noticed.
    OrderEntryMode = 9;
    LoadOrderEntryMode();
    EXPECT_EQ(OrderEntryMode, c.mode) << c.file;
    EXPECT_EQ(KeyboardMode(), c.mode == 1) << c.file;
  }
}

TEST_F(Preferences, BooleansAreWrittenOneOrZeroAndReadAsAnyNonZero) {
  // Read as true and written back as 1, so the 5 does not survive a save.
  Investor("[Script]\r\nResetUI=5\r\n");
  LoadTradingPrefs();
  EXPECT_TRUE(Prefs.ResetUI);
  Prefs.ExpressOrder = true;
  Prefs.SyncContract = false;
  Prefs.PriceOffset = -4;
  // Saved in the shared file as SimpleUI=0, the reverse of the mapping used when loading.
  OrderEntryMode = 1;
  SaveTradingPrefs();
  const std::string text = TempDir::Read("../user/8001/Consign.ini");
  for (const char *line : {"ResetUI=1", "SyncContract=0", "ExpressOrder=1", "PriceOffset=-4", "PriceOffsetReInOrder=0"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
  EXPECT_EQ(text.find("FocusInputOrder"), std::string::npos);
  EXPECT_EQ(text.find("LayOut1"), std::string::npos) << "the layout is written when it changes";
  // The file started with a Script section only, so the save must have added Config, ahead of the
  // ExpressOrder line.
  EXPECT_LT(text.find("[Config]"), text.find("ExpressOrder=1"));
  EXPECT_NE(TempDir::Read("../cfg/Consign.ini").find("SimpleUI=0"), std::string::npos);
  // Reads the saved file again, so the values below come from disk and not from the assignments
  // above.
  LoadTradingPrefs();
  EXPECT_TRUE(Prefs.ExpressOrder);
  EXPECT_FALSE(Prefs.SyncContract);
}

}  // namespace
