/*
 * Drives real popup menus and checks how the skin draws and repaints them. A tracking menu runs
 * its own message loop, so the call that shows it does not return until the menu closes; OnTicks
 * therefore queues steps that a timer runs one by one inside that loop. The steps find the menu
 * window through the mouse capture, send it messages or mouse input, and store pixels and
 * rectangles in the test's locals for checks made at once or after the menu has closed. File-level
 * globals link the timer and hook callbacks to the running test, and the fixture resets them. The
 * stripe test needs no menu and paints into a bitmap.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/controls/tests/SkinFixture.h"
#include "controls/SkinMenu.h"
#include "platform/display/Display.h"
#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinPaint.h"

using namespace vexon::controls;

namespace {

// Where the test binary started: screenshots go to the build folder.
const std::filesystem::path g_buildFolder = std::filesystem::current_path();

// A TIMERPROC has no room for a context pointer, so the closure to run is held here. It is empty
// between tests, and TickProc then does nothing.
std::function<void()> g_onTick;
void TickProc(HWND, UINT, UINT_PTR, DWORD) {
  if (g_onTick) g_onTick();
}

// Messages that menu windows get, seen ahead of the skin.
struct Seen {
  // A copy of what matters in one message, taken when it arrives, because the update region is
  // gone once the window has painted.
  HWND window;
  UINT message;
  WPARAM wParam;
  RECT update;  // WM_PAINT: the box of the update region
};
// Filled by WatchProc in order of arrival. A step clears it just before the action it wants to
// observe.
std::vector<Seen> g_seen;
HHOOK g_watch = nullptr;

// A WH_CALLWNDPROC hook runs before the window procedure gets the sent message, so at WM_PAINT the
// update region is still whole. A message sent while another is being handled is recorded after
// the outer one.
LRESULT CALLBACK WatchProc(int code, WPARAM wParam, LPARAM lParam) {
  const auto *cwp = reinterpret_cast<const CWPSTRUCT *>(lParam);
  if (code == HC_ACTION && IsMenuWindow(cwp->hwnd) &&
      (cwp->message == WM_PAINT || cwp->message == WM_SETREDRAW || cwp->message == MN_SELECTITEM)) {
    Seen seen{cwp->hwnd, cwp->message, cwp->wParam, {}};
    // FALSE keeps the query from sending WM_ERASEBKGND, which would disturb the painting under
    // test.
    if (cwp->message == WM_PAINT) GetUpdateRect(cwp->hwnd, &seen.update, FALSE);
    g_seen.push_back(seen);
  }
  return CallNextHookEx(g_watch, code, wParam, lParam);
}

RECT WindowRectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

// The client area's top-left corner in window coordinates.
POINT ClientOrigin(HWND w) {
  // Both points are taken in screen coordinates and subtracted, which gives the widths of the left
  // and top frame.
  POINT p{0, 0};
  ClientToScreen(w, &p);
  const RECT r = WindowRectOf(w);
  return POINT{p.x - r.left, p.y - r.top};
}

// The last row of a gradient comes close to its end colour.
::testing::AssertionResult Near(COLORREF a, COLORREF b) {
  // Each channel may differ by up to 8 either way: 200 is near 208 but not near 209. The
  // difference is formed on ints, larger minus smaller, so it cannot wrap.
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  if (d(GetRValue(a), GetRValue(b)) <= 8 && d(GetGValue(a), GetGValue(b)) <= 8 && d(GetBValue(a), GetBValue(b)) <= 8)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << a << " is not near " << b;
}

// The window DC has its origin at the window's corner, not the client's, so (0, 0) is the frame's
// first pixel.
COLORREF WindowPixel(HWND w, int x, int y) {
  HDC dc = GetWindowDC(w);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(w, dc);
  return c;
}

// Gives each test a shown form that owns the step timer and receives the injected mouse input. The
// menu colours are set directly, so no skin files are needed here.
class SkinMenuTest : public vcltest::VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    InstallMenuHook();
    g_clrMenuDark = skintest::kMenuDark;
    g_clrMenuLight = skintest::kMenuLight;
    form_ = new TForm(Application);
    form_->SetBounds(100, 100, 400, 300);
    form_->Show();
    Pump();
  }
  void TearDown() override {
    // The timer belongs to the form's window and its closure captures this fixture, so both are
    // dropped before the base class tears down.
    KillTimer(form_->Handle(), 7);
    g_onTick = nullptr;
    if (g_watch) UnhookWindowsHookEx(g_watch);
    g_watch = nullptr;
    g_seen.clear();
    g_clrMenuDark = kDefaultMenuDark;
    g_clrMenuLight = kDefaultMenuLight;
    VclTest::TearDown();
  }
  // Runs `steps` one per timer tick while a menu tracks.
  void OnTicks(std::vector<std::function<void()>> steps) {
    // The steps mostly capture the test's locals by reference, so those must live until the menu
    // call returns. Calling this again starts over at step 0, and SetTimer with the same window
    // and id replaces the old timer.
    steps_ = std::move(steps);
    step_ = 0;
    g_onTick = [this] {
      // The index moves on before the step runs, so a tick that arrives while a step is still busy
      // cannot run it twice. Ticks after the last step do nothing.
      if (step_ < steps_.size()) steps_[step_++]();
    };
    SetTimer(form_->Handle(), 7, 10, TickProc);
  }
  void MoveTo(const RECT &screenItem) {
    // Ten pixels right and five down lies inside the item. Item rectangles are in screen
    // coordinates, while the input is injected in the form's client coordinates.
    POINT p{screenItem.left + 10, screenItem.top + 5};
    ScreenToClient(form_->Handle(), &p);
    platform::InjectMouse(form_->Handle(), WM_MOUSEMOVE, 0, p);
  }
  void ClickAt(const RECT &screenItem) {
    POINT p{screenItem.left + 10, screenItem.top + 5};
    ScreenToClient(form_->Handle(), &p);
    platform::InjectMouse(form_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p);
    platform::InjectMouse(form_->Handle(), WM_LBUTTONUP, 0, p);
  }

  TForm *form_ = nullptr;
  std::vector<std::function<void()>> steps_;
  size_t step_ = 0;
};

// The handler keeps the caption pointer itself, not a copy of the text, so callers pass string
// literals. The log must outlive the last click.
TMenuItem *Item(TMenuItem *parent, const char *caption, std::vector<std::string> *log) {
  auto *item = new TMenuItem(nullptr);
  item->Caption = caption;
  item->OnClick = [log, caption](TObject *) { log->push_back(caption); };
  parent->Add(item);
  return item;
}

}  // namespace

// Step one opens the submenu, step two selects its second item, and step three checks the pixels
// and clicks that item, which closes the menu and lets Popup return.
TEST_F(SkinMenuTest, ClassLibraryPopupMenuIsSkinnedWithItsSubmenuAtTheParentsClientEdge) {
  auto *popup = new TPopupMenu(form_);
  std::vector<std::string> log;
  Item(popup->Items(), "打开(&O)", &log);
  Item(popup->Items(), "保存(&S)", &log);
  Item(popup->Items(), "-", &log);
  // Positions count from 0 and include the separator, so this item is at 3, the position the first
  // step asks for.
  TMenuItem *recent = Item(popup->Items(), "最近打开(&R)", &log);
  Item(recent, "甲.txt", &log);
  Item(recent, "乙.txt", &log);
  Item(popup->Items(), "退出(&X)", &log);

  HWND top = nullptr, sub = nullptr;
  RECT topClient{}, second{};
  OnTicks({
      [&] {
        top = GetCapture();  // the menu window holds the mouse while it tracks
        ASSERT_TRUE(IsMenuWindow(top));
        ASSERT_EQ(SkinMenus().size(), 1u);
        const CSkinMenu &state = *SkinMenus().at(top);
        EXPECT_NE(state.menu, nullptr);
        EXPECT_EQ(state.parent, nullptr);
        EXPECT_EQ(GetWindowLongPtrA(top, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&SkinMenuWndProc));
        // Five pixels wider, the items five pixels further right.
        RECT client{};
        GetClientRect(top, &client);
        const RECT w = WindowRectOf(top);
        EXPECT_EQ(ClientOrigin(top).x, 3 + kMenuStripeRoom);
        EXPECT_EQ(ClientOrigin(top).y, 3);
        // The 6 is the 3-pixel frame on both sides. With a client width of 100 and a stripe room
        // of 5, the window is 111 wide.
        EXPECT_EQ(w.right - w.left, client.right + 6 + kMenuStripeRoom);
        POINT right{client.right, client.bottom};
        ClientToScreen(top, &right);
        // Mixes two sources: left and top come from the window, right and bottom from the client
        // area. The next step needs the client's right edge to place the submenu.
        topClient = RECT{w.left, w.top, right.x, right.y};
        RECT item{};
        ASSERT_TRUE(GetMenuItemRect(top, state.menu, 3, &item));
        MoveTo(item);  // opens the submenu
      },
      [&] {
        ASSERT_EQ(SkinMenus().size(), 2u);
        // The map's order says nothing about which menu opened first, so the submenu is found as
        // the entry that is not the top window.
        for (const auto &entry : SkinMenus())
          if (entry.first != top) sub = entry.first;
        ASSERT_TRUE(IsMenuWindow(sub));
        const CSkinMenu &state = *SkinMenus().at(sub);
        EXPECT_EQ(state.parent, SkinMenus().at(top).get());
        EXPECT_EQ(WindowRectOf(sub).left, topClient.right);  // over the parent's right border
        ASSERT_TRUE(GetMenuItemRect(sub, state.menu, 1, &second));
        MoveTo(second);
      },
      [&] {
        // Paints what is still pending, so that the screenshot and the pixel checks see finished
        // windows.
        for (HWND w : {top, sub}) UpdateWindow(w);
        ASSERT_TRUE(platform::display::SaveScreenScreenshot((g_buildFolder / "skin_popup_menu.png").string()));
        // The frame: a dark border round white, the stripe inset by 3.
        const RECT w = WindowRectOf(top);
        const int height = w.bottom - w.top;
        EXPECT_EQ(WindowPixel(top, 0, 0), skintest::kMenuDark);
        EXPECT_EQ(WindowPixel(top, w.right - w.left - 1, height - 1), skintest::kMenuDark);
        EXPECT_EQ(WindowPixel(top, 1, 1), RGB(255, 255, 255));
        EXPECT_EQ(WindowPixel(top, 2, height / 2), RGB(255, 255, 255));
        // The stripe covers columns 3 to 7, so both ends of its first row are checked. Its last
        // row is height - 4: in a window 100 high it runs from row 3 to row 96.
        EXPECT_EQ(WindowPixel(top, 3, 3), skintest::kMenuDark);
        EXPECT_EQ(WindowPixel(top, 7, 3), skintest::kMenuDark);
        EXPECT_TRUE(Near(WindowPixel(top, 3, height - 4), skintest::kMenuLight));
        EXPECT_EQ(WindowPixel(top, 3, 2), RGB(255, 255, 255));
        EXPECT_EQ(WindowPixel(sub, 0, 0), skintest::kMenuDark);
        // The system still draws the items: the selected one highlighted.
        POINT inSecond{second.left + 2, second.top + 2};
        // The rectangle was stored in screen coordinates. Two pixels in from the corner lies on
        // the item's background.
        ScreenToClient(sub, &inSecond);
        HDC dc = GetDC(sub);
        EXPECT_EQ(GetPixel(dc, inSecond.x, inSecond.y), GetSysColor(COLOR_HIGHLIGHT));
        ReleaseDC(sub, dc);
        ClickAt(second);
      },
  });
  popup->Popup(150, 150);
  EXPECT_EQ(step_, 3u);
  // Opening the submenu fires the parent item's OnClick as well, so its caption is logged before
  // that of the item clicked.
  EXPECT_EQ(log, (std::vector<std::string>{"最近打开(&R)", "乙.txt"}));
  EXPECT_TRUE(SkinMenus().empty());  // hidden menu windows are given back their own procedure
  EXPECT_TRUE(std::filesystem::exists(g_buildFolder / "skin_popup_menu.png"));
}

// The first step makes an initial selection; the second flushes its painting, then moves the
// selection by one and records just the messages of that move.
TEST_F(SkinMenuTest, MovingTheSelectionRepaintsOnlyTheTwoItemsWithRedrawingOff) {
  HMENU menu = CreatePopupMenu();
  // The ids run from 1, but MN_SELECTITEM and GetMenuItemRect take positions from 0, so position 3
  // is the item with id 4.
  for (UINT id = 1; id <= 6; ++id) AppendMenuA(menu, MF_STRING, id, ("项目" + std::to_string(id)).c_str());
  g_watch = SetWindowsHookExA(WH_CALLWNDPROC, WatchProc, nullptr, 0);
  HWND window = nullptr;
  RECT expected{};
  COLORREF third = 0, fourth = 0;
  OnTicks({
      [&] {
        window = GetCapture();
        SendMessageA(window, MN_SELECTITEM, 3, 0);  // the first change: drawn by the loop later
      },
      [&] {
        // Without this, the area left over from the first selection would be added to the update
        // box measured below.
        UpdateWindow(window);
        RECT r3{}, r4{};
        ASSERT_TRUE(GetMenuItemRect(window, menu, 3, &r3));
        ASSERT_TRUE(GetMenuItemRect(window, menu, 4, &r4));
        // Items 3 and 4 lie one above the other, so the upper one's top-left and the lower one's
        // bottom-right corner span both.
        POINT corners[2] = {{r3.left, r3.top}, {r4.right, r4.bottom}};
        MapWindowPoints(nullptr, window, corners, 2);
        expected = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        g_seen.clear();
        SendMessageA(window, MN_SELECTITEM, 4, 0);
        HDC dc = GetDC(window);
        third = GetPixel(dc, expected.left + 2, expected.top + 2);
        // The bottom edge is exclusive, so bottom - 3 still lies inside the lower item.
        fourth = GetPixel(dc, expected.left + 2, expected.bottom - 3);
        ReleaseDC(window, dc);
        EndMenu();
      },
  });
  TrackPopupMenuEx(menu, TPM_RETURNCMD, 150, 150, form_->Handle(), nullptr);
  DestroyMenu(menu);
  ASSERT_EQ(step_, 2u);
  // Exactly four messages: the selection, redrawing off, redrawing on, then one paint. More would
  // mean that the move was drawn in several parts.
  ASSERT_EQ(g_seen.size(), 4u);
  EXPECT_EQ(g_seen[0].message, MN_SELECTITEM);
  EXPECT_EQ(g_seen[1].message, WM_SETREDRAW);
  EXPECT_EQ(g_seen[1].wParam, 0u);
  EXPECT_EQ(g_seen[2].message, WM_SETREDRAW);
  EXPECT_EQ(g_seen[2].wParam, 1u);
  ASSERT_EQ(g_seen[3].message, WM_PAINT);  // at once, and only the two items
  EXPECT_EQ(g_seen[3].update.left, expected.left);
  EXPECT_EQ(g_seen[3].update.top, expected.top);
  EXPECT_EQ(g_seen[3].update.right, expected.right);
  EXPECT_EQ(g_seen[3].update.bottom, expected.bottom);
  EXPECT_EQ(third, GetSysColor(COLOR_MENU));
  EXPECT_EQ(fourth, GetSysColor(COLOR_HIGHLIGHT));
}

// Uses no fixture, so it sets the two global colours itself and puts the defaults back at the end.
TEST(SkinMenuStripe, GradientFromDarkToLightOrASolidBand) {
  struct Case {
    const char *name;
    COLORREF dark, light;
  } cases[] = {
      {"gradient", skintest::kMenuDark, skintest::kMenuLight},
      {"equal colours", RGB(10, 20, 30), RGB(10, 20, 30)},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 20, 40);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    g_clrMenuDark = c.dark;
    g_clrMenuLight = c.light;
    // Right and bottom are exclusive: the band is 5 wide and 34 high, and its last pixel is (7,
    // 36).
    const RECT stripe{3, 3, 8, 37};
    ASSERT_EQ(FillMenuStripe(dc, &stripe), 1);
    EXPECT_EQ(GetPixel(dc, 3, 3), c.dark);
    EXPECT_TRUE(Near(GetPixel(dc, 7, 36), c.light));
    // Row 20 is halfway down the band. A gradient has left the dark colour by then, while equal
    // colours still match it.
    EXPECT_EQ(GetPixel(dc, 3, 20) == c.dark, c.dark == c.light);
  }
  // Left equals right, so there is nothing to fill; this and a null rectangle are answered with 0.
  const RECT empty{3, 3, 3, 37};
  EXPECT_EQ(FillMenuStripe(dc, &empty), 0);
  EXPECT_EQ(FillMenuStripe(dc, nullptr), 0);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  g_clrMenuDark = kDefaultMenuDark;
  g_clrMenuLight = kDefaultMenuLight;
}

// One step walks the whole sequence: the print into a bitmap shows the skin's stripe, a frame
// paint during animation gives the system's border, and the first selection brings the skin's
// border back.
TEST_F(SkinMenuTest, WithAnimationTheFrameIsCapturedByPrintAndPaintedAgainAtTheFirstSelection) {
  HMENU menu = CreatePopupMenu();
  for (UINT id = 1; id <= 3; ++id) AppendMenuA(menu, MF_STRING, id, ("项目" + std::to_string(id)).c_str());
  COLORREF printed = 0, systemFrame = 0, afterSelection = 0;
  OnTicks({[&] {
    HWND window = GetCapture();
    CSkinMenu &state = *SkinMenus().at(window);
    state.animate = TRUE;  // as the system setting would have it
    const RECT w = WindowRectOf(window);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w.right - w.left, w.bottom - w.top);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageA(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT | PRF_CLIENT);
    printed = GetPixel(dc, 3, 3);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // A region value of 1 asks for the entire frame to be painted.
    SendMessageA(window, WM_NCPAINT, 1, 0);  // the system's own frame while the menu animates
    systemFrame = WindowPixel(window, 0, 0);
    SendMessageA(window, MN_SELECTITEM, 0, 0);
    afterSelection = WindowPixel(window, 0, 0);
    // The first selection clears this mark.
    EXPECT_EQ(state.firstShow, 0);
    EndMenu();
  }});
  TrackPopupMenuEx(menu, TPM_RETURNCMD, 150, 150, form_->Handle(), nullptr);
  DestroyMenu(menu);
  EXPECT_EQ(printed, skintest::kMenuDark);
  EXPECT_EQ(systemFrame, GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(afterSelection, skintest::kMenuDark);
}

// A state attached without a known menu takes the next one announced by WM_INITMENUPOPUP. A
// WM_CONTEXTMENU in between ends that waiting, so the state's menu stays null.
TEST_F(SkinMenuTest, AContextMenuClearsTheStateThatWaitsForItsMenu) {
  HMENU menu = CreatePopupMenu(), other = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "一");
  AppendMenuA(other, MF_STRING, 2, "二");
  struct Case {
    const char *name;
    bool contextMenu;
    HMENU expected;
  } cases[] = {{"announced next: taken", false, other}, {"after a context menu: left", true, nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as a handle that neither case expects, so a step that never ran cannot pass the
    // check.
    HMENU taken = menu;
    OnTicks({[&] {
      HWND window = GetCapture();
      // Shown again without an announced menu: a fresh state that waits.
      DetachSkinMenu(window);
      ASSERT_EQ(AttachSkinMenu(window), 1);
      EXPECT_EQ(SkinMenus().at(window)->menu, nullptr);
      if (c.contextMenu) OnMenuWindowMessage(form_->Handle(), WM_CONTEXTMENU, 0, 0);
      // The second menu is never shown; its handle just has to turn up in the waiting state.
      OnMenuWindowMessage(form_->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(other), 0);
      taken = SkinMenus().at(window)->menu;
      EndMenu();
    }});
    TrackPopupMenuEx(menu, TPM_RETURNCMD, 150, 150, form_->Handle(), nullptr);
    // Stops this case's ticks before the next case sets its own steps and locals.
    KillTimer(form_->Handle(), 7);
    EXPECT_EQ(taken, c.expected);
    EXPECT_TRUE(SkinMenus().empty());
  }
  DestroyMenu(menu);
  DestroyMenu(other);
}
