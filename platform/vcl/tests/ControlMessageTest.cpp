/*
 * Checks how controls, the application and the screen respond to window messages, from context
 * menus and reflected notifications to cursors, claimed keys and exceptions thrown in handlers.
 * Tests that need a window take a frameless form from ShownForm, put controls on it, then inject
 * input and pump, or send a message and read its result at once. Two small control classes step
 * into WndProc, one to record and answer what the parent passes down, the other to change a single
 * answer of the base class. Application, Screen and the list of message boxes are shared beyond a
 * single test, so some tests clear or reset what they use there.
 */
#include <stdexcept>

#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"

using namespace vcltest;

namespace {

// Application owns the form, so a test need not delete it. With no border the client area is
// exactly width by height, and its corner is at 100, 100 on the screen.
TForm *ShownForm(int width, int height) {
  auto *form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, width, height);
  form->Show();
  return form;
}

// A control that records the reflected notifications it gets.
class Reflecting : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<UINT> seen;
  void WndProc(TMessage &m) override {
    // Reflected messages are the original number plus CN_BASE, and the span of 0x400 takes in the
    // system messages below WM_USER.
    if (m.Msg >= CN_BASE && m.Msg < CN_BASE + 0x400) {
      seen.push_back(m.Msg);
      // A marker value that the sender can recognise. Returning before the base class runs keeps
      // it from being replaced.
      m.Result = 0x1234;
      return;
    }
    TCustomControl::WndProc(m);
  }
};

// The owner-draw record as the window system hands it over.
struct DrawItem {
  // The parent reads this memory through the message's LPARAM as a DRAWITEMSTRUCT, so the order
  // and types of the fields must stay as they are.
  UINT CtlType, CtlID, itemID, itemAction, itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};

}  // namespace

TEST_F(VclTest, ContextPopupHandledKeepsTheMenuClosed) {
  TForm *form = ShownForm(200, 120);
  auto *panel = new TPanel(form);
  panel->SetBounds(10, 10, 100, 60);
  panel->SetParent(form);
  auto *popup = new TPopupMenu(form);
  auto *item = new TMenuItem(form);
  item->Caption = "A";
  popup->Items()->Add(item);
  panel->SetPopupMenu(popup);
  int popups = 0;
  popup->OnPopup = [&](TObject *) { ++popups; };
  std::vector<POINT> at;
  // The handler reads this by reference, so changing it between clicks changes the answer without
  // a new handler.
  bool handle = true;
  panel->OnContextPopup = [&](TObject *, POINT p, bool &handled) {
    at.push_back(p);
    handled = handle;
  };
  auto rightClick = [&](POINT p) {
    platform::InjectMouse(panel->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, p);
    platform::InjectMouse(panel->Handle(), WM_RBUTTONUP, 0, p);
    // The key is queued before the pump because an open menu runs a loop of its own, and Pump
    // would not come back until something ended it.
    platform::InjectKey(WM_KEYDOWN, VK_ESCAPE);  // closes the menu if it opened
    Pump();
  };
  rightClick({20, 30});
  EXPECT_EQ(popups, 0);
  handle = false;
  rightClick({5, 6});
  EXPECT_EQ(popups, 1);
  // The handler was asked on both clicks, also on the one it left unhandled.
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[0].x, 20);  // in the control's client coordinates
  EXPECT_EQ(at[0].y, 30);
  EXPECT_EQ(at[1].x, 5);

  // Without a handler the menu opens; with AutoPopup off it does not.
  panel->OnContextPopup = nullptr;
  rightClick({5, 6});
  EXPECT_EQ(popups, 2);
  popup->AutoPopup = false;
  rightClick({5, 6});
  EXPECT_EQ(popups, 2);
}

