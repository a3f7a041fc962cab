// The column schemes of the quote lists: 15 schemes, one per kind of block
// shown, each the column ids in display order with a width per column (in
// digits) and the count of fixed columns. One process-wide store, read from
// "Setting.ini" sections "TableDef1".."TableDef15" by the first quote list
// and written back once, when the main window closes.
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>

struct MVCDATA_16;

constexpr int kColumnSchemeCount = 15;
constexpr int kMaxSchemeColumns = 128;

struct ColumnScheme {
  int32_t count;  // 0 to 128
  int32_t ids[kMaxSchemeColumns];     // -1 where the settings gave none
  int32_t widths[kMaxSchemeColumns];  // digits; -1 where the settings gave none
  int32_t sortColumn;                 // always 0
  int32_t fixedColumns;
};

// The 15 schemes (scheme n at index n - 1), or null until LoadTableDefs.
ColumnScheme *ColumnSchemeStore();
// The option board's schemes of calls and puts; the board reads and writes
// them itself ("OpCTableDef", "OpPTableDef"), the dialog edits the first.
extern ColumnScheme OpCTableDef;
extern ColumnScheme OpPTableDef;

// Makes and reads the store when it does not exist yet, else nothing. A
// scheme whose "Count" is below 1 takes the columns of `pane` (none when
// null).
void LoadTableDefs(const MVCDATA_16 *pane);
// Writes the counts, fixed columns, ids and widths of the 15 schemes; nothing
// when the store was never made. Names are the dialog's to write.
void SaveTableDefs();
// Widths held to 1..64 digits and the fixed columns to 0..count, as a
// scheme is read: the store is written back at every close, and the
// widths are summed into pixels.
constexpr int kMinSchemeWidth = 1;
constexpr int kMaxSchemeWidth = 64;
void BoundSchemeValues(int32_t *widths, int count, int32_t &fixedColumns);
// Tests: forgets the store, so that the next LoadTableDefs reads again.
void ForgetColumnSchemes();

// Splits at "," (empty items skipped) and stores each item's decimal value
// (blanks, a sign, the leading digits; 0 without digits; held to the int32
// range) until the text or `maxCount` ends; later entries stay as they are.
// The number of values stored.
int ParseIntList(int32_t *out, int maxCount, const char *text);
std::string JoinIntList(const int32_t *values, int count);
// The joined 128 values cut to the first `count` of them; the cut is looked
// for in the first 256 characters only, past them the whole text is kept.
std::string CutIntList(const std::string &joined, int count);
