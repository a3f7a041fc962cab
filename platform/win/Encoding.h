// GBK (code page 936) is the program's text encoding; the host speaks UTF-8.
// Text is converted only at the edges: file names, glyphs, clipboard, keys.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Bytes that are not valid GBK become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// Characters that GBK cannot hold become '?'.
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace platform
