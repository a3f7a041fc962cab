/*
 * Exercises the forms and controls of the library through real windows: alignment, tab order and
 * focus, key and mouse routing, modal loops, timers and the making again of a window. The tests
 * build forms owned by Application, then change a property or feed in keys, mouse messages or
 * clock time. Injected input takes effect only once a message loop runs, so they call Pump, or
 * ShowModal or Run, before reading results. Event handlers write to counters and string logs local
 * to the test, which they mostly capture by reference, and the order of log entries is often the
 * very thing being checked.
 */
#include <map>

#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

// The two vectors run in parallel: expected[i] belongs to aligns[i], so they must have the same
// length.
struct AlignCase {
  const char *name;
  std::vector<TAlign> aligns;  // children in creation order, each 20 x 10
  std::vector<RECT> expected;  // their bounds in a 200 x 100 client area
};

class AlignOrder : public VclTest, public ::testing::WithParamInterface<AlignCase> {};

// Without a border the client area is the whole window, so expected coordinates need no allowance
// for a frame. The form belongs to Application and is not shown; tests that need it on screen call
// Show themselves.
TForm *MakeForm(int clientWidth, int clientHeight) {
  auto *form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetClientSize(clientWidth, clientHeight);
  return form;
}

}  // namespace

// Creation order must not decide the result across different alignments. In ClientFirst, top and
// bottom take the full width and leave y 10 to 90, left and right take 20 each from that band, and
// the client gets x 20 to 180.
TEST_P(AlignOrder, PlacesTopBottomLeftRightThenClient) {
  const AlignCase &c = GetParam();
  TForm *form = MakeForm(200, 100);
  std::vector<TPanel *> panels;
  for (TAlign a : c.aligns) {
    auto *p = new TPanel(form);
    // Each panel starts at the same place, which is what makes the two tops in TwoTops a tie. The
    // parent is set last, so a panel joins the form with its size and alignment already known.
    p->SetBounds(0, 0, 20, 10);
    p->SetAlign(a);
    p->SetParent(form);
    panels.push_back(p);
  }
  for (size_t i = 0; i < panels.size(); ++i) {
    const RECT r = panels[i]->BoundsRect();
    EXPECT_EQ(r.left, c.expected[i].left) << i;
    EXPECT_EQ(r.top, c.expected[i].top) << i;
    EXPECT_EQ(r.right, c.expected[i].right) << i;
    EXPECT_EQ(r.bottom, c.expected[i].bottom) << i;
  }
}

// The case name becomes part of the test's name, so names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignOrder,
    ::testing::Values(
        // Client first in creation, still placed last in the space left over.
        AlignCase{"ClientFirst", {alClient, alLeft, alTop, alRight, alBottom},
                  {{20, 10, 180, 90}, {0, 10, 20, 90}, {0, 0, 200, 10}, {180, 10, 200, 90}, {0, 90, 200, 100}}},
        // Equal positions: the control just added goes nearest the edge.
        AlignCase{"TwoTops", {alTop, alTop, alClient}, {{0, 10, 200, 20}, {0, 0, 200, 10}, {0, 20, 200, 100}}},
        AlignCase{"LeftBeforeBottom", {alLeft, alBottom}, {{0, 0, 20, 90}, {0, 90, 200, 100}}},
        AlignCase{"NoneUntouched", {alNone, alClient}, {{0, 0, 20, 10}, {0, 0, 200, 100}}}),
    [](const auto &info) { return std::string(info.param.name); });

