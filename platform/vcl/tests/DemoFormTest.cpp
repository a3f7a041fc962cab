// A small form with a panel, a label, a timer, a menu and a modal dialog,
// written as pictures into the build folder for a person to look at.
#include "platform/display/Display.h"
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

// Shows a form, saves its window as a picture and reads the file back to check a few pixels. A
// timer then opens the modal dialog in its first tick. The second tick arrives inside that
// dialog's own loop, where it saves the second picture and presses Enter to close it.
TEST_F(VclTest, DemoFormIsWrittenToAPicture) {
  auto *form = new TForm(Application);
  form->SetCaption("演示窗口");
  form->SetBounds(40, 40, 360, 240);
  form->SetColor(clWhite);
  auto *panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetAlign(alTop);
  panel->SetHeight(40);
  panel->SetCaption("行情面板");
  auto *label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(20, 60, 200, 20);
  label->SetCaption("连接服务器成功。");
  auto *popup = new TPopupMenu(form);
  auto *item = new TMenuItem(form);
  item->Caption = "刷新(&R)";
  popup->Items()->Add(item);
  panel->SetPopupMenu(popup);

  auto *dialog = new TForm(Application);
  dialog->SetCaption("确认");
  dialog->SetBorderStyle(bsDialog);
  dialog->SetBounds(100, 100, 220, 120);
  dialog->Position = poMainFormCenter;
  auto *ok = new TButton(dialog);
  ok->SetParent(dialog);
  ok->SetBounds(70, 40, 75, 25);
  ok->SetCaption("确定");
  ok->Default = true;
  // Enter presses the default button, and this value is what ShowModal() returns.
  ok->ModalResult = mrOk;

  Application->MainForm = form;
  form->Show();
  Pump();
  ASSERT_TRUE(platform::display::SaveWindowScreenshot(form->Handle(), "vcl_demo_form.png"));

  TBitmap shot;
  ASSERT_TRUE(shot.LoadFromFile("vcl_demo_form.png"));
  // (5, 20) lies in the 40-pixel panel, (300, 150) on bare form right of the label, which ends at
  // x = 220.
  POINT inPanel = form->ClientToScreen(POINT{5, 20}), inForm = form->ClientToScreen(POINT{300, 150});
  RECT w{};
  GetWindowRect(form->Handle(), &w);
  EXPECT_EQ(shot.Canvas()->Pixel(inPanel.x - w.left, inPanel.y - w.top), ColorToRGB(clBtnFace));
  EXPECT_EQ(shot.Canvas()->Pixel(inForm.x - w.left, inForm.y - w.top), RGB(255, 255, 255));
  int ink = 0;
  const POINT text = form->ClientToScreen(POINT{20, 60});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) ink += shot.Canvas()->Pixel(text.x - w.left + x, text.y - w.top + y) != RGB(255, 255, 255);
  EXPECT_GT(ink, 30);

  auto *timer = new TTimer(form);
  timer->SetInterval(200);
  int ticks = 0;
  bool saved = false;
  timer->OnTimer = [&](TObject *) {
    // Counted before ShowModal(), which blocks, so the nested tick sees 2 and takes the other
    // branch.
    if (++ticks == 1) {
      label->SetCaption("对话框打开");
      EXPECT_EQ(dialog->ShowModal(), mrOk);
    } else if (ticks == 2) {
      Pump();
      saved = platform::display::SaveWindowScreenshot(dialog->Handle(), "vcl_demo_dialog.png");
      Key(VK_RETURN);
    }
  };
  while (ticks < 2 || dialog->Visible()) Application->HandleMessage();
  // The handler refers to locals of this test, so the timer must stop before they go.
  timer->SetEnabled(false);
  EXPECT_TRUE(saved);
}
