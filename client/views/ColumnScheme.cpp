/*
 * Reads, bounds and writes the comma lists of a column scheme. ParseIntList finds the items and
 * ItemValue turns each into a number, while JoinIntList and CutIntList make the text again.
 */
#include "views/ColumnScheme.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kCutSearch = 256;

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int32_t ItemValue(const char *item, const char *end) {
  while (item < end && IsBlank(*item)) ++item;
  bool negative = false;
  if (item < end && (*item == '+' || *item == '-')) negative = *item++ == '-';
  int64_t value = 0;
  // One more than the largest int32, so that -2147483648 can still be reached. Capping at every
  // digit keeps long input from overflowing: 99999999999 stops at 2147483648 and is clamped to
  // 2147483647.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; item < end && *item >= '0' && *item <= '9'; ++item) value = std::min(value * 10 + (*item - '0'), kLimit);
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

void BoundSchemeValues(int32_t *widths, int count, int32_t &fixedColumns) {
  // The count is bounded first because it limits both the loop and the fixed columns.
  count = std::clamp(count, 0, kMaxSchemeColumns);
  for (int j = 0; j < count; ++j) widths[j] = std::clamp(widths[j], int32_t{kMinSchemeWidth}, int32_t{kMaxSchemeWidth});
  fixedColumns = std::clamp(fixedColumns, int32_t{0}, int32_t{count});
}

int ParseIntList(int32_t *out, int maxCount, const char *text) {
  if (!out || !text) return 0;
  int stored = 0;
  const char *p = text;
  while (*p && stored < maxCount) {
    const char *end = std::strchr(p, ',');
    if (!end) end = p + std::strlen(p);
    if (end > p) out[stored++] = ItemValue(p, end);
    // Without a further comma `p` stays on the final zero, which ends the loop.
    p = *end ? end + 1 : end;
  }
  return stored;
}

std::string JoinIntList(const int32_t *values, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += ',';
    text += std::to_string(values[i]);
  }
  return text;
}

std::string CutIntList(const std::string &joined, int count) {
  if (count <= 0) return "";
  int commas = 0;
  // With "5,6,7" and a count of 2, the second comma is at index 3 and "5,6" is returned.
  for (size_t i = 0; i < joined.size() && i < kCutSearch; ++i)
    if (joined[i] == ',' && ++commas == count) return joined.substr(0, i);
  return joined;
}
