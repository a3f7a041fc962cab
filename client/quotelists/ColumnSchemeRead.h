// The column schemes as the quote list reads them: scheme n (1 to 15) from
// the section "TableDef<n>" of "Setting.ini". Read once per process; the
// scheme dialog's store writes them.
#pragma once

#include <cstdint>

constexpr int kColumnSchemeCount = 15;
constexpr int kMaxSchemeColumns = 128;

struct ColumnScheme {
  int count = 0;
  int ids[kMaxSchemeColumns] = {};
  int widths[kMaxSchemeColumns] = {};  // in digits; -1 where none was given
  int fixedColumns = 0;
  int sortColumn = 0;
};

// Scheme n, or null for a number outside 1 to 15.
const ColumnScheme *GetColumnScheme(int n);
// Read again on the next use (tests, and after the dialog saved).
void ForgetColumnSchemes();
// Integers separated by ","; at most `max`, the rest set to `fill`. The count read.
int ParseIntList(const char *text, int *out, int max, int fill);
