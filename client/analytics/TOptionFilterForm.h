// The option filter window "期权筛选": a window of its owner's, hidden
// (never freed) when closed, with the keep flag by which the main window's
// item shows it again instead of making it anew. It lists every option the
// option data centre knows, with its terms and figures ("---" where a
// figure cannot be given), read afresh whenever it is shown.
#pragma once

#include "platform/vcl/Grids.h"
#include "platform/vcl/vcl.h"

class TOptionFilterForm : public TForm {
 public:
  explicit TOptionFilterForm(TComponent *owner);

  // Reads the options and their figures into the list.
  void LoadOptions();

  // Set while the window's filter is to be kept across the item.
  bool Keep = false;
  TStringGrid *OptionGrid = nullptr;
};