TEST_F(VclTest, ParentReflectsDrawItemAndColourRequestsToTheChild) {
  TForm *form = ShownForm(200, 120);
  auto *child = new Reflecting(form);
  child->SetBounds(0, 0, 50, 20);
  child->SetParent(form);
  HWND parent = form->Handle();
  HDC dc = GetDC(parent);

  DrawItem item{};
  item.CtlType = 4;
  item.hwndItem = child->Handle();
  item.hDC = dc;
  // The identifier in WPARAM is 0, so the parent can find the child only by hwndItem. The marker
  // coming back shows that the child's result becomes the parent's.
  EXPECT_EQ(SendMessageA(parent, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)), 0x1234);
  const LPARAM from = reinterpret_cast<LPARAM>(child->Handle());
  const WPARAM ctx = reinterpret_cast<WPARAM>(dc);
  // Here the child's handle is the LPARAM itself and the device context is the WPARAM, unlike the
  // draw item, where both are in the record.
  for (UINT m : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLORLISTBOX})
    EXPECT_EQ(SendMessageA(parent, m, ctx, from), 0x1234) << m;
  EXPECT_EQ(child->seen,
            (std::vector<UINT>{CN_DRAWITEM, CN_CTLCOLOREDIT, CN_CTLCOLORSTATIC, CN_CTLCOLORBTN, CN_CTLCOLORLISTBOX}));
  // Worked out, WM_DRAWITEM is 0x2B and CN_BASE is 0xBC00, which gives 0xBC2B. In the same way
  // WM_CTLCOLOREDIT, 0x133, gives 0xBD33.
  EXPECT_EQ(CN_DRAWITEM, 0xBC2Bu);
  EXPECT_EQ(CN_CTLCOLOREDIT, 0xBD33u);
  EXPECT_EQ(CN_CTLCOLORSTATIC, 0xBD38u);

  // A request from a window that is no control of the library, or a draw
  // item of nobody, stays with the parent.
  child->seen.clear();
  SendMessageA(parent, WM_CTLCOLORSTATIC, ctx, 0);
  item.hwndItem = nullptr;
  SendMessageA(parent, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_TRUE(child->seen.empty());
  ReleaseDC(parent, dc);
}

TEST_F(VclTest, ApplicationMinimizesAndRestoresTheMainForm) {
  Application->Minimize();  // no main form yet: nothing to do
  TForm *main = ShownForm(200, 100);
  Application->MainForm = main;
  Application->Minimize();
  EXPECT_TRUE(IsIconic(main->Handle()));
  Application->Restore();
  EXPECT_FALSE(IsIconic(main->Handle()));
  EXPECT_TRUE(IsWindowVisible(main->Handle()));
  RECT r{};
  GetWindowRect(main->Handle(), &r);
  // 100 and 200 are the position and width from ShownForm, so restoring has to bring back the
  // bounds from before the form became an icon.
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right - r.left, 200);
}

TEST_F(VclTest, ExceptionInAHandlerIsShownAndTheLoopGoesOn) {
  // The record of boxes is shared, and one left from before would shift the indexes checked below.
  platform::HeadlessMessageBoxes().Clear();
  Application->Title = "交易终端";
  TForm *form = ShownForm(200, 100);
  Application->MainForm = form;
  auto *button = new TButton(form);
  button->SetBounds(10, 10, 80, 25);
  button->SetParent(form);
  int clicks = 0;
  button->OnClick = [&](TObject *) {
    // Only the first click throws. The second has to arrive as usual, which shows that the loop
    // and the button outlived the exception.
    if (++clicks == 1) throw std::runtime_error("行情数据已损坏");
  };
  for (int i = 0; i < 2; ++i) {
    platform::InjectMouse(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, {5, 5});
    platform::InjectMouse(button->Handle(), WM_LBUTTONUP, 0, {5, 5});
    Pump();
    clock_.Advance(1000);  // not a double click
  }
  EXPECT_EQ(clicks, 2);
  // Called directly with a text that already ends in a full stop, to compare with the thrown text,
  // which has none and gets one added.
  Application->ShowException(std::runtime_error("已结束."));
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "行情数据已损坏.");
  EXPECT_EQ(boxes[0].caption, "交易终端");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
  // The box belongs to the main form, which is why MainForm is set above.
  EXPECT_EQ(boxes[0].owner, form->Handle());
  EXPECT_EQ(boxes[1].text, "已结束.");  // no second full stop
  platform::HeadlessMessageBoxes().Clear();
}

