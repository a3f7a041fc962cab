// The column schemes of the quote lists: 15 schemes, one per kind of block
// shown, each the column ids in display order with a width per column (in
// digits) and the count of fixed columns. One process-wide store, read from
// "Setting.ini" sections "TableDef1".."TableDef15" by the first quote list
// and written back once, when the main window closes.
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "analytics/OptionBoardColumns.h"
#include "views/ColumnScheme.h"

struct MVCDATA_16;

constexpr int kColumnSchemeCount = 15;

// The 15 schemes (scheme n at index n - 1), or null until LoadTableDefs.
ColumnScheme *ColumnSchemeStore();

// Makes and reads the store when it does not exist yet, else nothing. A
// scheme whose "Count" is below 1 takes the columns of `pane` (none when
// null).
void LoadTableDefs(const MVCDATA_16 *pane);
// Writes the counts, fixed columns, ids and widths of the 15 schemes; nothing
// when the store was never made. Names are the dialog's to write.
void SaveTableDefs();
// Tests: forgets the store, so that the next LoadTableDefs reads again.
void ForgetColumnSchemes();
