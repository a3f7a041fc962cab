#include "plugin/PluginPool.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/win/WinMemory.h"
#include "plugin/Services.h"
#include "shared/TraderInterface.h"

namespace traxil {
namespace {

std::atomic<CMsgBufferPool *> pool{nullptr};

std::mutex &RetiredLock() {
  static std::mutex lock;
  return lock;
}
std::vector<void *> &Retired() {
  static std::vector<void *> regions;
  return regions;
}

// A finalised chunk keeps its addresses: a stale block cannot land in a
// chunk of a later pool.
BOOL KeepReserved(LPVOID address, SIZE_T size, DWORD type) {
  if (type != MEM_RELEASE) return Services()->VirtualFree(address, size, type);
  std::lock_guard<std::mutex> guard(RetiredLock());
  Retired().push_back(address);
  return TRUE;
}

BOOL InitLock(CRITICAL_SECTION *s, DWORD spin) { return Services()->InitializeCriticalSectionAndSpinCount(s, spin); }
void DeleteLock(CRITICAL_SECTION *s) { Services()->DeleteCriticalSection(s); }
void EnterLock(CRITICAL_SECTION *s) { Services()->EnterCriticalSection(s); }
void LeaveLock(CRITICAL_SECTION *s) { Services()->LeaveCriticalSection(s); }
LPVOID Reserve(LPVOID a, SIZE_T n, DWORD t, DWORD p) { return Services()->VirtualAlloc(a, n, t, p); }
void SystemInfo(SYSTEM_INFO *info) { Services()->GetSystemInfo(info); }
int Box(HWND owner, LPCSTR text, LPCSTR caption, UINT type) { return Services()->MessageBoxA(owner, text, caption, type); }

}  // namespace

const PoolSystem &PluginPoolSystem() {
  static const PoolSystem system{Reserve,  KeepReserved, SystemInfo, InitLock, DeleteLock,
                                 EnterLock, LeaveLock,   Box,        nullptr};
  return system;
}

bool OpenPool() {
  if (pool.load()) return true;
  auto *made = new (std::nothrow) CMsgBufferPool(PluginPoolSystem(), trader::kBlockSize, 1024, 2, false);
  if (!made) return false;
  if (!made->Built()) {
    delete made;
    return false;
  }
  pool.store(made);
  return true;
}

void ClosePool() { delete pool.exchange(nullptr); }

void *TakeBlock() {
  CMsgBufferPool *p = pool.load();
  return p ? p->Alloc() : nullptr;
}

void GiveBack(void *block) {
  if (CMsgBufferPool *p = pool.load()) p->Free(block);
}

CMsgBufferPool *CurrentPool() { return pool.load(); }

void ReleaseRetiredMemory() {
  std::vector<void *> regions;
  {
    std::lock_guard<std::mutex> guard(RetiredLock());
    regions.swap(Retired());
  }
  for (void *region : regions) Services()->VirtualFree(region, 0, MEM_RELEASE);
}

}  // namespace traxil
