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

}  // namespace

// The table's own entries, so that taking a lock is one call; only the
// release is the plug-in's, to keep a finalised pool's addresses.
PoolSystem PluginPoolSystem() {
  const VexonLayerServices *s = Services();
  return PoolSystem{s->VirtualAlloc,          KeepReserved,          s->GetSystemInfo,
                    s->InitializeCriticalSectionAndSpinCount, s->DeleteCriticalSection,
                    s->EnterCriticalSection,  s->LeaveCriticalSection, s->MessageBoxA,
                    nullptr};
}

bool OpenPool() {
  if (pool.load()) return true;
  if (!Services()) return false;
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
