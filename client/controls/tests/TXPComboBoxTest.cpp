#include <set>
#include <utility>

#include "client/controls/tests/FrameProbe.h"
#include "controls/TXPComboBox.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinCtlStd.h"

using namespace controlstest;
using namespace vexon::controls;

namespace {

// The down arrow around its centre, columns -4..4, rows -2..3.
constexpr const char *kArrow[] = {
    ".#.....#.",
    "###...###",
    ".###.###.",
    "..#####..",
    "...###...",
    "....#....",
};

std::set<std::pair<int, int>> ArrowPixels(int cx, int cy) {
  std::set<std::pair<int, int>> out;
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 9; ++col)
      if (kArrow[row][col] == '#') out.insert({cx + col - 4, cy + row - 2});
  return out;
}

LPARAM Point(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

class ComboBox : public FrameProbe {
 public:
  // The combo box's pixel at client point (x, y): one inside its window.
  COLORREF Client(TXPComboBox *c, int x, int y) { return FrameProbe::At(c, x + 1, y + 1); }

  // The whole drop area and the lines over the sunken edge, as drawn for
  // `fill`, of a combo box whose client area is w x h.
  void ExpectDropArea(TXPComboBox *c, COLORREF fill, COLORREF face) {
    RECT rc{};
    GetClientRect(c->Handle(), &rc);
    const int w = rc.right, h = rc.bottom;
    const int L = w - 17, T = -2, B = h;  // the layout's button, top moved up 2
    const auto arrow = ArrowPixels(L + 8, T + (B - T) / 2);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = L; x < w; ++x) {
        COLORREF want = fill;
        if (arrow.count({x, y})) want = palette::Arrow;
        else if (x == L && y <= B - 2) want = palette::FlatFrame;
        if (Client(c, x, y) != want && ++wrong < 5)
          ADD_FAILURE() << "(" << x << "," << y << ") is " << Rgb(Client(c, x, y)) << ", not " << Rgb(want);
      }
    for (int x = 0; x < L; ++x) {
      if (Client(c, x, 0) != face && ++wrong < 5) ADD_FAILURE() << "row 0 at " << x;
      if (x >= 1 && Client(c, x, 1) != face && ++wrong < 5) ADD_FAILURE() << "row 1 at " << x;
    }
    for (int y = 0; y <= h - 2; ++y) {
      if (Client(c, 0, y) != face && ++wrong < 5) ADD_FAILURE() << "column 0 at " << y;
      if (y >= 1 && Client(c, 1, y) != face && ++wrong < 5) ADD_FAILURE() << "column 1 at " << y;
    }
    EXPECT_EQ(wrong, 0);
  }
};

}  // namespace

TEST_F(ComboBox, DropAreaAndArrowInEveryStateAndSize) {
  struct Case {
    int w, h;
    TComboBoxStyle style;
  };
  const COLORREF face = RGB(250, 240, 200);
  for (const Case size : {Case{145, 21, csDropDown}, Case{90, 30, csDropDownList}, Case{40, 17, csDropDown}}) {
    auto *combo = Place<TXPComboBox>(20, 20, size.w, size.h);
    combo->SetStyle(size.style);
    combo->SetColor(static_cast<TColor>(face));
    ShowAll();
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    {
      SCOPED_TRACE("normal");
      EXPECT_EQ(combo->State(), TXPComboBox::bsNormal);
      ExpectDropArea(combo, palette::DropNormal, face);
    }
    {
      SCOPED_TRACE("hot");
      combo->Perform(WM_MOUSEMOVE, 0, Point(3, 3));
      EXPECT_EQ(combo->State(), TXPComboBox::bsHot);
      ExpectDropArea(combo, palette::DropHot, face);
    }
    {
      SCOPED_TRACE("pressed");
      combo->Perform(WM_MOUSEMOVE, MK_LBUTTON, Point(3, 3));
      EXPECT_EQ(combo->State(), TXPComboBox::bsPressed);
      ExpectDropArea(combo, palette::DropPressed, face);
    }
    EXPECT_TRUE(RingIs(combo, 0, palette::FlatFrame));
    delete combo;
  }
}

