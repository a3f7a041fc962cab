// The instrument a view's attributes name, its class looked up again.
#pragma once

#include "marketdata/StockKeys.h"
#include "views/ViewAttr.h"

inline STKPTR ViewStock(const VIEW_ATTR_15 &attr) {
  const KeyBytes key = attr.stock;
  return STKPTR(key.market, key.cls, key.index);
}
