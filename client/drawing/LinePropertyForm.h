// "自画线属性": the colour and the date, time and price of an object's
// anchors, edited on copies; the chart applies them on OK.
#pragma once

#include "controls/TXPEdit.h"
#include "controls/XPButton.h"
#include "drawing/TLine.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/vcl.h"

class TLinePropertyForm : public TForm {
 public:
  TLinePropertyForm(const STKINFO *info, TComponent *owner, const TLine &line);

  void XPButton1Click(TObject *sender);  // "颜色"
  void XPButton2Click(TObject *sender);  // "确定"

  // The copies.
  int kind;
  int anchorCount;
  LinePoint anchors[2];
  COLORREF colour;

  TLabel *Label1, *Label2;
  TDateTimePicker *Date1, *Time1, *Date2, *Time2;
  vexon::controls::TXPEdit *Edit1, *Edit2;
  vexon::controls::TXPButton *XPButton1, *XPButton2, *XPButton3;
  TColorDialog *ColorDialog1;

 private:
  TLabel *secondGroup_[3] = {};
};

// The dialog the chart's "画线属性" opens; installed at the main window's
// start-up.
class LinePropertyDialog : public TLinePropertyDlg {
 public:
  bool ShowModal(const STKINFO *info, HWND chart, const TLine &line, LineProperties &answer) override;
};