TEST_F(VclTest, GraphicsObjectsTellTheirHolderOfRealChanges) {
  int fonts = 0, pens = 0, brushes = 0;
  TFont font;
  TPen pen;
  TBrush brush;
  font.OnChange = [&](TObject *) { ++fonts; };
  pen.OnChange = [&](TObject *) { ++pens; };
  brush.OnChange = [&](TObject *) { ++brushes; };
  font.SetHeight(-16);
  font.SetHeight(-16);  // the same value: no change
  font.SetStyle(fsBold);
  font.SetColor(clRed);
  TFont same;
  same.Assign(&font);
  font.Assign(&same);  // equal: no change
  // Height, style and colour make three. The repeated height and the equal Assign add nothing.
  EXPECT_EQ(fonts, 3);
  // A height of -16 pixels at 96 dots per inch is 16 * 72 / 96 = 12 points.
  EXPECT_EQ(font.Size(), 12);
  pen.SetColor(clRed);
  pen.SetColor(clRed);
  pen.SetWidth(2);
  pen.SetStyle(psDot);
  EXPECT_EQ(pens, 3);
  brush.SetColor(clBlue);
  brush.SetColor(clBlue);
  brush.SetStyle(bsClear);
  EXPECT_EQ(brushes, 2);

  // A canvas draws with what its objects are now.
  TBitmap b;
  b.SetSize(10, 10);
  TCanvas *c = b.Canvas();
  c->Pen()->SetColor(clRed);
  c->MoveTo(0, 1);
  c->LineTo(10, 1);
  // The pen changes between two lines on the same canvas. A canvas that took over its pen only
  // once would draw the second line red as well.
  c->Pen()->SetColor(clLime);
  c->MoveTo(0, 3);
  c->LineTo(10, 3);
  EXPECT_EQ(c->Pixel(5, 1), RGB(255, 0, 0));
  EXPECT_EQ(c->Pixel(5, 3), RGB(0, 255, 0));
  const int narrow = c->TextHeight("价");
  // Measuring has to use the new font too, not only drawing.
  c->Font()->SetHeight(-24);
  EXPECT_GT(c->TextHeight("价"), narrow);
}

TEST_F(VclTest, FontAndColourChangesReachChildrenThatFollowTheirParent) {
  TForm *form = ShownForm(200, 100);
  auto *panel = new TPanel(form);
  panel->SetParent(form);
  auto *label = new TLabel(panel);
  label->SetParent(panel);
  // Following the parent's colour is switched on by hand here, while the font is followed without
  // any call.
  label->SetParentColor(true);
  auto *own = new TLabel(form);
  own->SetParent(form);
  own->Font()->SetColor(clRed);  // set directly: no longer the parent's
  EXPECT_FALSE(own->ParentFont());

  form->Font()->SetHeight(-20);
  EXPECT_EQ(panel->Font()->Height(), -20);
  EXPECT_EQ(label->Font()->Height(), -20);  // through the panel
  EXPECT_TRUE(label->ParentFont());
  // -12 is the height this label had from the start; the form's -20 passed it by.
  EXPECT_EQ(own->Font()->Height(), -12);
  EXPECT_EQ(own->Font()->Color(), clRed);

  panel->SetColor(clNavy);
  EXPECT_EQ(label->Color(), clNavy);
}

