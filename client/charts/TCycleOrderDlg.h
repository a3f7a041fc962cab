// "周期循环次序": the order in which F8 steps the shown chart through the
// periods, and which of them it skips. The dialog edits its own lines; the
// process-wide order changes, and is saved, only on an OK it accepts.
#pragma once

#include "controls/XPButton.h"
#include "controls/XPCheckListBox.h"
#include "platform/vcl/vcl.h"

class TCycleOrder : public TForm {
 public:
  explicit TCycleOrder(TComponent *AOwner);

  void XPButton1Click(TObject *Sender);  // "上移"
  void XPButton2Click(TObject *Sender);  // "下移"
  void XPButton3Click(TObject *Sender);  // "确定"

  TLabel *Label1;
  TLabel *Label2;
  vexon::controls::TXPCheckListBox *XPCheckListBox1;
  vexon::controls::TXPButton *XPButton1;
  vexon::controls::TXPButton *XPButton2;
  vexon::controls::TXPButton *XPButton3;
  vexon::controls::TXPButton *XPButton4;

 private:
  // Line `from` takes the place of the line above it, which moves down.
  void MoveUp(int from);
};

// The text of an item code of the cycle: 0 the tick chart, 1-14 the periods;
// null for any other code.
const char *CycleItemText(int code);

// Shows the dialog modally; true when it ended with an accepted OK.
bool ShowCycleOrderDialog(TComponent *owner);
