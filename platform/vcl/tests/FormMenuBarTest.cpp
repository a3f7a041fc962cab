// A form's menu bar: its place between the caption and the client area,
// which keeps its size; clicks and Alt with a letter open an item's
// pop-up menu, and the chosen item runs through its Click().
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinPaint.h"

using namespace vcltest;

namespace {

// Tells which pop-up menu opened, and runs `onTimer` inside its loop.
class TBarForm : public TForm {
 public:
  using TForm::TForm;
  HMENU shownPopup = nullptr;
  std::function<void()> onTimer;

 protected:
  void WndProc(TMessage &m) override {
    if (m.Msg == WM_INITMENUPOPUP && !shownPopup) shownPopup = reinterpret_cast<HMENU>(m.WParam);
    if (m.Msg == WM_TIMER && m.WParam == 5) {
      KillTimer(Handle(), 5);
      if (onTimer) onTimer();
      return;
    }
    TForm::WndProc(m);
  }
};

class FormMenuBar : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    form = new TBarForm(Application);
    form->SetBorderStyle(bsSingle);
    form->SetBounds(100, 100, 300, 200);
    form->SetClientSize(300, 200);
    menu = new TMainMenu(form);
    auto add = [&](TMenuItem *parent, const char *caption) {
      auto *item = new TMenuItem(form);
      item->Caption = caption;
      item->OnClick = [this, caption](TObject *) { log.push_back(caption); };
      parent->Add(item);
      return item;
    };
    TMenuItem *groups = add(menu->Items(), "分组管理(&G)");
    add(groups, "新建分组(&C)");
    add(menu->Items(), "隐藏")->Visible = false;
    files = add(menu->Items(), "导入导出(&P)");
    add(files, "导入(&I)");
    add(files, "导出(&O)");
    form->SetMenu(menu);
    form->Show();
    Pump();
    log.clear();
  }
  // A press and release at a point of the screen.
  static void ClickAt(POINT screen) {
    platform::InjectMouseAt(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, screen);
    platform::InjectMouseAt(nullptr, WM_LBUTTONUP, 0, screen);
  }
  // A point of the bar, `x` from its left, on the screen.
  POINT BarPoint(int x) const {
    RECT window{};
    GetWindowRect(form->Handle(), &window);
    const RECT bar = form->MenuBarRect();
    return POINT{window.left + bar.left + x, window.top + (bar.top + bar.bottom) / 2};
  }
  COLORREF WindowPixel(int x, int y) const {
    HDC dc = GetWindowDC(form->Handle());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(form->Handle(), dc);
    return c;
  }

  TBarForm *form = nullptr;
  TMainMenu *menu = nullptr;
  TMenuItem *files = nullptr;
  std::vector<std::string> log;
};

TEST_F(FormMenuBar, LiesBetweenTheCaptionAndTheClientAreaWhichKeepsItsSize) {
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 200);
  const RECT bar = form->MenuBarRect();
  EXPECT_EQ(bar.bottom - bar.top, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(bar.right - bar.left, 300);
  POINT origin{0, 0};
  ClientToScreen(form->Handle(), &origin);
  RECT window{};
  GetWindowRect(form->Handle(), &window);
  EXPECT_EQ(window.top + bar.bottom, origin.y);
  EXPECT_GT(bar.top, GetSystemMetrics(SM_CYCAPTION) - 2);  // below the caption
  struct Case {
    POINT screen;
    LRESULT hit;
  } cases[] = {{BarPoint(5), HTMENU},
               {BarPoint(299), HTMENU},
               {POINT{origin.x + 5, origin.y}, HTCLIENT},
               {POINT{origin.x + 5, window.top + 5}, HTCAPTION}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
    EXPECT_EQ(SendMessageA(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(c.screen.x, c.screen.y)), c.hit);
  }
  // Drawn in the menu bar colour, the first caption in the menu text colour.
  const COLORREF face = GetSysColor(COLOR_MENUBAR);
  EXPECT_EQ(WindowPixel(bar.left + 2, bar.top + 2), face);
  bool text = false;
  for (int x = bar.left; x < bar.left + 80 && !text; ++x)
    for (int y = bar.top; y < bar.bottom && !text; ++y) text = WindowPixel(x, y) == GetSysColor(COLOR_MENUTEXT);
  EXPECT_TRUE(text);

  // Without the menu the bar goes; the menu freed takes it along too.
  form->SetMenu(nullptr);
  EXPECT_EQ(form->ClientHeight(), 200);
  EXPECT_EQ(form->MenuBarRect().bottom, 0);
  form->SetMenu(menu);
  delete menu;
  EXPECT_EQ(form->Menu(), nullptr);
  EXPECT_EQ(form->MenuBarRect().bottom, 0);
}

TEST_F(FormMenuBar, AClickOpensTheItemsPopupAndTheChosenOneRuns) {
  const RECT bar = form->MenuBarRect();
  std::vector<platform::MenuBarItem> shown{{"分组管理(&G)"}, {"导入导出(&P)"}};
  platform::LayoutMenuBar(shown, bar);
  const RECT place = shown[1].rect;
  const COLORREF edge = GetSysColor(COLOR_BTNSHADOW);
  bool pressedWhileOpen = false;
  form->onTimer = [&] {
    ASSERT_NE(form->shownPopup, nullptr);
    RECT item{};
    ASSERT_TRUE(GetMenuItemRect(nullptr, form->shownPopup, 1, &item));
    pressedWhileOpen = WindowPixel(place.left + 3, place.top) == edge;
    ClickAt(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  };
  SetTimer(form->Handle(), 5, 10, nullptr);
  EXPECT_NE(WindowPixel(place.left + 3, place.top), edge);
  ClickAt(BarPoint((place.left + place.right) / 2 - bar.left));
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"导入导出(&P)", "导出(&O)"}));
  EXPECT_TRUE(pressedWhileOpen);  // the item shows pressed while its menu is open
  EXPECT_EQ(WindowPixel(place.left + 3, place.top), GetSysColor(COLOR_MENUBAR));
}

TEST_F(FormMenuBar, AltAndTheAcceleratorOpenTheItemAndItsLettersChoose) {
  for (int vk : {VK_MENU, int{'P'}}) platform::InjectKeyEvent(vk, true, false);
  for (int vk : {int{'P'}, VK_MENU}) platform::InjectKeyEvent(vk, false, false);
  platform::InjectText("i");
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"导入导出(&P)", "导入(&I)"}));
  // A letter that opens nothing stays the control's.
  log.clear();
  EXPECT_FALSE(form->MenuBarKey('X'));
  EXPECT_FALSE(form->MenuBarKey(VK_MENU));
  EXPECT_TRUE(log.empty());
}

}  // namespace
