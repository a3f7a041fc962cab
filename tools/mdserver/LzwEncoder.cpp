/*
 * Turns bytes into variable-width LZW codes behind a five-byte plain tag. The encoder keeps one
 * pending match, lengthens it while the dictionary knows the longer string, and otherwise hands
 * its code to the bit writer, which cuts the stream into bytes.
 */
#include "tools/mdserver/LzwEncoder.h"

#include <unordered_map>

namespace mdserver {

void BitWriter::Put(uint32_t code, int width) {
  // Bits already written stay above count_ in pending_, and the cast to uint8_t drops them. One
  // 9-bit code 256 gives byte 0x80 and leaves one bit waiting.
  pending_ = pending_ << width | (code & ((uint64_t{1} << width) - 1));
  count_ += width;
  while (count_ >= 8) {
    count_ -= 8;
    bytes_.push_back(static_cast<uint8_t>(pending_ >> count_));
  }
}

std::vector<uint8_t> BitWriter::Finish() {
  if (count_ > 0) bytes_.push_back(static_cast<uint8_t>(pending_ << (8 - count_)));
  count_ = 0;
  pending_ = 0;
  return std::move(bytes_);
}

std::vector<uint8_t> LzwEncode(const uint8_t *data, size_t length, uint32_t lastCode) {
  BitWriter out;
  for (char c : std::string("WMC15")) out.Bytes().push_back(static_cast<uint8_t>(c));
  std::unordered_map<uint32_t, uint32_t> dictionary;
  int width = 9;
  uint32_t next = 259;
  auto emit = [&](uint32_t code) {
    while (code >= (uint32_t{1} << width)) {
      out.Put(257, width);
      ++width;
    }
    out.Put(code, width);
  };
  int64_t current = -1;  // the code of the string matched so far
  for (size_t i = 0; i < length; ++i) {
    const uint8_t c = data[i];
    if (current < 0) {
      current = c;
      continue;
    }
    // Prefix code and next byte form a unique key: code 65 and byte 66 give 65 << 8 | 66 = 16706.
    const uint32_t key = static_cast<uint32_t>(current) << 8 | c;
    auto found = dictionary.find(key);
    if (found != dictionary.end()) {
      current = found->second;
      continue;
    }
    emit(static_cast<uint32_t>(current));
    if (next > lastCode) {
      // The reader's dictionary ends one code behind ours: it stops at the last code.
      out.Put(258, width);
      dictionary.clear();
      width = 9;
      next = 259;
    } else {
      dictionary.emplace(key, next++);
    }
    current = c;
  }
  if (current >= 0) emit(static_cast<uint32_t>(current));
  emit(256);
  return out.Finish();
}

}  // namespace mdserver
