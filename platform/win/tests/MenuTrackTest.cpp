/*
 * Runs popup menus with no user present and checks which command they return, which messages they
 * send and what they draw. Tracking does not return until the menu closes, so input is either
 * queued beforehand or made by a timer callback that runs inside the menu's loop. A hook on sent
 * messages records what the owner and the menu windows receive, and subclasses the first menu
 * window as it is created. The callbacks are plain functions, so they share their state with the
 * tests through globals.
 */
#include <string>

#include "platform/win/DisplayInput.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WinTime.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;

namespace {

struct Seen {
  bool menuWindow;
  UINT message;
  WPARAM wParam;
};
std::vector<Seen> g_seen;
HWND g_owner = nullptr;
HHOOK g_hook = nullptr;
WNDPROC g_original = nullptr;
int g_throughSubclass = 0;

// Menu windows have the system class named "#32768". A null handle gives false, so GetCapture's
// result can be passed in directly.
bool IsMenuWindow(HWND h) {
  char name[16] = {};
  return h && GetClassNameA(h, name, sizeof name) && std::string(name) == "#32768";
}

// Stands in for a skinning subclass: counts and passes everything on.
LRESULT SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  ++g_throughSubclass;
  return CallWindowProcA(g_original, h, m, w, l);
}

// Sees a sent message before the window's own procedure does, so the subclass is in place in time
// for WM_CREATE itself.
LRESULT WatchProc(int code, WPARAM wParam, LPARAM lParam) {
  const auto *cwp = reinterpret_cast<const CWPSTRUCT *>(lParam);
  const bool menu = IsMenuWindow(cwp->hwnd);
  if (menu || cwp->hwnd == g_owner) g_seen.push_back({menu, cwp->message, cwp->wParam});
  // The check on g_original limits this to the first menu window. A second pass could store
  // SubclassProc as its own original, and it would then call itself without end.
  if (menu && cwp->message == WM_CREATE && !g_original)
    g_original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(cwp->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

std::function<void()> g_onTick;
void TickProc(HWND, UINT, UINT_PTR, DWORD) {
  if (g_onTick) g_onTick();
}

class MenuTrack : public WindowTest {
 public:
  void SetUp() override {
    WindowTest::SetUp();
    owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {100, 100, 500, 400});
    SetActiveWindow(owner);
    SetFocus(owner);
    Pump();
    // Positions from 0: Open, separator, Checked, Disabled, R3, R4, Next column, Sub. The tests
    // use these and the ids side by side, so a new item in the middle shifts both the positions
    // and the key counts.
    menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "&Open");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 2, "Checked");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 6, "Disabled");
    MENUITEMINFOA radio{};
    radio.cbSize = sizeof radio;
    radio.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA;
    radio.fType = MFT_RADIOCHECK;
    for (UINT id : {3u, 4u}) {
      std::string text = "R" + std::to_string(id);
      radio.wID = id;
      radio.fState = id == 4 ? MFS_CHECKED : 0;
      radio.dwItemData = id * 100;
      // The text lives for one pass of the loop, so the menu has to keep its own copy.
      radio.dwTypeData = text.data();
      // The position is past the end, which appends the item.
      InsertMenuItemA(menu, 0xFFFFFFFF, TRUE, &radio);
    }
    AppendMenuA(menu, MF_STRING | MF_MENUBREAK, 5, "&Next column");
    sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 10, "S1");
    AppendMenuA(sub, MF_STRING, 11, "&Second");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub");
  }
  void TearDown() override {
    // Destroys the submenu too, as it is attached to this menu.
    DestroyMenu(menu);
    if (g_hook) UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    g_onTick = nullptr;
    g_seen.clear();
    g_original = nullptr;
    WindowTest::TearDown();
  }
  UINT Track() {
    // With TPM_RETURNCMD the result is the chosen id, or 0 if the menu is cancelled.
    return static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD, 150, 150, owner, nullptr));
  }
  HWND owner = nullptr;
  HMENU menu = nullptr, sub = nullptr;
};

struct KeyCase {
  const char *name;
  std::vector<int> keys;  // virtual keys; a negative value is a typed character
  UINT expected;
};