TEST_F(VclTest, CursorFollowsTheControlUnderThePointer) {
  TForm *form = ShownForm(300, 100);
  auto *panel = new TPanel(form);
  panel->SetBounds(0, 0, 100, 100);
  panel->SetParent(form);
  panel->Cursor = crHandPoint;
  auto *label = new TLabel(form);
  label->SetBounds(150, 0, 50, 50);
  label->SetParent(form);
  label->Cursor = crIBeam;
  auto *custom = new TLabel(form);
  custom->SetBounds(250, 0, 50, 50);
  custom->SetParent(form);
  constexpr TCursor kOwn = 5;
  custom->Cursor = kOwn;
  // The label holds just the number 5. The shape behind it is registered afterwards and has to be
  // there by the time the pointer moves.
  Screen->SetCursors(kOwn, LoadCursorA(nullptr, IDC_HELP));

  struct Case {
    POINT at;  // in the form
    LPCSTR shape;
  };
  // The point 120, 80 is right of the panel and below the labels, so the form's arrow shows. The
  // last case goes back to the panel to see the hand return.
  const Case cases[] = {{{50, 50}, IDC_HAND},     {{160, 10}, IDC_IBEAM}, {{260, 10}, IDC_HELP},
                        {{120, 80}, IDC_ARROW},   {{50, 50}, IDC_HAND}};
  for (const Case &c : cases) {
    platform::InjectMouse(form->Handle(), WM_MOUSEMOVE, 0, c.at);
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.shape)) << c.at.x << "," << c.at.y;
  }
  // The screen's cursor wins everywhere while it is set.
  Screen->Cursor = crHourGlass;
  platform::InjectMouse(form->Handle(), WM_MOUSEMOVE, 0, {160, 12});
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  // crDefault gives the choice back to the control under the pointer, so the label's own shape
  // shows on the next move.
  Screen->Cursor = crDefault;
  platform::InjectMouse(form->Handle(), WM_MOUSEMOVE, 0, {160, 14});
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_IBEAM));
  EXPECT_EQ(Screen->Cursors(crNone), nullptr);
  EXPECT_EQ(Screen->Cursors(crDefault), LoadCursorA(nullptr, IDC_ARROW));
  // Screen lives on after the test, so the entry is taken out again.
  Screen->SetCursors(kOwn, nullptr);
}

namespace {

// A control that answers the dialog-code question with a fixed value.
class Claiming : public TCustomControl {
 public:
  Claiming(TComponent *owner, LRESULT code) : TCustomControl(owner), code_(code) {}
  void WndProc(TMessage &m) override {
    // The base class goes first and its answer is then replaced. The other way round, it would
    // overwrite code_.
    TCustomControl::WndProc(m);
    if (m.Msg == WM_GETDLGCODE) m.Result = code_;
  }

 private:
  LRESULT code_;
};

}  // namespace

TEST_F(VclTest, ControlThatClaimsAKeyGetsItInsteadOfTheForm) {
  struct Case {
    const char *name;
    LRESULT code;
    int key;
    bool reachesControl;
  };
  const Case cases[] = {
      {"tab left to the form", 0, VK_TAB, false},
      {"tab wanted", DLGC_WANTTAB, VK_TAB, true},
      {"enter left to the form", DLGC_WANTTAB | DLGC_WANTARROWS, VK_RETURN, false},
      {"enter wanted", DLGC_WANTALLKEYS, VK_RETURN, true},
      {"escape wanted", DLGC_WANTALLKEYS, VK_ESCAPE, true},
  };
  // Each case gets a form of its own, so focus and clicks from one case can't reach the next.
  for (const Case &c : cases) {
    TForm *form = ShownForm(200, 100);
    auto *control = new Claiming(form, c.code);
    control->SetBounds(0, 0, 50, 20);
    control->SetTabStop(true);
    control->SetParent(form);
    auto *button = new TButton(form);
    button->SetBounds(0, 50, 50, 20);
    button->SetParent(form);
    // The one button takes both Enter and Escape when the form handles them, so a single counter
    // serves for both keys.
    button->Default = true;
    button->Cancel = true;
    int clicks = 0;
    button->OnClick = [&](TObject *) { ++clicks; };
    WORD seen = 0;
    control->OnKeyDown = [&](TObject *, WORD &key, TShiftState) { seen = key; };
    control->SetFocus();
    Key(c.key);
    Pump();
    EXPECT_EQ(seen == c.key, c.reachesControl) << c.name;
    // Only a Tab left to the form moves the focus away. In the other cases the control keeps it,
    // whoever handled the key.
    EXPECT_EQ(control->Focused(), c.key != VK_TAB || c.reachesControl) << c.name;
    // Tab never presses the button, so clicks are checked for the other keys: one when the form
    // takes the key, none when the control does.
    if (c.key != VK_TAB) {
      EXPECT_EQ(clicks, c.reachesControl ? 0 : 1) << c.name;
    }
    delete form;
  }
}
