// Text and value helpers that the settings lists, the downloads and the
// quote displays share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Calculator.h"

class CommonCalculator : public Calculator {
 public:
  // Splits `text` at every character of `delimiters` into the non-empty
  // pieces, in order (`out` is emptied first). A double or single quote opens
  // a run that the same quote closes: its delimiters do not split and the
  // quotes are not kept; a backslash right before a quote makes that quote a
  // plain character. A GBK character is one character: never split, and a
  // delimiter only when it is in `delimiters` whole.
  // 1, or 0 when the text ends inside a quoted run (the open piece is kept).
  int SplitString(std::string_view text, std::string_view delimiters, std::vector<std::string> &out);

  // 0 for the invalid-quote marker 0x80000000, else the value.
  static int32_t ValidOrZero(int32_t value) {
    return static_cast<uint32_t>(value) == 0x80000000u ? 0 : value;
  }
};
