// The parameter dialog "%s 指标参数（%s）" of a chart pane's indicator: the
// current values as texts, range-checked on OK, the defaults on request and
// "应用到所有周期". The chart reads the edits after OK.
#pragma once

#include "controls/TXPEdit.h"
#include "controls/TXPMemo.h"
#include "controls/XPButton.h"
#include "controls/XPCheckBox.h"
#include "indicators/VxIndex.h"
#include "platform/vcl/vcl.h"

class TIndexParamDlg : public TForm {
 public:
  TIndexParamDlg(TComponent *owner, const CVxIndex &index, int periodCode);

  TLabel *Labels[kIndexMaxParams];
  vexon::controls::TXPEdit *Edits[kIndexMaxParams];
  vexon::controls::TXPMemo *Memo1;
  vexon::controls::TXPCheckBox *CheckBox1;  // "应用到所有周期"
  vexon::controls::TXPButton *Button1, *Button2, *Button3;

  void Button1Click(TObject *Sender);
  void Button3Click(TObject *Sender);

 private:
  const CVxIndex &index_;
  int count_;
};

// A parameter value as the dialogs show it: up to 15 significant digits.
std::string IndexNumberText(double value);
// The name of a chart period code 0-14, "" past them.
const char *IndexPeriodName(int periodCode);
