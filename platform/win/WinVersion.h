// The version of Windows this layer reports: 6.1 (build 7601, Service Pack
// 1, platform VER_PLATFORM_WIN32_NT). The styled controls take their look
// from 5.1 on (the combo box) and leave the flat scroll bars of earlier
// list views off; the trading plug-in asks the shell for elevation above 5.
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
