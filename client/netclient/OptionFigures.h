// Where the real-time feed puts an option's figures: the option data centre,
// which installs its source as it is linked in (analytics/OptionsDataCenter.cpp).
#pragma once

#include "foundation/PackedDateTime.h"
#include "marketdata/StockKeys.h"

class OptionFiguresSink {
 public:
  virtual ~OptionFiguresSink() = default;
  virtual void SetOptionsDataBytes(const STKPTR &key, const void *bytes, int position, int length) = 0;
  virtual void SetExpireDate(const STKPTR &key, PackedDateTime date) = 0;
};

using OptionFiguresSource = OptionFiguresSink *(*)();
void SetOptionFiguresSource(OptionFiguresSource source);
// Null while no centre is installed or its source has none.
OptionFiguresSink *OptionFigures();
