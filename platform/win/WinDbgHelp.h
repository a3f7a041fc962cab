// The minidump writer of ".\dbghelp.dll" (the layer's own dump library,
// platform/dbghelp/): the types its callers need. The library is loaded
// with LoadLibraryA and MiniDumpWriteDump taken with GetProcAddress.
// Whatever the flags ask, a dump never holds heap or data memory: it has
// the exception record, the thread, its registers, the module list and a
// bounded copy of the failing thread's stack.
#pragma once

#include "platform/win/WinException.h"
#include "platform/win/WinTypes.h"

using MINIDUMP_TYPE = DWORD;
constexpr MINIDUMP_TYPE MiniDumpNormal = 0x00000000;
constexpr MINIDUMP_TYPE MiniDumpWithDataSegs = 0x00000001;
constexpr MINIDUMP_TYPE MiniDumpWithFullMemory = 0x00000002;
constexpr MINIDUMP_TYPE MiniDumpWithHandleData = 0x00000004;
constexpr MINIDUMP_TYPE MiniDumpFilterMemory = 0x00000008;
constexpr MINIDUMP_TYPE MiniDumpScanMemory = 0x00000010;
constexpr MINIDUMP_TYPE MiniDumpWithUnloadedModules = 0x00000020;
constexpr MINIDUMP_TYPE MiniDumpWithIndirectlyReferencedMemory = 0x00000040;
constexpr MINIDUMP_TYPE MiniDumpFilterModulePaths = 0x00000080;
constexpr MINIDUMP_TYPE MiniDumpWithProcessThreadData = 0x00000100;
constexpr MINIDUMP_TYPE MiniDumpWithPrivateReadWriteMemory = 0x00000200;
constexpr MINIDUMP_TYPE MiniDumpWithoutOptionalData = 0x00000400;
constexpr MINIDUMP_TYPE MiniDumpWithFullMemoryInfo = 0x00000800;
constexpr MINIDUMP_TYPE MiniDumpWithThreadInfo = 0x00001000;
constexpr MINIDUMP_TYPE MiniDumpWithCodeSegs = 0x00002000;

struct MINIDUMP_EXCEPTION_INFORMATION {
  DWORD ThreadId;
  PEXCEPTION_POINTERS ExceptionPointers;
  BOOL ClientPointers;
};
using PMINIDUMP_EXCEPTION_INFORMATION = MINIDUMP_EXCEPTION_INFORMATION *;

struct MINIDUMP_USER_STREAM {
  ULONG Type;
  ULONG BufferSize;
  LPVOID Buffer;
};
struct MINIDUMP_USER_STREAM_INFORMATION {
  ULONG UserStreamCount;
  MINIDUMP_USER_STREAM *UserStreamArray;
};
using PMINIDUMP_USER_STREAM_INFORMATION = MINIDUMP_USER_STREAM_INFORMATION *;

// Callback types.
constexpr ULONG ModuleCallback = 0;
constexpr ULONG ThreadCallback = 1;
constexpr ULONG ThreadExCallback = 2;
constexpr ULONG IncludeThreadCallback = 3;
constexpr ULONG IncludeModuleCallback = 4;
constexpr ULONG MemoryCallback = 5;

// Module write flags.
constexpr ULONG ModuleWriteModule = 0x0001;
constexpr ULONG ModuleWriteDataSeg = 0x0002;
constexpr ULONG ModuleWriteMiscRecord = 0x0004;
constexpr ULONG ModuleWriteCvRecord = 0x0008;
constexpr ULONG ModuleReferencedByMemory = 0x0010;
constexpr ULONG ModuleWriteTlsData = 0x0020;
constexpr ULONG ModuleWriteCodeSegs = 0x0040;

struct MINIDUMP_MODULE_CALLBACK {
  const WCHAR *FullPath;  // the module's file path, NUL-terminated
  ULONGLONG BaseOfImage;
  ULONG SizeOfImage;
  ULONG CheckSum;
  ULONG TimeDateStamp;
};

struct MINIDUMP_INCLUDE_MODULE_CALLBACK {
  ULONGLONG BaseOfImage;
};

struct MINIDUMP_THREAD_CALLBACK {
  ULONG ThreadId;
  HANDLE ThreadHandle;
};

struct MINIDUMP_CALLBACK_INPUT {
  ULONG ProcessId;
  HANDLE ProcessHandle;
  ULONG CallbackType;
  union {
    MINIDUMP_MODULE_CALLBACK Module;
    MINIDUMP_INCLUDE_MODULE_CALLBACK IncludeModule;
    MINIDUMP_THREAD_CALLBACK Thread;
  };
};
using PMINIDUMP_CALLBACK_INPUT = MINIDUMP_CALLBACK_INPUT *;

struct MINIDUMP_CALLBACK_OUTPUT {
  union {
    ULONG ModuleWriteFlags;
    ULONG ThreadWriteFlags;
  };
};
using PMINIDUMP_CALLBACK_OUTPUT = MINIDUMP_CALLBACK_OUTPUT *;

using MINIDUMP_CALLBACK_ROUTINE = BOOL (*)(LPVOID callbackParam, PMINIDUMP_CALLBACK_INPUT input,
                                           PMINIDUMP_CALLBACK_OUTPUT output);
struct MINIDUMP_CALLBACK_INFORMATION {
  MINIDUMP_CALLBACK_ROUTINE CallbackRoutine;
  LPVOID CallbackParam;
};
using PMINIDUMP_CALLBACK_INFORMATION = MINIDUMP_CALLBACK_INFORMATION *;

// The export's type. The file is the caller's, opened for writing; the
// process is GetCurrentProcess() (another process: FALSE).
using MINIDUMP_WRITE_DUMP = BOOL (*)(HANDLE process, DWORD processId, HANDLE file, MINIDUMP_TYPE dumpType,
                                     PMINIDUMP_EXCEPTION_INFORMATION exceptionParam,
                                     PMINIDUMP_USER_STREAM_INFORMATION userStreamParam,
                                     PMINIDUMP_CALLBACK_INFORMATION callbackParam);
