/*
 * Splits GBK bytes into characters and gives each its Unicode code point. DecodeGbk walks the text
 * and sends pairs to DoubleByte, which converts a new one through GbkToUtf8 and DecodeUtf8One. The
 * result stays in a table shared by all callers, so later uses are a single load.
 */
#include "platform/gdi/GbkText.h"

#include <atomic>
#include <string>

#include "platform/win/Encoding.h"

namespace platform::gdi {

namespace {

// Code points of the double-byte codes, converted once each: text is drawn
// far more often than new characters appear.
constexpr int kLeadCount = 0xFE - 0x81 + 1;
constexpr int kTrailCount = 256;

// A zero slot means not converted yet. With 126 lead bytes and any trail byte there are 32256
// slots.
std::atomic<uint32_t> *CodeTable() {
  static std::atomic<uint32_t> *table = [] {
    auto *t = new std::atomic<uint32_t>[kLeadCount * kTrailCount];
    for (int i = 0; i < kLeadCount * kTrailCount; ++i) t[i].store(0, std::memory_order_relaxed);
    return t;
  }();
  return table;
}

uint32_t DecodeUtf8One(const std::string &s) {
  if (s.empty()) return 0xFFFD;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(s.data());
  uint32_t c = p[0];
  size_t n = 1;
  if (c >= 0xF0 && s.size() >= 4) {
    c = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    n = 4;
  } else if (c >= 0xE0 && s.size() >= 3) {
    c = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    n = 3;
  } else if (c >= 0xC0 && s.size() >= 2) {
    c = ((c & 0x1F) << 6) | (p[1] & 0x3F);
    n = 2;
  } else if (c >= 0x80) {
    return 0xFFFD;
  }
  // Two bytes must make one character; anything else was not a GBK pair.
  return n == s.size() ? c : 0xFFFD;
}

// Relaxed order is enough: two threads that meet the same new pair both store the same number.
// Failures are kept too, as U+FFFD is not zero.
uint32_t DoubleByte(unsigned char lead, unsigned char trail) {
  std::atomic<uint32_t> &slot = CodeTable()[(lead - 0x81) * kTrailCount + trail];
  uint32_t c = slot.load(std::memory_order_relaxed);
  if (c) return c;
  char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  c = DecodeUtf8One(GbkToUtf8(std::string_view(pair, 2)));
  slot.store(c, std::memory_order_relaxed);
  return c;
}

}  // namespace

void DecodeGbk(const char *text, int length, std::vector<TextChar> &out) {
  out.clear();
  if (!text || length <= 0) return;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  for (int i = 0; i < length;) {
    unsigned char c = p[i];
    // Any trail byte is accepted here, so a pair takes two bytes even when it has no character. A
    // lead byte at the end of the text falls to the last branch and becomes U+FFFD.
    if (c >= 0x81 && c <= 0xFE && i + 1 < length) {
      out.push_back({DoubleByte(c, p[i + 1]), i, 2});
      i += 2;
    } else if (c < 0x80) {
      out.push_back({c, i, 1});
      ++i;
    } else {
      out.push_back({c == 0x80 ? 0x20ACu : 0xFFFDu, i, 1});
      ++i;
    }
  }
}

}  // namespace platform::gdi
