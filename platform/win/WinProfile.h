// The Windows INI (profile) functions, with the results the settings manager
// and the direct readers rely on:
// - a value read returns the number of characters copied; a value that does
//   not fit is cut to size - 1 characters and terminated, and size - 1 is
//   returned; a missing key or file gives the default, less its trailing
//   blanks;
// - a null key lists the keys of the section, a null section the sections
//   of the file, each name terminated and the list ended by one more NUL; a
//   list that does not fit is cut, ended by two NULs, and size - 2 returned;
// - names match without regard to case, blanks around names and values are
//   dropped, and a value in matching double or single quotes loses them;
// - writing a null value deletes the key, a null key deletes the section;
//   a write replaces the file whole (never half-written), keeps the order,
//   comments and other lines, ends every line in CRLF, and makes the file
//   but not its folder.
// Paths are Windows paths (platform::HostPath); text is GBK and passes
// through byte for byte.
#pragma once

#include "platform/win/WinTypes.h"

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
// Leading sign and digits as Windows reads them ("0x" hexadecimal too); the
// default when the key is missing or empty.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName);
// "key=value" lines of the section, each terminated, the list ended by one more NUL.
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// `lines` is a NUL-separated list ended by two NULs; it replaces the
// section's lines. A null list deletes the section.
BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName);

// The names without the suffix, as the terminal's code spells them.
inline DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                     LPCSTR fileName) {
  return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, fileName);
}
inline UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  return GetPrivateProfileIntA(section, key, defaultValue, fileName);
}
inline DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName) {
  return GetPrivateProfileSectionNamesA(buffer, size, fileName);
}
inline DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
  return GetPrivateProfileSectionA(section, buffer, size, fileName);
}
inline BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  return WritePrivateProfileStringA(section, key, value, fileName);
}
inline BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR fileName) {
  return WritePrivateProfileSectionA(section, lines, fileName);
}
