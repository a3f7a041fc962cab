// How the login forms lay out their controls: bounds and caption first,
// then the parent, so that a control's window is made with its final size.
#pragma once

#include "platform/vcl/vcl.h"

template <typename T>
T *Put(T *control, TWinControl *parent, int left, int top, int width, int height, const char *caption = nullptr) {
  control->SetBounds(left, top, width, height);
  if (caption) control->SetCaption(caption);
  control->SetParent(parent);
  return control;
}

// A dialog of fixed size, centred on the screen, in the 12-pixel "宋体".
inline void SetUpDialog(TForm *form, int width, int height) {
  form->SetBorderStyle(bsDialog);
  form->SetBorderIcons(biSystemMenu);
  form->Position = poScreenCenter;
  form->SetClientSize(width, height);
  form->Font()->SetName("宋体");
  form->Font()->SetHeight(-12);
  form->Font()->SetCharset(GB2312_CHARSET);
}
