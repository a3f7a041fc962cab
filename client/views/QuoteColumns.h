// The quote columns: ids 0 to 99, their names (with the user's names and
// renames of "..\cfg\CustomColumn.ini") and the value of a column for one
// instrument.
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"

constexpr int kColumnCount = 100;

// The process-wide name table; ids 90 to 99 are empty until defined.
extern char ColumnNames[kColumnCount][16];
// The built-in names back.
void ResetColumnNames();
// The user's names of ids 90-99 from [COLUMN] "USERDEFINED0".."9", then the
// renames of [COLUMNNAME], whose keys are the names as they are by then.
void LoadColumnNames();

// 1 with the value in `result`, or 0 when the column has no value for the
// instrument (the result is then untouched, except that columns 11, 12 and
// 14 write 0.0 when the reference price is 0). Column 31 writes the update
// time into the first four bytes of the result only.
int GetColumnValue(const STKPTR &key, int column, double *result);
