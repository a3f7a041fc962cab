// The column schemes as the quote list reads them: scheme n (1 to 15) from
// the section "TableDef<n>" of "Setting.ini", read once per process. A
// reader of its own until the list takes the schemes' store.
#pragma once

#include <cstdint>

constexpr int kReportSchemeCount = 15;
constexpr int kMaxReportSchemeColumns = 128;

struct ReportSchemeColumns {
  int count = 0;
  int ids[kMaxReportSchemeColumns] = {};
  int widths[kMaxReportSchemeColumns] = {};  // in digits; -1 where none was given
  int fixedColumns = 0;
  int sortColumn = 0;
};

// Scheme n, or null for a number outside 1 to 15.
const ReportSchemeColumns *ReportSchemeOf(int n);
// Read again on the next use (tests, and after the dialog saved).
void ForgetReportSchemes();
// Integers separated by ","; at most `max`, the rest set to `fill`. The count read.
int ParseSchemeList(const char *text, int *out, int max, int fill);
