// The built plug-in as the host meets it: loaded by its Windows file name
// from the program's folder through the layer, bound by name, closed until
// a login.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/testing/TempDir.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinWindow.h"
#include "shared/TraderExports.h"
#include "shared/TraderInterface.h"

namespace {

// Each test loads its own copy of the built library. It is copied under its .so name but asked for
// as Traxil.dll, so the load also tests the layer's mapping of Windows names. dir_ is constructed
// before SetUp and destroyed after TearDown, so it outlasts the loaded module.
class Traxil : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(VEXON_TRAXIL, "Traxil.so");
    module_ = LoadLibraryA("Traxil.dll");
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // A test that has unloaded the library itself sets module_ to null, which keeps it from being
    // freed twice.
    if (module_) FreeLibrary(module_);
  }
  template <typename F>
  F *Get(const char *name) {
    // The cast is unchecked: F has to be the export's declared function type, and a missing name
    // gives null, which must not be called.
    return reinterpret_cast<F *>(GetProcAddress(module_, name));
  }
  static bool NothingPosted() {
    MSG msg;
    // A null window and a zero range match any message queued for the calling thread. PM_REMOVE
    // takes a found one out, so that it is not blamed on the next request too.
    return !PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  }

  platform::testing::TempDir dir_;
  HMODULE module_ = nullptr;
};

TEST_F(Traxil, ExportsTheInterfaceUnderPlainNamesAndNoneOfTheOtherSystems) {
  const char *required[] = {"GetTraderDllVersion", "GetNameOfTradeSystem", "GetShortNameOfTradeSystem",
                            "GetServerCount", "GetServerName", "TradeInitialize", "TradeFinalize", "TraderDllFree",
                            "GetTradeDate", "QueryMoneyHistory", "QuerySettlementInfo", "SettlementInfoConfirm",
                            "QueryContract", "QueryMaxOrderVolume", "OrderInsert", "OrderAction",
                            "QueryTradeStatistics", "QueryTradingAccount", "QueryInvestorPosition",
                            "QuerySinglePosition", "QueryTrade", "QueryOrder", "QuerySingleOrder", "ChangePassword",
                            "ProcessCloseToday", "GetInvestor", "QueryInvestorPositionDetail", "QueryBrokerNotice"};
  const char *optional[] = {"QueryBank", "QueryBankAccount", "QueryBankBalance", "QueryBankTransferDetail",
                            "QueryFutureToBankLimit", "TransferBankToFuture", "TransferFutureToBank", "QueryCFMMC"};
  const char *unbound[] = {"TraderDllAlloc", "IsReady", "SetExchangeTime", "IsCffex", "QueryQuote",
                           "QueryMarginRate", "QueryCommissionRate", "QueryTradingParams", "GetMaxSubscribable"};
  for (const char *name : required) EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  for (const char *name : optional) EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  for (const char *name : unbound) EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  // The opposite check: these must not resolve. Initialize and Finalize are among them although
  // TradeInitialize and TradeFinalize are required.
  for (const char *name : {"CheckUserSendHttpReq", "IOfundChangePassword", "IOfundPwdValidate", "GetExchangeID",
                           "GetTradeServerName", "Initialize", "Finalize"})
    EXPECT_EQ(GetProcAddress(module_, name), nullptr) << name;

  EXPECT_EQ(Get<decltype(::GetTraderDllVersion)>("GetTraderDllVersion")(), 28);
  EXPECT_EQ(Get<decltype(::GetMaxSubscribable)>("GetMaxSubscribable")(), 64);
  auto shortName = Get<decltype(::GetShortNameOfTradeSystem)>("GetShortNameOfTradeSystem");
  char buffer[10];
  // The fill shows how much is written: seven letters and a terminator take 8 of the 10 bytes, and
  // the two x behind them must survive.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(shortName(buffer), 0);
  EXPECT_EQ(std::string(buffer, 10), std::string("TALVORA\0xx", 10));
  EXPECT_EQ(shortName(nullptr), 0);
}

