/*
 * Turns the zero-separated list from the profile call into a vector of names.
 */
#include "foundation/ProfileSections.h"

#include <cstring>

#include "platform/win/WinProfile.h"

std::vector<std::string> ReadProfileSectionNames(const char *file) {
  constexpr DWORD kStep = 1024;
  std::vector<char> buffer;
  DWORD size = 0;
  DWORD n;
  do {
    size += kStep;
    buffer.assign(size, '\0');
    // A return of size - 2 means the list was cut, so the loop starts over with a larger, cleared
    // buffer.
    n = GetPrivateProfileSectionNamesA(buffer.data(), size, file);
  } while (n == size - 2);
  std::vector<std::string> names;
  for (DWORD i = 0; i < n && i < size;) {
    size_t length = strnlen(buffer.data() + i, n - i);
    if (length == 0) break;
    names.emplace_back(buffer.data() + i, length);
    i += static_cast<DWORD>(length) + 1;
  }
  return names;
}
