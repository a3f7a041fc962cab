// The main window's skin: every key of "skin.ini" with its default, the two
// bar layouts, the colour ramp and the tool buttons' pixels.
#include <filesystem>

#include "controls/Skin.h"
#include "controls/SkinMenu.h"
#include "controls/tests/SkinFixture.h"
#include "mainwindow/tests/FrameFixture.h"
#include "mainwindow/tests/Screenshots.h"
#include "platform/display/Display.h"
#include "platform/vcl/TGraphic.h"
#include "platform/vcl/ToolBar.h"
#include "platform/win/WinInput.h"

using namespace frametest;
using platform::testing::TempDir;

namespace {

// Builds the main window on skins written into a temporary folder and checks what it took from
// them: colours and sizes, the arrangement of the bars, and the pixels that the tool bar's draw
// handlers leave. The skin files must be there before the window is created, because the window
// reads them while it is built. The layout and skin numbers are globals, so the fixtures put them
// back to 1 afterwards. Drawing is checked on small memory surfaces lent to the tool bar's canvas,
// while the last two tests log in, show the window and compare a screenshot.
COLORREF Pixel(HDC dc, int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }

// A memory surface that a test draws into.
struct Canvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  HGDIOBJ old;
  Canvas(int width, int height, COLORREF fill) {
    bitmap = CreateCompatibleBitmap(dc, width, height);
    old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  // GDI does not delete a bitmap that is still selected into a DC, so the old object goes back in
  // first.
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

class MainSkin_ : public FrameTest {
 public:
  // The layout and skin numbers outlive the frame; left as they are, they would decide the layout
  // of the next test.
  void TearDown() override {
    vexon::controls::g_nSkinLayout = vexon::controls::g_nSkinNumber = 1;
    FrameTest::TearDown();
  }
  // The skin ".\skin\<layout>\1\" chosen in "defui.ini", then the window.
  void Make(int layout, const std::string &ini) {
    // Both files come before the frame, whose constructor reads them. frame_ is simply overwritten
    // here, so a test that calls Make twice has to call DestroyFrame in between.
    TempDir::Write("../cfg/defui.ini", "[UI]\r\nLayout=" + std::to_string(layout) + "\r\nSkin=1\r\n");
    skintest::WriteSkin(layout, 1, ini);
    frame_ = new TMFrame(Application);
  }
};

TEST_F(MainSkin_, EveryKeyTakesItsValueOrItsDefault) {
  // One skin key: the colour expected when the key is missing, and how to read the colour in use.
  // Some colours live in globals and some in the frame's Skin, so the reader gets the frame and
  // may ignore it.
  struct Key {
    const char *name;
    COLORREF fallback;
    std::function<COLORREF(TMFrame &)> read;
  };
  using namespace vexon::controls;
  // The order matters only in that the writing loop and the checking loop below both walk it,
  // which pairs a key with its value.
  const std::vector<Key> keys = {
      {"TabSet", 0, [](TMFrame &) { return g_clrTabSet; }},
      {"TabSetLight", 0xFFFFFF, [](TMFrame &) { return g_clrTabSetLight; }},
      {"TabSetCaption", 0xFFFFFF, [](TMFrame &) { return g_clrTabSetCaption; }},
      {"TabSetCol", 0xFFFFFF, [](TMFrame &) { return g_clrTabSetCol; }},
      {"TabSetHot", 0xFFFFFF, [](TMFrame &) { return g_clrTabSetHot; }},
      {"TabSetHotLight", 0, [](TMFrame &) { return g_clrTabSetHotLight; }},
      {"TabSetHotCaption", 0, [](TMFrame &) { return g_clrTabSetHotCaption; }},
      {"MenuDark", 0x88600D, [](TMFrame &) { return g_clrMenuDark; }},
      {"MenuLight", 0xD0C09F, [](TMFrame &) { return g_clrMenuLight; }},
      {"ToolBarTop", 0xFFFFFF, [](TMFrame &f) { return f.Skin.ToolBarTop; }},
      {"ToolBarBottom", 0xFFFFFF, [](TMFrame &f) { return f.Skin.ToolBarBottom; }},
      {"ToolBarMask", 0xFFFFFF, [](TMFrame &f) { return f.Skin.ToolBarMask; }},
      {"PageBarTop", 0xFFFFFF, [](TMFrame &f) { return f.Skin.PageBarTop; }},
      {"PageBarBottom", 0xFFFFFF, [](TMFrame &f) { return f.Skin.PageBarBottom; }},
      {"PageBarSelectedTop", 0xFFFFFF, [](TMFrame &f) { return f.Skin.PageBarSelectedTop; }},
      {"PageBarSelectedBottom", 0xFFFFFF, [](TMFrame &f) { return f.Skin.PageBarSelectedBottom; }},
      {"PageBarNormalTop", 0xFFFFFF, [](TMFrame &f) { return f.Skin.PageBarNormalTop; }},
      {"PageBarNormalBottom", 0xFFFFFF, [](TMFrame &f) { return f.Skin.PageBarNormalBottom; }},
      {"PageBarText", 0, [](TMFrame &f) { return f.Skin.PageBarText; }},
      {"PageBarHotText", 0, [](TMFrame &f) { return f.Skin.PageBarHotText; }},
      {"StatusCol", 0, [](TMFrame &f) { return f.Skin.StatusCol; }},
      {"StatusText", 0, [](TMFrame &f) { return f.Skin.StatusText; }},
      {"StatusTextRed", 0, [](TMFrame &f) { return f.Skin.StatusTextRed; }},
      {"StatusTextGreen", 0, [](TMFrame &f) { return f.Skin.StatusTextGreen; }},
      {"StatusTextYellow", 0, [](TMFrame &f) { return f.Skin.StatusTextYellow; }},
      {"Splitter", 0xFFFFFF, [](TMFrame &f) { return f.Skin.Splitter; }},
      {"HotBackground", 0xC6FDD7, [](TMFrame &f) { return f.Skin.HotBackground; }},
      {"CtrlBorder", 0, [](TMFrame &f) { return f.Skin.CtrlBorder; }},
      {"WindowBorderOuter", 0, [](TMFrame &) { return FrameBorderColors[0]; }},
      {"WindowBorderMiddle", 0xFFFFFF, [](TMFrame &) { return FrameBorderColors[1]; }},
      {"WindowBorderInner", 0xFFFFFF, [](TMFrame &) { return FrameBorderColors[2]; }},
  };
  // Without the keys: the defaults.
  Make(1, "[Font]\r\nName=VexonTest\r\n");
  for (const Key &k : keys) EXPECT_EQ(k.read(*frame_), k.fallback) << k.name;
  EXPECT_EQ(frame_->ToolBar1->ButtonWidth(), 28);
  EXPECT_EQ(frame_->ToolBar1->ButtonHeight(), 22);
  EXPECT_EQ(frame_->Skin.ImageWidth, 16);
  EXPECT_EQ(frame_->Skin.ImageHeight, 16);
  EXPECT_EQ(frame_->StatusPanel->Height(), 30);
  EXPECT_EQ(frame_->Skin.ToolBarImages, nullptr) << "no \"toolbar.bmp\"";
  // The second Make would otherwise drop the only pointer to this frame.
  DestroyFrame();

  // Each key its own value, as 0x00BBGGRR.
  std::string ini = "[Color]\r\n";
  // The step adds 3, 5 and 7 to the three bytes, so no two keys share a value and a mixed-up pair
  // of keys shows. The 31st key gets 0x5B98D5, so no byte has carried into its neighbour. Blue,
  // green and red differ within a value as well, which would expose swapped channels.
  COLORREF value = 0x010203;
  for (const Key &k : keys) {
    ini += std::string(k.name) + "=" + std::to_string(value) + "\r\n";
    value += 0x030507;
  }
  // The sizes differ from the defaults checked above, such as 30 against 28 for the button width,
  // so a key that is ignored cannot pass.
  ini +=
      "[UI]\r\nToolBarWidth=40\r\nToolBarHeight=34\r\nToolBarButtonWidth=30\r\nToolBarButtonHeight=24\r\n"
      "ToolBarImageWidth=18\r\nToolBarImageHeight=20\r\nPageBarWidth=90\r\nPageBarHeight=28\r\nStatusBarHeight=26\r\n";
  Make(1, ini);
  // Starts again from the first value, in step with the loop that wrote the keys.
  value = 0x010203;
  for (const Key &k : keys) {
    EXPECT_EQ(k.read(*frame_), value) << k.name;
    value += 0x030507;
  }
  EXPECT_EQ(frame_->ToolPanel->Height(), 34);
  // In layout 1 the tool bar lies on top, so its height key sizes the tool panel and its width key
  // sizes the corner panel.
  EXPECT_EQ(frame_->PageLeftPanel->Width(), 40);
  EXPECT_EQ(frame_->ToolBar1->ButtonWidth(), 30);
  EXPECT_EQ(frame_->ToolBar1->ButtonHeight(), 24);
  EXPECT_EQ(frame_->Skin.ImageWidth, 18);
  EXPECT_EQ(frame_->Skin.ImageHeight, 20);
  // PageBarWidth sets both the panel and its buttons, as the buttons fill the width of an upright
  // bar.
  EXPECT_EQ(frame_->PagePanel->Width(), 90);
  EXPECT_EQ(frame_->PageBar->ButtonWidth(), 90);
  EXPECT_EQ(frame_->PageBar->ButtonHeight(), 28);
  EXPECT_EQ(frame_->StatusPanel->Height(), 26);
}

// The height in the skin equals the 30 the panel already has, so loading it changes no size. The
// background must be made anew all the same, or the picture of the previous skin would stay.
TEST_F(MainSkin_, StatusBarHeightAlreadySetStillRebuildsTheBackground) {
  Make(1, "[UI]\r\nStatusBarHeight=30\r\n");
  ASSERT_NE(frame_->Skin.StatusBackground, nullptr);
  // Kept only to compare handle values; it is not drawn with after LoadSkin.
  HBITMAP old = frame_->Skin.StatusBackground;
  frame_->LoadSkin();
  EXPECT_EQ(frame_->StatusPanel->Height(), 30);
  ASSERT_NE(frame_->Skin.StatusBackground, nullptr);
  EXPECT_NE(frame_->Skin.StatusBackground, old) << "a new background for the new skin";
}

TEST_F(MainSkin_, TheLayoutsArrangeTheBars) {
  Make(0, "");
  // With no buttons the wrap loop over the page bar below would pass without checking anything.
  ASSERT_GT(frame_->PageBar->ButtonCount(), 0) << "the page bar's own buttons";
  TToolButton *const rows[] = {frame_->ToolButton1,  frame_->ToolButton2,  frame_->ToolButton3,
                               frame_->ToolButton4,  frame_->ToolButton5,  frame_->ToolButton14,
                               frame_->ToolButton9,  frame_->ToolButton6,  frame_->ToolButton7,
                               frame_->ToolButton15, frame_->ToolButton23, frame_->LineBtn,
                               frame_->ToolButton19, frame_->ToolButton18, frame_->ToolButton17};
  struct Layout {
    int number;
    bool wraps, chartsShown;
    TAlign toolBar, pagePanel;
    int pageButtonWidth, pageButtonHeight;
  };
  // Layout 0 comes twice, so the second pass shows that what layout 1 changed is fully turned
  // back.
  const Layout layouts[] = {
      {0, true, true, alLeft, alTop, 80, 26},
      {1, false, false, alTop, alLeft, 26, 82},
      {0, true, true, alLeft, alTop, 80, 26},
  };
  for (const Layout &l : layouts) {
    SCOPED_TRACE(l.number);
    // ApplyBarLayout takes the layout from this global, so no new frame or skin file is needed.
    vexon::controls::g_nSkinLayout = l.number;
    frame_->ApplyBarLayout();
    // A wrapping button ends its row. In layout 0 the tool bar is upright, with one button to a
    // row; in layout 1 it is a single row.
    for (TToolButton *b : rows) EXPECT_EQ(b->Wrap(), l.wraps);
    EXPECT_EQ(frame_->ToolButton2->Visible(), l.chartsShown) << "走势图";
    EXPECT_EQ(frame_->ToolButton3->Visible(), l.chartsShown) << "K线图";
    EXPECT_EQ(frame_->ToolPanel->Align(), l.toolBar);
    EXPECT_EQ(frame_->PagePanel->Align(), l.pagePanel);
    EXPECT_EQ(frame_->PageBar->ButtonWidth(), l.pageButtonWidth);
    EXPECT_EQ(frame_->PageBar->ButtonHeight(), l.pageButtonHeight);
    // The page bar runs across the tool bar, so its buttons wrap in exactly the layout where the
    // tool buttons do not.
    for (int i = 0; i < frame_->PageBar->ButtonCount(); ++i)
      EXPECT_EQ(frame_->PageBar->Buttons(i)->Wrap(), l.number == 1);
    if (l.number == 0) {
      EXPECT_EQ(frame_->PagePanel->Height(), 26);
      EXPECT_EQ(frame_->PageLeftPanel->Align(), alLeft);
      // The corner panel stands above the upright tool bar and has to match its width.
      EXPECT_EQ(frame_->PageLeftPanel->Width(), frame_->ToolPanel->Width());
    } else {
      EXPECT_EQ(frame_->PagePanel->Width(), 26);
      EXPECT_EQ(frame_->PageLeftPanel->Align(), alNone);
      // Without an alignment the corner is placed by hand, starting where the 26 wide page panel
      // ends.
      EXPECT_EQ(frame_->PageLeftPanel->Left(), 26);
    }
  }
  // Any other number leaves the bars.
  vexon::controls::g_nSkinLayout = 5;
  // Layout 0 was applied last, so its left alignment and wrapping buttons must still be there.
  frame_->ApplyBarLayout();
  EXPECT_EQ(frame_->ToolPanel->Align(), alLeft);
  EXPECT_TRUE(frame_->ToolButton1->Wrap());
}

TEST(ColorRamp, EachChannelTruncatedOverTheRows) {
  Canvas canvas(3, 7, RGB(1, 2, 3));
  // Rows 1 to 5: t = 0, 1/4, 1/2, 3/4, 1.
  FillColorRamp(canvas.dc, RECT{0, 1, 3, 6}, RGB(200, 100, 0), RGB(0, 50, 255));
  // What is truncated is the change, toward zero, and not the sum. Green in the second ramp row is
  // 100 + (0.25 * -50) = 100 - 12 = 88, where truncating 87.5 would give 87. Blue there is 0 +
  // 63.75, so 63. The first and last entries are the canvas fill, as the ramp covers rows 1 to 5
  // and the rectangle's bottom is exclusive.
  const COLORREF rows[] = {RGB(1, 2, 3),     RGB(200, 100, 0), RGB(150, 88, 63), RGB(100, 75, 127),
                           RGB(50, 63, 191), RGB(0, 50, 255),  RGB(1, 2, 3)};
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Pixel(canvas.dc, x, y), rows[y]) << x << "," << y;
  // One row takes the top colour instead of dividing by zero.
  FillColorRamp(canvas.dc, RECT{0, 0, 3, 1}, RGB(9, 8, 7), RGB(200, 200, 200));
  EXPECT_EQ(Pixel(canvas.dc, 1, 0), RGB(9, 8, 7));
}

// "toolbar.bmp": 16 x 16 cells, cell i of its own colour with a first
// column in the mask colour.
constexpr COLORREF kMask = RGB(255, 0, 255);
constexpr COLORREF kCells[] = {RGB(10, 20, 30), RGB(40, 50, 60)};
// These colours differ from one another, from the cells and from the canvas fill, so a pixel tells
// which drawing step set it last.
constexpr COLORREF kHot = RGB(200, 250, 210), kBorder = RGB(0, 0, 128), kTop = RGB(90, 90, 90);

// Writes a strip of two cells, filled with the mask colour first and then painted over except for
// the first column of a cell. It makes the folder itself, so it can run before the skin is
// written.
void WriteToolBarImages(const std::string &path) {
  Canvas strip(32, 16, kMask);
  for (int i = 0; i < 2; ++i) {
    HBRUSH brush = CreateSolidBrush(kCells[i]);
    // The right edge is exclusive: cell 0 covers columns 1 to 15 and cell 1 covers 17 to 31,
    // leaving columns 0 and 16 in the mask colour.
    RECT cell{16 * i + 1, 0, 16 * i + 16, 16};
    FillRect(strip.dc, &cell, brush);
    DeleteObject(brush);
  }
  // The bitmap is out of the DC while it is saved, since GDI wants a bitmap deselected when its
  // bits are read.
  SelectObject(strip.dc, strip.old);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // A failure here returns from this helper only; the calling test goes on.
  ASSERT_TRUE(platform::SaveBmpFile(strip.bitmap, path));
  // Selecting it again restores old to the DC's own bitmap, which the destructor relies on.
  strip.old = SelectObject(strip.dc, strip.bitmap);
}

// The top and bottom colours are equal, so the bar's ramp is flat and no expected pixel depends on
// its row.
std::string ToolBarIni() {
  using skintest::Decimal;
  return "[Color]\r\nToolBarTop=" + Decimal(kTop) + "\r\nToolBarBottom=" + Decimal(kTop) +
         "\r\nToolBarMask=" + Decimal(kMask) + "\r\nHotBackground=" + Decimal(kHot) +
         "\r\nCtrlBorder=" + Decimal(kBorder) + "\r\n";
}

TEST_F(MainSkin_, HotButtonsGetTheRoundedFrameAndTheirImage) {
  // One button state: whether the frame and hot background are expected, and by how many pixels
  // the image moves right and down.
  struct Case {
    const char *name;
    bool images;
    uint16_t state;
    bool hot;
    int shift;
  };
  const Case cases[] = {
      {"plain", true, 0, false, 0},
      {"hot", true, cdsHot, true, 0},
      {"checked", true, cdsChecked, true, 0},
      {"pressed", true, cdsSelected, true, 1},
      {"hot without toolbar.bmp", false, cdsHot, true, 0},
  };
  // Moves the pointer far off the window, so only the state passed in can make a button hot.
  SetCursorPos(5000, 5000);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's picture; the last case depends on there being none.
    std::filesystem::remove_all("skin");
    if (c.images) WriteToolBarImages("skin/1/1/toolbar.bmp");
    Make(1, ToolBarIni());
    TToolButton *button = frame_->ToolButton1;  // image 0, at (0, 0) in layout 1
    // The expected pixels below are counted from a button at the origin.
    ASSERT_EQ(button->Left(), 0);
    ASSERT_EQ(button->Top(), 0);
    Canvas canvas(40, 30, RGB(1, 1, 1));
    // Points the bar's canvas at the memory surface, so the handler's drawing can be read back.
    frame_->ToolBar1->Canvas()->SetHandle(canvas.dc);
    bool defaultDraw = true;
    TCustomDrawState state;
    state.bits = c.state;
    frame_->ToolBar1AdvancedCustomDrawButton(frame_->ToolBar1, button, state, cdPrePaint, defaultDraw);
    // The canvas must let go of the DC before the surface is destroyed at the end of the pass.
    frame_->ToolBar1->Canvas()->SetHandle(nullptr);
    // False tells the bar that the button is already painted, and this holds for the plain state
    // too.
    EXPECT_FALSE(defaultDraw);
    // 28 x 22: a border on the top edge past the 5 x 5 corner, the corner pixel left.
    EXPECT_EQ(Pixel(canvas.dc, 0, 0), RGB(1, 1, 1));
    EXPECT_EQ(Pixel(canvas.dc, 3, 0), c.hot ? kBorder : RGB(1, 1, 1));
    // The button is 28 wide, so column 27 is its right border and column 28 already lies outside.
    EXPECT_EQ(Pixel(canvas.dc, 27, 10), c.hot ? kBorder : RGB(1, 1, 1));
    EXPECT_EQ(Pixel(canvas.dc, 28, 10), RGB(1, 1, 1));
    // A plain button paints no background, so the canvas fill shows through around its image.
    const COLORREF under = c.hot ? kHot : RGB(1, 1, 1);
    // The image at ((0 + 28 - 16) / 2, (0 + 22 - 16 + 1) / 2) = (6, 3), its
    // first column transparent.
    const int x = 6 + c.shift, y = 3 + c.shift;
    EXPECT_EQ(Pixel(canvas.dc, x, y + 4), under) << "the mask column";
    EXPECT_EQ(Pixel(canvas.dc, x + 1, y), c.images ? kCells[0] : under);
    // The last pixel of the cell, with the pixel just past it checked next. Unpressed, that is
    // (21, 18) and then (22, 18); pressed, both move by one to (22, 19) and (23, 19).
    EXPECT_EQ(Pixel(canvas.dc, x + 15, y + 15), c.images ? kCells[0] : under);
    EXPECT_EQ(Pixel(canvas.dc, x + 16, y + 15), under);
    EXPECT_EQ(Pixel(canvas.dc, x + 1, y - 1), under);
    DestroyFrame();
  }
}

