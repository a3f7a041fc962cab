// The process heap: zero-filled blocks that remember the exact size asked
// for. Tests can make the heap refuse requests to show what callers do when
// memory runs out.
#pragma once

#include "platform/win/WinTypes.h"

constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001;
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

HANDLE GetProcessHeap();
// Null when the heap refuses; never raises.
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
// Keeps the contents up to the smaller size; with HEAP_ZERO_MEMORY the grown
// part is zero. Null (and the old block untouched) when the heap refuses.
LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes);
// Freeing null succeeds and does nothing.
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
// The size asked for when the block was made, or (SIZE_T)-1 for no block.
SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID block);

namespace platform {

// Test switches. Refuses every request of at least `minBytes` (0 switches
// this rule off).
void RefuseHeapRequestsFrom(SIZE_T minBytes);
// Refuses the next `count` requests, whatever their size.
void RefuseNextHeapRequests(int count);
// Switches both rules off.
void AllowHeapRequests();

// Blocks of the process heap now in use, and the bytes asked for them.
SIZE_T HeapBlocksInUse();
SIZE_T HeapBytesInUse();

// Puts the heap back to accepting everything when the scope ends.
class ScopedHeapRefusal {
 public:
  ScopedHeapRefusal() = default;
  ~ScopedHeapRefusal() { AllowHeapRequests(); }
  ScopedHeapRefusal(const ScopedHeapRefusal &) = delete;
  ScopedHeapRefusal &operator=(const ScopedHeapRefusal &) = delete;
};

}  // namespace platform
