// What the buffer pool takes from the system: memory, locks, the processor
// count, its log line and its box. Inside the plug-in these come from the
// layer's services table; the pool's tests and its benchmark fill them from
// the layer directly, so the same pool code runs in all three.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct CRITICAL_SECTION;
struct SYSTEM_INFO;

struct PoolSystem {
  LPVOID (*VirtualAlloc)(LPVOID address, SIZE_T size, DWORD type, DWORD protect);
  BOOL (*VirtualFree)(LPVOID address, SIZE_T size, DWORD type);
  void (*GetSystemInfo)(SYSTEM_INFO *info);
  BOOL (*InitializeCriticalSectionAndSpinCount)(CRITICAL_SECTION *section, DWORD spinCount);
  void (*DeleteCriticalSection)(CRITICAL_SECTION *section);
  void (*EnterCriticalSection)(CRITICAL_SECTION *section);
  void (*LeaveCriticalSection)(CRITICAL_SECTION *section);
  int (*MessageBoxA)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
  // A line of the plug-in's own log ("2|..."); may be null.
  void (*Log)(int code, const char *text);
};
