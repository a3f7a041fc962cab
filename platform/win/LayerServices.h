// What the layer hands to a library of its own when LoadLibraryA loads it:
// a library that exports "VexonLayerAttach" gets this table, so that it can
// reach the program's kernel objects without linking a second copy of the
// layer. Plain C layout; `size` grows when entries are added at the end.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct CRITICAL_SECTION;
struct SYSTEM_INFO;

struct VexonLayerServices {
  uint32_t size;
  // The descriptor of an open file handle, or -1. Safe in a fault handler:
  // it never waits (-1 while another thread changes the handle table).
  int (*FaultFileDescriptor)(HANDLE file);
  // A trading plug-in posts its events to the host's windows and reads its
  // settings files through the program's own functions.
  BOOL (*PostMessageA)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  DWORD (*GetPrivateProfileStringA)(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                    LPCSTR fileName);
  UINT (*GetPrivateProfileIntA)(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
  // The trading plug-in's boxes, events and waits, locks, threads, memory,
  // its own file name, the broker's component and the shell.
  int (*MessageBoxA)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
  HANDLE (*CreateEventA)(LPVOID securityAttributes, BOOL manualReset, BOOL initialState, LPCSTR name);
  BOOL (*SetEvent)(HANDLE event);
  BOOL (*ResetEvent)(HANDLE event);
  DWORD (*WaitForSingleObject)(HANDLE handle, DWORD milliseconds);
  BOOL (*CloseHandle)(HANDLE handle);
  BOOL (*InitializeCriticalSectionAndSpinCount)(CRITICAL_SECTION *section, DWORD spinCount);
  void (*DeleteCriticalSection)(CRITICAL_SECTION *section);
  void (*EnterCriticalSection)(CRITICAL_SECTION *section);
  void (*LeaveCriticalSection)(CRITICAL_SECTION *section);
  HANDLE (*CreateThread)(LPVOID securityAttributes, SIZE_T stackSize, DWORD (*start)(LPVOID parameter),
                         LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
  LPVOID (*VirtualAlloc)(LPVOID address, SIZE_T size, DWORD type, DWORD protect);
  BOOL (*VirtualFree)(LPVOID address, SIZE_T size, DWORD type);
  void (*GetSystemInfo)(SYSTEM_INFO *info);
  DWORD (*GetModuleFileNameA)(HMODULE module, LPSTR fileName, DWORD size);
  HMODULE (*LoadLibraryA)(LPCSTR fileName);
  void (*(*GetProcAddress)(HMODULE module, LPCSTR name))();  // FARPROC
  HMODULE (*GetModuleHandleA)(LPCSTR fileName);
  BOOL (*FreeLibrary)(HMODULE module);
  HINSTANCE (*ShellExecuteA)(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                             INT showCommand);
};

using VexonLayerAttachProc = void (*)(const VexonLayerServices *services);
// Called by FreeLibrary before the last reference of a library that exports
// "VexonLayerDetach" goes: what its attach made is given back here.
using VexonLayerDetachProc = void (*)();

namespace platform {
const VexonLayerServices &LayerServices();
}  // namespace platform
