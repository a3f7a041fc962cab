// The drawing-tool palette against a stand-in main window.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "drawing/TLine.h"
#include "drawing/TLineToolBox.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinMessageBox.h"

namespace {

// Stands in for the main window and records what the palette asks of it. A tool of -1 means none
// is chosen, and kline decides whether the active chart counts as a K-line chart.
struct Host : LineToolHost {
  HWND MainWindow() override { return main; }
  void SetDrawingTool(int t) override { tool = t; }
  int DrawingTool() override { return tool; }
  bool ActiveIsKLine() override { return kline; }
  void DeleteAllLines() override { ++deletes; }
  void SetSpiralCalendar(bool on) override { spiral.push_back(on); }
  void PaletteClosed() override { ++closed; }
  HWND main = nullptr;
  int tool = -1;
  bool kline = true;
  int deletes = 0, closed = 0;
  // Keeps the calls in order, so a test can tell on-then-off from a single switch.
  std::vector<bool> spiral;
};

// Runs each test with its own main form. The box takes ownership of the Host, so host_ is only
// borrowed and must not be used once that box is deleted.
class LineToolBox : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("../user");
    std::filesystem::create_directories("../cfg");
    std::strcpy(UserPath, "..\\user\\");
    // Comes after the directories exist and UserPath is set, so that settings are looked up under
    // the test's own paths.
    ConfigureMgr::Instance()->Init();
    // The message box record is shared by all tests, so it is cleared here and in TearDown to keep
    // boxes and queued answers from leaking across.
    platform::HeadlessMessageBoxes().Clear();
    main_ = new TForm(nullptr);
    main_->SetBounds(0, 0, 800, 600);
    main_->Show();
  }
  void TearDown() override {
    delete main_;
    platform::HeadlessMessageBoxes().Clear();
  }
  TLineToolBox *Make() {
    auto host = std::make_unique<Host>();
    host_ = host.get();
    host_->main = main_->Handle();
    return new TLineToolBox(main_, std::move(host));
  }
  platform::testing::TempDir dir_;
  TForm *main_ = nullptr;
  Host *host_ = nullptr;
};

TEST_F(LineToolBox, HoldsTheButtonsByTagWhereTheyBelong) {
  TLineToolBox *box = Make();
  EXPECT_EQ(box->Caption(), "画线");
  EXPECT_EQ(box->ClientWidth(), 115);
  EXPECT_EQ(box->ClientHeight(), 280);
  struct Case {
    int tag, left, top, width;
    const char *hint;
  };
  // The buttons sit on a grid of pitch 26: tag 28 at (52, 156) is column 2, row 6. Tag 19 is 51
  // wide because it spans two 25-pixel buttons and the pixel between them.
  for (const Case &c : {Case{1, 0, 0, 25, "两点直线"}, Case{8, 52, 26, 25, "矩形"}, Case{28, 52, 156, 25, "螺历"},
                        Case{21, 52, 208, 25, "左下箭头"}, Case{18, 0, 234, 25, "删除画线"},
                        Case{19, 26, 234, 51, "全部删除"}}) {
    TSpeedButton *b = box->Buttons[c.tag];
    ASSERT_NE(b, nullptr) << c.tag;
    EXPECT_EQ(b->Left(), c.left) << c.tag;
    EXPECT_EQ(b->Top(), c.top) << c.tag;
    EXPECT_EQ(b->Width(), c.width) << c.tag;
    EXPECT_EQ(b->Hint, c.hint);
  }
  for (int tag : {0}) EXPECT_EQ(box->Buttons[tag], nullptr);
  EXPECT_EQ(box->XPCheckBox1->Left(), 5);
  EXPECT_EQ(box->XPCheckBox1->Top(), 263);
}

TEST_F(LineToolBox, AToolButtonChoosesItsKindAndClickedAgainNone) {
  TLineToolBox *box = Make();
  box->Buttons[5]->Click();
  EXPECT_EQ(host_->tool, 5);
  box->Buttons[9]->Click();
  EXPECT_EQ(host_->tool, 9);
  EXPECT_FALSE(box->ButtonDown(5));
  box->Buttons[9]->Click();
  EXPECT_EQ(host_->tool, -1);
  EXPECT_FALSE(box->ButtonDown(9));
  // Released as the chart does when the object is done.
  box->Buttons[3]->Click();
  box->ReleaseToolButton(3);
  EXPECT_FALSE(box->ButtonDown(3));
}

