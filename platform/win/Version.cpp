/*
 * Answers version queries with fixed values, 6.1 build 7601 Service Pack 1, provided the caller
 * has filled in the structure's size.
 */
#include <cstring>

#include "platform/win/WinVersion.h"

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return FALSE;
  info->dwMajorVersion = 6;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 7601;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  std::strcpy(info->szCSDVersion, "Service Pack 1");
  return TRUE;
}
