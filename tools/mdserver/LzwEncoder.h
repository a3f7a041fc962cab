// The servers' LZW body format ("WMC15"), encoding side: what the stand-in
// servers send compressed bodies with. Codes go out most significant bit
// first; 257 comes before the first code that needs a wider width, and 258
// starts a new block before a code would pass the last code (32,767, or
// less for tests that want many blocks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mdserver {

std::vector<uint8_t> LzwEncode(const uint8_t *data, size_t length, uint32_t lastCode = 32767);
inline std::vector<uint8_t> LzwEncode(const std::string &data, uint32_t lastCode = 32767) {
  return LzwEncode(reinterpret_cast<const uint8_t *>(data.data()), data.size(), lastCode);
}

// Writes codes of any width into a byte string, most significant bit first;
// the last byte is padded with zero bits. For hand-made test streams too.
class BitWriter {
 public:
  void Put(uint32_t code, int width);
  std::vector<uint8_t> Finish();
  std::vector<uint8_t> &Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t pending_ = 0;
  int count_ = 0;
};

}  // namespace mdserver
