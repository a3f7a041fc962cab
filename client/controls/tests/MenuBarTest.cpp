/*
 * Drives a skinned menu bar with mouse messages and checks its layout, its pixels, the commands it
 * posts to the main window and the menu entries it fires. Each fixture test starts from a popup
 * window holding a host child, which in turn holds the bar, with a skin written and loaded before
 * the items are laid out. Clicks on menu items are recorded as captions in a shared log, while
 * posted commands stay in the queue until a test drains them, so none of them is carried out. The
 * numbering of popup entries is tested apart, on a plain menu without any window.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "client/controls/tests/SkinFixture.h"
#include "controls/MenuBar.h"
#include "controls/Skin.h"
#include "foundation/UserPath.h"
#include "platform/display/Display.h"
#include "platform/gdi/TestFont.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinTime.h"

using namespace vexon::controls;
using platform::testing::TempDir;

namespace {

// Taken during static initialisation, before any fixture is built, so the screenshot still lands
// here if the working directory changes later.
const std::filesystem::path g_buildFolder = std::filesystem::current_path();
constexpr int kWidth = 600;  // the right image starts at 360, the window buttons at 550

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// The part of a queued message that the tests compare; lParam is left out, so a difference there
// goes unnoticed.
struct Posted {
  UINT message;
  WPARAM wParam;
  bool operator==(const Posted &) const = default;
};

class MenuBarTest : public ::testing::Test {
 protected:
  // Time stands at 100000 unless a test moves the clock, so nothing timed through it depends on
  // how fast the machine runs.
  MenuBarTest() : clock_(100000), useClock_(clock_) {}
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    // The static makes the registration run once per process. A second call with the same class
    // name would return 0 and trip the assertion below for every later test.
    static const ATOM atom = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = PlainProc;
      wc.lpszClassName = "VxBarHost";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      return RegisterClassA(&wc);
    }();
    ASSERT_NE(atom, 0);
    skintest::WriteSkin(1, 1, Ini());
    // A bare popup has no frame, so its window and client corners coincide. The drag test counts
    // its expected position from this (100, 100).
    main_ = CreateWindowExA(0, "VxBarHost", "", WS_POPUP | WS_VISIBLE, 100, 100, kWidth, 400, nullptr, nullptr, nullptr,
                            nullptr);
    host_ = CreateWindowExA(0, "VxBarHost", "", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, skintest::kBarHeight, main_,
                            nullptr, nullptr, nullptr);
    SetActiveWindow(main_);
    SetFocus(main_);
    file_ = Item(menu_.Items(), "文件(&F)");
    a_ = Item(file_, "A");
    Item(a_, "A1");
    Item(a_, "A2");
    Item(file_, "B");
    Item(file_, "隐藏")->Visible = false;
    // Hidden and empty top-level entries are skipped by the bar but still hold a place in the
    // menu, so the two indices drift apart: bar items 0 to 4 are menu entries 0, 3, 4, 5 and 6.
    Item(menu_.Items(), "隐藏")->Visible = false;
    Item(menu_.Items(), "");
    Item(Item(menu_.Items(), "视图(&V)"), "V1");
    Item(Item(menu_.Items(), "特色功能"), "T1");
    Item(Item(menu_.Items(), "窗口(&W)"), "W1");
    Item(Item(menu_.Items(), "帮助(&H)"), "H1");

    bar_ = std::make_unique<EMenuBar>(&menu_);
    ASSERT_TRUE(bar_->Create(0, WS_CHILD | WS_VISIBLE, 0, 0, kWidth, skintest::kBarHeight, host_));
    // The skin comes before the layout, because how many items fit depends on where the right
    // image starts.
    EXPECT_EQ(LoadMenuSkin(*bar_), skintest::kBarHeight);
    bar_->LayoutItems();
    bar_->Resize(kWidth, skintest::kBarHeight);
    // Drops commands queued during set-up, so that the first drain in a test returns only what the
    // test itself caused.
    DrainPosted();
  }
  void TearDown() override {
    // The fixture frees the skin bitmaps itself. It has to read the handles while the bar object
    // still exists, hence before the reset.
    for (HBITMAP image : {bar_->m_hLeftImage, bar_->m_hRightImage, bar_->m_hMinImage, bar_->m_hMaxImage,
                          bar_->m_hRestoreImage, bar_->m_hCloseImage})
      DeleteObject(image);
    // The bar object goes first, while its window still exists; destroying the main window takes
    // all its child windows with it.
    bar_.reset();
    DestroyWindow(main_);
    MSG msg;
    // Removing WM_PAINT from the queue does not clear the update region, so the same message would
    // come back for ever. Validating the window ends that, and the count bounds the loop in any
    // case.
    for (int n = 0; n < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
      if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
  }
  // Called from SetUp and not from the constructor, so an override in a derived fixture takes
  // effect.
  virtual std::string Ini() { return skintest::DefaultIni(10); }

  // The handler keeps only the caption pointer, so a caption must outlive the item; the string
  // literals passed here do. The item is returned so that calls can be nested to build a submenu.
  TMenuItem *Item(TMenuItem *parent, const char *caption) {
    auto *item = new TMenuItem(nullptr);
    item->Caption = caption;
    item->OnClick = [this, caption](TObject *) { log_.push_back(caption); };
    parent->Add(item);
    return item;
  }
  // Takes client coordinates of the bar and returns only when the bar has handled the message.
  // Whatever the bar posts meanwhile waits for DrainPosted.
  LRESULT Send(UINT message, int x, int y, WPARAM keys = 0) {
    return SendMessageA(bar_->GetHandle(), message, keys, MAKELPARAM(x, y));
  }
  // What the bar posted to the main window.
  std::vector<Posted> DrainPosted() {
    std::vector<Posted> posted;
    MSG msg;
    // Each round tries WM_SYSCOMMAND first, so system commands come out ahead of deferred opens
    // whatever order they were posted in. Messages are removed but not dispatched: a close or
    // maximize never reaches the window, and the next case starts from the same state.
    while (PeekMessageA(&msg, main_, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE) ||
           PeekMessageA(&msg, main_, WM_DEFERRED_OPEN, WM_DEFERRED_OPEN, PM_REMOVE))
      posted.push_back({msg.message, msg.wParam});
    return posted;
  }
  COLORREF Pixel(int x, int y) {
    // Paints whatever the bar has invalidated before reading. A colour change is therefore seen
    // only if the bar asked for the repaint itself.
    UpdateWindow(bar_->GetHandle());
    HDC dc = GetDC(bar_->GetHandle());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(bar_->GetHandle(), dc);
    return c;
  }
  void Repaint() {
    InvalidateRect(bar_->GetHandle(), nullptr, FALSE);
    UpdateWindow(bar_->GetHandle());
  }

  platform::gdi::ScopedTestFont font_;
  platform::ManualClock clock_;
  // Declared after the clock it refers to, so it is destroyed before it.
  platform::ScopedClock useClock_;
  TempDir dir_;
  HWND main_ = nullptr, host_ = nullptr;
  TMainMenu menu_{nullptr};
  TMenuItem *file_ = nullptr, *a_ = nullptr;
  // Declared after the menu it points to, so the menu outlives it even without the reset in
  // TearDown.
  std::unique_ptr<EMenuBar> bar_;
  std::vector<std::string> log_;
};

}  // namespace

TEST_F(MenuBarTest, ItemsAreLaidOutFromTheMarginAndOnlyThoseLeftOfTheRightImageCount) {
  // Each item is its caption plus 24; the hidden and the empty one take no room.
  ASSERT_EQ(bar_->GetItemCount(), 5);
  // Every caption is eight cells of six pixels, the ampersand included: 48 + 24 = 72. Starting at
  // the margin of 10, each item begins where the last one ends, and the fifth would end at 370,
  // past the right image at 360.
  const int lefts[] = {10, 82, 154, 226, 298};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const RECT r = bar_->GetItemRect(i);
    EXPECT_EQ(r.left, lefts[i]);
    EXPECT_EQ(r.right, lefts[i] + 72);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, skintest::kBarHeight - 2);
  }
  EXPECT_EQ(bar_->GetFitCount(), 4);  // "帮助" reaches into the right image
  struct Case {
    int x, y, item, menuIndex;
  } cases[] = {
      {10, 2, 0, 0},  {81, 27, 0, 0}, {82, 10, 1, 3}, {9, 10, -1, -1},
      {20, 1, -1, -1}, {20, 28, -1, -1}, {300, 10, -1, -1},
  };
  // Left and top edges belong to an item, right and bottom edges do not: x = 81 is still item 0
  // and 82 is item 1, row 27 hits and row 28 misses. The point (300, 10) lies in the fifth item,
  // which does not fit and so cannot be hit.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(bar_->HitTest(c.x, c.y), c.item);
    EXPECT_EQ(bar_->HitTestMenuIndex(c.x, c.y), c.menuIndex);
  }
  // The right image is 240 wide and stays at the right edge, so at 700 it starts at 460 and the
  // fifth item, ending at 370, now fits.
  SetWindowPos(bar_->GetHandle(), nullptr, 0, 0, 700, 26, SWP_NOZORDER | SWP_NOMOVE);  // through WM_SIZE
  EXPECT_EQ(bar_->GetFitCount(), 5);
  EXPECT_EQ(bar_->GetItemRect(4).bottom, 24);
  EXPECT_EQ(bar_->HitTestMenuIndex(300, 10), 6);
}

TEST_F(MenuBarTest, TheGradientRunsBetweenTheTwoImagesAndTheItemsAreDrawnInTheirColours) {
  const COLORREF l = skintest::kLeftEnd, r = skintest::kRightStart;
  // x from xL = 199 to xR = 360: each channel is l - (l - r) * (x - 200) / 159.
  auto expected = [&](int x) {
    // Integer division truncates, so the order of the operations is part of the expected value. At
    // x = 200 the result is exactly a, and at x = 359 the factor is 159 / 159 and gives exactly b.
    auto mix = [&](int a, int b) { return a - (a - b) * (x - 200) / 159; };
    return RGB(mix(GetRValue(l), GetRValue(r)), mix(GetGValue(l), GetGValue(r)), mix(GetBValue(l), GetBValue(r)));
  };
  Repaint();
  for (int x : {199, 200, 201, 280, 358, 359, 360}) {
    SCOPED_TRACE(x);
    const COLORREF want = x == 199 ? l : x == 360 ? r : expected(x);
    EXPECT_EQ(Pixel(x, 0), want);
  }
  // The buttons are 16 pixels apart, counted from the right edge; the extra 8 goes to the middle
  // of each, giving x = 590, 574 and 558.
  EXPECT_EQ(Pixel(kWidth - 2 - 8, 15), skintest::kCloseColor);  // the buttons, centred
  EXPECT_EQ(Pixel(kWidth - 18 - 8, 15), skintest::kMaxColor);
  EXPECT_EQ(Pixel(kWidth - 34 - 8, 15), skintest::kMinColor);

  // Text boxes of the test font: a double-byte glyph fills rows 1-11 of its cell.
  EXPECT_EQ(Pixel(25, 15), RGB(0, 0, 0));          // "文件" in the menu text colour
  // Text probes sit three pixels into a caption. Item 2 starts at 154, half of the 24 extra pixels
  // brings the text to 166, and 169 falls in its first glyph.
  EXPECT_EQ(Pixel(169, 15), RGB(255, 0, 0));       // "特色功能" always in the highlight text colour
  EXPECT_NE(Pixel(313, 15), RGB(0, 0, 0));         // "帮助" does not fit: not drawn
  Send(WM_MOUSEMOVE, 100, 10);
  EXPECT_EQ(bar_->GetHotItem(), 1);
  EXPECT_EQ(Pixel(84, 15), RGB(215, 253, 198));    // the hot background
  EXPECT_EQ(Pixel(97, 15), RGB(0, 0, 128));        // the hot item's text in the border colour
  Send(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(bar_->GetHotItem(), -1);
  EXPECT_NE(Pixel(84, 15), RGB(215, 253, 198));

  // The caption text, centred between the last item (298) and the right image (360).
  bar_->SetCaptionText("Vexon");
  // Five characters take 30 of the 62 free pixels, so the text starts at 298 + 16 = 314.
  EXPECT_EQ(Pixel(315, 14), RGB(255, 255, 0));
  EXPECT_NE(Pixel(313, 14), RGB(255, 255, 0));
  bar_->SetCaptionText("VexonVexonVex");  // 78 pixels in 62: not drawn at all
  for (int x = 298; x < 360; ++x) ASSERT_NE(Pixel(x, 14), RGB(255, 255, 0)) << x;
  std::string longText(100, 'x');
  bar_->SetCaptionText(longText.c_str());
  // A child is clipped to its parents, so all three windows must grow before pixels beyond 600 can
  // be read.
  SetWindowPos(main_, nullptr, 0, 0, 1200, 400, SWP_NOZORDER | SWP_NOMOVE);
  SetWindowPos(host_, nullptr, 0, 0, 1200, skintest::kBarHeight, SWP_NOZORDER | SWP_NOMOVE);
  SetWindowPos(bar_->GetHandle(), nullptr, 0, 0, 1200, skintest::kBarHeight, SWP_NOZORDER | SWP_NOMOVE);
  // 63 characters kept, 378 pixels centred between 370 and 960: from 476 to 854.
  EXPECT_EQ(Pixel(477, 14), RGB(255, 255, 0));
  EXPECT_EQ(Pixel(849, 14), RGB(255, 255, 0));
  EXPECT_NE(Pixel(855, 14), RGB(255, 255, 0));
  // A double-byte character across the 63rd byte is left out whole: 62
  // characters, 372 pixels from 479 to 851, and no lone lead byte drawn.
  bar_->SetCaptionText((std::string(62, 'x') + "中文").c_str());
  EXPECT_NE(Pixel(478, 14), RGB(255, 255, 0));
  EXPECT_EQ(Pixel(479, 14), RGB(255, 255, 0));
  EXPECT_EQ(Pixel(849, 14), RGB(255, 255, 0));
  EXPECT_NE(Pixel(852, 14), RGB(255, 255, 0));
}

TEST_F(MenuBarTest, ClicksInTheRightImagePostTheirCommands) {
  // The quoted d is x - 360, the distance into the right image. The window buttons answer down to
  // row 15 only, while the two text areas also answer at row 25.
  struct Case {
    const char *name;
    int x, y;
    std::vector<Posted> posted;
  } cases[] = {
      {"close", 590, 5, {{WM_SYSCOMMAND, SC_CLOSE}}},
      {"close at the lowest row", 582, 15, {{WM_SYSCOMMAND, SC_CLOSE}}},
      {"close below the buttons", 590, 16, {}},
      {"maximize", 570, 5, {{WM_SYSCOMMAND, SC_MAXIMIZE}}},
      {"minimize", 550, 5, {{WM_SYSCOMMAND, SC_MINIMIZE}}},
      {"left of the buttons", 549, 5, {}},  // d = 189
      {"trading panel at the area's start", 366, 25, {{WM_DEFERRED_OPEN, 1}}},
      {"trading panel", 438, 5, {{WM_DEFERRED_OPEN, 1}}},  // d = 78
      {"between the areas", 439, 5, {}},
      {"between the areas, last", 442, 5, {}},
      {"online support", 443, 25, {{WM_DEFERRED_OPEN, 0}}},  // d = 83
      {"online support, last", 515, 5, {{WM_DEFERRED_OPEN, 0}}},
      {"right of the areas", 516, 5, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Send(WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
    // The release must add nothing: a whole click yields exactly one command.
    Send(WM_LBUTTONUP, c.x, c.y);
    EXPECT_EQ(DrainPosted(), c.posted);
  }
  // The host and the bar keep their width, because the plain window procedure does not resize
  // children. The same point therefore still hits the button, and the press alone posts the
  // command.
  ShowWindow(main_, SW_MAXIMIZE);
  Send(WM_LBUTTONDOWN, 570, 5, MK_LBUTTON);
  EXPECT_EQ(DrainPosted(), (std::vector<Posted>{{WM_SYSCOMMAND, SC_RESTORE}}));
}

TEST_F(MenuBarTest, TheEmptyStripDragsTheMainWindowAndADoubleClickMaximizesOrRestores) {
  Send(WM_LBUTTONDOWN, 5, 10, MK_LBUTTON);
  EXPECT_EQ(GetCapture(), bar_->GetHandle());
  // The pointer moves by (20, 5) from the press, and the window follows from (100, 100) to (120,
  // 105).
  Send(WM_MOUSEMOVE, 25, 15, MK_LBUTTON);
  RECT r{};
  GetWindowRect(main_, &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 105);
  Send(WM_LBUTTONUP, 25, 15);
  EXPECT_EQ(GetCapture(), nullptr);
  Send(WM_MOUSEMOVE, 40, 15);  // no button held: no move
  GetWindowRect(main_, &r);
  EXPECT_EQ(r.left, 120);

  struct Case {
    const char *name;
    int x, y;
    std::vector<Posted> posted;
  } cases[] = {
      {"the corner", 5, 10, {{WM_SYSCOMMAND, SC_CLOSE}}},
      {"the empty strip", 340, 10, {{WM_SYSCOMMAND, SC_MAXIMIZE}}},
      {"into the right image", 366, 10, {{WM_SYSCOMMAND, SC_MAXIMIZE}}},
      {"further in", 367, 10, {}},
      {"an item", 100, 10, {}},
  };
  // Only the double-click message is sent, without the press that precedes it in real input, so no
  // single-click command mixes into the result.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Send(WM_LBUTTONDBLCLK, c.x, c.y, MK_LBUTTON);
    EXPECT_EQ(DrainPosted(), c.posted);
  }

  ShowWindow(main_, SW_MAXIMIZE);
  GetWindowRect(main_, &r);
  Send(WM_LBUTTONDBLCLK, 340, 10, MK_LBUTTON);
  EXPECT_EQ(DrainPosted(), (std::vector<Posted>{{WM_SYSCOMMAND, SC_RESTORE}}));
  Send(WM_LBUTTONDOWN, 340, 10, MK_LBUTTON);
  Send(WM_MOUSEMOVE, 360, 20, MK_LBUTTON);
  RECT after{};
  GetWindowRect(main_, &after);
  EXPECT_EQ(after.left, r.left);  // a maximized window stays put
  Send(WM_LBUTTONUP, 360, 20);
}

TEST_F(MenuBarTest, AnItemOpensItsMenuNumberedSubmenuFirstAndFiresTheChosenEntry) {
  // Neither an item index nor the -1 for no hot item, so a handler that never ran would show.
  int hotWhileOpen = -2;
  file_->OnClick = [&](TObject *) {
    log_.push_back("文件(&F)");
    hotWhileOpen = bar_->GetHotItem();
  };
  // Input waits in order: the menu's own loop takes the keys. A, into A (A1), A2.
  for (int vk : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) platform::InjectKey(WM_KEYDOWN, vk);
  // Returns only after the menu has closed, which is why the keys are queued beforehand. In the
  // log, "A" comes from filling its submenu and "A2" from the choice.
  Send(WM_LBUTTONDOWN, 20, 10, MK_LBUTTON);
  EXPECT_EQ(log_, (std::vector<std::string>{"文件(&F)", "A", "A2"}));
  EXPECT_EQ(hotWhileOpen, 0);
  EXPECT_EQ(bar_->GetHotItem(), -1);
}

TEST(PopupMenuFill, NumbersSubmenuEntriesBeforeTheirParentAndFiresByNumber) {
  std::vector<std::string> log;
  TMenuItem root(nullptr);
  auto item = [&](TMenuItem *parent, const char *caption) {
    auto *i = new TMenuItem(nullptr);
    i->Caption = caption;
    i->OnClick = [&log, caption](TObject *) { log.push_back(caption); };
    parent->Add(i);
    return i;
  };
  TMenuItem *a = item(&root, "A");
  item(a, "A1");
  item(a, "A2");
  item(&root, "B");
  // A hidden entry takes neither a number nor a position, while the separator after it takes both.
  item(&root, "H")->Visible = false;
  item(&root, "-");
  item(&root, "C")->Enabled = false;
  TMenuItem *d = item(&root, "D");
  d->RadioItem = true;
  d->Checked = true;
  d->Tag = 77;
  item(&root, "E")->Break = mbBarBreak;

  HMENU menu = CreatePopupMenu();
  // Returns the next free number: eight entries numbered from 1 leave 9.
  EXPECT_EQ(FillPopupMenu(menu, &root, 1), 9u);
  EXPECT_EQ(log, std::vector<std::string>{"A"});  // a submenu's parent, before it is filled
  struct Entry {
    HMENU menu;
    int position;
    UINT id, type, state;
    ULONG_PTR data;
  };
  HMENU sub = GetSubMenu(menu, 0);
  ASSERT_NE(sub, nullptr);
  const Entry entries[] = {
      {sub, 0, 1, MFT_STRING, 0, 0},
      {sub, 1, 2, MFT_STRING, 0, 0},
      {menu, 0, 3, MFT_STRING, 0, 0},
      {menu, 1, 4, MFT_STRING, 0, 0},
      {menu, 2, 5, MFT_SEPARATOR, 0, 0},
      {menu, 3, 6, MFT_STRING, MFS_GRAYED, 0},
      {menu, 4, 7, MFT_RADIOCHECK, MFS_CHECKED, 77},
      {menu, 5, 8, MFT_MENUBARBREAK, 0, 0},
  };
  for (const Entry &e : entries) {
    SCOPED_TRACE(e.id);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
    // Looked up by position, so that the number is a checked result and not the search key.
    ASSERT_TRUE(GetMenuItemInfoA(e.menu, static_cast<UINT>(e.position), TRUE, &info));
    EXPECT_EQ(info.wID, e.id);
    EXPECT_EQ(info.fType, e.type);
    EXPECT_EQ(info.fState, e.state);
    EXPECT_EQ(info.dwItemData, e.data);
  }
  DestroyMenu(menu);

  log.clear();
  // Zero means the entry was found and fired. Number 50 runs off the end and returns 9, the next
  // free number, with nothing fired. Passing A on the way to A2 or B does not fire A either.
  EXPECT_EQ(InvokeMenuItemByIndex(&root, 2, 1), 0u);
  EXPECT_EQ(InvokeMenuItemByIndex(&root, 3, 1), 0u);
  EXPECT_EQ(InvokeMenuItemByIndex(&root, 4, 1), 0u);
  EXPECT_EQ(InvokeMenuItemByIndex(&root, 50, 1), 9u);
  EXPECT_EQ(log, (std::vector<std::string>{"A2", "A", "B"}));
}

// The bar in the look of a real skin font, written to the build folder.
class MenuBarShot : public MenuBarTest {
 protected:
  std::string Ini() override {
    std::string ini = skintest::DefaultIni(10);
    // 9 is the length of the replaced name. The loop ends because the new name does not contain
    // the old one.
    for (size_t at; (at = ini.find("VexonTest")) != std::string::npos;) ini.replace(at, 9, "宋体");
    return ini;
  }
};

TEST_F(MenuBarShot, IsWrittenToTheBuildFolder) {
  platform::gdi::SetTestFontDefault(false);
  bar_->SetCaptionText("Orvik");
  // SetUp measured the items in the test font, so they are laid out again after the switch to a
  // real one.
  bar_->LayoutItems();
  Send(WM_MOUSEMOVE, 100, 10);
  RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const std::filesystem::path shot = g_buildFolder / "menu_bar.png";
  ASSERT_TRUE(platform::display::SaveWindowScreenshot(main_, shot.string()));
  EXPECT_TRUE(std::filesystem::exists(shot));
}
