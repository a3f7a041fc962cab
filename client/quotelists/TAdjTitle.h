// "编辑栏目": the user edits the column schemes (columns, their order and
// widths, fixed columns, names) or restores the shipped ones. The edits
// stay in the dialog's own records until OK copies them into the store;
// only the names reach the settings at once.
#pragma once

#include <cstdint>
#include <string>

#include "controls/TXPEdit.h"
#include "controls/TXPListBox.h"
#include "controls/TXPTabControl.h"
#include "controls/TXPUpDown.h"
#include "controls/XPButton.h"
#include "platform/vcl/vcl.h"
#include "quotelists/ColumnSchemes.h"

class TAdjTitle : public TForm {
 public:
  enum Mode { kQuoteLists = 0, kOptionBoard = 1 };

  struct SchemeRecord {
    char name[16];
    int32_t ids[kMaxSchemeColumns];
    int32_t widths[kMaxSchemeColumns];
    int32_t count;
    int32_t fixedColumns;
  };

  explicit TAdjTitle(TComponent *AOwner);

  // Prepares the dialog on scheme `index` (from 0); the caller shows it
  // modally, and a modal result of 1 means the edits are in the store.
  void ShowTables(int index, int mode);
  int TableCount() const { return mode_ == kOptionBoard ? 1 : kColumnSchemeCount; }
  ColumnScheme *SchemeStore() const;
  std::string SectionName(int index) const;
  void LoadSchemes();
  void SaveSchemes();
  void LoadShippedSchemes();
  void RefreshTabCaptions();

  void XPTabControl1Change(TObject *Sender);
  void ListBox1Click(TObject *Sender);
  void Button3Click(TObject *Sender);
  void Button4Click(TObject *Sender);
  void Button7Click(TObject *Sender);
  void Button8Click(TObject *Sender);
  void Edit1Change(TObject *Sender);
  void Edit2Change(TObject *Sender);
  void Edit4Change(TObject *Sender);
  void XPButton5Click(TObject *Sender);
  void Button5Click(TObject *Sender);

  const SchemeRecord &Record(int index) const { return records_[index]; }
  int CurrentIndex() const { return current_; }

  vexon::controls::TXPTabControl *XPTabControl1;
  TLabel *Label9;
  vexon::controls::TXPEdit *Edit4;
  TLabel *Label11;
  vexon::controls::TXPListBox *ListBox1;
  TLabel *Label12;
  vexon::controls::TXPListBox *ListBox2;
  vexon::controls::TXPButton *Button3;
  vexon::controls::TXPButton *Button4;
  vexon::controls::TXPButton *Button7;
  vexon::controls::TXPButton *Button8;
  TLabel *Label3;
  vexon::controls::TXPEdit *Edit1;
  vexon::controls::TXPUpDown *UpDown1;
  TLabel *Label8;
  vexon::controls::TXPEdit *Edit2;
  vexon::controls::TXPUpDown *UpDown2;
  TLabel *Label36;
  vexon::controls::TXPButton *XPButton5;
  vexon::controls::TXPButton *Button5;
  vexon::controls::TXPButton *Button2;

 private:
  SchemeRecord &Current() { return records_[current_]; }
  // The name a column shows on the tab being edited.
  std::string ColumnName(int id) const;
  bool Offered(int id) const;
  void RemoveColumn(int index);
  void SwapColumns(int a, int b);
  void Correct(vexon::controls::TXPEdit *edit, int value);

  SchemeRecord records_[kColumnSchemeCount]{};
  int mode_ = kQuoteLists;
  int current_ = 0;
  bool showing_ = false;  // while the handlers fill the fields themselves
};
