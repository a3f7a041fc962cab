// The insert-function dialog "指标函数": a category, then a function,
// drawing command, output attribute or operator with its help; the editor
// reads the chosen entry after OK.
#pragma once

#include "controls/TXPListBox.h"
#include "controls/TXPMemo.h"
#include "controls/XPButton.h"
#include "indicators/IndexFunctions.h"
#include "platform/vcl/vcl.h"

class TIndexFunctionDlg : public TForm {
 public:
  explicit TIndexFunctionDlg(TComponent *owner);

  TLabel *Label1, *Label2;
  vexon::controls::TXPListBox *ListBox1;  // categories
  vexon::controls::TXPListBox *ListBox2;  // entries, sorted
  vexon::controls::TXPMemo *Memo1;
  vexon::controls::TXPButton *Button1, *Button2;

  void ListBox1Click(TObject *Sender);
  void ListBox2Click(TObject *Sender);
  void FillFunctionList(int category);
  void ShowSelectedHelp();

  // All zero while nothing is chosen.
  const IndexFunctionEntry &Chosen() const { return chosen_; }

 private:
  int categoryIndex_ = -1;
  int functionIndex_ = -1;
  IndexFunctionEntry chosen_{};
};

// A list line: the name padded to 16, then at most 47 bytes of the help's
// first line.
std::string IndexFunctionItemText(const IndexFunctionEntry &entry);
