// The reference-line dialog "参考线": up to 16 horizontal lines of an
// indicator in two grids of eight; OK writes them into the indicator.
#pragma once

#include <string>

#include "controls/TXPStringGrid.h"
#include "controls/XPButton.h"
#include "indicators/VxIndex.h"
#include "platform/vcl/vcl.h"

class TIndexRefLineDlg : public TForm {
 public:
  TIndexRefLineDlg(TComponent *owner, CVxIndex &index);

  vexon::controls::TXPStringGrid *StringGrid1, *StringGrid2;
  vexon::controls::TXPButton *Button1, *Button2;

  void Button1Click(TObject *Sender);

 private:
  CVxIndex &index_;
};

// The first number of a cell: from the first '+', '-', '.' or digit, the
// longest run of digits with at most one '.' and a sign only in front.
// Empty when the text holds none; `decimals` counts the digits after '.'.
std::string RefLineNumber(const std::string &text, int &decimals);
