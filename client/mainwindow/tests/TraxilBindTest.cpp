// The start-up binds the built trading plug-in from the program's folder:
// every slot but the four names it does not export, version 28, no box.
#include <cstring>
#include <filesystem>
#include <string>

#include "mainwindow/tests/FrameFixture.h"
#include "platform/win/WinMessageBox.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"

using namespace frametest;

namespace {

class TraxilBind : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    std::filesystem::copy_file(VEXON_TRAXIL, "Traxil.so");
    for (const char *file : {"Orbkernel.so", "vxlogger.so"})
      std::filesystem::create_symlink(std::filesystem::path(VEXON_TRADE_STAND_INS_DIR) / file, file);
    platform::testing::TempDir::Write("../cfg/TraderSeat.ini", "[SeatList]\r\nS1=talvora,期货席位,Traxil.dll\r\n");
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    FrameTest::TearDown();
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
  }
};

TEST_F(TraxilBind, TheStartBindsThePluginsExportsIntoEverySlotItHas) {
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->TradingBound());
  for (int i = 0; i < kTraderSlotCount; ++i) {
    FARPROC p;
    std::memcpy(&p, reinterpret_cast<const char *>(&TraderApi) + i * sizeof(FARPROC), sizeof p);
    EXPECT_EQ(p != nullptr, i != 0 && i != 26 && i != 27 && i != 31) << "slot " << i;
  }
  ASSERT_NE(TraderApi.GetTraderDllVersion, nullptr);
  EXPECT_EQ(TraderApi.GetTraderDllVersion(), 28);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
  CloseFrame();
}

}  // namespace
