// One column scheme of a list of quotes: the column ids in display order
// with a width per column (in digits) and the count of fixed columns, as
// the quote lists and the option board keep them in "Setting.ini", and the
// helpers that read and write its comma lists.
#pragma once

#include <cstdint>
#include <string>

constexpr int kMaxSchemeColumns = 128;

struct ColumnScheme {
  int32_t count;  // 0 to 128
  int32_t ids[kMaxSchemeColumns];     // -1 where the settings gave none
  int32_t widths[kMaxSchemeColumns];  // digits; -1 where the settings gave none
  int32_t sortColumn;                 // always 0
  int32_t fixedColumns;
};

// Widths held to 1..64 digits and the fixed columns to 0..count, as a
// scheme is read: the store is written back at every close, and the
// widths are summed into pixels.
constexpr int kMinSchemeWidth = 1;
constexpr int kMaxSchemeWidth = 64;
void BoundSchemeValues(int32_t *widths, int count, int32_t &fixedColumns);

// Splits at "," (empty items skipped) and stores each item's decimal value
// (blanks, a sign, the leading digits; 0 without digits; held to the int32
// range) until the text or `maxCount` ends; later entries stay as they are.
// The number of values stored.
int ParseIntList(int32_t *out, int maxCount, const char *text);
std::string JoinIntList(const int32_t *values, int count);
// The joined 128 values cut to the first `count` of them; the cut is looked
// for in the first 256 characters only, past them the whole text is kept.
std::string CutIntList(const std::string &joined, int count);
