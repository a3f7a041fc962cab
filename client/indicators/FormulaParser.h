// The formula parser shared by the compiler's files: the lexical classes of
// GBK bytes and the parser of one formula text (positions are byte offsets).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "indicators/IndexFunctions.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexExpression.h"

namespace formula_parser {

// Byte 0 is not a blank, so the 0 that At gives past the end cannot keep a blank-skipping loop
// running.
inline bool IsBlank(uint8_t c) { return (c >= 1 && c <= 32) || c == 127 || c == 255; }
// A trail byte may have the value of an ASCII letter (0x41 is also "A"), so names have to be
// stepped through in pairs from a known character start.
inline bool IsLead(uint8_t c) { return c >= 0x81 && c != 0xFF; }
inline bool IsTrail(uint8_t c) { return c >= 0x40 && c != 0x7F && c != 0xFF; }
// Lower-case bytes fail here and in IsHex, so NameStart refuses a name that begins with one.
inline bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || c == '_'; }
inline bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
inline bool IsHex(uint8_t c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }
// Valid only after IsHex held: "F" gives 15, other bytes give meaningless values.
inline int HexValue(uint8_t c) { return IsDigit(c) ? c - '0' : c - 'A' + 10; }

// The command code of an exact drawing command name, else 0.
int32_t DrawCommandCode(const char *text, size_t length);

// The parser keeps no cursor. Its methods take an offset and hand the next one back by reference,
// so a caller can look ahead and drop the result.
class FormulaParser {
 public:
  // Both the indicator and the text are held by reference and must outlive the parser.
  FormulaParser(CVxIndex &index, const std::string &text, bool skipCheck)
      : ix_(index), s_(text), n_(text.size()), skipCheck_(skipCheck) {}

  // Comments in braces count as blanks and do not nest, since the first "}" ends one; an unclosed
  // comment runs to the end of the text. In "  {a} X" a start at 0 gives 6, the offset of X.
  size_t SkipBlanks(size_t p) const {
    while (p < n_) {
      if (IsBlank(At(p))) {
        ++p;
      } else if (s_[p] == '{') {
        const size_t close = s_.find('}', p + 1);
        p = close == std::string::npos ? n_ : close + 1;
      } else {
        break;
      }
    }
    return p;
  }

  bool ParseStatement(size_t p, size_t &after);

 private:
  enum class Prev { None, Open, Compare, AndOr, Other };

  // The 0 past the end belongs to none of the byte classes, so callers may look at p + 1 without a
  // bounds check.
  uint8_t At(size_t p) const { return p < n_ ? static_cast<uint8_t>(s_[p]) : 0; }
  bool StartsWith(size_t p, const char *word) const {
    const size_t len = std::strlen(word);
    return p + len <= n_ && s_.compare(p, len, word) == 0;
  }
  bool NameStart(size_t p) const { return IsLetter(At(p)) || (IsLead(At(p)) && IsTrail(At(p + 1))); }
  // Digits are accepted from the first byte on, so NameStart has to be checked before. Returns p
  // itself when no name character stands there.
  size_t NameEnd(size_t p) const {
    while (p < n_) {
      if (IsLetter(At(p)) || IsDigit(At(p))) {
        ++p;
      } else if (IsLead(At(p)) && IsTrail(At(p + 1))) {
        p += 2;
      } else {
        break;
      }
    }
    return p;
  }
  // The end of a word or number of an attribute: a blank, ",", ";", a
  // comment or the end.
  bool WordEnds(size_t p) const {
    const uint8_t c = At(p);
    return p >= n_ || IsBlank(c) || c == ',' || c == ';' || c == '{';
  }
  size_t WordEnd(size_t p) const {
    while (!WordEnds(p)) ++p;
    return p;
  }

  // At ";" (consumed) or the end of the text.
  bool StatementEnds(size_t p, size_t &after) const {
    if (p < n_ && At(p) != ';') return false;
    // Written only on success, so after a false result the caller's offset is unchanged.
    after = p < n_ ? p + 1 : n_;
    return true;
  }

  // Clips the marked range to the text and returns false, so a parsing method can return the call
  // directly. The position is clipped first, which keeps n_ - position from wrapping below zero.
  // With n_ 10, position 8 and length 5 the mark becomes 2 bytes long.
  bool Error(const char *message, size_t position, size_t length) {
    if (position > n_) position = n_;
    if (position >= n_) length = 0;
    if (position + length > n_) length = n_ - position;
    ix_.error.message = message;
    ix_.error.position = static_cast<int>(position);
    ix_.error.length = static_cast<int>(length);
    return false;
  }

  // The comparison stops at the size of the name field, so a longer name could match on its first
  // bytes alone; the size test rules that out.
  int ParamIndex(const std::string &name) const {
    for (int i = 0; i < ix_.paramCount && i < kIndexMaxParams; ++i)
      if (strncasecmp(ix_.params[i].name, name.c_str(), sizeof ix_.params[i].name) == 0 &&
          name.size() < sizeof ix_.params[i].name)
        return i;
    return -1;
  }
  // Variables with an empty name are passed over, so an unnamed statement cannot be found by name.
  int VariableIndex(const std::string &name) const {
    if (name.empty()) return -1;
    for (size_t i = 0; i < ix_.vars.size(); ++i)
      if (ix_.vars[i].name[0] && strcasecmp(ix_.vars[i].name, name.c_str()) == 0) return static_cast<int>(i);
    return -1;
  }

  bool ParseExpression(size_t p, CVxIndexExpression &target, bool &fullRecalc, size_t &end, size_t &lastEnd);
  bool ParseCall(size_t namePos, size_t nameEnd, size_t open, const IndexFunctionEntry &entry,
                 CVxIndexExpressionFunction &node, bool &fullRecalc, size_t &after);
  bool ParseReference(size_t p, CVxIndexRefother &node, size_t &after);
  bool ParseRefLines(size_t namePos, size_t p, size_t &after);
  bool ParseLineAttribute(size_t p, CVxIndexVariable &var, size_t &next);
  bool ParseDrawCommand(size_t p, size_t &after);
  bool ParseDrawAttribute(size_t p, CVxIndexDraw &draw, size_t &next);
  bool ParseColour(size_t p, int32_t &value, int &theme, size_t &next);
  struct NumberMessages {
    const char *noDigit, *bad, *tooLong;
  };
  // The range 0 - 7 is written into the texts, so it has to agree with the low and high given to
  // ParseSmallNumber along with them.
  static constexpr NumberMessages kThicknessMessages{"语法错误。此处需要十进制整数，取值范围 0 - 7 。",
                                                    "此处需要十进制整数，取值范围 0 - 7 。",
                                                    "数值太长。此处取值范围为 0 - 7 。"};
  bool ParseSmallNumber(size_t p, int low, int high, const NumberMessages &m, int &value, size_t &next);
  bool EndOfAttribute(size_t p, size_t &next);

  CVxIndex &ix_;
  const std::string &s_;
  const size_t n_;
  const bool skipCheck_;
  std::string statementName_;  // the name a statement may use for itself
  int callDepth_ = 0;
};

}  // namespace formula_parser
