// Kernel handles: files, mappings, threads, events, mutexes and processes are
// objects in one process-wide table, reached by small handle values (they fit
// in 32 bits, as the terminal keeps file handles in 32-bit integers).
#pragma once

#include <memory>

#include "platform/win/WinTypes.h"

namespace platform {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Enters the object and returns its new handle (never null, never
// INVALID_HANDLE_VALUE).
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null when the handle is not open.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// The same without waiting: null too while another thread holds the
// table, so that a fault handler never blocks on it.
std::shared_ptr<KernelObject> TryLookupHandle(HANDLE handle);

// Removes the handle; the object lives on while others still hold it.
bool UnregisterHandle(HANDLE handle);

}  // namespace platform

BOOL CloseHandle(HANDLE handle);
