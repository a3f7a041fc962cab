// "页面管理": names a page saved under a new name (naming mode), or lets the
// user reorder and delete the pages of the page table (management mode).
#pragma once

#include <string>

#include "controls/TXPListBox.h"
#include "controls/XPButton.h"
#include "platform/vcl/vcl.h"
#include "views/ViewAttr.h"

class TPageMngr : public TForm {
 public:
  explicit TPageMngr(TComponent *AOwner);

  TLabel *Label1, *Label2;
  TEdit *Edit1;
  vexon::controls::TXPListBox *ListBox1;
  vexon::controls::TXPButton *XPButton1, *XPButton2, *Button1, *Button2;

  CPageData Chosen{};        // the naming mode's answer
  char PathInUse[260] = {};  // the page the page window shows
  bool Changed = false;      // the table was reordered or a page deleted

  // What the management mode's caller sets before showing the dialog.
  void SetManagementMode(const std::string &pathInUse);

  void Button1Click(TObject *Sender);
  void ListBox1Click(TObject *Sender);
  void XPButton1Click(TObject *Sender);
  void XPButton2Click(TObject *Sender);

 private:
  void NameChosen();
  void DeleteSelected();
  void Swap(int index, int other);
};

// The naming dialog of a save under a new name, modal, `suspend` told before
// and after (the hot-key and dialog flags); false when cancelled.
bool AskNewPageName(TComponent *owner, CPageData &chosen, void (*suspend)(bool on));
// The management mode; true when the table changed, its index then written.
bool ManagePages(TComponent *owner, const std::string &pathInUse, void (*suspend)(bool on));
