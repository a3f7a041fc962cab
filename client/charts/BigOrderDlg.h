// "大单提取": the big-order threshold of the tick list, in lots, and whether
// it holds for every chart opened later.
#pragma once

#include "controls/XPButton.h"
#include "controls/XPCheckBox.h"
#include "platform/vcl/ComCtrlsBasic.h"
#include "platform/vcl/vcl.h"

class TBigAmount : public TForm {
 public:
  explicit TBigAmount(TComponent *AOwner);

  // The number in Edit1 held to 0..32767; 0 when it is no number.
  int Threshold() const;

  TLabel *Label1;
  TLabel *Label2;
  TEdit *Edit1;
  TUpDown *UpDown1;
  vexon::controls::TXPCheckBox *XPCheckBox1;
  vexon::controls::TXPButton *XPButton1;
};
