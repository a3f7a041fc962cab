// What the charts ask of the main window's view buttons and average menu.
#include "mainwindow/tests/FrameFixture.h"
#include "platform/vcl/ToolBar.h"
#include "views/ViewFrame.h"

using namespace frametest;

namespace {

TEST_F(FrameTest, AChartPressesItsViewButtonAndReadsTheAverageMenu) {
  MakeFrame(1);
  CViewFrame *frame = ViewFrame();
  ASSERT_NE(frame, nullptr);
  // Three things are set by hand first, so that the releases have something to undo.
  frame_->CycleReport->SetDown(true);
  frame_->CycleButtons[0]->SetDown(true);
  frame_->PeriodItems[0]->Checked = true;
  frame->ReleaseViewButtons();
  for (int code = 1; code <= 14; ++code) frame->ReleasePeriodButton(code);
  EXPECT_FALSE(frame_->CycleButtons[0]->Down());
  EXPECT_FALSE(frame_->PeriodItems[0]->Checked);
  // Code 2 presses the tick button and code 1 the trend button. Each press also lets the other
  // buttons up, the report button included.
  frame->PressViewButton(2);
  EXPECT_FALSE(frame_->CycleReport->Down());
  EXPECT_FALSE(frame_->CycleTrend->Down());
  EXPECT_TRUE(frame_->CycleTick->Down());
  frame->PressViewButton(1);
  EXPECT_TRUE(frame_->CycleTrend->Down());
  EXPECT_FALSE(frame_->CycleTick->Down());

  EXPECT_EQ(frame->AveragePriceMenu(), -1);  // the server's setting first
  frame_->N84->Click();
  // Run downwards so that each click changes the value read back: -1 becomes 2, then 1, then 0.
  for (int i : {2, 1, 0}) {
    frame_->OnAvgCalcModeClick(frame_->AvgModeItems[i]);
    EXPECT_EQ(frame->AveragePriceMenu(), i);
  }
}

}  // namespace
