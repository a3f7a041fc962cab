// Any bytes as the headless input script that VEXON_INPUT_SCRIPT names:
// the parser either gives steps or names a line of the text as bad.
//
// Input: the script's text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<platform::display::ScriptStep> steps;
  int bad = 0;
  const bool ok = platform::display::ParseInputScript(text, &steps, &bad);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (!ok && (bad < 1 || bad > lines)) std::abort();
  if (!ok) return 0;
  int previous = 0;
  for (const platform::display::ScriptStep &s : steps) {
    if (s.line <= previous || s.line > lines || s.command.empty()) std::abort();
    if (s.command != "close" && s.argument.empty()) std::abort();
    previous = s.line;
  }
  return 0;
}
