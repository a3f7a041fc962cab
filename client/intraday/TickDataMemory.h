// The chart buffers: heap blocks made on first need and kept while they are
// large enough, and the error texts of a failed one.
#pragma once

#include <cstddef>

#include "foundation/FencedHeap.h"

inline constexpr const char *kChartNoMemory = "内存不足，图形无法显示。";
inline constexpr const char *kChartNoMemoryAxis = "内存不足，图形无法显示。  ";
inline constexpr const char *kChartNoMemoryBars = "内存不足, 图形无法显示。";

// The top-most error box captioned "错误".
void ShowChartMemoryError(const char *text);

// Keeps the block when it holds n elements, else replaces it; false when
// none can be had (the block is then null).
template <class T>
bool EnsureBlock(T *&block, size_t n) {
  if (block && MemSize(block) >= n * sizeof(T)) return true;
  MemFree(block);
  block = static_cast<T *>(MemAlloc(n * sizeof(T)));
  return block != nullptr;
}
