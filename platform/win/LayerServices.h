// What the layer hands to a library of its own when LoadLibraryA loads it:
// a library that exports "VexonLayerAttach" gets this table, so that it can
// reach the program's kernel objects without linking a second copy of the
// layer. Plain C layout; `size` grows when entries are added at the end.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

#include "platform/win/ComTypes.h"

struct CRITICAL_SECTION;
struct SYSTEM_INFO;
struct WIN32_FIND_DATAA;
struct MSG;
struct OSVERSIONINFOA;
struct SHELLEXECUTEINFOA;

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
  // The trading plug-in's log-in: its settings and the investor's folder,
  // the wait that pumps the host's messages, the date of its log, the
  // broker's component (texts, BSTRs, objects) and its registration.
  BOOL (*WritePrivateProfileStringA)(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
  HANDLE (*CreateFileA)(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, void *securityAttributes,
                        DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
  BOOL (*CopyFileA)(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);
  BOOL (*CreateDirectoryA)(LPCSTR pathName, void *securityAttributes);
  DWORD (*GetFileAttributesA)(LPCSTR fileName);
  HANDLE (*FindFirstFileA)(LPCSTR fileName, WIN32_FIND_DATAA *findData);
  BOOL (*FindNextFileA)(HANDLE findFile, WIN32_FIND_DATAA *findData);
  BOOL (*FindClose)(HANDLE findFile);
  BOOL (*PeekMessageA)(MSG *msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
  LRESULT (*DispatchMessageA)(const MSG *msg);
  void (*Sleep)(DWORD milliseconds);
  void (*GetLocalTime)(SYSTEMTIME *out);
  DWORD (*GetCurrentThreadId)();
  BOOL (*GetVersionExA)(OSVERSIONINFOA *info);
  BOOL (*ShellExecuteExA)(SHELLEXECUTEINFOA *info);
  int (*MultiByteToWideChar)(UINT codePage, DWORD flags, LPCSTR text, int length, WCHAR *out, int outSize);
  int (*WideCharToMultiByte)(UINT codePage, DWORD flags, const WCHAR *text, int length, LPSTR out, int outSize,
                             LPCSTR defaultChar, BOOL *usedDefault);
  BSTR (*SysAllocString)(LPCOLESTR text);
  BSTR (*SysAllocStringLen)(const OLECHAR *text, UINT length);
  void (*SysFreeString)(BSTR text);
  UINT (*SysStringLen)(BSTR text);
  HRESULT (*CoCreateInstance)(REFCLSID clsid, IUnknown *outer, DWORD context, REFIID riid, void **object);
  HRESULT (*OleRun)(IUnknown *object);
};

using VexonLayerAttachProc = void (*)(const VexonLayerServices *services);
// Called by FreeLibrary before the last reference of a library that exports
// "VexonLayerDetach" goes: what its attach made is given back here.
using VexonLayerDetachProc = void (*)();

namespace platform {
const VexonLayerServices &LayerServices();
}  // namespace platform
