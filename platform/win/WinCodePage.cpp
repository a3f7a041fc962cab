/*
 * Converts text between the two supported code pages and UTF-16, with UTF-8 as the step between.
 * GBK bytes become UTF-8 before they are widened, and UTF-16 is narrowed to UTF-8 before it
 * becomes GBK. Both entry points check their arguments first and leave the size query, the buffer
 * check and the copy to one shared helper. Malformed input does not stop a conversion: it turns
 * into U+FFFD.
 */
#include "platform/win/WinCodePage.h"

#include <cstring>

#include "platform/win/Encoding.h"

namespace platform {

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    char32_t c = 0xFFFD;
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // impossible lead.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      n = 1;
    } else {
      // Strips the length marker from the lead byte. For E4 B8 AD, n is 3 and the mask 0x0F leaves
      // 4; the two tails then give 0x138 and 0x4E2D.
      c = n == 1 ? b : b & (0x7F >> n);
      for (size_t k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t >> 6) != 2) {
          c = 0xFFFD;
          // Consumes just the bytes before the mismatch, so the byte that broke the sequence is
          // decoded afresh: E4 41 gives U+FFFD and then "A".
          n = k;
          break;
        }
        c = (c << 6) | (t & 0x3F);
      }
    }
    i += n;
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      // Four-byte forms can exceed U+10FFFF and three-byte forms can spell a surrogate; neither is
      // a character.
      out += static_cast<char16_t>(c > 0x10FFFF || (c >= 0xD800 && c < 0xE000) ? 0xFFFD : c);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      // The increment also consumes the low half, so the loop does not see it again as a lone
      // surrogate.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace platform

namespace {

bool KnownCodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

// Copies what was converted, or only counts it when outSize is 0.
template <class C, class S>
int Deliver(const S &converted, C *out, int outSize) {
  if (converted.size() > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int n = static_cast<int>(converted.size());
  // Comes before the buffer check, so a size query may pass a null buffer.
  if (outSize == 0) return n;
  // A short buffer is left untouched; there is no partial copy.
  if (!out || outSize < n) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, converted.data(), converted.size() * sizeof(C));
  return n;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, WCHAR *out, int outSize) {
  if (!KnownCodePage(codePage) || !text || length == 0 || length < -1 || outSize < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // -1 converts the terminator too, as one more character.
  const size_t n = length == -1 ? std::strlen(text) + 1 : static_cast<size_t>(length);
  const std::string_view bytes(text, n);
  const std::string utf8 = codePage == CP_ACP ? platform::GbkToUtf8(bytes) : std::string(bytes);
  return Deliver(platform::Utf8ToUtf16(utf8), out, outSize);
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR *text, int length, LPSTR out, int outSize, LPCSTR,
                        BOOL *usedDefault) {
  if (!KnownCodePage(codePage) || !text || length == 0 || length < -1 || outSize < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = 0;
  if (length == -1) {
    while (text[n]) ++n;
    ++n;
  } else {
    n = static_cast<size_t>(length);
  }
  const std::string utf8 = platform::Utf16ToUtf8(std::u16string_view(text, n));
  const std::string bytes = codePage == CP_ACP ? platform::Utf8ToGbk(utf8) : utf8;
  // A character GBK lacks does not survive the trip back, so a difference from the source means a
  // substitution was made. This is set on size queries too, and is FALSE for UTF-8.
  if (usedDefault) *usedDefault = codePage == CP_ACP && platform::GbkToUtf8(bytes) != utf8;
  return Deliver(bytes, out, outSize);
}