class MenuKeys : public MenuTrack, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeys, ReturnTheChosenCommand) {
  platform::ManualClock clock(1000);
  platform::ScopedClock use(clock);
  // All keys go into the queue first; the menu's loop then takes them in order once Track starts
  // it.
  for (int k : GetParam().keys) {
    if (k < 0) {
      platform::InjectText(std::string(1, static_cast<char>(-k)));
    } else {
      platform::InjectKey(WM_KEYDOWN, k);
      platform::InjectKey(WM_KEYUP, k);
    }
  }
  EXPECT_EQ(Track(), GetParam().expected);
}

// Five times Down goes over Open, Checked, Disabled, R3 and R4, so Return gives 4. A disabled item
// can be selected, but Return on it does nothing and Escape then gives 0. Up from the start wraps
// to Sub; Return or Right opens it with S1 selected, so one more Return gives 10, and Down before
// it gives 11. Left closes just the submenu, and Escape the menu.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeys,
    ::testing::Values(KeyCase{"Accelerator", {-'o'}, 1},
                      KeyCase{"DownSkipsTheSeparator", {VK_DOWN, VK_DOWN, VK_RETURN}, 2},
                      KeyCase{"DisabledDoesNothing", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, 0},
                      KeyCase{"RadioItem", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 4},
                      KeyCase{"AcceleratorInTheSecondColumn", {-'N'}, 5},
                      KeyCase{"UpWrapsToTheSubmenu", {VK_UP, VK_RETURN, VK_RETURN}, 10},
                      KeyCase{"RightOpensTheSubmenu", {VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, 11},
                      KeyCase{"LeftThenEscapeCancels", {VK_UP, VK_RIGHT, VK_LEFT, VK_ESCAPE}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MenuTrack, MouseOpensTheSubmenuAndClicksAnItem) {
  platform::ManualClock clock(1000);
  platform::ScopedClock use(clock);
  SetTimer(owner, 7, 10, TickProc);
  int step = 0;
  RECT column1{}, column2{};
  // Each tick does one step. The submenu opens as a result of the first step, so its item
  // rectangles are asked for in the second.
  g_onTick = [&] {
    RECT r{};
    POINT p{};
    switch (step++) {
      case 0:
        ASSERT_TRUE(GetMenuItemRect(nullptr, menu, 0, &column1));
        ASSERT_TRUE(GetMenuItemRect(nullptr, menu, 6, &column2));
        ASSERT_TRUE(GetMenuItemRect(nullptr, menu, 7, &r));
        p = {r.left + 3, r.top + 3};
        // Item rectangles are in screen coordinates, while InjectMouse takes points relative to
        // the window it is given.
        ScreenToClient(owner, &p);
        platform::InjectMouse(owner, WM_MOUSEMOVE, 0, p);
        break;
      case 1:
        ASSERT_TRUE(GetMenuItemRect(nullptr, sub, 1, &r));
        p = {r.left + 3, r.top + 3};
        ScreenToClient(owner, &p);
        platform::InjectMouse(owner, WM_MOUSEMOVE, 0, p);
        platform::InjectMouse(owner, WM_LBUTTONDOWN, MK_LBUTTON, p);
        platform::InjectMouse(owner, WM_LBUTTONUP, 0, p);
        break;
      default: break;
    }
  };
  EXPECT_EQ(Track(), 11u);
  KillTimer(owner, 7);
  EXPECT_EQ(step, 2);
  EXPECT_EQ(column2.top, column1.top);  // the break starts a second column
  EXPECT_GT(column2.left, column1.left);
}

TEST_F(MenuTrack, MenuWindowGetsTheMessagesInWindowsOrderAndPrintsItsItems) {
  platform::ManualClock clock(1000);
  platform::ScopedClock use(clock);
  // Set before the hook is installed, so that the owner's first menu messages are recorded too.
  g_owner = owner;
  g_hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchProc, nullptr, 0);
  COLORREF selectedPixel = 0, plainPixel = 0;
  SetTimer(owner, 7, 10, TickProc);
  g_onTick = [&] {
    // The picture is to be taken once, so the timer stops itself on its first tick.
    KillTimer(owner, 7);
    RECT item{}, window{};
    ASSERT_TRUE(GetMenuItemRect(nullptr, menu, 0, &item));
    HWND menuWindow = GetCapture();  // the menu window holds the mouse while it tracks
    ASSERT_TRUE(IsMenuWindow(menuWindow));
    GetWindowRect(menuWindow, &window);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, window.right - window.left, window.bottom - window.top);
    HGDIOBJ old = SelectObject(dc, bmp);
    // Makes the menu draw itself into the bitmap, so the pixels do not depend on what the screen
    // shows.
    SendMessageA(menuWindow, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // One point is just inside the first item, selected by the Down key queued before tracking;
    // the other is 10 pixels below that item, where the plain background is expected.
    POINT inItem{item.left + 2, item.top + 2}, inSecond{item.left + 2, item.bottom + 10};
    ScreenToClient(menuWindow, &inItem);
    ScreenToClient(menuWindow, &inSecond);
    selectedPixel = GetPixel(dc, inItem.x, inItem.y);
    plainPixel = GetPixel(dc, inSecond.x, inSecond.y);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    platform::InjectKey(WM_KEYDOWN, VK_RETURN);
  };
  platform::InjectKey(WM_KEYDOWN, VK_DOWN);
  // Without TPM_RETURNCMD the result says only that tracking worked, not what was chosen.
  EXPECT_TRUE(TrackPopupMenuEx(menu, 0, 150, 150, owner, nullptr));
  EXPECT_EQ(selectedPixel, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(plainPixel, GetSysColor(COLOR_MENU));
  EXPECT_GT(g_throughSubclass, 0);

  std::vector<std::string> order;
  for (const Seen &s : g_seen) {
    const char *who = s.menuWindow ? "menu " : "owner ";
    switch (s.message) {
      case WM_ENTERMENULOOP: order.push_back(std::string(who) + "enter"); break;
      case WM_INITMENU: order.push_back(std::string(who) + "init"); break;
      case WM_INITMENUPOPUP: order.push_back(std::string(who) + "initpopup"); break;
      case WM_CREATE: order.push_back(std::string(who) + "create"); break;
      case MN_SIZEWINDOW: order.push_back(std::string(who) + "482"); break;
      case MN_SELECTITEM: order.push_back(std::string(who) + "485 " + std::to_string(s.wParam)); break;
      // The high word holds the item's flags. When the menu closes it is 0xFFFF, which appears as
      // 65535 in the expected list.
      case WM_MENUSELECT: order.push_back(std::string(who) + "select " + std::to_string(HIWORD(s.wParam))); break;
      case WM_UNINITMENUPOPUP: order.push_back(std::string(who) + "uninit"); break;
      case WM_EXITMENULOOP: order.push_back(std::string(who) + "exit"); break;
      case WM_DESTROY: order.push_back(std::string(who) + "destroy"); break;
      default: break;
    }
  }
  const std::string hilite = std::to_string(MF_HILITE);
  // The owner hears of the popup before its window exists, so it can still change the items, and
  // is told of the end after the window is destroyed.
  EXPECT_EQ(order, (std::vector<std::string>{"owner enter", "owner init", "owner initpopup", "menu create", "menu 482",
                                             "menu 485 0", "owner select " + hilite, "owner select 65535",
                                             "menu destroy", "owner uninit", "owner exit"}));
  // Without the return-command flag the choice comes as a posted command.
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 1u);
}

TEST_F(MenuTrack, ItemDataAndStatesReadBack) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
  // FALSE means that 4 is an id, not a position. Its data was set to 4 * 100.
  ASSERT_TRUE(GetMenuItemInfoA(menu, 4, FALSE, &info));
  EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
  EXPECT_TRUE(info.fState & MFS_CHECKED);
  EXPECT_EQ(info.dwItemData, 400u);
  EXPECT_TRUE(GetMenuState(menu, 6, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(menu, 5, MF_BYCOMMAND) & MF_MENUBREAK);
  EXPECT_EQ(GetSubMenu(menu, 7), sub);
  // An item that opens a submenu has no command id and reports all bits set.
  EXPECT_EQ(GetMenuItemID(menu, 7), 0xFFFFFFFFu);
  // Checks id 3 and clears the rest of the group from 3 to 4, so the mark moves away from 4.
  EXPECT_TRUE(CheckMenuRadioItem(menu, 3, 4, 3, MF_BYCOMMAND));
  EXPECT_TRUE(GetMenuState(menu, 3, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(menu, 4, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(DeleteMenu(menu, 7, MF_BYPOSITION));  // takes the submenu with it
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_FALSE(TrackPopupMenuEx(reinterpret_cast<HMENU>(1), TPM_RETURNCMD, 0, 0, owner, nullptr));
}

}  // namespace
