#include "foundation/QuotedList.h"

#include <cstring>

namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

bool SplitQuotedList(const char *text, const char *delimiters, std::vector<std::string> &out) {
  if (!text) return true;
  if (!delimiters) delimiters = "";
  std::string item;
  char quote = '\0';
  for (const char *p = text; *p; ++p) {
    char c = *p;
    if (quote) {
      if (c == '\\' && p[1] == quote) {
        item += quote;
        ++p;
      } else if (c == quote) {
        quote = '\0';
      } else {
        item += c;
      }
      continue;
    }
    if (IsQuote(c)) {
      quote = c;
    } else if (c == '\\' && IsQuote(p[1])) {
      item += p[1];
      ++p;
    } else if (std::strchr(delimiters, c)) {
      if (!item.empty()) out.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) out.push_back(item);
  return quote == '\0';
}
