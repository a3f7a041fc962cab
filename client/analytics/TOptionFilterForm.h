// The option filter window "期权筛选", so far the least the main window's
// item needs: a window of its owner's, hidden (never freed) when closed, and
// the keep flag by which the item shows it again instead of making it anew.
#pragma once

#include "platform/vcl/vcl.h"

class TOptionFilterForm : public TForm {
 public:
  explicit TOptionFilterForm(TComponent *owner);

  // Set while the window's filter is to be kept across the item.
  bool Keep = false;
};
