// The main window on a real X server (run under xvfb-run): the login
// against the stand-ins shows the main window on the server, and a line
// the stand-ins drop is logged in again by the reconnection.
#include <cstdlib>

#include "mainwindow/tests/FrameFixture.h"
#include "platform/display/Display.h"
#include "platform/display/x11/testing/ServerProbe.h"

using namespace frametest;

namespace {

class MainWindowX11 : public LiveFrame {
 public:
  void SetUp() override {
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (!platform::display::Choose(platform::display::Kind::X11)) GTEST_SKIP() << "the X server cannot be reached";
    ASSERT_TRUE(serverprobe::Open());
    LiveFrame::SetUp();
  }
  void TearDown() override {
    serverprobe::Close();
    if (frame_) LiveFrame::TearDown();
  }
};

}  // namespace

TEST_F(MainWindowX11, LogsInShowsTheWindowAndLogsInAgainAfterTheLineDrops) {
  ASSERT_EQ(frame_->GetNetClientState(), 3);
  frame_->Show();
  ASSERT_TRUE(PumpUntil([&] { return serverprobe::Shown(frame_->Handle()); }, 5000));
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));

  frame_->Timer1->SetEnabled(false);
  const uint16_t infoPort = server_.Port(), realPort = real_.Port();
  server_.Stop();
  real_.Stop();
  ASSERT_TRUE(PumpUntil([&] { return frame_->GetNetClientState() == 0; }, 5000));
  ASSERT_TRUE(server_.Start({"127.0.0.1"}, infoPort));
  ASSERT_TRUE(real_.Start({"127.0.0.1"}, realPort));
  frame_->Timer1Timer(frame_->Timer1);
  ASSERT_TRUE(PumpUntil([&] { return frame_->GetNetClientState() == 3 && frame_->ReconnectCounter == 12; }, 10000));
  ASSERT_TRUE(PumpUntil([&] { return real_.LoggedIn(); }));
  EXPECT_EQ(real_.LoginUser(), "alice");
}
