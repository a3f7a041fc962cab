// The start-up binds the seat's trading plug-in: with the trading stand-ins
// in the program's folder and a seat that names the test plug-in, the
// trading items show; the close logs the plug-in out and clears the seats.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mainwindow/tests/FrameFixture.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TraderSeat.h"

using namespace frametest;

namespace {

class TradingBind : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    for (const char *file : {"TestTrader.so", "Orbkernel.so", "vxlogger.so"})
      std::filesystem::create_symlink(std::filesystem::path(VEXON_TRADE_STAND_INS_DIR) / file, file);
    platform::testing::TempDir::Write("../cfg/TraderSeat.ini", "[SeatList]\r\nS1=test,测试席位,TestTrader.dll\r\n[User]\r\nSelectSeat=test\r\n");
    journal_ = std::filesystem::absolute("../journal.txt").string();
    setenv("VEXON_TRADE_JOURNAL", journal_.c_str(), 1);
  }
  void TearDown() override {
    FrameTest::TearDown();
    unsetenv("VEXON_TRADE_JOURNAL");
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
  }
  std::string journal_;
};

TEST_F(TradingBind, TheStartBindsTheSeatsPluginAfterOrbkernelAndTheLogger) {
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->TradingBound());
  EXPECT_TRUE(frame->TradeFirstItem->Visible);
  EXPECT_EQ(TraderSeatMgr::Instance()->Count(), 1);
  const std::string journal = platform::testing::TempDir::Read(journal_);
  const size_t logger = journal.find("vxlogger GetDllVersion"), orbkernel = journal.find("Orbkernel load"),
               plugin = journal.find("TestTrader load"), version = journal.find("TestTrader GetTraderDllVersion");
  ASSERT_NE(logger, std::string::npos) << journal;
  ASSERT_NE(orbkernel, std::string::npos) << journal;
  ASSERT_NE(version, std::string::npos) << journal;
  EXPECT_LT(logger, orbkernel);
  EXPECT_LT(orbkernel, plugin);
  EXPECT_EQ(journal.find("TestTrader GetTraderDllVersion", version + 1), std::string::npos) << "once";
  CloseFrame();
  EXPECT_NE(platform::testing::TempDir::Read(journal_).find("TestTrader TradeFinalize"), std::string::npos);
  EXPECT_EQ(TraderSeatMgr::Instance()->Count(), 0);
}

}  // namespace
