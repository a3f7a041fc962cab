/*
 * Shows a message box as a modal form built from scratch for each call and returns the Windows
 * result code. The text is measured before anything is placed, since the form's size and the place
 * of the button row follow from it. Each button carries its answer as ModalResult, which ShowModal
 * hands back.
 */
#include "platform/vcl/MessageDialog.h"

#include <vector>

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TTimer.h"

namespace {

struct Choice {
  const char *caption;
  int answer;
};

// The order matters, as the default button is chosen by position. A type not listed gets the
// single OK button.
std::vector<Choice> Buttons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{"确定", IDOK}, {"取消", IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{"中止(&A)", IDABORT}, {"重试(&R)", IDRETRY}, {"忽略(&I)", IDIGNORE}};
    case MB_YESNOCANCEL: return {{"是(&Y)", IDYES}, {"否(&N)", IDNO}, {"取消", IDCANCEL}};
    case MB_YESNO: return {{"是(&Y)", IDYES}, {"否(&N)", IDNO}};
    case MB_RETRYCANCEL: return {{"重试(&R)", IDRETRY}, {"取消", IDCANCEL}};
    case MB_CANCELTRYCONTINUE:
      return {{"取消", IDCANCEL}, {"重试(&T)", IDTRYAGAIN}, {"继续(&C)", IDCONTINUE}};
    default: return {{"确定", IDOK}};
  }
}

// The severity icon: a red disc with a cross, a yellow triangle, a blue
// disc with "i", or a blue disc with "?".
class TBoxIcon : public TGraphicControl {
 public:
  TBoxIcon(TComponent *owner, UINT icon) : TGraphicControl(owner), icon_(icon) { SetBounds(12, 12, 32, 32); }

 protected:
  void Paint() override {
    TCanvas *c = Canvas();
    c->Pen()->SetColor(clBlack);
    if (icon_ == MB_ICONEXCLAMATION) {
      c->Brush()->SetColor(clYellow);
      const POINT tri[] = {{16, 1}, {31, 30}, {1, 30}};
      Polygon(c->Handle(), tri, 3);
      c->Brush()->SetStyle(bsClear);
      c->TextOut(13, 12, "!");
      return;
    }
    c->Brush()->SetColor(icon_ == MB_ICONHAND ? clRed : clBlue);
    // Corner ellipses as wide and high as the 30 by 30 box turn the rounded rectangle into a disc.
    c->RoundRect(1, 1, 31, 31, 30, 30);
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(clWhite);
    c->Font()->SetStyle(fsBold);
    c->TextOut(11, 9, icon_ == MB_ICONHAND ? "X" : icon_ == MB_ICONQUESTION ? "?" : "i");
  }

 private:
  UINT icon_;
};

}  // namespace

int TMessageBoxHandler::Show(HWND owner, const std::string &text, const std::string &caption, UINT type) {
  TForm box(nullptr);
  box.SetBorderStyle(bsDialog);
  box.SetFormStyle(fsStayOnTop);  // always on top, whatever the caller asked
  box.SetCaption(caption);
  box.Position = poScreenCenter;
  box.HideLoopFromHook = true;
  box.SetColor(clBtnFace);
  const UINT icon = type & MB_ICONMASK;
  const int textLeft = icon ? 56 : 16;
  if (icon) new TBoxIcon(&box, icon == MB_ICONHAND || icon == MB_ICONEXCLAMATION || icon == MB_ICONQUESTION
                                   ? icon
                                   : MB_ICONASTERISK);
  auto *label = new TLabel(&box);
  label->SetCaption(text);
  // Only lends a canvas to measure the text with the label's font before the box is laid out.
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->Assign(label->Font());
  const SIZE extent = measure.Canvas()->TextExtent(text);
  label->SetBounds(textLeft, 20, extent.cx, extent.cy);
  std::vector<Choice> choices = Buttons(type);
  // 75 for each button and 8 between them, with no gap after the last: three buttons need 3 * 83 -
  // 8 = 241.
  const int buttonsWidth = static_cast<int>(choices.size()) * 83 - 8;
  const int width = std::max(textLeft + extent.cx + 16, buttonsWidth + 32);
  box.SetClientSize(width, 20 + std::max<int>(extent.cy, 32) + 56);
  // MB_DEFBUTTON2 is 0x100 and gives index 1. A third-button default in a box with two buttons is
  // held to the last one, also index 1.
  const size_t defaultIndex = std::min<size_t>(((type & MB_DEFMASK) >> 8), choices.size() - 1);
  int x = (width - buttonsWidth) / 2;
  bool hasCancel = false;
  for (const Choice &c : choices) hasCancel |= c.answer == IDCANCEL;
  for (size_t i = 0; i < choices.size(); ++i) {
    auto *b = new TButton(&box);
    b->SetCaption(choices[i].caption);
    b->SetBounds(x, box.ClientHeight() - 37, 75, 25);
    b->ModalResult = choices[i].answer;
    b->Default = i == defaultIndex;
    // Escape answers Cancel when there is one, OK in a box with only OK.
    b->Cancel = choices[i].answer == IDCANCEL || (!hasCancel && choices.size() == 1);
    b->SetParent(&box);
    if (i == defaultIndex) box.SetActiveControl(b);
    x += 83;
  }
  // Icon and label were made with an owner but no parent; this gives them one. The buttons already
  // have theirs.
  for (int i = 0; i < box.ComponentCount(); ++i)
    if (auto *c = dynamic_cast<TControl *>(box.Components(i)); c && !c->Parent()) c->SetParent(&box);
  TTimer *shown = nullptr;
  if (OnShown) {
    shown = new TTimer(&box);
    shown->SetInterval(1);
    shown->OnTimer = [this, &box, shown](TObject *) {
      // Switched off first so that it fires once, even if OnShown keeps messages running.
      shown->SetEnabled(false);
      OnShown(&box);
    };
  }
  const int result = box.ShowModal();
  return result == mrNone ? IDCANCEL : result;
}
