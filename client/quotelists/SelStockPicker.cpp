/*
 * Defines the one shared pointer to the open picker, initially null.
 */
#include "quotelists/SelStockPicker.h"

SelStockPicker *OpenSelStockDlg = nullptr;
