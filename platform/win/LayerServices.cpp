/*
 * Builds the function table that a loaded library uses to call back into the program, so both work
 * on the same handles, windows and heap strings. LayerServices fills the table on first use and
 * hands out the same object afterwards. Nearly all entries are the global Win32-style functions
 * themselves; the exception is FaultFileDescriptor, which turns a file handle into a descriptor.
 */
#include "platform/win/LayerServices.h"

#include "platform/win/FileObject.h"
#include "platform/win/WinCodePage.h"
#include "platform/win/WinCom.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinFolders.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinMemory.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinVersion.h"
#include "platform/win/WinWindow.h"

namespace platform {

// Two failures end in the same -1: a handle that TryLookupHandle does not resolve, and a handle
// that names something other than a file, for which the dynamic cast gives null. The local
// shared_ptr holds the object only while Fd() is read, so the returned number does not keep the
// file object alive.
int FaultFileDescriptor(HANDLE file) {
  std::shared_ptr<FileObject> f = std::dynamic_pointer_cast<FileObject>(TryLookupHandle(file));
  return f ? f->Fd() : -1;
}

const VexonLayerServices &LayerServices() {
  // The entries are matched to the struct's fields by position alone, so their order must follow
  // VexonLayerServices exactly. Swapping neighbours of the same type, such as SetEvent and
  // ResetEvent, would still compile. A field added at the end of the struct but not here would be
  // a null pointer, although size already counts it.
  static const VexonLayerServices services{sizeof(VexonLayerServices),
                                           FaultFileDescriptor,
                                           ::PostMessageA,
                                           ::GetPrivateProfileStringA,
                                           ::GetPrivateProfileIntA,
                                           ::MessageBoxA,
                                           ::CreateEventA,
                                           ::SetEvent,
                                           ::ResetEvent,
                                           ::WaitForSingleObject,
                                           ::CloseHandle,
                                           ::InitializeCriticalSectionAndSpinCount,
                                           ::DeleteCriticalSection,
                                           ::EnterCriticalSection,
                                           ::LeaveCriticalSection,
                                           ::CreateThread,
                                           ::VirtualAlloc,
                                           ::VirtualFree,
                                           ::GetSystemInfo,
                                           ::GetModuleFileNameA,
                                           ::LoadLibraryA,
                                           ::GetProcAddress,
                                           ::GetModuleHandleA,
                                           ::FreeLibrary,
                                           ::ShellExecuteA,
                                           ::WritePrivateProfileStringA,
                                           ::CreateFileA,
                                           ::CopyFileA,
                                           ::CreateDirectoryA,
                                           ::GetFileAttributesA,
                                           ::FindFirstFileA,
                                           ::FindNextFileA,
                                           ::FindClose,
                                           ::PeekMessageA,
                                           ::DispatchMessageA,
                                           ::Sleep,
                                           ::GetLocalTime,
                                           ::GetCurrentThreadId,
                                           ::GetVersionExA,
                                           ::ShellExecuteExA,
                                           ::MultiByteToWideChar,
                                           ::WideCharToMultiByte,
                                           ::SysAllocString,
                                           ::SysAllocStringLen,
                                           ::SysFreeString,
                                           ::SysStringLen,
                                           ::CoCreateInstance,
                                           ::OleRun};
  // The table is a function-local static, so a library may keep its address after attaching.
  return services;
}

}  // namespace platform