TEST_F(MainSkin_, AButtonTheBarCutsOffKeepsTheDefaultDrawing) {
  Make(1, ToolBarIni());
  // An aligned bar takes its width from its parent, which would undo the width set next.
  frame_->ToolBar1->SetAlign(alNone);
  // One pixel less than the button's 28 is enough to count as cut off.
  frame_->ToolBar1->SetWidth(27);
  ASSERT_EQ(frame_->ToolButton1->Width(), 28);
  Canvas canvas(40, 30, RGB(1, 1, 1));
  frame_->ToolBar1->Canvas()->SetHandle(canvas.dc);
  bool defaultDraw = true;
  TCustomDrawState hot;
  hot.bits = cdsHot;
  frame_->ToolBar1AdvancedCustomDrawButton(frame_->ToolBar1, frame_->ToolButton1, hot, cdPrePaint, defaultDraw);
  frame_->ToolBar1->Canvas()->SetHandle(nullptr);
  // The handler left the button to the default drawing and painted nothing, though the state was
  // hot.
  EXPECT_TRUE(defaultDraw);
  EXPECT_EQ(Pixel(canvas.dc, 10, 10), RGB(1, 1, 1));
}

TEST_F(MainSkin_, TheBarAndTheCornerTakeTheToolBarColours) {
  using skintest::Decimal;
  Make(0, "[Color]\r\nToolBarTop=" + Decimal(RGB(0, 0, 0)) + "\r\nToolBarBottom=" + Decimal(RGB(90, 30, 255)) + "\r\n");
  Canvas canvas(10, 4, RGB(1, 1, 1));
  frame_->ToolBar1->Canvas()->SetHandle(canvas.dc);
  bool defaultDraw = true;
  frame_->ToolBar1AdvancedCustomDraw(frame_->ToolBar1, RECT{0, 0, 10, 4}, cdPrePaint, defaultDraw);
  // Unlike the button handler, the bar's handler leaves the default drawing on after painting its
  // background.
  EXPECT_TRUE(defaultDraw);
  EXPECT_EQ(Pixel(canvas.dc, 5, 0), RGB(0, 0, 0));
  // Four rows give steps of a third: 90 / 3 = 30, 30 / 3 = 10 and 255 / 3 = 85.
  EXPECT_EQ(Pixel(canvas.dc, 5, 1), RGB(30, 10, 85));
  EXPECT_EQ(Pixel(canvas.dc, 5, 3), RGB(90, 30, 255));
  // The post-paint stage draws nothing.
  FillColorRamp(canvas.dc, RECT{0, 0, 10, 4}, RGB(1, 1, 1), RGB(1, 1, 1));
  frame_->ToolBar1AdvancedCustomDraw(frame_->ToolBar1, RECT{0, 0, 10, 4}, cdPostPaint, defaultDraw);
  EXPECT_EQ(Pixel(canvas.dc, 5, 3), RGB(1, 1, 1));
  frame_->ToolBar1->Canvas()->SetHandle(nullptr);
  RECT corner{0, 0, 10, 4};
  frame_->PageLeftPanelDraw(frame_->PageLeftPanel, canvas.dc, &corner);
  // The corner is filled with the top colour alone; a ramp would have reached RGB(90, 30, 255) in
  // this last row.
  EXPECT_EQ(Pixel(canvas.dc, 9, 3), RGB(0, 0, 0));
}

}  // namespace

