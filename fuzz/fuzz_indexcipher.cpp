// Any bytes as an enciphered indicator file: a file the wrapper accepts
// deciphers to its stored size, and enciphering that plain text gives a file
// that deciphers back to it.
//
// Input: a byte choosing the key (one of 16 characters, one of 8, one of
// 9), then the file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "indicators/DesEnc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const char *keys[] = {"FUZZKEY0FUZZKEY1", "ABCDEFGH", "ABCDEFGHI"};
  const CDesEnc cipher(keys[data[0] % 3]);
  const std::string file(reinterpret_cast<const char *>(data + 1), size - 1);
  std::string plain, again;
  if (!cipher.Decrypt(file, plain)) return 0;
  uint32_t stored = 0;
  for (int i = 3; i >= 0; --i) stored = (stored << 8) | static_cast<uint8_t>(file[4 + i]);
  if (plain.size() != stored) std::abort();
  const std::string enciphered = cipher.Encrypt(plain);
  if (enciphered.size() != CDesEnc::kHeaderSize + (plain.size() + 7) / 8 * 8) std::abort();
  if (!cipher.Decrypt(enciphered, again) || again != plain) std::abort();
  return 0;
}
