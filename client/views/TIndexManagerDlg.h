// The indicator manager "指标管理": the library by group, in full and the
// user's own; groups made and deleted; indicators made, changed and deleted
// through the editor; export files written and read. The caller holds the
// library's lock while it is open; closing after a change starts the
// background save. It lives with the views for the password prompt.
#pragma once

#include <string>
#include <vector>

#include "controls/TXPListBox.h"
#include "controls/TXPMemo.h"
#include "controls/TXPTabControl.h"
#include "controls/TXPTreeView.h"
#include "controls/XPButton.h"
#include "indicators/VxIndex.h"
#include "platform/vcl/vcl.h"

class TIndexManagerDlg : public TForm {
 public:
  TIndexManagerDlg(TComponent *owner, bool pickMode);
  ~TIndexManagerDlg() override;

  bool PickMode;
  bool Modified = false;
  char PickedName[16] = {};

  vexon::controls::TXPTabControl *TabControl1;
  vexon::controls::TXPTreeView *TreeView1;
  vexon::controls::TXPListBox *ListBox1, *ListBox2;
  vexon::controls::TXPMemo *Memo1;
  vexon::controls::TXPButton *Button3, *Button4, *Button5, *Button8, *Button9;
  TMainMenu *MainMenu1;
  TMenuItem *C1, *D1, *I1, *O1;

  void FillLists();
  void TabControl1Change(TObject *Sender);
  void ShowHelpOfSelection();
  CVxIndex *SelectedIndex();
  void C1Click(TObject *Sender);
  void D1Click(TObject *Sender);
  void Button3Click(TObject *Sender);
  void Button4Click(TObject *Sender);
  void Button5Click(TObject *Sender);
  bool DeleteIndex(CVxIndex *index);
  void Button8Click(TObject *Sender);
  // A double click on the tree or a list: "修改", or in pick mode the
  // indicator picked as by Enter.
  void ViewDblClick();
  void I1Click(TObject *Sender);
  void O1Click(TObject *Sender);

 private:
  TTreeNode *GroupNode(const std::string &name);
  TTreeNode *AddIndexNode(TTreeNode *group, CVxIndex *index, bool withDescription);
  void AddListItems(CVxIndex *index, bool withDescription);
  TListBox *ShownList();
  int Ask(const char *text, const char *caption, UINT type);
  // Imports: one record into the library; false when the user cancelled.
  bool ImportRecord(const std::string &group, CVxIndex &record, int &count);
  // Exports: the indicators chosen, by group, in library order.
  std::vector<std::pair<std::string, std::vector<CVxIndex *>>> ExportSelection();
};

// IndexAdmin of the shipped Setting.ini only.
bool IsIndexAdministrator();