TEST_F(LineToolBox, DeleteAllAsksOnlyOverAKLineChartAndLeavesNoTool) {
  TLineToolBox *box = Make();
  struct Case {
    bool kline;
    int answer;
    int deletes;
  };
  // Deleting needs both a K-line chart and a Yes. Without such a chart no box appears, so the
  // queued answer stays unused.
  for (const Case &c : {Case{true, IDNO, 0}, Case{true, IDYES, 1}, Case{false, IDYES, 0}}) {
    platform::HeadlessMessageBoxes().Clear();
    host_->kline = c.kline;
    host_->deletes = 0;
    // A tool is chosen first, so that the -1 below shows the delete button dropped it, even when
    // the answer was No.
    box->Buttons[4]->Click();
    platform::HeadlessMessageBoxes().QueueAnswer(c.answer);
    box->Buttons[19]->Click();
    EXPECT_EQ(host_->tool, -1);
    EXPECT_EQ(host_->deletes, c.deletes);
    const auto boxes = platform::HeadlessMessageBoxes().Boxes();
    ASSERT_EQ(boxes.size(), c.kline ? 1u : 0u);
    if (c.kline) {
      EXPECT_EQ(boxes[0].text, "删除所有的自画线吗？  ");
      EXPECT_EQ(boxes[0].caption, "确认");
      EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_TOPMOST));
    }
  }
}

TEST_F(LineToolBox, TheSpiralButtonSwitchesTheChartsCalendar) {
  TLineToolBox *box = Make();
  box->Buttons[28]->Click();
  box->Buttons[28]->Click();
  EXPECT_EQ(host_->spiral, (std::vector<bool>{true, false}));
  host_->kline = false;
  box->Buttons[28]->Click();
  EXPECT_TRUE(box->ButtonDown(28));  // only the button
  // Still the two calls from before: without a K-line chart the host is not told.
  EXPECT_EQ(host_->spiral.size(), 2u);
  EXPECT_EQ(host_->tool, -1);
}

TEST_F(LineToolBox, LineSnapIsWrittenAtEveryClickAndReadAtCreation) {
  TLineToolBox *first = Make();
  EXPECT_TRUE(first->AutoSnap());  // no user value: on
  EXPECT_TRUE(LineSnapOn());
  static_cast<TControl *>(first->XPCheckBox1)->Click();
  EXPECT_FALSE(first->AutoSnap());
  EXPECT_FALSE(LineSnapOn());
  // The default of 7 is neither 0 nor 1, so a result of 0 proves that the click stored it.
  EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(6, "UI", "LineSnap", 7), 0);
  delete first;
  // The stored value is 0 by now, yet with no palette alive the answer falls back to on.
  EXPECT_TRUE(LineSnapOn());  // no palette: on
  TLineToolBox *second = Make();
  EXPECT_FALSE(second->AutoSnap());
  static_cast<TControl *>(second->XPCheckBox1)->Click();
  EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(6, "UI", "LineSnap", 7), 1);
}

TEST_F(LineToolBox, AClickLeavesTheMainWindowActive) {
  TLineToolBox *box = Make();
  box->Show();
  EXPECT_EQ(SendMessageA(box->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(main_->Handle()), 0),
            MA_NOACTIVATE);
  // Activating the palette directly must hand the activation back to the main window.
  SetActiveWindow(box->Handle());
  EXPECT_EQ(GetActiveWindow(), main_->Handle());
  // Closing only hides it, and gives the tool's button back.
  box->Buttons[6]->Click();
  // The pointer stays usable after Close(), since the form is hidden and not destroyed.
  box->Close();
  EXPECT_FALSE(box->Visible());
  EXPECT_FALSE(box->ButtonDown(6));
  EXPECT_EQ(host_->closed, 1);
}

}  // namespace
