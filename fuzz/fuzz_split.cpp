// SplitString over any text, with a delimiter set taken from the input:
// the first byte gives its length (0-7), the next bytes are the set.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/CommonCalculator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  size_t count = data[0] % 8;
  if (count > size - 1) count = size - 1;
  std::string_view delimiters(reinterpret_cast<const char *>(data + 1), count);
  std::string_view text(reinterpret_cast<const char *>(data + 1 + count), size - 1 - count);

  CommonCalculator calc;
  std::vector<std::string> pieces{"stale"};
  int result = calc.SplitString(text, delimiters, pieces);
  if (result != 0 && result != 1) abort();
  size_t total = 0;
  for (const std::string &piece : pieces) {
    if (piece.empty()) abort();
    total += piece.size();
  }
  if (total > text.size()) abort();
  return 0;
}
