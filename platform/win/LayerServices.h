// What the layer hands to a library of its own when LoadLibraryA loads it:
// a library that exports "VexonLayerAttach" gets this table, so that it can
// reach the program's kernel objects without linking a second copy of the
// layer. Plain C layout; `size` grows when entries are added at the end.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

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
};

using VexonLayerAttachProc = void (*)(const VexonLayerServices *services);

namespace platform {
const VexonLayerServices &LayerServices();
}  // namespace platform
