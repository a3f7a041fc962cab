/*
 * Converts text between GBK (code page 936) and UTF-8 with iconv. ASCII reads the same in both, so
 * such text is copied without touching a converter. Other text goes through the converter of its
 * direction, made on first use, which puts in a replacement for what it cannot convert instead of
 * failing.
 */
#include "platform/win/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace platform {
namespace {

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// iconv descriptors are not thread-safe; one per direction under a lock.
class Converter {
 public:
  Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}

  std::string Run(std::string_view in, const char *replacement, size_t skip) {
    std::lock_guard<std::mutex> guard(lock_);
    std::string out;
    // Without a converter the input comes back unchanged.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size() * 2);
    char *src = const_cast<char *>(in.data());
    size_t left = in.size();
    char buffer[512];
    while (left > 0) {
      char *dst = buffer;
      size_t room = sizeof(buffer);
      // iconv moves src and left past what it converted, so with a full buffer (E2BIG) the loop
      // just goes on from there.
      size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, dst - buffer);
      if (r != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // An invalid or cut sequence: replace one input unit and go on.
      out += replacement;
      // In UTF-8 the whole character is skipped, so a three-byte one missing from GBK gives one
      // "?"; in GBK only one byte is, and the next is tried afresh.
      size_t step = skip == 0 ? Utf8Length(*src) : skip;
      if (step > left) step = left;
      src += step;
      left -= step;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  static size_t Utf8Length(char lead) {
    unsigned char c = static_cast<unsigned char>(lead);
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
  }

  iconv_t cd_;
  std::mutex lock_;
};

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  static Converter converter("UTF-8", "CP936");
  return converter.Run(gbk, "\xEF\xBF\xBD", 1);
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  static Converter converter("CP936", "UTF-8");
  return converter.Run(utf8, "?", 0);
}

}  // namespace platform
