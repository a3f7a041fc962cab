#include "foundation/FencedHeap.h"

#include <cstdint>
#include <cstring>

#include "platform/win/WinHeap.h"

namespace {

// A block is [padding][fence][caller's bytes][fence]. The padding keeps the
// caller's bytes on the heap's 16-byte alignment, so records of doubles and
// pointers may live in them; the fences touch the caller's bytes on both sides.
constexpr size_t kFenceSize = 4;
constexpr size_t kFront = 16;
constexpr size_t kOverhead = kFront + kFenceSize;
constexpr char kFence[kFenceSize] = {'$', '$', '$', '$'};

}  // namespace

void *FencedAlloc(size_t size) {
  if (size > SIZE_MAX - kOverhead) return nullptr;
  char *base = static_cast<char *>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size + kOverhead));
  if (!base) return nullptr;
  char *user = base + kFront;
  std::memcpy(user - kFenceSize, kFence, kFenceSize);
  std::memcpy(user + size, kFence, kFenceSize);
  return user;
}

void FencedFree(void *block) {
  if (!block) return;
  HeapFree(GetProcessHeap(), 0, static_cast<char *>(block) - kFront);
}

size_t FencedSize(const void *block) {
  if (!block) return 0;
  return HeapSize(GetProcessHeap(), 0, static_cast<const char *>(block) - kFront) - kOverhead;
}

void *MemAlloc(size_t size) { return FencedAlloc(size); }
void MemFree(void *block) { FencedFree(block); }
size_t MemSize(const void *block) { return FencedSize(block); }
