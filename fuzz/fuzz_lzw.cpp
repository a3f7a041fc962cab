// Any bytes to the LZW decoder, with and without the magic, into an output
// area of any capacity: it must never read or write out of bounds, must
// keep to capacity - 5, and must agree with the plain rules on every result
// and every byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "netclient/LCompressLite.h"
#include "netclient/tests/LzwReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3) return 0;
  const int32_t capacity = (data[0] | data[1] << 8) % 20000;
  const bool magic = data[2] & 1;
  const size_t length = (magic ? 5 : 0) + size - 3;
  // Exactly sized, so that any read past the body or write past the
  // capacity is caught.
  std::unique_ptr<uint8_t[]> body(new uint8_t[length ? length : 1]);
  if (magic) std::memcpy(body.get(), "WMC15", 5);
  std::memcpy(body.get() + (magic ? 5 : 0), data + 3, size - 3);
  std::unique_ptr<uint8_t[]> out(new uint8_t[capacity ? capacity : 1]);

  static LCompressLite *decoder = new LCompressLite;
  int32_t decoded = -1;
  const int result = decoder->Decode(body.get(), static_cast<int32_t>(length), out.get(), capacity, &decoded);
  const lzwref::Result want = lzwref::Decode(body.get(), static_cast<int32_t>(length), capacity);
  if (result != want.code) abort();
  if (result == 0) {
    const int32_t limit = capacity > 5 ? capacity - 5 : 0;
    if (decoded < 0 || decoded > limit) abort();
    if (static_cast<size_t>(decoded) != want.bytes.size()) abort();
    if (decoded && std::memcmp(out.get(), want.bytes.data(), decoded) != 0) abort();
  }
  return 0;
}