// This runs once, without a parameter, although the fixture can carry one; calling GetParam here
// would abort.
TEST_F(AlignOrder, RealignsWhenASiblingHidesShowsMovesOrTheFormResizes) {
  TForm *form = MakeForm(200, 100);
  // Start positions 0, 100 and 200 keep the controls in creation order, with no ties. Once
  // aligned, the tops fill 0 to 10 and 10 to 30, so the client begins at 30.
  int nextTop = 0;
  auto make = [&](TAlign a, int height) {
    auto *p = new TPanel(form);
    p->SetBounds(0, nextTop, 30, height);
    nextTop += 100;
    p->SetAlign(a);
    p->SetParent(form);
    return p;
  };
  TPanel *top1 = make(alTop, 10), *top2 = make(alTop, 20), *client = make(alClient, 5);
  EXPECT_EQ(client->Top(), 30);

  // A hidden control gives up its space: top2 moves up by 10 and the client starts at 20, its
  // height alone.
  top1->Hide();
  EXPECT_EQ(top2->Top(), 0);
  EXPECT_EQ(client->Top(), 20);
  top1->Show();
  EXPECT_EQ(top1->Top(), 0);
  EXPECT_EQ(client->Top(), 30);

  // 25 lies below top2's position of 10, so top2 now takes 0 to 20 and top1 20 to 30.
  top1->SetTop(25);  // moved below its sibling: the order follows
  EXPECT_EQ(top2->Top(), 0);
  EXPECT_EQ(top1->Top(), 20);

  // top2 now fills 0 to 40 and top1 40 to 50, which leaves 50 of the form's 100 for the client.
  top2->SetHeight(40);
  EXPECT_EQ(top1->Top(), 40);
  EXPECT_EQ(client->Height(), 50);

  int resized = 0;
  // Hooked only now, so the earlier realignments are not counted. One change of form size must
  // give one event, though both width and height change: 200 less the 50 of the tops is 150.
  client->OnResize = [&](TObject *) { ++resized; };
  form->SetClientSize(300, 200);
  EXPECT_EQ(client->Width(), 300);
  EXPECT_EQ(client->Height(), 150);
  EXPECT_EQ(resized, 1);
}

// Four buttons in a row whose tab order differs from their places. An index into the vector means
// the place, not the tab position.
class Navigation : public VclTest {
 public:
  TForm *form = nullptr;
  std::vector<TButton *> buttons;
  void Build() {
    form = MakeForm(300, 100);
    for (int i = 0; i < 4; ++i) {
      auto *b = new TButton(form);
      b->SetBounds(i * 70, 10, 60, 25);
      b->SetParent(form);
      buttons.push_back(b);
    }
    buttons[1]->SetTabStop(false);
    // The tab order is now 3, 0, 1, 2. It is set before Show because showing the form gives the
    // focus to the first in that order.
    buttons[3]->SetTabOrder(0);  // first in tab order, last in place
    form->Show();
    Pump();
  }
  // Gives -1 when the focus is on none of the buttons. A test that removes one from the vector
  // shifts the indexes after it.
  int FocusedIndex() const {
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]->Focused()) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(Navigation, TabFollowsTabOrderAndSkipsControlsThatCannotTakeIt) {
  Build();
  buttons[2]->SetEnabled(false);
  EXPECT_EQ(FocusedIndex(), 3);  // the first in tab order has the focus on show
  std::vector<std::string> entered;
  // Set after Build, so the focus taken on show is not logged. The index is captured by value
  // because the loop variable is gone when the event comes.
  for (size_t i = 0; i < buttons.size(); ++i)
    buttons[i]->OnEnter = [&entered, i](TObject *) { entered.push_back("enter" + std::to_string(i)); };
  // Only button 3 reports leaving, which is why the expected list has no entry for the exit of
  // button 0.
  buttons[3]->OnExit = [&](TObject *) { entered.push_back("exit3"); };

  Key(VK_TAB);
  Pump();
  EXPECT_EQ(FocusedIndex(), 0);
  EXPECT_EQ(form->ActiveControl(), buttons[0]);
  Key(VK_TAB);  // 1 is no tab stop, 2 is disabled: back round to 3
  Pump();
  EXPECT_EQ(FocusedIndex(), 3);

  // Shift has to surround Tab in the input, since it counts as held for the keys between its down
  // and its up. Going back from 3 passes 2 (disabled) and 1 (no tab stop) and lands on 0.
  platform::InjectKey(WM_KEYDOWN, VK_SHIFT);
  Key(VK_TAB);
  platform::InjectKey(WM_KEYUP, VK_SHIFT);
  Pump();
  EXPECT_EQ(FocusedIndex(), 0);
  EXPECT_EQ(entered, (std::vector<std::string>{"exit3", "enter0", "enter3", "exit3", "enter0"}));
}

