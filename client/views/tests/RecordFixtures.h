// Test records written byte by byte at the offsets of the layout tables, and
// a record context with its own blocks and instruments.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "views/RecordContext.h"

namespace fixtures {

// A record of fixed size, written field by field at given offsets. Bytes that no call writes keep
// the fill value, and numbers are stored in the byte order of the machine running the tests.
class Bytes {
 public:
  explicit Bytes(size_t size, char fill = 0) : data_(size, fill) {}
  void U8(size_t at, uint8_t v) { Put(at, &v, 1); }
  void U16(size_t at, uint16_t v) { Put(at, &v, 2); }
  void U32(size_t at, uint32_t v) { Put(at, &v, 4); }
  void F32(size_t at, float v) { Put(at, &v, 4); }
  // Takes four bytes: market, class, then the 16-bit index at offset 2.
  void Key(size_t at, uint8_t market, uint8_t cls, uint16_t index) {
    U8(at, market);
    U8(at + 1, cls);
    U16(at + 2, index);
  }
  // The text without its zero when it fills the field.
  void Text(size_t at, const std::string &text) { Put(at, text.data(), text.size()); }
  const std::string &str() const { return data_; }
  const void *data() const { return data_.data(); }
  size_t size() const { return data_.size(); }

 private:
  void Put(size_t at, const void *v, size_t n) {
    // The record does not grow; a wrong offset in a layout table stops the test here instead of
    // writing past the buffer.
    if (at + n > data_.size()) throw std::out_of_range("field past the record");
    std::memcpy(&data_[at], v, n);
  }
  std::string data_;
};

// Copies the bytes because a field need not be aligned. Nothing checks the offset, so the caller
// must keep it inside the record.
inline uint32_t U32Of(const void *record, size_t at) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t *>(record) + at, 4);
  return v;
}
inline uint16_t U16Of(const void *record, size_t at) {
  uint16_t v;
  std::memcpy(&v, static_cast<const uint8_t *>(record) + at, 2);
  return v;
}
inline std::string TextOf(const void *record, size_t at, size_t size) {
  const char *p = static_cast<const char *>(record) + at;
  // Stops at the field size, so a text that fills its field without a zero is read whole and no
  // further.
  return std::string(p, strnlen(p, size));
}

// Answers lookups in both directions from two maps that a test fills. The reverse lookups scan, so
// if two names share an id, the first in name order wins.
class FakeContext : public RecordContext {
 public:
  uint32_t uiFlags = 0x55;
  std::string webUrl = "http://new";
  std::map<std::string, int> blocks;           // name -> id
  std::map<std::string, uint32_t> instruments;  // text -> market | cls << 8 | index << 16

  uint32_t UiFlags() override { return uiFlags; }
  std::string WebUrl() override { return webUrl; }
  int BlockIdByName(const char *name) override {
    auto it = blocks.find(name);
    return it == blocks.end() ? -1 : it->second;
  }
  bool BlockNameById(int id, char (&name)[16]) override {
    for (const auto &[n, i] : blocks)
      if (i == id) {
        std::memset(name, 0, sizeof name);
        // A name of 16 bytes or more fills the buffer and leaves no zero, so the reader has to
        // bound it by the array size.
        std::memcpy(name, n.data(), n.size() < sizeof name ? n.size() : sizeof name);  // 16 bytes unterminated
        return true;
      }
    return false;
  }
  bool InstrumentText(const KeyBytes &key, char *text, size_t size) override {
    // Same packing as the map values: market 2, class 1, index 9 give 0x90102. The index is
    // widened first because shifting one of 0x8000 or more as int would overflow.
    uint32_t packed = key.market | key.cls << 8 | static_cast<uint32_t>(key.index) << 16;
    for (const auto &[t, k] : instruments)
      if (k == packed) {
        SetFieldText(text, size, t);
        return true;
      }
    return false;
  }
  bool FindInstrument(const char *text, KeyBytes &key) override {
    auto it = instruments.find(text);
    if (it == instruments.end()) return false;
    // Unpacks by cutting to the width of each member; on a miss the key has been left as it was.
    key = KeyBytes{static_cast<uint8_t>(it->second), static_cast<uint8_t>(it->second >> 8),
                   static_cast<uint16_t>(it->second >> 16)};
    return true;
  }
};

}  // namespace fixtures
