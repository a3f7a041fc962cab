// ParseHotKeyText over any "HotKey.ini" value (read into 256 bytes, as the
// loader does): the entry is always one of the four kinds, whose text forms
// read back as one of them too. (Not always the same one: a typed code cut
// to 15 characters may end in "CTRL", which its "+ENTER" then completes.)
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/HotKeyText.h"

namespace {

void Check(const HotKeyEntry &e) {
  const uint32_t named = e.flags & kHotKeyNamedKeys;
  const size_t length = strnlen(e.keyText, sizeof e.keyText);
  if (length >= sizeof e.keyText) abort();
  if (e.flags & ~(kHotKeyModifiers | kHotKeyEnter | kHotKeyNamedKeys)) abort();
  if (named) {
    if ((named & (named - 1)) != 0 || length != 0 || (e.flags & kHotKeyEnter)) abort();
  } else if (e.flags & kHotKeyEnter) {
    if (length == 0 || (e.flags & kHotKeyModifiers)) abort();
  } else if (length > 1 || (length == 0 && e.flags != 0)) {
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  char text[256];
  const size_t n = size < sizeof text - 1 ? size : sizeof text - 1;
  std::memcpy(text, data, n);
  text[n] = '\0';

  HotKeyEntry entry{};
  entry.displayRow = 7;
  entry.commandId = 8;
  std::memcpy(entry.commandName, "name", 5);
  ParseHotKeyText(entry, text);
  Check(entry);
  if (entry.displayRow != 7 || entry.commandId != 8 || std::strcmp(entry.commandName, "name") != 0) abort();
  if (std::strlen(text) > n) abort();

  char written[256];
  HotKeyToText(entry, written, sizeof written);
  HotKeyEntry again{};
  ParseHotKeyText(again, written);
  Check(again);

  char menu[256];
  HotKeyToMenuText(entry, menu, sizeof menu);
  HotKeyToText(entry, written, sizeof written);
  if (std::strncmp(written, menu, std::strlen(menu)) != 0) abort();
  return 0;
}