// A control freed while its parent stays leaves the tab order with it:
// Tab walks the rest.
TEST_F(Navigation, AFreedControlLeavesTheTabOrder) {
  Build();
  auto *panel = new TPanel(form);
  panel->SetBounds(0, 50, 300, 40);
  panel->SetParent(form);
  auto *inner = new TButton(panel);
  inner->SetBounds(4, 4, 60, 25);
  inner->SetParent(panel);
  Pump();
  delete buttons[0];
  // Drops the dangling pointer before FocusedIndex can read it. From here indexes 0, 1 and 2 mean
  // the former buttons 1, 2 and 3.
  buttons.erase(buttons.begin());
  delete inner;
  std::vector<TWinControl *> order;
  form->GetTabOrderList(order);
  // The list also holds controls that Tab passes over: the former button 1 is in it although it is
  // no tab stop.
  EXPECT_EQ(order, (std::vector<TWinControl *>{buttons[2], buttons[0], buttons[1], panel}));
  buttons[2]->SetFocus();
  Key(VK_TAB);
  Pump();
  EXPECT_EQ(FocusedIndex(), 1) << "the next that can take it (the first is no tab stop)";
}

// A click into a combo box's edit makes the box the form's focused
// control: Tab leaves it for the next, and the box hears its exit.
TEST_F(Navigation, TheFocusInsideAComboBoxsEditIsTheBoxs) {
  Build();
  auto *box = new TComboBox(form);
  box->SetBounds(10, 50, 120, 20);
  box->SetParent(form);
  // Puts the box ahead of button 3, so the order is box, 3, 0, 1, 2 and Tab from the box must
  // reach 3.
  box->SetTabOrder(0);
  int exits = 0, enters = 0;
  box->OnExit = [&](TObject *) { ++exits; };
  box->OnEnter = [&](TObject *) { ++enters; };
  Pump();
  const HWND edit = box->EditHandle();
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  Pump();
  EXPECT_EQ(form->ActiveControl(), box);
  EXPECT_EQ(enters, 1);
  Key(VK_TAB);
  Pump();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(FocusedIndex(), 3) << "the next in tab order";
  // Through the box itself the focus goes on to its edit, entered once.
  box->SetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(enters, 2);
}

TEST_F(Navigation, KeyPreviewAndTheApplicationHookSeeKeysFirst) {
  Build();
  std::vector<std::string> log;
  form->KeyPreview = true;
  form->OnKeyDown = [&](TObject *, WORD &key, TShiftState) {
    log.push_back("form " + std::to_string(key));
    // Zeroing the key keeps the key down from the button, but the character is still made and
    // delivered. The log therefore has "char x" with no "button 88".
    if (key == 'X') key = 0;
  };
  buttons[3]->OnKeyDown = [&](TObject *, WORD &key, TShiftState) { log.push_back("button " + std::to_string(key)); };
  buttons[3]->OnKeyPress = [&](TObject *, char &ch) { log.push_back(std::string("char ") + ch); };
  Application->OnMessage = [&](MSG &msg, bool &handled) {
    if (msg.message == WM_KEYDOWN && msg.wParam == 'Q') msg.wParam = 0;  // swallowed
    if (msg.message == WM_KEYDOWN && msg.wParam == 'H') handled = true;
  };

  // Letter key codes equal the capital's ASCII value, hence 65 and 88 in the log; with Shift up
  // the characters are lower case.
  for (int vk : {'A', 'X', 'Q', 'H'}) Key(vk);
  Pump();
  // 'X' stops at the form; 'Q' and 'H' never reach a window and make no character.
  EXPECT_EQ(log, (std::vector<std::string>{"form 65", "button 65", "char a", "form 88", "char x"}));
}

