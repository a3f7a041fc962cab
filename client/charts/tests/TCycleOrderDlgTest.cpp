// The F8 cycle-order dialog driven by clicks: its lines from the process-wide
// order, block moves, and an OK that takes the order over only with two
// periods checked.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/TCycleOrderDlg.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/PeriodOrder.h"
#include "foundation/UserPath.h"
#include "platform/gdi/TestFont.h"
#include "platform/testing/ModalScript.h"
#include "platform/testing/TempDir.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinMessageBox.h"

namespace {

// The tests work a real TCycleOrder dialog through injected mouse clicks and compare its list
// lines, its selection and the two process-wide arrays PeriodOrder and PeriodVisible. The fixture
// sets both arrays to known values before each test and puts them back afterwards, so a test may
// change them freely, as long as it does so before it opens the dialog. The refusal and acceptance
// test runs the dialog modally, with its clicks handed to ModalScript beforehand.
constexpr uint8_t kInitialOrder[kPeriodCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
// Indexed by place in the order, not by period code: entry i tells whether the period at
// PeriodOrder[i] is checked.
constexpr uint8_t kInitialVisible[kPeriodCount] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

class CycleOrderTest : public ::testing::Test {
 protected:
  // The arrays are copied after Init, so whatever Init does to them is overridden. Clearing the
  // recorded message boxes lets a test count them from zero.
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    std::memcpy(PeriodOrder, kInitialOrder, kPeriodCount);
    std::memcpy(PeriodVisible, kInitialVisible, kPeriodCount);
    platform::HeadlessMessageBoxes().Clear();
    script_ = std::make_unique<platform::testing::ModalScript>();
  }
  void TearDown() override {
    script_.reset();
    platform::HeadlessMessageBoxes().Clear();
    std::memcpy(PeriodOrder, kInitialOrder, kPeriodCount);
    std::memcpy(PeriodVisible, kInitialVisible, kPeriodCount);
  }

  static void Pump() { Application->ProcessMessages(); }
  // Pumping before the return lets a caller check the result at once. A failed ASSERT leaves only
  // this helper; the test itself goes on.
  static void Click(TWinControl *c, POINT p, WPARAM keys = 0) {
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | keys, p));
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, keys, p));
    Pump();
  }
  static void Press(TWinControl *c) { Click(c, {c->Width() / 2, c->Height() / 2}); }
  // Clicks the line's text (Ctrl: adds it to the selection).
  static void ClickLine(TListBox *list, int index, WPARAM keys = 0) {
    const RECT r = list->ItemRect(index);
    // 60 pixels from the left edge passes the check box, so the click selects the line and leaves
    // its check alone.
    Click(list, {r.left + 60, (r.top + r.bottom) / 2}, keys);
  }
  // Each item's object pointer carries the period code as a plain integer, which identifies a line
  // without its caption.
  static std::vector<int> Codes(TCycleOrder *dlg) {
    std::vector<int> codes;
    TControlItems *items = dlg->XPCheckListBox1->Items();
    for (int i = 0; i < items->Count(); ++i) codes.push_back(static_cast<int>(reinterpret_cast<intptr_t>(items->Objects(i))));
    return codes;
  }
  static std::vector<int> Selection(TCycleOrder *dlg) {
    std::vector<int> lines;
    for (int i = 0; i < dlg->XPCheckListBox1->Items()->Count(); ++i)
      if (dlg->XPCheckListBox1->Selected(i)) lines.push_back(i);
    return lines;
  }
  TCycleOrder *Open() {
    auto *dlg = new TCycleOrder(Application);
    dlg->Show();
    Pump();
    return dlg;
  }

  platform::testing::TempDir dir_;
  platform::gdi::ScopedTestFont font_;
  std::unique_ptr<platform::testing::ModalScript> script_;
};

TEST_F(CycleOrderTest, LinesFollowTheOrderInForce) {
  // Codes 0 and 8 change places, and the visible flags are set for the places: place 0, now code
  // 8, is on and place 8, now code 0, is off.
  PeriodOrder[0] = 8;
  PeriodOrder[8] = 0;
  PeriodVisible[0] = 1;
  PeriodVisible[8] = 0;
  PeriodOrder[3] = 77;  // not an item code: left out
  TCycleOrder *dlg = Open();
  EXPECT_EQ(dlg->Caption(), "周期循环次序");
  TCheckListBox *list = dlg->XPCheckListBox1;
  ASSERT_EQ(list->Items()->Count(), 14);
  EXPECT_EQ(list->Items()->Strings(0), "日线");
  EXPECT_EQ(list->Items()->Strings(3), "5分钟");
  EXPECT_EQ(list->Items()->Strings(7), "闪电图");
  EXPECT_EQ(list->Items()->Strings(13), "240分钟");
  EXPECT_TRUE(list->Checked(0));
  EXPECT_FALSE(list->Checked(7));
  EXPECT_EQ(Codes(dlg), (std::vector<int>{8, 1, 2, 4, 5, 6, 7, 0, 9, 10, 11, 12, 13, 14}));
  delete dlg;
}

