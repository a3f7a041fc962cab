/*
 * Turns the raw bytes of a statement into typed fields for the parsers. StatementLines hands out
 * one cleaned line per call; a column row then has its blanks turned into separators and goes
 * through ScanTemplate, which stores texts with PutText and numbers clamped to their type.
 * ValueTokens with TokenValue and TokenInt is the other way, for lines taken apart at blanks.
 * Apart from the read position of StatementLines, nothing is kept between calls.
 */
#include "tradelists/StatementText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/FileUtil.h"
#include "platform/win/GbkText.h"

namespace {

constexpr int kEmptyLinesEndTheFile = 50;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool StatementLines::Next(std::string &line) {
  // Counted anew in each call, so any line with text starts the run of empty lines over.
  int empty = 0;
  while (at_ < bytes_.size()) {
    size_t end = bytes_.find('\n', at_);
    // A last line without LF runs to the end of the bytes; at_ then lies one past the size, which
    // ends the loop next time.
    if (end == std::string::npos) end = bytes_.size();
    line.assign(bytes_, at_, end - at_);
    at_ = end + 1;
    const size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    // Done before the trim, so that the blank put in place of the dot goes away with the others:
    // ".  12" becomes "12".
    if (columnLayout_ && !line.empty() && line[0] == '.') line[0] = ' ';
    Trim(line.data());
    // Trim shortens the text in place and the string doesn't notice, so its length is taken again
    // from the terminator.
    line.resize(std::strlen(line.c_str()));
    if (!line.empty()) return true;
    if (++empty >= kEmptyLinesEndTheFile) {
      // Moved to the end so that later calls return false too.
      at_ = bytes_.size();
      break;
    }
  }
  line.clear();
  return false;
}

bool StartsWith(std::string_view line, std::string_view word) { return line.substr(0, word.size()) == word; }

bool Contains(std::string_view line, std::string_view word) { return line.find(word) != std::string_view::npos; }

std::string RemoveBlanks(std::string_view source) {
  std::string out;
  out.reserve(source.size());
  for (char c : source)
    if (c != ' ') out += c;
  return out;
}

std::string BlanksToSeparator(char separator, std::string_view source) {
  std::string out;
  out.reserve(source.size());
  for (size_t i = 0; i < source.size();) {
    if (source[i] != ' ') {
      out += source[i++];
      continue;
    }
    out += separator;
    while (i < source.size() && source[i] == ' ') ++i;
  }
  return out;
}

std::string CopyTextFrom(std::string_view source, size_t start, size_t count) {
  if (start >= source.size()) return {};
  return std::string(source.substr(start, count));
}

void PutText(char *field, size_t width, std::string_view text) {
  if (!field || width == 0) return;
  size_t n = 0;
  while (n < text.size()) {
    const size_t step = platform::GbkCharLength(text, n);
    // With a width of 4, two double-byte characters are cut to the first: the second would need 4
    // bytes and only 3 are free.
    if (n + step > width - 1) break;
    n += step;
  }
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

std::vector<std::string> ValueTokens(std::string_view line) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = line.find(' ', i);
    if (end == std::string_view::npos) end = line.size();
    std::string token(line.substr(i, end - i));
    Trim(token.data());
    token.resize(std::strlen(token.c_str()));
    tokens.push_back(std::move(token));
    i = end;
  }
  return tokens;
}

double TokenValue(const std::string &token) { return std::atof(token.c_str()); }

int32_t TokenInt(const std::string &token) {
  errno = 0;
  long long v = std::strtoll(token.c_str(), nullptr, 10);
  // Out-of-range numbers are clamped, not wrapped: "3000000000" gives 2147483647.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The conversion in the pattern decides how a field is written and kind is not looked at, so
// fields must match the conversions in order and type. "ab|2|3.5" read by "%[^|]|%d|%lf" returns
// 3; "ab||3.5" returns 1, as "%d" finds no digits.
int ScanTemplate(std::string_view text, std::string_view pattern, std::initializer_list<ScanField> fields) {
  const std::string buffer(text);  // terminated, for strtod
  const char *s = buffer.c_str();
  const ScanField *field = fields.begin();
  int read = 0;
  for (size_t p = 0; p < pattern.size();) {
    const char c = pattern[p];
    if (IsSpace(c)) {
      while (IsSpace(*s)) ++s;
      ++p;
      continue;
    }
    if (c != '%') {
      if (*s != c) return read;
      ++s, ++p;
      continue;
    }
    // Running out of fields ends the scan just as a mismatch does.
    if (field == fields.end()) return read;
    const std::string_view rest = pattern.substr(p);
    if (StartsWith(rest, "%[^|]")) {
      p += 5;
      const char *end = s;
      while (*end && *end != '|') ++end;
      if (end == s) return read;
      if (field->to) PutText(static_cast<char *>(field->to), field->width, std::string_view(s, end - s));
      s = end;
    } else if (StartsWith(rest, "%s")) {
      p += 2;
      while (IsSpace(*s)) ++s;
      const char *end = s;
      while (*end && !IsSpace(*end)) ++end;
      if (end == s) return read;
      if (field->to) PutText(static_cast<char *>(field->to), field->width, std::string_view(s, end - s));
      s = end;
    } else if (StartsWith(rest, "%lf")) {
      p += 3;
      char *end = nullptr;
      const double v = std::strtod(s, &end);
      if (end == s) return read;
      *static_cast<double *>(field->to) = v;
      s = end;
    } else if (StartsWith(rest, "%d")) {
      p += 2;
      char *end = nullptr;
      errno = 0;
      long long v = std::strtoll(s, &end, 10);
      if (end == s) return read;
      if (v > INT32_MAX) v = INT32_MAX;
      if (v < INT32_MIN) v = INT32_MIN;
      *static_cast<int32_t *>(field->to) = static_cast<int32_t>(v);
      s = end;
    } else {
      return read;  // not a conversion these templates use
    }
    ++field, ++read;
  }
  return read;
}
