/*
 * Builds menus from menu items, picks entries by queued mouse and key input and checks which click
 * handlers ran. Item() hangs an entry under a parent and lets it record its caption in a shared
 * log, so the order of clicks can be compared at the end. TTestMenuBar turns a main menu's top
 * level into a strip: DrawTo() fills the rectangles, and a later press looks its x up in them and
 * runs that item's sub-items as a pop-up. A press before the first layout finds no rectangles and
 * does nothing.
 */
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

// A null log leaves the item without a click handler. Otherwise the handler keeps the log's
// pointer, so the vector must outlive the last click; the caption is copied.
TMenuItem *Item(TComponent *owner, TMenuItem *parent, const std::string &caption, std::vector<std::string> *log) {
  auto *item = new TMenuItem(owner);
  item->Caption = caption;
  if (log) item->OnClick = [log, caption](TObject *) { log->push_back(caption); };
  parent->Add(item);
  return item;
}

// A strip that lays out and draws the top-level items of a main menu and
// opens an item's sub-items as a pop-up menu when clicked.
class TTestMenuBar : public TCustomControl {
 public:
  TTestMenuBar(TComponent *owner, TMainMenu *menu) : TCustomControl(owner), menu_(menu) {}
  std::vector<RECT> rects;
  // Each item gets a rectangle, even one hidden or without a caption, so that index i means the
  // same item in rects and in the menu. Such an item is 0 wide: after a first item 60 wide it gets
  // 60 to 60, and the next starts at 60. The 24 added to the text width is a margin of 12 on both
  // sides, which DrawTo() relies on when it starts the text at left + 12.
  void Layout(TCanvas *canvas) {
    rects.clear();
    int x = 0;
    for (int i = 0; i < menu_->Items()->Count(); ++i) {
      TMenuItem *it = menu_->Items()->Items(i);
      const int w = it->Visible && !it->Caption.empty() ? canvas->TextWidth(it->Caption) + 24 : 0;
      rects.push_back(RECT{x, 0, x + w, Height()});
      x += w;
    }
  }
  void DrawTo(TCanvas *canvas) {
    Layout(canvas);
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(RECT{0, 0, Width(), Height()});
    canvas->Font()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsClear);
    for (size_t i = 0; i < rects.size(); ++i)
      if (rects[i].right > rects[i].left)
        canvas->TextOut(rects[i].left + 12, 2, menu_->Items()->Items(static_cast<int>(i))->Caption);
  }

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    for (size_t i = 0; i < rects.size(); ++i) {
      // The right edge belongs to the next item, so a rectangle of no width can't be hit.
      if (x < rects[i].left || x >= rects[i].right) continue;
      TMenuItem *top = menu_->Items()->Items(static_cast<int>(i));
      HMENU popup = CreatePopupMenu();
      // Numbers start at 1 because TrackPopupMenuEx returns 0 when the menu closes without a
      // choice. FindByCommand() below must be given the same start to find the item again.
      TMenu::FillNative(popup, top, 1);
      const POINT at = ClientToScreen(POINT{rects[i].left, rects[i].bottom});
      // Doesn't return until the menu closes; with TPM_RETURNCMD the choice comes back as the
      // result instead of a WM_COMMAND message.
      const UINT cmd = static_cast<UINT>(TrackPopupMenuEx(popup, TPM_RETURNCMD, at.x, at.y, Handle(), nullptr));
      DestroyMenu(popup);
      if (TMenuItem *chosen = TMenu::FindByCommand(top, cmd, 1)) chosen->Click();
      return;
    }
  }

 private:
  TMainMenu *menu_;
};

}  // namespace

