// Any bytes as a formula. A failure points inside the text (position and
// position + length within it); a success compiles again, from the stored
// upper-cased formula, to the same compiled form.
//
// Input: a byte whose low bit switches the instrument check off, then the
// formula (up to its first NUL).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "indicators/FormulaCompiler.h"
#include "indicators/FormulaListing.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/StockLookup.h"

// The harness runs without market tables: every instrument is missing, so
// the check refuses each reference it meets.
COLORREF ThemeColors[kThemeColorCount];
STKINFO *FindStockByCodeEx(const char *, int &, bool) { return nullptr; }

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const bool skipCheck = data[0] & 1;
  // Exactly the text's bytes on the heap, so that a read past it is caught.
  const size_t length = strnlen(reinterpret_cast<const char *>(data + 1), size - 1);
  char *text = static_cast<char *>(std::malloc(length + 1));
  std::memcpy(text, data + 1, length);
  text[length] = 0;

  CVxIndex index;
  SetIndexName(index.name, "F");
  index.paramCount = 2;
  std::strcpy(index.params[0].name, "N");
  std::strcpy(index.params[1].name, "M");
  if (!CompileFormula(index, text, skipCheck)) {
    const int position = index.error.position, errorLength = index.error.length;
    Check(!index.error.message.empty());
    Check(position >= 0 && static_cast<size_t>(position) <= length);
    Check(errorLength >= 0 && static_cast<size_t>(position) + static_cast<size_t>(errorLength) <= length);
  } else {
    const std::string listing = ListCompiledFormula(index);
    const std::string stored = index.formula;
    Check(stored.size() == length);
    CVxIndex again;
    again.paramCount = 2;
    std::memcpy(again.params, index.params, sizeof index.params);
    Check(CompileFormula(again, stored.c_str(), skipCheck));
    Check(ListCompiledFormula(again) == listing);
  }
  std::free(text);
  return 0;
}
