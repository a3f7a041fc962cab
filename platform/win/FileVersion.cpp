/*
 * Answers the Windows version-resource calls for the running program alone, from numbers stamped
 * in at build time; no resource is read from the file. A caller asks GetFileVersionInfoSizeA for
 * the size, has GetFileVersionInfoA fill a buffer of that size and passes the buffer to
 * VerQueryValueA. The first two check the file name on their own; the last relies on the tag at
 * the head of the block.
 */
#include <sys/stat.h>

#include <cstring>

#include "platform/win/Path.h"
#include "platform/win/WinFileVersion.h"

#ifndef VEXON_VERSION_MAJOR
#error "the build stamps the version: VEXON_VERSION_MAJOR .. VEXON_VERSION_TWEAK"
#endif

namespace {

// The block GetFileVersionInfoA hands out; VerQueryValueA finds the fixed
// part by the tag.
struct VersionBlock {
  char tag[16];
  VS_FIXEDFILEINFO fixed;
};
constexpr char kTag[16] = "VS_VERSION_INFO";

VersionBlock Stamped() {
  VersionBlock b{};
  std::memcpy(b.tag, kTag, sizeof kTag);
  VS_FIXEDFILEINFO &f = b.fixed;
  f.dwSignature = VS_FFI_SIGNATURE;
  f.dwStrucVersion = VS_FFI_STRUCVERSION;
  f.dwFileVersionMS = (DWORD{VEXON_VERSION_MAJOR} << 16) | DWORD{VEXON_VERSION_MINOR};
  f.dwFileVersionLS = (DWORD{VEXON_VERSION_PATCH} << 16) | DWORD{VEXON_VERSION_TWEAK};
  f.dwProductVersionMS = f.dwFileVersionMS;
  f.dwProductVersionLS = f.dwFileVersionLS;
  f.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  f.dwFileOS = VOS_NT_WINDOWS32;
  f.dwFileType = VFT_APP;
  return b;
}

// Only the program's own file carries the block: the same file as the
// running program, however the name spells it.
bool IsOwnProgram(LPCSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  struct stat wanted, own;
  if (stat(platform::HostPath(fileName).c_str(), &wanted) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  // Device and inode together identify a file, so links and other spellings of the path match too.
  if (stat("/proc/self/exe", &own) != 0 || wanted.st_dev != own.st_dev || wanted.st_ino != own.st_ino) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  return true;
}

}  // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  // A size of 0 means failure; IsOwnProgram has set the last error by then.
  return IsOwnProgram(fileName) ? sizeof(VersionBlock) : 0;
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD length, LPVOID data) {
  if (!IsOwnProgram(fileName)) return FALSE;
  if (!data || length < sizeof(VersionBlock)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const VersionBlock b = Stamped();
  std::memcpy(data, &b, sizeof b);
  return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID *buffer, UINT *length) {
  if (!block || !subBlock || !buffer || !length) return FALSE;
  const auto *b = static_cast<const VersionBlock *>(block);
  if (std::memcmp(b->tag, kTag, sizeof kTag) != 0) return FALSE;
  // Just the root query "\" is answered. The pointer handed back lies inside the caller's block
  // and lasts as long as that does.
  if (std::strcmp(subBlock, "\\") != 0) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  *buffer = const_cast<VS_FIXEDFILEINFO *>(&b->fixed);
  *length = sizeof(VS_FIXEDFILEINFO);
  return TRUE;
}