TEST_F(VclTest, PopupMenuNumbersSubmenusFirstAndRunsTheChosenItem) {
  auto *form = new TForm(Application);
  form->SetBounds(0, 0, 300, 200);
  auto *panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetAlign(alClient);
  auto *popup = new TPopupMenu(form);
  std::vector<std::string> log;
  TMenuItem *a = Item(form, popup->Items(), "A", &log);
  Item(form, a, "A1", &log);
  Item(form, a, "A2", &log);
  TMenuItem *hidden = Item(form, popup->Items(), "Hidden", &log);
  hidden->Visible = false;
  Item(form, popup->Items(), "B", &log);
  TMenuItem *r1 = Item(form, popup->Items(), "R1", nullptr);
  TMenuItem *r2 = Item(form, popup->Items(), "R2", nullptr);
  // Both items share a parent and group 3, so checking R2 takes the check off R1.
  for (TMenuItem *r : {r1, r2}) {
    r->RadioItem = true;
    r->GroupIndex = 3;
  }
  r1->SetChecked(true);
  r2->SetChecked(true);
  EXPECT_FALSE(r1->Checked);

  // A submenu's entries are numbered before the item that opens it: A1 is 1, A2 is 2, A is 3. The
  // hidden item uses no number, which makes B 4.
  EXPECT_EQ(TMenu::FindByCommand(popup->Items(), 1, 1)->Caption, "A1");
  EXPECT_EQ(TMenu::FindByCommand(popup->Items(), 3, 1), a);
  EXPECT_EQ(TMenu::FindByCommand(popup->Items(), 4, 1)->Caption, "B");

  panel->SetPopupMenu(popup);
  bool shown = false;
  popup->OnPopup = [&](TObject *) { shown = true; };
  form->Show();
  Pump();
  // A right click on the panel opens its menu; A's submenu, then its second entry.
  // Input waits in order: the menu's loop takes the keys.
  platform::InjectMouse(panel->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, {20, 20});
  platform::InjectMouse(panel->Handle(), WM_RBUTTONUP, 0, {20, 20});
  for (int vk : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) platform::InjectKey(WM_KEYDOWN, vk);
  Pump();
  EXPECT_TRUE(shown);
  EXPECT_EQ(popup->PopupComponent, panel);
  // Opening A fired its own click first, then the chosen entry ran.
  EXPECT_EQ(log, (std::vector<std::string>{"A", "A2"}));
}

TEST_F(VclTest, MainMenuDataDrivesAMenuBarOfATestControl) {
  auto *form = new TForm(Application);
  form->SetBounds(0, 0, 300, 200);
  auto *main = new TMainMenu(form);
  std::vector<std::string> log;
  TMenuItem *file = Item(form, main->Items(), "文件(&F)", nullptr);
  Item(form, file, "打开(&O)", &log);
  Item(form, file, "-", nullptr);
  Item(form, file, "退出(&X)", &log);
  Item(form, main->Items(), "", nullptr);  // takes no room
  TMenuItem *view = Item(form, main->Items(), "视图(&V)", nullptr);
  Item(form, view, "  空格保留", &log);
  auto *bar = new TTestMenuBar(form, main);
  bar->SetParent(form);
  bar->SetAlign(alTop);
  bar->SetHeight(20);
  form->Show();
  Pump();

  // Drawing into a bitmap fills the bar's rects, which the clicks further down need, and gives
  // pixels to inspect.
  TBitmap image;
  image.SetSize(bar->Width(), bar->Height());
  bar->DrawTo(image.Canvas());
  ASSERT_EQ(bar->rects.size(), 3u);
  EXPECT_EQ(bar->rects[1].right - bar->rects[1].left, 0);
  EXPECT_EQ(bar->rects[2].left, bar->rects[0].right);
  // Counts the pixels that differ from the white DrawTo() fills first, so what it finds is the
  // caption's text.
  auto inked = [&](const RECT &r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += image.Canvas()->Pixel(x, y) != RGB(255, 255, 255);
    return n;
  };
  EXPECT_GT(inked(bar->rects[0]), 20);
  EXPECT_GT(inked(bar->rects[2]), 20);

  platform::InjectMouse(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, {bar->rects[0].left + 5, 5});
  // Queued before Pump(), as the press starts a menu loop that must find the key waiting.
  platform::InjectText("x");  // the accelerator of "退出(&X)"
  Pump();
  platform::InjectMouse(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, {bar->rects[2].left + 5, 5});
  platform::InjectKey(WM_KEYDOWN, VK_DOWN);
  platform::InjectKey(WM_KEYDOWN, VK_RETURN);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"退出(&X)", "  空格保留"}));
}
