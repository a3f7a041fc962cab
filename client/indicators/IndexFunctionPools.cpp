/*
 * Creates and destroys three buffer pools as one set. The first pool's pointer doubles as the
 * already-made mark, so freeing resets it, and the pools can then be made again.
 */
#include "foundation/EBufferPool.h"
#include "indicators/IndexFunctions.h"

EBufferPool *WindowStatePool = nullptr;
EBufferPool *LongWindowStatePool = nullptr;
EBufferPool *SmallStatePool = nullptr;

void InitIndexFunctionPools() {
  if (WindowStatePool) return;  // made once
  WindowStatePool = new EBufferPool(8224, 32, 1, false);
  LongWindowStatePool = new EBufferPool(65560, 2, 1, false);
  SmallStatePool = new EBufferPool(48, 128, 1, false);
}

void FreeIndexFunctionPools() {
  delete SmallStatePool;
  delete LongWindowStatePool;
  delete WindowStatePool;
  SmallStatePool = LongWindowStatePool = WindowStatePool = nullptr;
}
