// The text helpers of the statement parsers: the line reader with the
// reading rules the four layouts share, blank removal and conversion, the
// value scans and the field templates. Every text a template reads is cut
// to its field, whole characters only, and the row reads on past the cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The largest statement file the parsers and the store take; a statement is
// a few dozen kilobytes.
constexpr size_t kMaxStatementBytes = 16u << 20;

// The lines of one statement, cut at LF and trimmed (control characters,
// blanks and DEL), each read whole however long; a line ends at a NUL as a
// text does. Empty lines are passed over; 50 of them in a row end the file.
// The column layouts first turn a "." in the first column into a blank.
class StatementLines {
 public:
  StatementLines(const std::string &bytes, bool columnLayout) : bytes_(bytes), columnLayout_(columnLayout) {}
  bool Next(std::string &line);

 private:
  const std::string &bytes_;
  bool columnLayout_;
  size_t at_ = 0;
};

bool StartsWith(std::string_view line, std::string_view word);
bool Contains(std::string_view line, std::string_view word);

// The text without any blank (0x20).
std::string RemoveBlanks(std::string_view source);
// Every run of one or more blanks turned into one separator.
std::string BlanksToSeparator(char separator, std::string_view source);
// At most count bytes of the source from byte start on.
std::string CopyTextFrom(std::string_view source, size_t start, size_t count);
// Copies the text into a field of `width` bytes: at most width - 1 bytes,
// never half a double-byte character, always terminated.
void PutText(char *field, size_t width, std::string_view text);
template <size_t N>
void PutText(char (&field)[N], std::string_view text) {
  PutText(field, N, text);
}

// The blank-separated tokens of a line, each trimmed.
std::vector<std::string> ValueTokens(std::string_view line);
// The leading number of a text, 0 when there is none (as atof reads it).
double TokenValue(const std::string &token);
int32_t TokenInt(const std::string &token);

// One field of a template: a text of its width (null: read and not kept),
// a double or a 32-bit integer.
struct ScanField {
  enum Kind { kText, kDouble, kInt } kind;
  void *to;
  size_t width;
};
template <size_t N>
ScanField TextField(char (&field)[N]) {
  return {ScanField::kText, field, N};
}
inline ScanField SkippedText() { return {ScanField::kText, nullptr, 0}; }
inline ScanField DoubleField(double &value) { return {ScanField::kDouble, &value, 0}; }
inline ScanField IntField(int32_t &value) { return {ScanField::kInt, &value, 0}; }

// Reads the text by a template of literal bytes and the conversions
// "%[^|]" (a text up to the next "|"), "%s" (a text up to a blank), "%lf"
// and "%d", one field each, as sscanf matches them: a blank of the
// template passes over any blanks, and the template stops at the first
// literal or field that does not match (an empty text does not), leaving
// the later fields as they were. A longer text is cut to its field and the
// rest of it passed over. The number of fields read.
int ScanTemplate(std::string_view text, std::string_view pattern, std::initializer_list<ScanField> fields);
