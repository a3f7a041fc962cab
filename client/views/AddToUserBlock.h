// Adding an instrument to a user block the user picks.
#pragma once

#include "marketdata/StockKeys.h"

class TComponent;
struct BLOCK;

// The block list dialog in pick mode ("选择板块", without "新建" and
// "修改"), shown modally; the chosen user block or null. Installed by the
// block editors; unset, nothing is chosen.
extern BLOCK *(*PickUserBlock)(TComponent *owner);

// Appends the instrument to the chosen block unless it holds it already or
// is full, saves the user blocks, and tells every view (code 10) in any
// case once a block was chosen.
void AddToUserBlock(TComponent *owner, const STKPTR &instrument);
