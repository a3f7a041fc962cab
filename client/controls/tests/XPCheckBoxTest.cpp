/*
 * Checks the pixels, messages and events of a styled check box and, in the last test, the frame of
 * a check list box. The check box tests place a control on the fixture's form, drive it with real
 * or directly sent mouse messages, focus and enabling, then read single pixels and compare them
 * with fixed colours. Box coordinates and the look names come from the fixture's helpers, so the
 * tests hold for different control heights. Posted work and repaints must be pumped before pixels
 * are read, except where a test checks that painting happens at once.
 */
#include <string>
#include <vector>

#include "client/controls/tests/StyledTestSupport.h"
#include "controls/XPCheckBox.h"
#include "controls/XPCheckListBox.h"

using namespace styledtest;
using vexon::controls::TXPCheckBox;
using vexon::controls::TXPCheckListBox;

namespace {

// Hot and Focused are separate ways to reach a state, yet the tests expect the same picture from
// both.
enum class Look { Normal, Hot, Pressed, Focused, Disabled };

constexpr Rgb kBorder{28, 81, 128};
constexpr Rgb kMark{33, 161, 33};
constexpr Rgb kGreyed{202, 200, 187};
// While hot, this flat colour replaces the ramp in the middle of the box: (5, 5) and (9, 3) show
// it, while (2, 2) and (10, 10) still show the ramp.
constexpr Rgb kHotCentre{231, 231, 227};
constexpr Rgb kDisabledText{161, 161, 146};

// Entries of the three diagonal ramps used below, by d = (x - 1) + (y - 1).
struct Ramp {
  // Each field is named after the d it samples. Inside the ring d runs from 0 at (1, 1) to 20 at
  // (11, 11); the pixel (7, 1), for example, gives 6 + 0 = 6.
  Rgb d0, d2, d6, d8, d10, d18, d20;
};
// The d2 entries of the three ramps must stay different from each other and from the form's
// colour, because LookOf tells the looks apart by them alone.
constexpr Ramp kNormal{{220, 220, 215}, {220, 220, 215}, {229, 229, 226}, {236, 236, 233},
                       {241, 241, 239}, {255, 255, 255}, {255, 255, 255}};
constexpr Ramp kHot{{255, 240, 207}, {255, 233, 186}, {253, 214, 132}, {252, 208, 116},
                    {251, 200, 99},  {248, 182, 54},  {248, 179, 48}};
constexpr Ramp kPressed{{176, 176, 167}, {176, 176, 167}, {193, 193, 182}, {205, 204, 192},
                        {215, 213, 200}, {241, 239, 223}, {241, 239, 223}};

// The check mark in box coordinates.
const std::vector<POINT> kMarkPixels = {{9, 3}, {8, 4}, {9, 4}, {3, 5}, {7, 5}, {8, 5}, {9, 5}, {3, 6}, {4, 6}, {6, 6}, {7, 6},
                                        {8, 6}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}, {4, 8}, {5, 8}, {6, 8}, {5, 9}};

// Adds to the shared fixture a way to build a check box already in a given look, and readers that
// work relative to the box instead of the control.
class XPCheckBoxTest : public StyledTest {
 public:
  // The state is set before the look is brought about. Hot and Pressed use a point at the far
  // right of row 1, away from the box, so the whole control must react. Pressed leaves the button
  // down: there is no matching release here.
  TXPCheckBox *Make(int w, int h, Look look, TCheckBoxState state) {
    auto *c = Place(new TXPCheckBox(form_), 10, 10, w, h);
    c->SetState(state);
    switch (look) {
      case Look::Normal: break;
      case Look::Hot: Move(c, {w - 1, 1}); break;
      case Look::Pressed: Press(c, {w - 1, 1}); break;
      case Look::Focused: c->SetFocus(); break;
      case Look::Disabled: c->SetEnabled(false); break;
    }
    // Lets pending paints run, so callers can read pixels straight away.
    Pump();
    return c;
  }

  // A pixel of the box, in box coordinates: the box's top-left corner is
  // at (1, (H - 13) div 2).
  static Rgb Box(TXPCheckBox *c, int x, int y) { return Pixel(c, 1 + x, ((c->Height() - 13) >> 1) + y); }

  // The look a check box shows, told by the box's pixel (2, 2).
  static std::string LookOf(TXPCheckBox *c) {
    // Pixel (2, 2) lies inside the ring, outside the hot centre and off the check mark, so the
    // answer doesn't depend on the check state. A focused box answers "hot".
    const Rgb p = Box(c, 2, 2);
    if (p == kNormal.d2) return "normal";
    if (p == kHot.d2) return "hot";
    if (p == kPressed.d2) return "pressed";
    if (p == kFormColor) return "disabled";
    return "?";
  }
};

}  // namespace

