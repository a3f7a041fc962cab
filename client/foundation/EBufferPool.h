// Fixed-size buffers handed out from large chunks of virtual memory, so that
// code needing many equal buffers for a short time (the formula engine's
// series buffers) keeps off the general heap: taking and giving back a block
// is a few pointer moves, with no search, lock or zeroing.
//
// A chunk begins with a header area (16 bytes, or one page for a
// page-aligned pool; the chunk header sits in its last bytes) followed by
// the blocks, each an 8-byte header and the usable bytes. The block header
// holds two 32-bit offsets: back from the block to its chunk header, and to
// the next free block of the chunk. At most two chunks serve requests in
// turn; chunks that ran empty and got a block back wait in a refill queue
// and are used again before new memory is taken. Chunks go back to the
// system only when the pool is destroyed. One thread at a time.
#pragma once

#include <cstdint>

#include "foundation/EArray.h"

struct EBufferBlock;

struct EBufferPoolBlock {
  uint32_t total;          // blocks of the chunk
  uint32_t free;           // free blocks
  EBufferBlock *freeHead;  // the chunk's free list
  EBufferPoolBlock *next;  // next chunk in the refill queue
};

class EBufferPool {
 public:
  EBufferPool(uint32_t blockSize, uint32_t blocksPerChunk, uint32_t activeCount, bool pageAligned);
  virtual ~EBufferPool();
  EBufferPool(const EBufferPool &) = delete;
  EBufferPool &operator=(const EBufferPool &) = delete;

  // A block's usable bytes, or null when every active chunk is exhausted
  // and no new chunk could be made.
  void *Alloc();
  // Null is ignored.
  void Free(void *address);

  EBufferPoolBlock *AllocChunk();
  void FreeChunk(EBufferPoolBlock *chunk);
  void FreeAll();

  uint32_t GetBlockSize() const { return m_nBlockSize; }
  uint32_t GetActiveCount() const { return m_nActive; }
  int32_t GetChunkCount() const { return m_aChunks.GetCount(); }

 private:
  static constexpr uint32_t kBlockHeader = 8;

  size_t HeaderArea() const;
  size_t ChunkBytes() const;
  EBufferPoolBlock *TakeRefill();
  bool Queued(const EBufferPoolBlock *chunk) const;

  uint32_t m_nPageSize;
  uint32_t m_nBlockSize;
  uint32_t m_nBlocksPerChunk;
  uint32_t m_nActive;
  uint32_t m_nCounter = 0;
  EBufferPoolBlock *m_pRefillHead = nullptr;
  EBufferPoolBlock *m_pRefillTail = nullptr;
  EBufferPoolBlock *m_pActive[2] = {nullptr, nullptr};
  EArray<EBufferPoolBlock *> m_aChunks{16};
};
