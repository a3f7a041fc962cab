// The option board's two column schemes, calls ("OpCTableDef") and puts
// ("OpPTableDef") of "Setting.ini", in the quote lists' scheme layout; the
// column dialog edits the first in its option-board mode. Read once by the
// first board, written back at shutdown. GUI thread only.
#pragma once

#include "views/ColumnScheme.h"

extern ColumnScheme OpCTableDef;
extern ColumnScheme OpPTableDef;

// Reads both schemes when they were not read yet: "Count" (11 unless set),
// "Id" (last price, change, change ratio, volume, open interest, interest
// change, current volume, bid, bid volume, ask, ask volume), "ColWidth",
// "FixedCol".
void LoadOptionTableColumns();
// Writes both back; nothing when they were never read.
void SaveOptionTableColumns();
// Tests: the next LoadOptionTableColumns reads again.
void ForgetOptionTableColumns();
