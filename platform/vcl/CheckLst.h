// A list box with a check box before each item.
#pragma once

#include <memory>

#include "platform/vcl/StdCtrls.h"

class TCheckListBox : public TListBox {
 public:
  explicit TCheckListBox(TComponent *AOwner);
  ~TCheckListBox() override;
  bool Checked(int index) { return State(index) == cbChecked; }
  void SetChecked(int index, bool v) { SetState(index, v ? cbChecked : cbUnchecked); }
  TCheckBoxState State(int index);
  void SetState(int index, TCheckBoxState state);
  // A click on the box then steps through grayed as well.
  bool AllowGrayed = false;
  // A check changed by the user (a click on the box, or Space).
  TNotifyEvent OnClickCheck;

 protected:
  void CreateParams(TCreateParams &params) override;
  void Dispatch(TMessage &message) override;
  void DrawItem(const DRAWITEMSTRUCT &di) override;

 private:
  // What an item's data holds: the item's object and its check.
  struct Entry {
    void *object = nullptr;
    TCheckBoxState state = cbUnchecked;
  };
  Entry *EntryOf(int index, bool make);
  void FreeEntry(int index);
  void FreeAll();
  void Toggle(int index);
};
