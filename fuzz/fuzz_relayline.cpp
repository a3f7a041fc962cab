// The line reader of the local relay and of the login server's answer, fed
// receive by receive. The first byte gives the buffer's capacity (2 to
// 513); then each receive is a length byte and that many bytes, taken up
// to the room left. A length byte of 0 is a receive that brought nothing,
// 255 one that failed.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "netclient/LineReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const int capacity = 2 + data[0] * 2;
  // Exactly the capacity, so that a write past it is caught.
  char *buffer = static_cast<char *>(std::malloc(static_cast<size_t>(capacity)));
  CLineReader reader(buffer, capacity);
  LineState state = kLineMore;
  size_t at = 1;
  while (state == kLineMore && at < size) {
    if (reader.Room() <= 0) abort();  // more wanted, but no room to take it
    const uint8_t length = data[at++];
    int n = length == 255 ? -1 : length;
    if (n > static_cast<int>(size - at)) n = static_cast<int>(size - at);
    if (n > reader.Room()) n = reader.Room();
    if (n > 0) std::memcpy(reader.Tail(), data + at, static_cast<size_t>(n));
    if (n > 0) at += static_cast<size_t>(n);
    state = reader.Received(n);
  }
  if (reader.Length() > capacity - 1) abort();
  if (state == kLineDone) {
    const int length = reader.Length();
    if (length < 1 || buffer[length - 1] != '\n' || buffer[length] != 0) abort();
  }
  std::free(buffer);
  return 0;
}