TEST_F(CycleOrderTest, SelectedBlocksMoveAsAWholeAndStayAtTheEdges) {
  TCycleOrder *dlg = Open();
  TCheckListBox *list = dlg->XPCheckListBox1;
  const std::vector<int> initial(kInitialOrder, kInitialOrder + kPeriodCount);

  ClickLine(list, 0);
  Press(dlg->XPButton1);
  EXPECT_EQ(Codes(dlg), initial);

  ClickLine(list, 1);
  ClickLine(list, 2, MK_CONTROL);
  Press(dlg->XPButton1);
  std::vector<int> moved = {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  EXPECT_EQ(Codes(dlg), moved);
  EXPECT_EQ(Selection(dlg), (std::vector<int>{0, 1}));
  EXPECT_FALSE(list->Checked(2));  // the tick chart's check went with it
  EXPECT_TRUE(list->Checked(0));
  // The block already touches the top, so neither line moves; the two must not swap with each
  // other.
  Press(dlg->XPButton1);
  EXPECT_EQ(Codes(dlg), moved);

  // Two lines apart move down one each; the last line stays.
  ClickLine(list, 0);
  // From 1, 2, 0, 3 the selected codes are 1 and 0. Code 1 passes 2 and code 0 passes 3, giving 2,
  // 1, 3, 0.
  ClickLine(list, 2, MK_CONTROL);
  Press(dlg->XPButton2);
  EXPECT_EQ(Codes(dlg), (std::vector<int>{2, 1, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(Selection(dlg), (std::vector<int>{1, 3}));
  ClickLine(list, 14);
  Press(dlg->XPButton2);
  EXPECT_EQ(Codes(dlg).back(), 14);
  EXPECT_EQ(Selection(dlg), (std::vector<int>{14}));
  delete dlg;
}

TEST_F(CycleOrderTest, OkNeedsTwoCheckedPeriodsAndARefusalChangesNothing) {
  auto *dlg = new TCycleOrder(Application);
  TCheckListBox *list = dlg->XPCheckListBox1;
  int result = -1;
  // The script must start before ShowModal, which returns only when the dialog closes; the steps
  // run while it waits.
  script_->Start(dlg->Handle(), {
      [&] {
        // Only "日线" checked, and moved to the top.
        for (int i = 0; i < kPeriodCount; ++i) list->SetChecked(i, i == 8);
        ClickLine(list, 8);
        for (int i = 0; i < 8; ++i) Press(dlg->XPButton1);
        Press(dlg->XPButton3);
      },
      [&] {
        const auto boxes = platform::HeadlessMessageBoxes().Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "请至少勾选 2 种周期，以实现周期的循环。  ");
        EXPECT_EQ(boxes[0].caption, "错误");
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONWARNING | MB_TOPMOST));
        EXPECT_TRUE(dlg->Visible());  // still open
        Press(dlg->XPButton4);
      },
  });
  result = dlg->ShowModal();
  EXPECT_TRUE(script_->Done());
  EXPECT_EQ(result, mrCancel);
  // The refused order never reached F8 nor the settings.
  EXPECT_EQ(std::vector<uint8_t>(PeriodOrder, PeriodOrder + kPeriodCount),
            std::vector<uint8_t>(kInitialOrder, kInitialOrder + kPeriodCount));
  EXPECT_EQ(std::vector<uint8_t>(PeriodVisible, PeriodVisible + kPeriodCount),
            std::vector<uint8_t>(kInitialVisible, kInitialVisible + kPeriodCount));
  // Getting the default back shows that the key was never written.
  EXPECT_EQ(ConfigureMgr::Instance()->ReadString(4, "Parameter", "CycleOrder", "none"), "none");
  delete dlg;

  // "闪电图" and "日线" checked: OK takes the order over and saves it.
  dlg = new TCycleOrder(Application);
  list = dlg->XPCheckListBox1;
  script_->Start(dlg->Handle(), {[&] {
    for (int i = 0; i < kPeriodCount; ++i) list->SetChecked(i, i == 0 || i == 8);
    ClickLine(list, 8);
    Press(dlg->XPButton1);
    Press(dlg->XPButton3);
  }});
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_TRUE(script_->Done());
  // The boxes were not cleared after the refusal, so the single one counted here is still that
  // warning.
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);  // no second box
  EXPECT_EQ(std::vector<uint8_t>(PeriodOrder, PeriodOrder + kPeriodCount),
            (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(std::vector<uint8_t>(PeriodVisible, PeriodVisible + kPeriodCount),
            (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  // Each entry starts with its check flag, 1 or 0, followed by the period's label: "1D" is the
  // checked daily line, now in eighth place, and "015" an unchecked "15".
  EXPECT_EQ(ConfigureMgr::Instance()->ReadString(4, "Parameter", "CycleOrder", "none"),
            "1T,01,03,0Y,05,015,030,1D,060,0W,0M,0S,0X,0120,0240");
  delete dlg;
}

}  // namespace
