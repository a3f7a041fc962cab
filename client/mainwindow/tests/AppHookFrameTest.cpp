// The main window installs the application hooks at start-up and makes the
// keyboard search window; the hooks reach its page and its subscription
// stamp, and do nothing once the window is gone. The application loop is
// pumped: the hooks are the application's.
#include <gtest/gtest.h>

#include "mainwindow/tests/FrameFixture.h"
#include "quotelists/TReport.h"
#include "views/TSmartKB.h"

using namespace frametest;

TEST_F(FrameTest, StartUpInstallsTheApplicationHooks) {
  MakeFrame(1);
  ASSERT_NE(frame_->SmartKB, nullptr);
  EXPECT_EQ(frame_->SmartKB->Owner(), frame_);
  ASSERT_TRUE(Application->OnMessage);
  ASSERT_TRUE(Application->OnHint);

  frame_->Show();
  Application->ProcessMessages();
  HWND list = Create(WS_POPUP), chart = Create(WS_POPUP);
  auto *page = new RecordingPage;
  page->views = {new RecordingView(kViewQuoteList, list), new RecordingView(0x1002, chart)};
  frame_->PageWindow = page;
  SetActiveWindow(frame_->Handle());

  // A mouse move over one pane tells the others.
  PostMessageA(list, WM_MOUSEMOVE, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(Got(chart, WM_NCMOUSEMOVE), 1);
  EXPECT_EQ(Got(list, WM_NCMOUSEMOVE), 0);
  // A wheel step over the active quote list stamps the subscription rebuild
  // and marks the lists as scrolling.
  frame_->SubscriptionStamp = 0;
  TReport::SetScrollInProgress(false);
  PostMessageA(list, WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0);
  Application->ProcessMessages();
  EXPECT_NE(frame_->SubscriptionStamp, 0u);
  EXPECT_TRUE(TReport::ScrollInProgress());
  TReport::SetScrollInProgress(false);
  EXPECT_EQ(Got(list, WM_KEYDOWN, VK_UP), 1);

  DestroyFrame();
  // The hooks stay with the application; without the window they do nothing.
  PostMessageA(chart, WM_MOUSEMOVE, 0, 0);
  PostMessageA(chart, WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0);
  Application->ProcessMessages();
  Application->SetHint("提示");
  Application->SetHint("");
  EXPECT_EQ(Got(list, WM_NCMOUSEMOVE), 0);
  Application->OnMessage = nullptr;
  Application->OnHint = nullptr;
}