TEST_F(Traxil, ClosedEveryRequestAnswersNotInitialisedAndNothingIsPosted) {
  CVexoOrderField order{};
  char reply[16] = {}, error[256] = {};
  // The lambdas hide the differing parameters behind one signature, so that a single loop can
  // check them all. The fixture loads the library without logging in, so each request has to be
  // turned away.
  const std::pair<const char *, std::function<int32_t()>> requests[] = {
      {"QueryContract", [&] { return Get<decltype(::QueryContract)>("QueryContract")(); }},
      {"QueryMaxOrderVolume",
       [&] { return Get<decltype(::QueryMaxOrderVolume)>("QueryMaxOrderVolume")("a", "b", 1.0, '0', '0', '1'); }},
      {"OrderInsert",
       [&] {
         return Get<decltype(::OrderInsert)>("OrderInsert")("a", "b", 1.0, 1, '0', '0', '1', '2', reply, error);
       }},
      {"OrderAction", [&] { return Get<decltype(::OrderAction)>("OrderAction")(&order, ""); }},
      {"QueryTradingAccount", [&] { return Get<decltype(::QueryTradingAccount)>("QueryTradingAccount")("", 0); }},
      {"QueryInvestorPosition", [&] { return Get<decltype(::QueryInvestorPosition)>("QueryInvestorPosition")(0); }},
      {"QuerySinglePosition",
       [&] { return Get<decltype(::QuerySinglePosition)>("QuerySinglePosition")(nullptr, '0', '1', 0); }},
      {"QueryInvestorPositionDetail",
       [&] { return Get<decltype(::QueryInvestorPositionDetail)>("QueryInvestorPositionDetail")(); }},
      {"QueryTrade", [&] { return Get<decltype(::QueryTrade)>("QueryTrade")("", "", 0); }},
      {"QueryOrder", [&] { return Get<decltype(::QueryOrder)>("QueryOrder")(0); }},
      {"ChangePassword", [&] { return Get<decltype(::ChangePassword)>("ChangePassword")(0, "a", "b"); }},
      {"QuerySettlementInfo",
       [&] { return Get<decltype(::QuerySettlementInfo)>("QuerySettlementInfo")("20260101", 0, 0); }},
      {"QueryMoneyHistory", [&] { return Get<decltype(::QueryMoneyHistory)>("QueryMoneyHistory")("", ""); }},
  };
  for (const auto &[name, call] : requests) {
    EXPECT_EQ(call(), trader::kNotInitialised) << name;
    EXPECT_TRUE(NothingPosted()) << name;
  }
  // These two answer 0 even without a login, unlike the requests above.
  for (const char *name : {"QueryBank", "QueryBrokerNotice"}) {
    EXPECT_EQ(Get<int32_t()>(name)(), 0) << name;
    EXPECT_TRUE(NothingPosted()) << name;
  }

  char text[32], investor[18], reserved[41];
  // Each output may be null. The investor field is filled with 16 zero bytes, so the two x behind
  // them stay. Of the first text only the leading byte is checked, and the third argument's 41
  // bytes are left as they were.
  std::memset(investor, 'x', sizeof investor);
  Get<decltype(::GetInvestor)>("GetInvestor")(nullptr, investor, nullptr);
  EXPECT_EQ(std::string(investor, 18), std::string(16, '\0') + "xx");
  std::memset(text, 'x', sizeof text);
  std::memset(reserved, 'r', sizeof reserved);
  Get<decltype(::GetInvestor)>("GetInvestor")(text, nullptr, reserved);
  EXPECT_EQ(text[0], '\0');
  EXPECT_EQ(std::string(reserved, 41), std::string(41, 'r'));

  Get<decltype(::TraderDllFree)>("TraderDllFree")(nullptr);
  EXPECT_EQ(Get<decltype(::TraderDllAlloc)>("TraderDllAlloc")(), nullptr);
}

TEST_F(Traxil, OnlyTheLastFreeLibraryUnloadsIt) {
  HMODULE again = LoadLibraryA("Traxil.dll");
  // Loading a loaded library gives the same handle and raises its count to 2, so it takes two
  // frees to unload it.
  ASSERT_EQ(again, module_);
  ASSERT_TRUE(FreeLibrary(again));
  // GetModuleHandleA does not raise the count, so it can look without keeping the library loaded.
  EXPECT_EQ(GetModuleHandleA("Traxil.so"), module_);
  EXPECT_EQ(Get<decltype(::GetTraderDllVersion)>("GetTraderDllVersion")(), 28);
  ASSERT_TRUE(FreeLibrary(module_));
  module_ = nullptr;
  EXPECT_EQ(GetModuleHandleA("Traxil.so"), nullptr);
}

TEST_F(Traxil, ServerListIsTheConsecutiveGroupKeysTrimmed) {
  platform::testing::TempDir::Write("../CFG/Consign.ini",
                                    "[TALVORA]\r\nGroup1=\t 主站 \t\r\nGroup2=备用\r\nGroup4=four\r\n");
  // Counting stops at the first gap: Group3 is missing, so Group4 is not reached. The file was
  // written after SetUp loaded the library, so the list has to be read later than the load.
  EXPECT_EQ(Get<decltype(::GetServerCount)>("GetServerCount")(), 2);
  auto name = Get<decltype(::GetServerName)>("GetServerName");
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  name(0, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "主站");
  // The size includes the terminator: 3 leaves two bytes for the name.
  name(0, buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), std::string("主站", 2) + '\0');
  // Index 2 is one past the last server. The buffer still holds the cut name, so an empty text
  // shows that it was written.
  name(2, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
