// "编辑板块": the list of blocks with new, modify and delete for the user's
// own blocks; in pick mode ("选择板块") it lets the user choose one block.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/TXPListBox.h"
#include "controls/XPButton.h"
#include "platform/vcl/vcl.h"

class TModiBk;

class TEdtBlk : public TForm {
 public:
  // 0 pick mode; 1 edit mode; 2 edit mode in which a double click chooses.
  enum Mode { kPick = 0, kEdit = 1, kEditChoose = 2 };

  // Lists the blocks in use and enabled whose kind lies between the two
  // (kinds of sectors never), in table order; modes 1 and 2 list only the
  // user's blocks.
  TEdtBlk(TComponent *AOwner, int highKind, int lowKind, int mode);

  // The result, read after the modal loop.
  bool Chosen() const { return chosen_; }
  int ChosenId() const { return chosenId_; }
  int Mode() const { return mode_; }
  int RowCount() const { return static_cast<int>(rowIds_.size()); }
  const std::vector<uint16_t> &RowIds() const { return rowIds_; }

  void Button1Click(TObject *Sender);
  void Button3Click(TObject *Sender);
  void Button4Click(TObject *Sender);
  void Button5Click(TObject *Sender);
  void ListBox1DblClick(TObject *Sender);

  vexon::controls::TXPListBox *ListBox1;
  vexon::controls::TXPButton *Button1;
  vexon::controls::TXPButton *Button2;
  vexon::controls::TXPButton *Button3;
  vexon::controls::TXPButton *Button4;
  vexon::controls::TXPButton *Button5;

 private:
  void AddRow(int blockId);
  // The editor shown modally with the dialog flag set; true when accepted.
  bool RunEditor(TModiBk &editor);

  int mode_;
  int lowKind_;
  int highKind_;
  std::vector<uint16_t> rowIds_;
  bool chosen_ = false;
  int chosenId_ = 0;
};

// The text a block shows in the list: its name without a leading "^".
const char *BlockListText(const char *name);

// What the list asks of the main window: to build its menu "自选板块"
// again after a block came or went. Unset, nothing is rebuilt.
extern void (*RebuildMyBlocksMenu)();

// The dialog shown modally with the hot keys suspended and the dialog flag
// set; the chosen block id, or -1. A null caption keeps the mode's own.
int ShowBlockListDialog(TComponent *owner, int highKind, int lowKind, int mode, const char *caption = nullptr);

// Makes the dialog the block list that the views' "add to block" and the
// quote lists' "add a tab" ask for.
void InstallBlockListDialog();
