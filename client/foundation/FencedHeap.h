// The program-wide heap for raw buffers: every block is zero-filled and
// framed by the guard words "$$$$" so that an overrun shows in a memory dump.
#pragma once

#include <cstddef>

// Null when the heap refuses.
void *MemAlloc(size_t size);
// Null is accepted and ignored.
void MemFree(void *block);
// The size asked for when the block was made; 0 for null.
size_t MemSize(const void *block);

// What MemAlloc, MemFree and MemSize forward to.
void *FencedAlloc(size_t size);
void FencedFree(void *block);
size_t FencedSize(const void *block);
