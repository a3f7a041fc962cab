#include "netclient/LCompressLite.h"

#include <cstring>

namespace {

constexpr uint32_t kEnd = 256;
constexpr uint32_t kWiden = 257;
constexpr uint32_t kReset = 258;
constexpr uint32_t kFirstCode = 259;
constexpr uint32_t kLastCheckedPrefix = 32767;
constexpr int32_t kStackLimit = 35023;
constexpr int kMaxWidth = 32;

}  // namespace

LCompressLite::LCompressLite() {
  std::memset(stack_, 0, sizeof stack_);
  std::memset(dictionary_, 0, sizeof dictionary_);
  std::memset(length_, 0, sizeof length_);
  for (int32_t &o : offset_) o = -1;
}

void LCompressLite::ClearBlock() {
  for (uint32_t k = kFirstCode; k < used_; ++k) {
    dictionary_[k] = Entry{0, 0};
    offset_[k] = -1;
  }
  used_ = kFirstCode;
}

int32_t LCompressLite::ReadCode(BitState &state, int width, const uint8_t *body, int32_t length, int32_t &position) {
  while (state.count < width) {
    if (position >= length) return -1;
    state.bits = state.bits << 8 | body[position++];
    state.count += 8;
  }
  state.count -= width;
  return static_cast<int32_t>((state.bits >> state.count) & ((uint64_t{1} << width) - 1));
}

int32_t LCompressLite::ExpandCode(int32_t position, uint32_t code) {
  if (code >= static_cast<uint32_t>(kStackLimit)) return -1;
  while (code > 255) {
    if (position >= kStackLimit) return -1;
    stack_[position++] = dictionary_[code].character;
    code = dictionary_[code].prefix;
    if (code > kLastCheckedPrefix) return -1;
  }
  if (position >= kStackLimit) return -1;
  stack_[position++] = static_cast<uint8_t>(code);
  return position;
}

namespace {

// Copies a string that was written before: it ends at or before `to`. Short
// strings far enough back go as one 16-byte move (the bytes past the
// string's end are written over later); the room was checked by the caller.
inline void CopyBack(uint8_t *to, const uint8_t *from, int32_t count, const uint8_t *end) {
  if (count <= 16 && to + 16 <= end) {
    std::memmove(to, from, 16);
    return;
  }
  std::memcpy(to, from, count);
}

}  // namespace

int LCompressLite::Decode(const uint8_t *body, int32_t length, uint8_t *output, int32_t capacity, int32_t *decoded) {
  if (!body || length < 5 || std::memcmp(body, "WMC15", 5) != 0) return kBadMagic;
  const int32_t limit = capacity > 5 ? capacity - 5 : 0;
  const uint8_t *const end = output + limit;
  int32_t position = 5;
  int32_t written = 0;
  BitState bits;

  for (;;) {  // one block
    ClearBlock();
    int width = 9;
    uint32_t next = kFirstCode;
    int32_t code = ReadCode(bits, width, body, length, position);
    if (code < 0 || code == static_cast<int32_t>(kEnd)) break;
    if (code > 255) return kBadCode;
    if (written + 1 > limit) return kOutputFull;
    output[written] = static_cast<uint8_t>(code);
    uint32_t previous = static_cast<uint32_t>(code);
    uint8_t first = static_cast<uint8_t>(code);
    int32_t previousOffset = written, previousLength = 1;
    ++written;
    // Strings are copied from where they were written while every code has
    // been a defined one or the next one; after any other the dictionary's
    // chains are followed, as they may then differ from what was written.
    bool copies = true;
    bool reset = false;

    for (;;) {
      // The next code, inline: whole bytes are taken while the width needs them.
      while (bits.count < width) {
        if (position >= length) goto done;
        bits.bits = bits.bits << 8 | body[position++];
        bits.count += 8;
      }
      bits.count -= width;
      const uint32_t c = static_cast<uint32_t>((bits.bits >> bits.count) & ((uint64_t{1} << width) - 1));
      if (c >= kEnd && c <= kReset) {
        if (c == kEnd) goto done;
        if (c == kReset) {
          reset = true;
          break;
        }
        if (++width > kMaxWidth) return kBadCode;
        continue;
      }
      const int32_t start = written;
      int32_t count;
      if (c < 256) {
        count = 1;
        if (written + 1 > limit) return kOutputFull;
        output[written] = static_cast<uint8_t>(c);
      } else if (c < next) {
        if (copies && c <= kLastCheckedPrefix) {
          count = length_[c];
          if (written + count > limit) return kOutputFull;
          CopyBack(output + written, output + offset_[c], count, end);
        } else {
          const int32_t top = ExpandCode(0, c);
          if (top < 0) return kBadCode;
          count = top;
          if (written + count > limit) return kOutputFull;
          for (int32_t i = 0; i < count; ++i) output[written + i] = stack_[top - 1 - i];
        }
      } else {
        // The previous string followed by its first character.
        if (c > next) copies = false;
        if (copies && previous <= kLastCheckedPrefix) {
          count = previousLength + 1;
          if (written + count > limit) return kOutputFull;
          CopyBack(output + written, output + previousOffset, previousLength, end);
          output[written + previousLength] = first;
        } else {
          stack_[0] = first;
          const int32_t top = ExpandCode(1, previous);
          if (top < 0) return kBadCode;
          count = top;
          if (written + count > limit) return kOutputFull;
          for (int32_t i = 0; i < count; ++i) output[written + i] = stack_[top - 1 - i];
        }
      }
      first = output[start];
      if (next >= static_cast<uint32_t>(kDictionarySize)) return kBadCode;
      dictionary_[next] = Entry{previous, first};
      // The previous string, just written, runs on into this one's first byte.
      offset_[next] = previousOffset;
      length_[next] = previousLength + 1;
      if (++next > used_) used_ = next;  // every exit must leave the entries to clear known
      previous = c;
      previousOffset = start;
      previousLength = count;
      written += count;
    }
    if (!reset) break;
    continue;
  done:
    break;
  }
  *decoded = written;
  return kOk;
}
