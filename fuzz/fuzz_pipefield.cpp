// The login server's answer lines: ReadPipeField walked over every field
// with a buffer size from the input, and ReadRelayReply over the whole
// line. The first byte gives the field size (1 to 256); the rest is the line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/PipeField.h"
#include "netclient/RelayReply.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void CheckField(const char *field, size_t size) {
  const size_t n = std::strlen(field);
  if (n > size - 1) abort();
  if (n > 0 && IsBlank(field[0])) abort();
  // The field is trimmed before it is cut to the buffer: only a cut one
  // may end in a blank.
  if (n > 0 && n + 2 < size && IsBlank(field[n - 1])) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const size_t fieldSize = static_cast<size_t>(data[0]) + 1;
  const std::string line(reinterpret_cast<const char *>(data + 1), size - 1);  // cut at a NUL by the readers
  const char *text = line.c_str();
  const char *end = text + std::strlen(text);

  // Exactly the room asked for, so that a write past it is caught.
  char *field = static_cast<char *>(std::malloc(fieldSize));
  for (const char *p = text;;) {
    const char *next = ReadPipeField(p, field, fieldSize);
    CheckField(field, fieldSize);
    if (next < p || next > end) abort();
    if (next == end) break;
    p = next;
  }
  std::free(field);

  char reply[512];
  int result = 0;
  if (ReadRelayReply(text, result, reply, sizeof reply)) CheckField(reply, sizeof reply);
  else if (result != 0 || reply[0] != 0) abort();
  return 0;
}
