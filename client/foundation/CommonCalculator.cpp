/*
 * Cuts text into non-empty pieces in one pass, remembering the open quote between characters and
 * stepping by whole GBK characters, so that a second byte equal to a backslash is not taken for
 * one.
 */
#include "foundation/CommonCalculator.h"

#include "platform/win/GbkText.h"

namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsDelimiter(std::string_view delimiters, std::string_view ch) {
  size_t i = 0;
  while (i < delimiters.size()) {
    size_t n = platform::GbkCharLength(delimiters, i);
    if (delimiters.substr(i, n) == ch) return true;
    i += n;
  }
  return false;
}

}  // namespace

int CommonCalculator::SplitString(std::string_view text, std::string_view delimiters,
                                  std::vector<std::string> &out) {
  out.clear();
  std::string piece;
  char quote = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && IsQuote(text[i + 1])) {
      piece += text[i + 1];
      i += 2;
      continue;
    }
    // Within a run only the quote that opened it closes it; the other kind falls through and is
    // kept, so "it's" in double quotes gives it's.
    if (quote) {
      if (c == quote) {
        quote = 0;
        ++i;
        continue;
      }
    } else if (IsQuote(c)) {
      quote = c;
      ++i;
      continue;
    }
    size_t n = platform::GbkCharLength(text, i);
    std::string_view ch = text.substr(i, n);
    i += n;
    if (!quote && IsDelimiter(delimiters, ch)) {
      if (!piece.empty()) out.push_back(std::move(piece));
      piece.clear();
      continue;
    }
    piece += ch;
  }
  if (!piece.empty()) out.push_back(std::move(piece));
  return quote ? 0 : 1;
}
