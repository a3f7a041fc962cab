/*
 * Cuts text into entries and parts without changing the source. NextToken moves the caller's
 * cursor and count together, so both must be passed on unchanged from call to call; SplitAtChar
 * returns trimmed copies.
 */
#include "marketdata/BlockText.h"

#include <cstring>
#include <string_view>

#include "marketdata/MarketText.h"

namespace {

bool IsDropped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(std::string_view text) {
  while (!text.empty() && IsDropped(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsDropped(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

const char *NextToken(const char *&cursor, int &left) {
  while (left > 0 && (*cursor == '\0' || *cursor == ' ' || *cursor == '\t')) {
    ++cursor;
    --left;
  }
  if (left <= 0) return nullptr;
  const char *token = cursor;
  // The search stays within the characters left. For "ab", two zeros and left 4 the length is 2,
  // so the cursor moves 3 and left becomes 1; the next call skips the last zero and returns null.
  size_t length = strnlen(cursor, static_cast<size_t>(left));
  if (length >= static_cast<size_t>(left)) {  // unterminated: no whole entry is left
    cursor += left;
    left = 0;
    return nullptr;
  }
  cursor += length + 1;
  left -= static_cast<int>(length + 1);
  return token;
}

bool SplitAtChar(const char *text, char separator, std::string &before, std::string &after) {
  std::string_view all = text ? text : "";
  size_t at = all.find(separator);
  if (at == std::string_view::npos) {
    before = Trimmed(all);
    after.clear();
    return false;
  }
  before = Trimmed(all.substr(0, at));
  after = Trimmed(all.substr(at + 1));
  return true;
}

int FindSuffixNoCase(const char *text, const char *suffix) {
  if (!text || !suffix) return -1;
  size_t n = std::strlen(text);
  size_t m = std::strlen(suffix);
  if (m > n) return -1;
  // For "blocks.INI" and ".ini" the lengths are 10 and 4, so the result is 6.
  return SameTextNoCase(text + n - m, suffix) ? static_cast<int>(n - m) : -1;
}