TEST_F(XPCheckBoxTest, BoxShowsTheRampsTheHotCentreAndTheMark) {
  struct Case {
    Look look;
    const Ramp *ramp;
  };
  const Case looks[] = {{Look::Normal, &kNormal}, {Look::Hot, &kHot}, {Look::Pressed, &kPressed},
                        {Look::Focused, &kHot}};
  // The heights put the box's top at 0, 2, 3 and -1. The last comes from (12 - 13) >> 1, which
  // rounds down, where a division by 2 would give 0.
  for (const Case &look : looks)
    for (int h : {13, 17, 20, 12})
      for (TCheckBoxState state : {cbUnchecked, cbChecked, cbGrayed}) {
        SCOPED_TRACE(testing::Message() << "look " << static_cast<int>(look.look) << " h " << h << " state " << state);
        TXPCheckBox *c = Make(60, h, look.look, state);
        // Comparing the ramp's address makes Focused count as hot too.
        const bool hot = look.ramp == &kHot;
        const bool checked = state == cbChecked;  // grayed is drawn unchecked
        // The ring; at 12 pixels its top row lies above the control.
        for (int i = h >= 13 ? 0 : 1; i < 13; ++i) {
          // At height 12 box row 0 is control row -1 and can't be read. That is also why i starts
          // at 1 there: Box(c, 0, 0) would be on the same row.
          if (h >= 13) {
            EXPECT_EQ(Box(c, i, 0), kBorder) << i;
          }
          EXPECT_EQ(Box(c, i, 12), kBorder) << i;
          EXPECT_EQ(Box(c, 0, i), kBorder) << i;
          EXPECT_EQ(Box(c, 12, i), kBorder) << i;
        }
        EXPECT_EQ(Box(c, 1, 1), look.ramp->d0);
        EXPECT_EQ(Box(c, 2, 2), look.ramp->d2);
        EXPECT_EQ(Box(c, 7, 1), look.ramp->d6);
        EXPECT_EQ(Box(c, 11, 1), look.ramp->d10);
        EXPECT_EQ(Box(c, 10, 10), look.ramp->d18);
        EXPECT_EQ(Box(c, 11, 11), look.ramp->d20);
        // This pixel belongs to the mark, to the hot centre and to the ramp at d = 8 + 2 = 10, so
        // it shows which is drawn on top: mark, then centre, then ramp.
        EXPECT_EQ(Box(c, 9, 3), checked ? kMark : hot ? kHotCentre : look.ramp->d10);
        // Not a mark pixel, so the check state doesn't matter here; d = 4 + 4 = 8.
        EXPECT_EQ(Box(c, 5, 5), hot ? kHotCentre : look.ramp->d8);
        if (checked) {
          for (const POINT &p : kMarkPixels) EXPECT_EQ(Box(c, p.x, p.y), kMark) << p.x << "," << p.y;
        }
        // Left of the box: the parent's colour.
        EXPECT_EQ(Pixel(c, 0, h / 2), kFormColor);
        // Every round places its control at the same spot, so the old one has to go first.
        delete c;
      }
}

TEST_F(XPCheckBoxTest, DisabledBoxIsAGreyFrameOverTheParentWithAGreyMark) {
  for (TCheckBoxState state : {cbUnchecked, cbChecked}) {
    TXPCheckBox *c = Make(60, 17, Look::Disabled, state);
    c->SetCaption("A");
    Pump();
    for (int i = 0; i < 13; ++i) {
      EXPECT_EQ(Box(c, i, 0), kGreyed);
      EXPECT_EQ(Box(c, 12 - i, 12), kGreyed);
      EXPECT_EQ(Box(c, 0, i), kGreyed);
      EXPECT_EQ(Box(c, 12, i), kGreyed);
    }
    EXPECT_EQ(Box(c, 2, 2), kFormColor);
    // (5, 9) and (6, 7) are both in kMarkPixels; unchecked, the parent shows through.
    EXPECT_EQ(Box(c, 5, 9), state == cbChecked ? kGreyed : kFormColor);
    EXPECT_EQ(Box(c, 6, 7), state == cbChecked ? kGreyed : kFormColor);
    // The string covers x = 18 to 25, so the glyph's first inked column is x = 19.
    EXPECT_EQ(Ink(c, 2, 18, 25, kDisabledText), ".#####..");
    delete c;
  }
}