TEST_F(VclTest, ModalFormsNestWhileTimersAndPostedMessagesRun) {
  // PingForm::WndProc writes the same value out, so the two must change together.
  constexpr UINT kPing = WM_USER + 7;
  std::vector<std::string> log;
  TForm *main = MakeForm(400, 300);
  Application->MainForm = main;
  main->Show();

  class PingForm : public TForm {
   public:
    using TForm::TForm;
    // Must be set before the first ping arrives, since WndProc uses it unchecked.
    std::vector<std::string> *log = nullptr;
    void WndProc(TMessage &m) override {
      if (m.Msg == WM_USER + 7) log->push_back("ping " + std::to_string(m.WParam));
      TForm::WndProc(m);
    }
  };
  auto *outer = new PingForm(Application);
  outer->log = &log;
  auto *outerOk = new TButton(outer);
  outerOk->SetParent(outer);
  outerOk->Default = true;
  outerOk->ModalResult = mrOk;
  TForm *inner = MakeForm(100, 80);
  auto *innerCancel = new TButton(inner);
  innerCancel->SetParent(inner);
  innerCancel->Cancel = true;
  innerCancel->ModalResult = mrCancel;

  auto *timer = new TTimer(main);
  timer->SetInterval(50);
  int ticks = 0;
  // The first tick does not return until the inner form closes, so ticks 2 and 3 run nested inside
  // it, from the inner modal loop. The count is raised first so that each nested call sees its own
  // number. "inner 2" (mrCancel) thus follows "tick 3", and tick 4 runs in the outer loop again.
  timer->OnTimer = [&](TObject *) {
    ++ticks;
    log.push_back("tick " + std::to_string(ticks));
    if (ticks == 1) {
      EXPECT_FALSE(IsWindowEnabled(main->Handle()));
      const int r = inner->ShowModal();
      log.push_back("inner " + std::to_string(r));
      EXPECT_TRUE(IsWindowEnabled(outer->Handle()));
    } else if (ticks == 2) {
      EXPECT_FALSE(IsWindowEnabled(outer->Handle()));
      PostMessageA(outer->Handle(), kPing, 2, 0);  // handled inside the inner loop
    } else if (ticks == 3) {
      Key(VK_ESCAPE);  // to the inner form: its Cancel button
    } else if (ticks == 4) {
      Key(VK_RETURN);  // to the outer form: its Default button
    }
  };
  const int r = outer->ShowModal();
  timer->SetEnabled(false);
  EXPECT_EQ(r, mrOk);
  EXPECT_EQ(log, (std::vector<std::string>{"tick 1", "tick 2", "ping 2", "tick 3", "inner 2", "tick 4"}));
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(outer->Visible());
}

// Each tick presses Return. Press 1 is undone in OnClick and never reaches the close query; press
// 2 gets the answer no from query 1; press 3 gets yes from query 2 and closes the form. That makes
// three ticks but only two queries.
TEST_F(VclTest, SettingModalResultBackToZeroKeepsTheFormOpen) {
  TForm *form = MakeForm(200, 100);
  auto *ok = new TButton(form);
  ok->SetParent(form);
  ok->Default = true;
  ok->ModalResult = mrOk;
  int clicks = 0, queries = 0;
  ok->OnClick = [&](TObject *) {
    if (++clicks == 1) form->ModalResult = mrNone;  // the handler refuses once
  };
  form->OnCloseQuery = [&](TObject *, bool &canClose) { canClose = ++queries > 1; };
  // Starts at a value other than the expected one, so an OnClose that never runs is noticed.
  TCloseAction seen = caNone;
  form->OnClose = [&](TObject *, TCloseAction &action) { seen = action; };
  auto *timer = new TTimer(form);
  timer->SetInterval(10);
  int ticks = 0;
  timer->OnTimer = [&](TObject *) {
    ++ticks;
    EXPECT_TRUE(form->Visible());
    Key(VK_RETURN);
  };
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(ticks, 3);  // refused by OnClick, then by OnCloseQuery, then closed
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(seen, caHide);
}

TEST_F(VclTest, RunEndsWhenTheMainFormClosesAndCreateFormPicksTheFirst) {
  TForm *first = nullptr, *second = nullptr;
  Application->CreateForm(first);
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm, first);
  int created = 0;
  first->OnCreate = [&](TObject *) { ++created; };
  // Posted rather than closed on the spot, so the message loop of Run handles it. Without it
  // nothing here would make Run return.
  first->OnShow = [&](TObject *) { PostMessageA(first->Handle(), WM_CLOSE, 0, 0); };
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(created, 0);  // OnCreate ran inside CreateForm, before it was assigned
}

TEST_F(VclTest, ALateTimerFiresOnceNotABacklog) {
  TForm *form = MakeForm(50, 50);
  auto *timer = new TTimer(form);
  timer->SetInterval(100);
  int fired = 0;
  timer->OnTimer = [&](TObject *) { ++fired; };
  // Ten intervals pass in one jump before any message is handled, yet only one event may result.
  clock_.Advance(1000);
  Pump();
  EXPECT_EQ(fired, 1);
  timer->SetEnabled(false);
  clock_.Advance(1000);
  Pump();
  EXPECT_EQ(fired, 1);
}

