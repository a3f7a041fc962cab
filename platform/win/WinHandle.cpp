/*
 * Maps small integer handles to shared objects behind one mutex. Registering stores a reference
 * under an unused value, a lookup hands out another reference, and closing drops the table's own.
 * The last-error code lives apart from the table, one per thread.
 */
#include "platform/win/WinHandle.h"

#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = 0x100;
};

HandleTable &Table() {
  static HandleTable *table = new HandleTable;  // lives until exit, like the process's own table
  return *table;
}

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
  HandleTable &t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  // Values run 0x100, 0x104, 0x108; after the wrap an old handle may still be open, so the loop
  // below steps past taken ones.
  if (t.next >= 0x7FFFFFF0) t.next = 0x100;
  while (t.objects.count(value)) value += 4;
  t.objects[value] = std::move(object);
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  HandleTable &t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  // The reference is copied before the guard unlocks, so the object survives a close on another
  // thread.
  return it == t.objects.end() ? nullptr : it->second;
}

std::shared_ptr<KernelObject> TryLookupHandle(HANDLE handle) {
  HandleTable &t = Table();
  std::unique_lock<std::mutex> guard(t.lock, std::try_to_lock);
  if (!guard.owns_lock()) return nullptr;
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool UnregisterHandle(HANDLE handle) {
  // Declared before the guard, so it dies after it: a destructor that closes another handle would
  // otherwise relock this non-recursive mutex.
  std::shared_ptr<KernelObject> dropped;  // destroyed outside the lock
  HandleTable &t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  dropped = std::move(it->second);
  t.objects.erase(it);
  return true;
}

}  // namespace platform

namespace {
thread_local DWORD g_lastError = 0;
}

DWORD GetLastError() { return g_lastError; }
void SetLastError(DWORD code) { g_lastError = code; }

BOOL CloseHandle(HANDLE handle) {
  if (platform::UnregisterHandle(handle)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
