// The open instrument picker as the keyboard search and the views see it;
// the main window's hook hands it the search's choice.
#pragma once

#include "marketdata/StockKeys.h"
#include "platform/vcl/vcl.h"

// The instrument picker while it is open, else null: it takes the keyboard
// search's instrument as its choice and closes with it.
class SelStockPicker {
 public:
  virtual ~SelStockPicker() = default;
  virtual void SetCurrentChoice(const STKPTR &instrument) = 0;
  virtual void Button1Click(TObject *sender) = 0;
};
extern SelStockPicker *OpenSelStockDlg;
