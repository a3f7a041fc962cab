/*
 * Installs test plug-ins under various file names, binds them through BindTraderDll and
 * BindTradeLogger, and checks the addresses in the global function tables, the message boxes and
 * the plug-ins' journal. The tests start from empty tables, and those for a trader plug-in mostly
 * name it in a one-entry seat list and bind by seat index. Slots are read by position, so the
 * order of the table's fields is part of what is checked. A trader plug-in binds only once
 * Orbkernel is installed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win/WinLibrary.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/tests/TradingFixture.h"

namespace {

using trading_test::TempDir;

// Reads the table as a plain array of function pointers, which holds only while TraderApiTable
// consists of nothing but pointers. The index must stay below kTraderSlotCount.
FARPROC Slot(int i) {
  FARPROC p;
  std::memcpy(&p, reinterpret_cast<const char *>(&TraderApi) + i * sizeof(FARPROC), sizeof p);
  return p;
}

// Both tables are globals of the process, so they are emptied before and after a test; addresses
// left by one test would make another's checks pass or fail wrongly.
class Binding : public trading_test::TradingFixture {
 protected:
  void SetUp() override {
    TradingFixture::SetUp();
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
  }
  void TearDown() override {
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    TradingFixture::TearDown();
  }
  // One seat that names the file.
  static void Seat(const std::string &traderFile) {
    // Replaces the whole list, so index 0 is this seat and 1 is already the count. The manager is
    // a single shared instance and has to reload to see the new file.
    Shipped("TraderSeat.ini", "[SeatList]\r\nS1=s1,Seat one," + traderFile + "\r\n");
    TraderSeatMgr::Instance()->Reload();
  }
};

TEST_F(Binding, PluginsWithTheRequiredExportsBindUnderEitherName) {
  struct Case {
    const char *built;
    bool optional;  // slots 0, 26, 27, 31 filled
    const char *slot5, *slot6, *slot7;
  } cases[] = {
      {"TestTrader.so", false, "GetServerName", "TradeInitialize", "TradeFinalize"},
      {"TestTraderAlt.so", false, "GetTradeServerName", "Initialize", "Finalize"},
      // Both names there: the first wins.
      {"TestTraderFull.so", true, "GetServerName", "TradeInitialize", "TradeFinalize"},
  };
  Install("Orbkernel.so", "Orbkernel.so");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.built);
    // A file name of its own for each case lets GetModuleHandleA find this case's module and not
    // one loaded earlier.
    const std::string as = std::string("P") + c.built;
    Install(c.built, as);
    // The seat names a ".dll" while the installed file ends in ".so": "PTestTrader.so" is entered
    // as "PTestTrader.dll".
    Seat(as.substr(0, as.size() - 3) + ".dll");
    // Emptied again, so that addresses from the previous case cannot satisfy the checks.
    TraderApi = TraderApiTable{};
    ASSERT_EQ(BindTraderDll(nullptr, 0), 1);
    HMODULE module = GetModuleHandleA(as.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(Slot(5), GetProcAddress(module, c.slot5));
    EXPECT_EQ(Slot(6), GetProcAddress(module, c.slot6));
    EXPECT_EQ(Slot(7), GetProcAddress(module, c.slot7));
    for (int i : {0, 26, 27, 31}) EXPECT_EQ(Slot(i) != nullptr, c.optional) << "slot " << i;
    // Slot 0 and the three skipped here are the optional ones, checked just above.
    for (int i = 1; i < kTraderSlotCount; ++i) {
      if (i == 26 || i == 27 || i == 31) continue;
      EXPECT_NE(Slot(i), nullptr) << "slot " << i;
    }
    EXPECT_TRUE(Boxes().empty());
  }
}

// The full plug-in, which binds in the test before, is refused here when it reports version 27 or
// 29. The mismatch text names traxil.dll even though the seat's file is called otherwise.
TEST_F(Binding, AMissingRequiredExportOrAnotherVersionEmptiesSlotsOneToThirtyNine) {
  struct Case {
    const char *built;
    const char *settings;  // TestTrader.ini
    const char *text;
  } cases[] = {
      {"TestTraderNoDetail.so", "", "交易初始化失败，请重新安装本软件。  "},
      {"TestTraderFull.so", "[TestTrader]\r\nVersion=27\r\n", "文件 traxil.dll 不匹配，交易初始化失败。  "},
      {"TestTraderFull.so", "[TestTrader]\r\nVersion=29\r\n", "文件 traxil.dll 不匹配，交易初始化失败。  "},
  };
  Install("Orbkernel.so", "Orbkernel.so");
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const std::string as = "Seat" + std::to_string(++n) + ".so";
    Install(c.built, as);
    // Written even when empty, so no version setting from elsewhere applies to the case.
    TempDir::Write("TestTrader.ini", c.settings);
    Seat("Seat" + std::to_string(n) + ".dll");
    platform::HeadlessMessageBoxes().Clear();
    TraderApi = TraderApiTable{};
    EXPECT_EQ(BindTraderDll(nullptr, 0), 0);
    // Slot 0 keeps what the lookup found.
    EXPECT_NE(Slot(0), nullptr);
    EXPECT_EQ(Slot(0), GetProcAddress(GetModuleHandleA(as.c_str()), "CheckUserSendHttpReq"));
    for (int i = 1; i < kTraderSlotCount; ++i) EXPECT_EQ(Slot(i), nullptr) << "slot " << i;
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "错误");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR | MB_TOPMOST));
  }
}

TEST_F(Binding, WithoutOrbkernelOrThePluginFileNothingIsBoundOrShown) {
  Install("TestTrader.so", "Traxil.so");
  EXPECT_EQ(BindTraderDll(nullptr, -1), 0) << "no Orbkernel";
  EXPECT_EQ(JournalCount("TestTrader load"), 0) << "the plug-in is not loaded before Orbkernel";
  EXPECT_EQ(TraderApi.TradeInitialize, nullptr);
  Install("Orbkernel.so", "Orbkernel.so");
  // A seat's file given with a folder is refused, though the file is there.
  Seat("..\\bin\\Traxil.dll");
  EXPECT_EQ(BindTraderDll(nullptr, 0), 0);
  Seat("Missing.dll");
  EXPECT_EQ(BindTraderDll(nullptr, 0), 0);
  EXPECT_EQ(TraderApi.TradeInitialize, nullptr);
  EXPECT_TRUE(Boxes().empty());
  // No seat selected: "Traxil.dll".
  EXPECT_EQ(BindTraderDll(nullptr, -1), 1);
  // The seat list still names Missing.dll, so success shows that an index past the last seat falls
  // back to the default file as -1 does.
  EXPECT_EQ(BindTraderDll(nullptr, 1), 1) << "the seat count";
}

TEST_F(Binding, BindingAgainFillsTheSameAddressesAndUnloadsNothing) {
  Install("Orbkernel.so", "Orbkernel.so");
  Install("TestTrader.so", "Again.so");
  Seat("Again.dll");
  ASSERT_EQ(BindTraderDll(nullptr, 0), 1);
  // A copy by value, since the second bind writes into the same global table.
  const TraderApiTable first = TraderApi;
  ASSERT_EQ(BindTraderDll(nullptr, 0), 1);
  EXPECT_EQ(std::memcmp(&first, &TraderApi, sizeof first), 0);
  EXPECT_NE(GetModuleHandleA("Again.dll"), nullptr);
  EXPECT_NE(GetModuleHandleA("Orbkernel.dll"), nullptr);
  // The version is asked once per bind, so two binds leave two entries.
  EXPECT_EQ(JournalCount("TestTrader GetTraderDllVersion"), 2);
}

TEST_F(Binding, TheLoggerBindsWithVersionOneOnlyAndSilently) {
  EXPECT_EQ(BindTradeLogger(), 0) << "no logger";
  Install("vxlogger.so", "vxlogger.so");
  // The test logger takes its version from the environment, which belongs to the whole process; it
  // is unset below so that the next bind succeeds.
  setenv("VEXON_VXLOGGER_VERSION", "2", 1);
  EXPECT_EQ(BindTradeLogger(), 0);
  EXPECT_EQ(TradeLoggerApi.GetDllVersion, nullptr);
  EXPECT_EQ(TradeLoggerApi.Open, nullptr);
  unsetenv("VEXON_VXLOGGER_VERSION");
  ASSERT_EQ(BindTradeLogger(), 1);
  EXPECT_TRUE(Boxes().empty());
  ASSERT_NE(TradeLoggerApi.Logs, nullptr);
  void *log = nullptr;
  ASSERT_EQ(TradeLoggerApi.Open("..\\log.txt", 1, &log), 0);
  TradeLoggerApi.Log(log, 3014, "1|cancel", 0, 0);
  TradeLoggerApi.Close(log);
  EXPECT_EQ(TempDir::Read("../log.txt"), "3014|1|cancel\n");
  // The refused bind and the accepted one; the first call found no file and asked nothing.
  EXPECT_EQ(JournalCount("vxlogger GetDllVersion"), 2);
}

}  // namespace