namespace {

// Logged in and shown, on a skin of the layout with the tool bar's and the
// status bar's pictures.
class MainShot : public LiveFrame {
 public:
  // Hides the outer constant of the same name, so the skin and the checks in this class use this
  // colour.
  static constexpr COLORREF kTop = RGB(70, 100, 150);
  void Layout(int layout) { layout_ = layout; }
  // Writes the skin and its pictures for layout_, which therefore has to be set before the
  // fixture's SetUp.
  void BeforeLogin() override {
    using skintest::Decimal;
    const std::string folder = "skin/" + std::to_string(layout_) + "/1/";
    TempDir::Write("../cfg/defui.ini", "[UI]\r\nLayout=" + std::to_string(layout_) + "\r\nSkin=1\r\n");
    skintest::WriteSkin(layout_, 1,
                        "[Color]\r\nToolBarTop=" + Decimal(kTop) + "\r\nToolBarBottom=" + Decimal(kTop) +
                            "\r\nToolBarMask=" + Decimal(kMask) + "\r\n");
    WriteToolBarImages(folder + "toolbar.bmp");
    // The two colours tell the last column from the rest: column 99 of this picture is black,
    // which Check looks for in the status bar.
    skintest::WriteBitmap(folder + "leftbottom.bmp", 100, 30, RGB(5, 5, 5), RGB(0, 0, 0));
    skintest::WriteBitmap(folder + "rightbottom.bmp", 120, 30, RGB(200, 100, 50), RGB(7, 7, 7));
  }
  void TearDown() override {
    LiveFrame::TearDown();
    vexon::controls::g_nSkinLayout = vexon::controls::g_nSkinNumber = 1;
  }
  void Check() {
    // Shows that the layout came from "defui.ini", as no code in this class sets the global to
    // layout_ itself.
    ASSERT_EQ(vexon::controls::g_nSkinLayout, layout_);
    frame_->Show();
    Pump();
    // Paints what is still pending at once, child windows included, so the screenshot does not
    // catch a half-drawn window.
    RedrawWindow(frame_->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const std::string path = BesideTheProgram("main_layout" + std::to_string(layout_) + ".png").string();
    // A picture left from an earlier run must not stand in for one that failed to save.
    std::filesystem::remove(path);
    ASSERT_TRUE(platform::display::SaveWindowScreenshot(frame_->Handle(), path));
    TBitmap shot;
    ASSERT_TRUE(shot.LoadFromFile(path));
    RECT w{};
    GetWindowRect(frame_->Handle(), &w);
    // The screenshot starts at the window's outer corner, not its client area, so a control's
    // point goes to screen coordinates first and then loses the window's origin.
    auto pixel = [&](TWinControl *c, int x, int y) {
      POINT p{x, y};
      ClientToScreen(c->Handle(), &p);
      return shot.Canvas()->Pixel(p.x - w.left, p.y - w.top) & 0xFFFFFF;
    };
    // The bar's ramp around the first button's image, the image inside it.
    EXPECT_EQ(pixel(frame_->ToolBar1, 1, 1), kTop);
    EXPECT_EQ(pixel(frame_->ToolBar1, 6 + 1, 3 + 1), kCells[0]);
    EXPECT_EQ(pixel(frame_->ToolBar1, 6, 3 + 1), kTop) << "the mask is transparent";
    if (layout_ == 0) {
      EXPECT_EQ(frame_->ToolPanel->Align(), alLeft);
      EXPECT_EQ(pixel(frame_->PageLeftPanel, 1, 1), kTop);
    } else {
      EXPECT_EQ(frame_->ToolPanel->Align(), alTop);
      EXPECT_EQ(frame_->PagePanel->Align(), alLeft);
    }
    // The status bar, left to right: slots, headlines, lamp, clock; the left
    // end's last column, and the right end.
    EXPECT_EQ(frame_->TickerPanel->Left(), frame_->IndexPanel->Width());
    EXPECT_EQ(frame_->ClockPanel->Left() + frame_->ClockPanel->Width(), frame_->StatusPanel->ClientWidth());
    EXPECT_EQ(frame_->LampPanel->Left() + frame_->LampPanel->Width(), frame_->ClockPanel->Left());
    EXPECT_EQ(pixel(frame_->IndexPanel, 99, 5), RGB(0, 0, 0));
    EXPECT_EQ(pixel(frame_->ClockPanel, frame_->ClockPanel->Width() - 1, 5), RGB(7, 7, 7));
    const int width = frame_->StatusPanel->Width();
    // From a width of 804 the slots keep a fixed 686; below that they take whatever the clock and
    // lamp leave.
    EXPECT_EQ(frame_->IndexPanel->Width(),
              width >= 804 ? 686 : width - frame_->ClockPanel->Width() - frame_->LampPanel->Width());
  }

 private:
  int layout_ = 0;
};

// The layout has to be known before SetUp writes the skin, and a test body runs only after SetUp,
// so a layout needs its own fixture.
class MainShotLayout0 : public MainShot {
 public:
  void SetUp() override {
    Layout(0);
    MainShot::SetUp();
  }
};
class MainShotLayout1 : public MainShot {
 public:
  void SetUp() override {
    Layout(1);
    MainShot::SetUp();
  }
};

TEST_F(MainShotLayout0, TheToolBarStandsLeftAndThePageBarOnTop) { Check(); }
TEST_F(MainShotLayout1, TheToolBarStandsOnTopAndThePageBarLeft) { Check(); }

}  // namespace