// The caption from x = 19, top-aligned and word-wrapped, while the box
// stays centred; nothing at all when the control is 17 pixels wide or less.
TEST_F(XPCheckBoxTest, CaptionWrapsFromTheTopBesideTheCentredBox) {
  TXPCheckBox *c = Make(49, 30, Look::Normal, cbUnchecked);
  // Each letter takes 6 pixels. From x = 19 a width of 49 leaves 30: one word needs 24 and fits,
  // both with the space need 54, so the text breaks at the space.
  c->SetCaption("AAAA BBBB");
  Pump();
  EXPECT_EQ(Ink(c, 1, 17, 48), std::string(32, '.'));
  EXPECT_EQ(Ink(c, 2, 17, 48), "..#####.#####.#####.#####.......");
  EXPECT_EQ(Ink(c, 9, 17, 48), "..#####.#####.#####.#####.......");
  // The second line repeats the first 12 rows lower: 2 becomes 14 and 9 becomes 21.
  EXPECT_EQ(Ink(c, 14, 17, 48), "..#####.#####.#####.#####.......");
  EXPECT_EQ(Ink(c, 21, 17, 48), "..#####.#####.#####.#####.......");
  EXPECT_EQ(Pixel(c, 1, 8), kBorder);  // (30 - 13) div 2
  EXPECT_EQ(Pixel(c, 1, 7), kFormColor);

  // 17 pixels wide: no caption and no focus bookkeeping either.
  std::string log;
  c->OnEnter = [&](TObject *) { log += "enter "; };
  c->SetWidth(17);
  // Sent straight to the window with the button flag set, so the box looks pressed without a
  // button-down message having given it the focus.
  SendMessageA(c->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(LookOf(c), "pressed");
  EXPECT_EQ(log, "");
  // 18 is the first width that gets a caption; the repaint then reports the entry that was held
  // back at 17.
  c->SetWidth(18);
  c->Repaint();
  EXPECT_EQ(log, "enter ");
}

// Move, leave, press, drag out and back in, release, double click: the
// look after each step. Focused, the box keeps the hot look.
TEST_F(XPCheckBoxTest, MouseSequencesAndFocusGiveTheLooks) {
  TXPCheckBox *c = Make(80, 17, Look::Normal, cbUnchecked);
  auto *other = Place(new TXPCheckBox(form_), 10, 40, 80, 17);
  std::string log;
  auto step = [&](const char *what) { log += std::string(what) + ":" + LookOf(c) + " "; };
  // Runs during the release, so the new check state lands in the log before the "up" step.
  c->OnClick = [&](TObject *) { log += c->Checked() ? "checked " : "unchecked "; };

  Move(c, {30, 5});
  step("over");
  MoveAway();
  step("away");
  Move(c, {30, 5});
  Press(c, {30, 5});
  step("press");
  Move(c, {-30, 5}, MK_LBUTTON);
  step("out");  // still focused: hot
  Move(c, {30, 5}, MK_LBUTTON);
  step("in");
  Release(c, {30, 5});
  step("up");
  // The press look is skipped, but the release that follows still clicks, hence "unchecked" in the
  // log.
  Mouse(c, WM_LBUTTONDOWN, MK_LBUTTON, {30, 5});  // a double click: no press of the styled box
  step("double");
  Release(c, {30, 5});
  MoveAway();
  step("focused");
  other->SetFocus();
  Pump();
  step("unfocused");
  // Comparing the whole log also catches a click too many, for instance one caused by dragging out
  // and in.
  EXPECT_EQ(log,
            "over:hot away:normal press:pressed out:hot in:pressed checked up:hot double:hot unchecked "
            "focused:hot unfocused:normal ");
}

TEST_F(XPCheckBoxTest, LookChangesArePaintedAtOnceAndFocusIsKeptInStep) {
  TXPCheckBox *c = Make(80, 17, Look::Normal, cbChecked);
  std::string log;
  c->OnEnter = [&](TObject *) { log += "enter "; };
  c->OnExit = [&](TObject *) { log += "exit "; };
  // No Pump from here on: the pixels are read right after each message, so a paint that was merely
  // queued would fail the test.
  SendMessageA(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(LookOf(c), "hot");
  SendMessageA(c->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(LookOf(c), "normal");
  EXPECT_EQ(log, "");
  // Pressed without the focus: the paint reports the entry and, once the
  // press is gone, the exit.
  SendMessageA(c->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(LookOf(c), "pressed");
  EXPECT_EQ(log, "enter ");
  SendMessageA(c->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(log, "enter exit ");
  EXPECT_EQ(Box(c, 9, 3), kMark);
}

TEST_F(XPCheckBoxTest, ImagesAreChosenByLookAndCheck) {
  // Eight pictures: 0..3 unchecked normal, hover, down, disabled; 4..7 the checked ones.
  const Rgb colors[8] = {{200, 0, 0}, {0, 160, 0}, {0, 0, 180}, {90, 90, 90},
                         {120, 0, 60}, {0, 90, 90}, {160, 160, 0}, {40, 40, 40}};
  TImageList *list = MakeImages(form_, {colors[0], colors[1], colors[2], colors[3], colors[4], colors[5], colors[6],
                                        colors[7]});
  struct Case {
    Look look;
    TCheckBoxState state;
    int image;
  };
  // Focus selects the hover picture, as the last case shows with 5.
  const Case cases[] = {{Look::Normal, cbUnchecked, 0}, {Look::Hot, cbUnchecked, 1},  {Look::Pressed, cbUnchecked, 2},
                        {Look::Disabled, cbUnchecked, 3}, {Look::Normal, cbChecked, 4}, {Look::Hot, cbChecked, 5},
                        {Look::Pressed, cbChecked, 6},  {Look::Disabled, cbChecked, 7}, {Look::Focused, cbChecked, 5}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.image);
    auto *c = Place(new TXPCheckBox(form_), 10, 10, 80, 17);
    c->SetImages(list);
    // Each property gets its own index, so a mix-up between two of them shows as a wrong colour.
    c->SetImageNormal(0);
    c->SetImageHover(1);
    c->SetImageDown(2);
    c->SetImageDisable(3);
    c->SetImageChecked(4);
    c->SetImageCheckedHover(5);
    c->SetImageCheckedDown(6);
    c->SetImageCheckedDisable(7);
    c->SetState(k.state);
    switch (k.look) {
      case Look::Hot: Move(c, {70, 1}); break;
      case Look::Pressed: Press(c, {70, 1}); break;
      case Look::Focused: c->SetFocus(); break;
      case Look::Disabled: c->SetEnabled(false); break;
      case Look::Normal: break;
    }
    Pump();
    EXPECT_EQ(Pixel(c, 3, 3), colors[k.image]);
    EXPECT_EQ(Pixel(c, 12, 3), kFormColor);  // white is transparent
    delete c;
  }
}

TEST_F(XPCheckBoxTest, ChecksAreReportedAndTheWindowStaysOwnerDrawn) {
  TXPCheckBox *c = Make(80, 17, Look::Normal, cbUnchecked);
  // The low bits hold the button type, and 0x0B is BS_OWNERDRAW.
  EXPECT_EQ(GetWindowLongA(c->Handle(), GWL_STYLE) & 0x1F, 0x0B);
  EXPECT_EQ(SendMessageA(c->Handle(), BM_GETSTATE, 0, 0), 0);
  c->SetChecked(true);
  c->SetFocus();
  Pump();
  // Compared as a whole, so a leftover pushed or hot bit would fail as well.
  EXPECT_EQ(SendMessageA(c->Handle(), BM_GETSTATE, 0, 0), BST_CHECKED | BST_FOCUS);
  c->SetState(cbGrayed);
  EXPECT_EQ(SendMessageA(c->Handle(), BM_GETSTATE, 0, 0), BST_INDETERMINATE | BST_FOCUS);
}

// The check list box: its frame a static edge with the flat ring over it,
// the class library's checking kept.
TEST_F(XPCheckBoxTest, CheckListBoxHasTheFlatFrame) {
  auto *list = Place(new TXPCheckListBox(form_), 10, 10, 120, 80);
  list->Items()->Add("first");
  list->Items()->Add("second");
  Pump();
  const LONG style = GetWindowLongA(list->Handle(), GWL_STYLE);
  const LONG ex = GetWindowLongA(list->Handle(), GWL_EXSTYLE);
  EXPECT_EQ(style & WS_BORDER, 0);
  EXPECT_EQ(ex & (WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME), 0);
  EXPECT_EQ(ex & WS_EX_STATICEDGE, static_cast<LONG>(WS_EX_STATICEDGE));

  // A window DC starts at the window's corner and includes the frame, which a client DC would
  // leave out. At 120 x 80 the last column is 119 and the last row 79.
  HDC dc = GetWindowDC(list->Handle());
  for (POINT p : {POINT{0, 0}, POINT{119, 0}, POINT{0, 79}, POINT{119, 79}, POINT{60, 0}, POINT{0, 40}, POINT{119, 40},
                  POINT{60, 79}})
    EXPECT_EQ(Rgb::Of(GetPixel(dc, p.x, p.y)), Rgb(127, 157, 185)) << p.x << "," << p.y;
  ReleaseDC(list->Handle(), dc);
  RECT client{};
  GetClientRect(list->Handle(), &client);
  // 80 less one pixel at the top and one at the bottom.
  EXPECT_EQ(client.bottom, 78);  // a one-pixel edge

  // Client coordinates: the point falls on the first item's check box.
  Press(list, {5, 5});
  Release(list, {5, 5});
  EXPECT_TRUE(list->Checked(0));
}
