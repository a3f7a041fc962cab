// Text between the program's code page (CP_ACP is GBK here) and UTF-16,
// as the object model's BSTRs carry it.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// The system's semantics: a length of -1 takes the text up to and with its
// terminator; an output size of 0 asks for the size needed; the count
// written (terminator included when it was converted), or 0 with
// ERROR_INSUFFICIENT_BUFFER or ERROR_INVALID_PARAMETER. Flags are ignored.
// GBK bytes that are no character become U+FFFD; characters GBK lacks '?'.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, WCHAR *out, int outSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR *text, int length, LPSTR out, int outSize,
                        LPCSTR defaultChar, BOOL *usedDefault);

namespace platform {
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
}  // namespace platform
