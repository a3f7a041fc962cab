// A plain transcription of the LZW rules, one dictionary walk per code and
// no shortcuts, to hold the decoder to: same result, same bytes, for any
// input. Slow on purpose.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace lzwref {

struct Result {
  int code;
  std::vector<uint8_t> bytes;
};

inline Result Decode(const uint8_t *body, int32_t length, int32_t capacity) {
  Result r{0, {}};
  if (length < 5 || std::memcmp(body, "WMC15", 5) != 0) return {203, {}};
  const int32_t limit = capacity > 5 ? capacity - 5 : 0;
  // The tables live on between calls: an entry counts only when the current
  // block wrote it, so no call or block clears all 35,072 of them.
  static thread_local std::vector<uint32_t> prefix(35072, 0);
  static thread_local std::vector<uint8_t> chr(35072, 0);
  static thread_local std::vector<uint32_t> written(35072, 0);  // the block that wrote the entry
  static thread_local uint32_t block = 0;
  auto prefixOf = [&](uint32_t code) { return written[code] == block ? prefix[code] : 0u; };
  auto chrOf = [&](uint32_t code) { return written[code] == block ? chr[code] : uint8_t{0}; };
  int32_t pos = 5;
  uint64_t acc = 0;
  int have = 0;
  auto read = [&](int width) -> int64_t {
    while (have < width) {
      if (pos >= length) return -1;
      acc = acc << 8 | body[pos++];
      have += 8;
    }
    have -= width;
    return static_cast<int64_t>((acc >> have) & ((uint64_t{1} << width) - 1));
  };
  // The string of a code, first character first; false when invalid.
  auto expand = [&](uint32_t code, size_t already, std::vector<uint8_t> &s) {
    s.clear();
    if (code >= 35023) return false;
    while (code > 255) {
      if (already + s.size() >= 35023) return false;
      s.push_back(chrOf(code));
      code = prefixOf(code);
      if (code > 32767) return false;
    }
    if (already + s.size() >= 35023) return false;
    s.push_back(static_cast<uint8_t>(code));
    std::vector<uint8_t> forward(s.rbegin(), s.rend());
    s.swap(forward);
    return true;
  };
  auto put = [&](const std::vector<uint8_t> &s) {
    if (static_cast<int64_t>(r.bytes.size() + s.size()) > limit) return false;
    r.bytes.insert(r.bytes.end(), s.begin(), s.end());
    return true;
  };
  for (;;) {
    ++block;  // each block starts with empty tables
    int width = 9;
    uint32_t next = 259;
    int64_t code = read(width);
    if (code < 0 || code == 256) return r;
    if (code > 255) return {206, {}};
    if (!put({static_cast<uint8_t>(code)})) return {201, {}};
    uint32_t previous = static_cast<uint32_t>(code);
    uint8_t first = static_cast<uint8_t>(code);
    bool reset = false;
    std::vector<uint8_t> s;
    for (;;) {
      code = read(width);
      if (code < 0 || code == 256) return r;
      if (code == 258) {
        reset = true;
        break;
      }
      if (code == 257) {
        if (++width > 32) return {206, {}};
        continue;
      }
      if (code >= next) {
        if (!expand(previous, 1, s)) return {206, {}};
        s.push_back(first);
      } else if (!expand(static_cast<uint32_t>(code), 0, s)) {
        return {206, {}};
      }
      if (!put(s)) return {201, {}};
      first = s[0];
      if (next >= 35072) return {206, {}};
      prefix[next] = previous;
      chr[next] = first;
      written[next] = block;
      ++next;
      previous = static_cast<uint32_t>(code);
    }
    if (!reset) return r;
  }
}

}  // namespace lzwref
