// "请输入文字": the text and font of a new text label.
#pragma once

#include <cstdint>

#include "controls/XPButton.h"
#include "controls/TXPEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/vcl.h"

class TLine;

class TTextLineDlg : public TForm {
 public:
  // The six refer to the new label's fields; the dialog sets their defaults.
  TTextLineDlg(TComponent *owner, char *label, char *face, COLORREF &colour, uint32_t &style, int32_t &height,
               SIZE &extent);

  void Button1Click(TObject *sender);  // "确定"
  void Button3Click(TObject *sender);  // "字体(&F)"

  vexon::controls::TXPEdit *Edit1;
  vexon::controls::TXPButton *Button1;
  vexon::controls::TXPButton *Button2;
  vexon::controls::TXPButton *Button3;
  TFontDialog *FontDialog1;

 private:
  char *label_;
  char *face_;
  COLORREF &colour_;
  uint32_t &style_;
  int32_t &height_;
  SIZE &extent_;
};

// The label's extent in its font; an italic face adds half the height.
SIZE MeasureLabelText(const char *text, const char *face, int height, uint32_t style);
// Shows the dialog on a new text label; true when it ended with OK.
bool AskLabelText(TLine &line);
