#include <functional>

#include "client/controls/tests/FrameProbe.h"
#include "controls/StyledLook.h"
#include "controls/TXPComboBox.h"
#include "controls/TXPDateTimePicker.h"
#include "controls/TXPEdit.h"
#include "controls/TXPListBox.h"
#include "controls/TXPListView.h"
#include "controls/TXPMemo.h"
#include "controls/TXPRichEdit.h"
#include "controls/TXPTreeView.h"

using namespace controlstest;
using namespace vexon::controls;

namespace {

class FlatFrame : public FrameProbe {};

struct FramedCase {
  const char *name;
  std::function<TWinControl *(FrameProbe &, int, int, int, int)> make;
};

template <class T>
FramedCase Case(const char *name) {
  return {name, [](FrameProbe &p, int l, int t, int w, int h) -> TWinControl * { return p.Place<T>(l, t, w, h); }};
}

DWORD ExStyle(TWinControl *c) { return static_cast<DWORD>(GetWindowLongA(c->Handle(), GWL_EXSTYLE)); }

}  // namespace

// Every control that replaces its border: the outer ring in the frame
// colour, a static edge of one pixel instead of the client edge, and the
// client area one pixel in on every side.
TEST_F(FlatFrame, EveryFramedControlShowsTheOnePixelRingOverAStaticEdge) {
  const FramedCase cases[] = {Case<TXPMemo>("memo"),         Case<TXPListBox>("list box"),
                              Case<TXPListView>("list view"), Case<TXPTreeView>("tree view"),
                              Case<TXPRichEdit>("rich edit"), Case<TXPComboBox>("combo box"),
                              Case<TXPDateTimePicker>("date field")};
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{120, 60}, Size{41, 23}}) {
    std::vector<TWinControl *> made;
    int x = 4, y = 4;
    for (const FramedCase &c : cases) {
      if (y + size.h > 470) x += size.w + 10, y = 4;
      made.push_back(c.make(*this, x, y, size.w, size.h));
      y += size.h + 4;
    }
    ShowAll();
    for (size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].name) + " " + std::to_string(size.w) + "x" + std::to_string(size.h));
      TWinControl *c = made[i];
      EXPECT_TRUE(RingIs(c, 0, palette::FlatFrame));
      EXPECT_TRUE(ExStyle(c) & WS_EX_STATICEDGE);
      EXPECT_FALSE(ExStyle(c) & (WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME));
      EXPECT_FALSE(GetWindowLongA(c->Handle(), GWL_STYLE) & WS_BORDER);
      RECT window{};
      GetWindowRect(c->Handle(), &window);
      POINT origin{0, 0};
      ClientToScreen(c->Handle(), &origin);
      EXPECT_EQ(origin.x - window.left, 1);
      EXPECT_EQ(origin.y - window.top, 1);
      delete c;
    }
  }
}

// The flat edit keeps the two-pixel border of the base edit: the outer line
// in the frame colour, the inner one in the edit's own colour, and the
// client area of the base edit.
TEST_F(FlatFrame, FlatEditRecoloursBothBorderLinesAndKeepsTheBaseClientArea) {
  auto *plain = Place<TEdit>(10, 10, 121, 21);
  auto *flat = Place<TXPEdit>(10, 40, 121, 21);
  auto *tinted = Place<TXPEdit>(10, 70, 80, 30);
  tinted->SetColor(static_cast<TColor>(RGB(255, 250, 205)));
  ShowAll();
  RECT a{}, b{};
  GetClientRect(plain->Handle(), &a);
  GetClientRect(flat->Handle(), &b);
  EXPECT_EQ(b.right, a.right);
  EXPECT_EQ(b.bottom, a.bottom);
  EXPECT_EQ(b.right, 121 - 4);
  EXPECT_TRUE(RingIs(flat, 0, palette::FlatFrame));
  EXPECT_TRUE(RingIs(flat, 1, ColorToRGB(clWindow)));
  EXPECT_TRUE(RingIs(tinted, 0, palette::FlatFrame));
  EXPECT_TRUE(RingIs(tinted, 1, RGB(255, 250, 205)));
  EXPECT_FALSE(RingIs(plain, 0, palette::FlatFrame));
  // After a later non-client paint the frame is back.
  RedrawWindow(flat->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_TRUE(RingIs(flat, 0, palette::FlatFrame));
}

// A rich edit without a border has neither the static edge nor the frame.
TEST_F(FlatFrame, RichEditWithoutBorderHasNoFrame) {
  auto *bordered = Place<TXPRichEdit>(10, 10, 100, 50);
  auto *bare = Place<TXPRichEdit>(10, 70, 100, 50);
  bare->SetBorderStyle(bsNone);
  ShowAll();
  EXPECT_TRUE(RingIs(bordered, 0, palette::FlatFrame));
  EXPECT_FALSE(ExStyle(bare) & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE));
  RECT client{};
  GetClientRect(bare->Handle(), &client);
  EXPECT_EQ(client.right, 100);
  EXPECT_NE(At(bare, 0, 25), palette::FlatFrame);
  // Switching the border back on brings both back.
  bare->SetBorderStyle(bsSingle);
  Pump();
  EXPECT_TRUE(ExStyle(bare) & WS_EX_STATICEDGE);
  EXPECT_TRUE(RingIs(bare, 0, palette::FlatFrame));
}
