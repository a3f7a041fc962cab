// The indicator editor "指标编辑器": name, description, formula password,
// placement, up to 16 parameters, the formula and its usage text, on a
// working indicator of its own; the caller copies it into the library
// after OK.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "controls/TXPEdit.h"
#include "controls/TXPMemo.h"
#include "controls/TXPRichEdit.h"
#include "controls/TXPStringGrid.h"
#include "controls/TXPTabControl.h"
#include "controls/XPButton.h"
#include "controls/XPCheckBox.h"
#include "controls/XPRadioButton.h"
#include "indicators/VxIndex.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/vcl.h"

class TIndexEditorDlg : public TForm {
 public:
  explicit TIndexEditorDlg(TComponent *owner);

  vexon::controls::TXPEdit *Edit1, *Edit2, *Edit3;  // name, description, password
  vexon::controls::TXPCheckBox *CheckBox1, *CheckBox2;
  vexon::controls::TXPRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
  TStaticText *StaticText1;
  vexon::controls::TXPStringGrid *StringGrid1;
  vexon::controls::TXPTabControl *TabControl1;
  vexon::controls::TXPRichEdit *RichEdit1;
  vexon::controls::TXPMemo *Memo1;
  vexon::controls::TXPButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6;
  TPopupMenu *PopupMenu1;
  TMenuItem *N4, *N1, *N3, *N5, *N6, *N8;
  TColorDialog *ColorDialog1;

  // For a change of an existing indicator: its name cannot be edited.
  void LoadIndex(const CVxIndex &source);
  CVxIndex &Working() { return working_; }

  void FillParamGrid();
  bool TestIndex();
  void Button1Click(TObject *Sender);
  void Button4Click(TObject *Sender);
  void Button5Click(TObject *Sender);
  void Button6Click(TObject *Sender);
  void CheckBox1Click(TObject *Sender);
  void RadioButton1Click(TObject *Sender);
  void TabControl1Change(TObject *Sender);
  void PopupMenu1Popup(TObject *Sender);

 private:
  CVxIndex working_;
  std::string loadedPassword_;  // the field as loaded: kept unless retyped
};

// The text typed for an entry chosen in the insert-function dialog; '#'
// stands for a Left arrow.
std::string IndexInsertTemplate(const char *name, int maxArgs);
// The key presses that type `text`: the virtual key and whether left Shift
// is held; characters without a key are left out.
std::vector<std::pair<BYTE, bool>> IndexTemplateKeys(const std::string &text);
// Presses them, each key down and up, Shift around it where needed.
void TypeIndexTemplate(const std::string &text);

// Opens the online indicator help; the program installs the web-link opener.
using IndexHelpOpener = bool (*)(const std::string &address);
void SetIndexHelpOpener(IndexHelpOpener opener);
extern const char *const IndicatorHelpAddress;
