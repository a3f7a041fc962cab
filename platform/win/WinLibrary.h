// Dynamic libraries by their Windows file names. "Traxil.dll" or
// "..\x\Foo.DLL" names the shared library of that name in that folder (the
// current folder when none is given) with ".so" for ".dll", or the same with
// "lib" before the name; the file is found without regard to case.
#pragma once

#include <vector>

#include "platform/win/WinTypes.h"

// Callers cast it to the export's own type. void (*)() is the one function
// type that such casts may come from without a cast-function-type warning.
using FARPROC = void (*)();

// Null with ERROR_MOD_NOT_FOUND when no such library loads.
HMODULE LoadLibraryA(LPCSTR fileName);
// Null with ERROR_PROC_NOT_FOUND when the library has no such export.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// The last FreeLibrary of what LoadLibraryA loaded calls the library's
// "VexonLayerDetach" first, when it has one.
BOOL FreeLibrary(HMODULE module);
// Null gives the program itself; a name gives that library when it is
// loaded, else null.
HMODULE GetModuleHandleA(LPCSTR fileName);

inline HMODULE LoadLibrary(LPCSTR fileName) { return LoadLibraryA(fileName); }
inline HMODULE GetModuleHandle(LPCSTR fileName) { return GetModuleHandleA(fileName); }

namespace platform {
// What LoadLibraryA loaded and FreeLibrary has not yet unloaded.
std::vector<HMODULE> LoadedLibraries();
}  // namespace platform
