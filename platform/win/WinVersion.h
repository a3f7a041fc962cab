// The version of Windows this layer reports: 5.1 (build 2600, platform
// VER_PLATFORM_WIN32_NT), the release whose look the layer's controls and
// frames follow.
#pragma once

#include "platform/win/WinTypes.h"

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
using OSVERSIONINFO = OSVERSIONINFOA;
using LPOSVERSIONINFOA = OSVERSIONINFOA *;

// FALSE when info is null or its dwOSVersionInfoSize is not the size of
// the structure.
BOOL GetVersionExA(LPOSVERSIONINFOA info);