TEST_F(VclTest, MouseBecomesEventsOnWindowAndGraphicControls) {
  TForm *form = MakeForm(200, 100);
  form->Show();
  auto *label = new TLabel(form);
  // A label has no window of its own, so the mouse goes to the form's handle and the form passes
  // it on in label coordinates: (15, 12) less (10, 10) is the logged 5,2.
  label->SetBounds(10, 10, 50, 20);
  label->SetParent(form);
  label->Hint = "short|long";
  std::vector<std::string> log;
  label->OnMouseDown = [&](TObject *, TMouseButton b, TShiftState s, int x, int y) {
    log.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y) +
                  (s.Contains(ssLeft) ? " left" : ""));
  };
  label->OnClick = [&](TObject *) { log.push_back("click"); };
  form->OnDblClick = [&](TObject *) { log.push_back("form dblclick"); };
  Application->OnHint = [&](TObject *) { log.push_back("hint " + Application->Hint()); };

  HWND h = form->Handle();
  platform::InjectMouse(h, WM_MOUSEMOVE, 0, {15, 12});
  platform::InjectMouse(h, WM_LBUTTONDOWN, MK_LBUTTON, {15, 12});
  platform::InjectMouse(h, WM_LBUTTONUP, 0, {15, 12});
  // Sets the label's click apart in time, so the double click comes from the two presses at (150,
  // 80) alone. It is reported on the second press, with no release needed.
  clock_.Advance(1000);
  platform::InjectMouse(h, WM_LBUTTONDOWN, MK_LBUTTON, {150, 80});
  platform::InjectMouse(h, WM_LBUTTONUP, 0, {150, 80});
  platform::InjectMouse(h, WM_LBUTTONDOWN, MK_LBUTTON, {150, 80});
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"hint short", "down 0 5,2 left", "click", "form dblclick"}));
}

TEST_F(VclTest, WindowIsMadeAgainWithItsChildren) {
  TForm *form = MakeForm(200, 100);
  auto *button = new TButton(form);
  button->SetParent(form);
  button->SetCaption("确定");
  form->Show();
  // Kept to compare with later. After a style change handles must be read from the controls again,
  // as the old ones may be dead.
  HWND before = form->Handle(), child = button->Handle();
  form->SetFormStyle(fsStayOnTop);
  EXPECT_TRUE(GetWindowLongA(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  form->SetBorderStyle(bsDialog);
  EXPECT_NE(form->Handle(), before);
  EXPECT_FALSE(IsWindow(before));
  EXPECT_FALSE(IsWindow(child));
  ASSERT_TRUE(button->HandleAllocated());
  EXPECT_EQ(GetParent(button->Handle()), form->Handle());
  char text[16] = {};
  // The buffer holds 15 bytes of text and the terminator; a longer caption would be cut and the
  // comparison would fail.
  GetWindowTextA(button->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "确定");
  EXPECT_TRUE(GetWindowLongA(form->Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
}

TEST_F(VclTest, ShowModalDisablesEveryShownTopLevelWindowOfTheThread) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "VxPlainTop";
  RegisterClassA(&wc);
  auto plain = [](DWORD style) {
    return CreateWindowExA(0, "VxPlainTop", "", WS_POPUP | style, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  };
  // Plain windows unknown to the library, so the test shows that ShowModal works on the thread's
  // windows and not just on its forms.
  HWND shown = plain(WS_VISIBLE), hidden = plain(0), off = plain(WS_VISIBLE | WS_DISABLED);
  TForm *other = MakeForm(100, 80);
  other->Show();
  TForm *dialog = MakeForm(100, 80);
  // Each starts as the opposite of what is expected, so a timer that never fires fails the test.
  bool duringShown = true, duringHidden = false, duringForm = true, duringDialog = false;
  auto *timer = new TTimer(dialog);
  timer->SetInterval(10);
  timer->OnTimer = [&](TObject *) {
    duringShown = IsWindowEnabled(shown);
    duringHidden = IsWindowEnabled(hidden);
    duringForm = IsWindowEnabled(other->Handle());
    duringDialog = IsWindowEnabled(dialog->Handle());
    // Ends the modal loop. The states must be read before this, as the windows are enabled again
    // by the time ShowModal returns.
    dialog->ModalResult = mrOk;
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_FALSE(duringShown);
  EXPECT_FALSE(duringForm);
  EXPECT_TRUE(duringHidden);
  EXPECT_TRUE(duringDialog);
  // Afterwards each is as it was: a window disabled before stays so.
  EXPECT_TRUE(IsWindowEnabled(shown));
  EXPECT_TRUE(IsWindowEnabled(other->Handle()));
  EXPECT_FALSE(IsWindowEnabled(off));
  // No form owns these windows, so the test destroys them itself.
  for (HWND h : {shown, hidden, off}) DestroyWindow(h);
}