// Move, press, release, leave, drag out and back, double click: the state
// follows and a change shows at once, before any message is pumped.
TEST_F(ComboBox, ScriptedMouseGivesTheStatesAndRepaintsAtOnce) {
  auto *combo = Place<TXPComboBox>(20, 20, 145, 21);
  combo->SetStyle(csDropDownList);
  combo->Items()->Add("600000");
  combo->Items()->Add("000001");
  ShowAll();
  HWND h = combo->Handle();
  PointerOver(combo, 5, 5);
  const int dropX = 143 - 17 + 2, dropY = 15;  // inside the drop area, away from the arrow
  auto drop = [&] { return Client(combo, dropX, dropY); };

  SendMessageA(h, WM_MOUSEMOVE, 0, Point(5, 5));
  EXPECT_EQ(combo->State(), TXPComboBox::bsHot);
  EXPECT_TRUE(combo->Hovering());
  EXPECT_EQ(drop(), palette::DropHot);

  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, Point(5, 5));
  EXPECT_EQ(combo->State(), TXPComboBox::bsPressed);
  EXPECT_TRUE(combo->DroppedDown());  // the base handling still ran
  SendMessageA(h, WM_LBUTTONUP, 0, Point(5, 5));
  EXPECT_EQ(combo->State(), TXPComboBox::bsHot);
  combo->SetDroppedDown(false);
  Pump();
  EXPECT_EQ(drop(), palette::DropHot);  // hot until the pointer leaves

  SendMessageA(h, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(combo->State(), TXPComboBox::bsNormal);
  EXPECT_FALSE(combo->Hovering());
  EXPECT_EQ(drop(), palette::DropNormal);
  SendMessageA(h, WM_MOUSELEAVE, 0, 0);  // a second notice changes nothing
  EXPECT_EQ(combo->State(), TXPComboBox::bsNormal);

  // Pressed, dragged out (still pressed: the whole control is one area) and
  // released outside: normal.
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, Point(5, 5));
  EXPECT_EQ(drop(), palette::DropPressed);
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, Point(200, 5));
  EXPECT_EQ(combo->State(), TXPComboBox::bsPressed);
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, Point(5, 5));
  EXPECT_EQ(combo->State(), TXPComboBox::bsPressed);
  SendMessageA(h, WM_LBUTTONUP, 0, Point(200, 5));
  EXPECT_EQ(combo->State(), TXPComboBox::bsNormal);
  SendMessageA(h, WM_MOUSEMOVE, 0, Point(5, 5));
  EXPECT_EQ(combo->State(), TXPComboBox::bsHot);

  // A double click is a second press: pressed again and the list toggles.
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, Point(5, 5));
  SendMessageA(h, WM_LBUTTONUP, 0, Point(5, 5));
  ASSERT_TRUE(combo->DroppedDown());
  SendMessageA(h, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(5, 5));
  EXPECT_EQ(combo->State(), TXPComboBox::bsPressed);
  EXPECT_FALSE(combo->DroppedDown());
  SendMessageA(h, WM_LBUTTONUP, 0, Point(5, 5));
  EXPECT_EQ(combo->State(), TXPComboBox::bsHot);

  // Focus in and out leave the look alone.
  combo->SetFocus();
  Pump();
  form_->SetFocus();
  Pump();
  EXPECT_EQ(combo->State(), TXPComboBox::bsHot);
}

// The pointer of the window system: the first move asks for the leave
// notice, and leaving the control ends the hot look.
TEST_F(ComboBox, RealPointerLeavingEndsTheHotLook) {
  auto *combo = Place<TXPComboBox>(20, 20, 145, 21);
  combo->SetStyle(csDropDownList);
  ShowAll();
  ASSERT_TRUE(platform::InjectMouse(combo->Handle(), WM_MOUSEMOVE, 0, POINT{130, 8}));
  Pump();
  EXPECT_EQ(combo->State(), TXPComboBox::bsHot);
  ASSERT_TRUE(platform::InjectMouse(form_->Handle(), WM_MOUSEMOVE, 0, POINT{300, 200}));
  Pump();
  EXPECT_EQ(combo->State(), TXPComboBox::bsNormal);
  EXPECT_EQ(Client(combo, 128, 15), palette::DropNormal);
}

// The version is read once, by the first combo box; before 5.1 the combo
// box is the base one.
TEST_F(ComboBox, VersionIsReadOnceAndOldReleasesGetThePlainComboBox) {
  const int saved = TXPComboBox::WindowsVersion;
  TXPComboBox::WindowsVersion = 0;
  auto *styled = Place<TXPComboBox>(20, 20, 145, 21);
  styled->HandleNeeded();
  EXPECT_EQ(TXPComboBox::WindowsVersion, 60001) << "the reported 6.1";

  TXPComboBox::WindowsVersion = 50000;
  auto *plain = Place<TXPComboBox>(20, 60, 145, 21);
  plain->SetStyle(csDropDownList);
  ShowAll();
  const DWORD ex = static_cast<DWORD>(GetWindowLongA(plain->Handle(), GWL_EXSTYLE));
  EXPECT_TRUE(ex & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(ex & WS_EX_STATICEDGE);
  EXPECT_FALSE(RingIs(plain, 0, palette::FlatFrame));
  SendMessageA(plain->Handle(), WM_MOUSEMOVE, 0, Point(5, 5));
  EXPECT_EQ(plain->State(), TXPComboBox::bsNormal);
  EXPECT_NE(FrameProbe::At(plain, 140, 10), palette::DropHot);
  TXPComboBox::WindowsVersion = saved ? saved : 50001;
}
