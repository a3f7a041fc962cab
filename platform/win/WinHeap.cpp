/*
 * Serves heap requests from malloc, with a header in front of each block that records the
 * requested size. Allocating and resizing first pass the size check and the refusal switches, then
 * update the shared counters of blocks and bytes. Resizing, freeing and size queries step back
 * from the caller's pointer to the header, so they need a pointer this heap returned and has not
 * yet freed.
 */
#include "platform/win/WinHeap.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Each block starts with a header that holds the size asked for; 16 bytes,
// so that the caller's bytes keep the alignment malloc gives.
struct alignas(16) BlockHeader {
  SIZE_T size;
};
static_assert(sizeof(BlockHeader) == 16);

// Kernel handles are multiples of 4, so an odd value never meets one; there
// is one heap.
const HANDLE kProcessHeap = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FFF0001));

std::atomic<SIZE_T> g_refuseFrom{0};
std::atomic<int> g_refuseNext{0};
std::atomic<SIZE_T> g_blocks{0};
std::atomic<SIZE_T> g_bytes{0};

// The size rule comes first, so a request it refuses does not use up one of the counted refusals.
bool Refused(SIZE_T bytes) {
  SIZE_T from = g_refuseFrom.load(std::memory_order_relaxed);
  if (from != 0 && bytes >= from) return true;
  int next = g_refuseNext.load(std::memory_order_relaxed);
  while (next > 0) {
    // A failed exchange reloads next, so threads racing for the last refusal cannot take the count
    // below zero: one turns 1 into 0, the other sees 0 and passes.
    if (g_refuseNext.compare_exchange_weak(next, next - 1, std::memory_order_relaxed)) return true;
  }
  return false;
}

BlockHeader *HeaderOf(LPCVOID block) {
  return reinterpret_cast<BlockHeader *>(const_cast<char *>(static_cast<const char *>(block))) - 1;
}

// Without this, adding the 16-byte header could wrap: SIZE_MAX - 15 bytes would become a request
// for 0.
bool TooLarge(SIZE_T bytes) { return bytes > SIZE_MAX - sizeof(BlockHeader); }

}  // namespace

HANDLE GetProcessHeap() { return kProcessHeap; }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (heap != kProcessHeap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // These failures leave the last error as it was; only a wrong heap handle sets it.
  if (TooLarge(bytes) || Refused(bytes)) return nullptr;
  void *raw = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, sizeof(BlockHeader) + bytes)
                                         : std::malloc(sizeof(BlockHeader) + bytes);
  if (!raw) return nullptr;
  BlockHeader *header = static_cast<BlockHeader *>(raw);
  header->size = bytes;
  g_blocks.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(bytes, std::memory_order_relaxed);
  return header + 1;
}

LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes) {
  if (heap != kProcessHeap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!block) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  BlockHeader *header = HeaderOf(block);
  // Read before realloc, which may move the block and free this header.
  SIZE_T old = header->size;
  if (TooLarge(bytes) || Refused(bytes)) return nullptr;
  void *raw = std::realloc(header, sizeof(BlockHeader) + bytes);
  if (!raw) return nullptr;
  header = static_cast<BlockHeader *>(raw);
  header->size = bytes;
  // Growing from 10 to 30 bytes clears bytes 10 to 29.
  if ((flags & HEAP_ZERO_MEMORY) && bytes > old)
    std::memset(reinterpret_cast<char *>(header + 1) + old, 0, bytes - old);
  g_bytes.fetch_add(bytes, std::memory_order_relaxed);
  g_bytes.fetch_sub(old, std::memory_order_relaxed);
  return header + 1;
}

BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block) {
  if (heap != kProcessHeap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!block) return TRUE;
  BlockHeader *header = HeaderOf(block);
  g_blocks.fetch_sub(1, std::memory_order_relaxed);
  // The size must be read before the header is freed along with its block.
  g_bytes.fetch_sub(header->size, std::memory_order_relaxed);
  std::free(header);
  return TRUE;
}

SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID block) {
  if (heap != kProcessHeap || !block) {
    SetLastError(heap != kProcessHeap ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return static_cast<SIZE_T>(-1);
  }
  return HeaderOf(block)->size;
}

namespace platform {

void RefuseHeapRequestsFrom(SIZE_T minBytes) { g_refuseFrom.store(minBytes, std::memory_order_relaxed); }
// A negative count is stored as 0, which means no refusals.
void RefuseNextHeapRequests(int count) { g_refuseNext.store(count > 0 ? count : 0, std::memory_order_relaxed); }
void AllowHeapRequests() {
  g_refuseFrom.store(0, std::memory_order_relaxed);
  g_refuseNext.store(0, std::memory_order_relaxed);
}

SIZE_T HeapBlocksInUse() { return g_blocks.load(std::memory_order_relaxed); }
SIZE_T HeapBytesInUse() { return g_bytes.load(std::memory_order_relaxed); }

}  // namespace platform
