/*
 * Provides Windows page allocation on top of mmap, mprotect and madvise, and answers queries about
 * page size and processors. VirtualAlloc enters each new mapping and its rounded length in a table
 * guarded by g_mutex; VirtualFree looks the base address up there, because munmap needs a length
 * while MEM_RELEASE demands size 0. Two atomics outside that mutex hold the test switches: one
 * makes coming reservations fail, the other replaces the processor count.
 */
#include "platform/win/WinMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

std::atomic<int> g_refuseNext{0};
std::atomic<DWORD> g_processors{0};

// The length of every reservation, so that MEM_RELEASE with size 0 can give
// back the whole of it as Windows does.
std::mutex g_mutex;
// Call with g_mutex held. The map is never deleted, so it stays usable while static objects are
// destroyed at exit.
std::unordered_map<void *, size_t> &Reservations() {
  static auto *map = new std::unordered_map<void *, size_t>;
  return *map;
}

// Uses up one pending refusal by compare-exchange, so two threads cannot spend the same one; a
// failed exchange reloads next and the loop tries again.
bool Refused() {
  int next = g_refuseNext.load(std::memory_order_relaxed);
  while (next > 0) {
    if (g_refuseNext.compare_exchange_weak(next, next - 1, std::memory_order_relaxed)) return true;
  }
  return false;
}

size_t PageSize() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

// With 4096-byte pages, 1 gives 4096 and 4097 gives 8192. VirtualAlloc rejects sizes near SIZE_MAX
// first, where the addition would wrap to a tiny length.
size_t RoundToPages(size_t size) {
  const size_t page = PageSize();
  return (size + page - 1) / page * page;
}

int Protection(DWORD protect) {
  switch (protect) {
    case PAGE_READONLY: return PROT_READ;
    case PAGE_READWRITE: return PROT_READ | PROT_WRITE;
    default: return PROT_NONE;
  }
}

}  // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect) {
  if (size == 0 || size > SIZE_MAX - PageSize() || !(type & (MEM_RESERVE | MEM_COMMIT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t length = RoundToPages(size);
  if (!(type & MEM_RESERVE)) {
    // Committing pages of an existing reservation.
    if (!address || mprotect(address, length, Protection(protect)) != 0) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return nullptr;
    }
    return address;
  }
  if (address || Refused()) {  // placed reservations have no use here
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const int prot = (type & MEM_COMMIT) ? Protection(protect) : PROT_NONE;
  void *p = mmap(nullptr, length, prot, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard lock(g_mutex);
  Reservations()[p] = length;
  return p;
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD type) {
  if (!address) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (type == MEM_RELEASE) {
    size_t length;
    {
      std::lock_guard lock(g_mutex);
      auto it = Reservations().find(address);
      if (size != 0 || it == Reservations().end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      length = it->second;
      Reservations().erase(it);
    }
    // The entry is already erased here. Erasing after the unmap could drop the entry of another
    // thread whose mmap had just received the same address.
    munmap(address, length);
    return TRUE;
  }
  if (type == MEM_DECOMMIT) {
    size_t length = size;
    if (length == 0) {
      std::lock_guard lock(g_mutex);
      auto it = Reservations().find(address);
      if (it == Reservations().end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      length = it->second;
    }
    // The pages go back to the system and read as zero when committed again.
    length = RoundToPages(length);
    madvise(address, length, MADV_DONTNEED);
    mprotect(address, length, PROT_NONE);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

void GetSystemInfo(SYSTEM_INFO *info) {
  if (!info) return;
  *info = SYSTEM_INFO{};
  info->wProcessorArchitecture = 9;  // x64
  info->dwPageSize = static_cast<DWORD>(PageSize());
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x10000));
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x7FFFFFFEFFFF));
  DWORD processors = g_processors.load(std::memory_order_relaxed);
  if (processors == 0) {
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    processors = online > 0 ? static_cast<DWORD>(online) : 1;
  }
  info->dwNumberOfProcessors = processors;
  // Shifting a 64-bit value by 64 is undefined, so 64 or more processors take the full mask; 8
  // processors give 0xFF.
  info->dwActiveProcessorMask = processors >= 64 ? ~DWORD_PTR{0} : (DWORD_PTR{1} << processors) - 1;
  info->dwProcessorType = 8664;
  info->dwAllocationGranularity = 65536;
}

namespace platform {

void RefuseNextVirtualAllocs(int count) { g_refuseNext.store(count < 0 ? 0 : count); }

void SetReportedProcessorCount(DWORD count) { g_processors.store(count); }

}  // namespace platform
