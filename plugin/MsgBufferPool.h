// The plug-in's pool of fixed-size blocks for the records it posts. Blocks
// live in large chunks of virtual memory, each chunk with its own lock, and
// allocations are spread over lanes so that the host's thread and the
// component's thread rarely wait for each other.
//
// A chunk is one region: a header area (40 bytes, or whole pages when
// page-aligned) whose last 40 bytes are the chunk header with the chunk's
// lock, then the blocks, each an 8-byte block header (chunk number, next
// free block) and the caller's bytes. Free accepts only a block this pool
// handed out and has not had back; anything else is left untouched.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win/WinSync.h"
#include "plugin/PoolSystem.h"

class CMsgBufferPool {
 public:
  // blockSize 0: a page less its header when page-aligned, else 4088.
  // laneCount 0: processors + 2; never more than 32.
  CMsgBufferPool(const PoolSystem &system, uint32_t blockSize, uint32_t blocksPerChunk, uint32_t laneCount,
                 bool pageAligned);
  virtual ~CMsgBufferPool();
  CMsgBufferPool(const CMsgBufferPool &) = delete;
  CMsgBufferPool &operator=(const CMsgBufferPool &) = delete;

  // A block's usable address, or null when every lane's chunk is empty and
  // no new chunk can be had.
  void *Alloc();
  // Null, and anything that is not a block out of this pool, is ignored.
  void Free(void *address);

  // False when a lane got no chunk at construction (the box was shown).
  bool Built() const { return built_; }
  uint32_t BlockSize() const { return blockSize_; }
  uint32_t LaneCount() const { return laneCount_; }
  uint32_t PageSize() const { return pageSize_; }
  uint32_t HeaderArea() const { return headerArea_; }
  uint32_t TotalBlocks() const;
  // Blocks free over every chunk, and chunks waiting in the spare queue.
  uint32_t FreeBlocks() const;
  uint32_t SpareChunks() const;
  uint32_t ChunkCount() const;
  // The chunk number a block came from, or -1 when it is none of this pool.
  int ChunkOf(const void *address) const;

  static constexpr uint32_t kChunkHeaderSize = 40;
  static constexpr uint32_t kBlockHeaderSize = 8;
  static constexpr uint32_t kMaxLanes = 32;

 private:
  struct BlockHeader;
  struct ChunkHeader;
  struct AddressTable;

  ChunkHeader *NewChunk();
  void DeleteChunk(ChunkHeader *chunk);
  void ReleaseAll();
  void AddToList(ChunkHeader *chunk);
  BlockHeader *TakeFromNextLane();
  // Off the common path: the first lane tried was empty, a lane's chunk ran
  // empty, a chunk that had run empty got a block back.
  __attribute__((noinline)) void *AllocOnOtherLanes();
  __attribute__((noinline)) void GiveLaneNextChunk(uint32_t lane);
  __attribute__((noinline)) void QueueSpare(ChunkHeader *chunk);
  void EnterInTable(AddressTable &table, ChunkHeader *chunk) const;
  ChunkHeader *Find(const void *address, BlockHeader **block) const;
  BlockHeader *BlockIn(const ChunkHeader *chunk, uintptr_t at) const;
  char *FirstBlock(const ChunkHeader *chunk) const;
  char *Base(const ChunkHeader *chunk) const;
  BlockHeader *BlockAt(const ChunkHeader *chunk, uint32_t offset) const;

  // Read on every call, written only when a lane changes chunks.
  PoolSystem system_;
  uint32_t pageSize_ = 0;
  uint32_t blockSize_ = 0;
  uint32_t blocksPerChunk_ = 0;
  uint32_t laneCount_ = 0;
  uint32_t headerArea_ = 0;
  size_t chunkBytes_ = 0;
  // The blocks' span of a chunk, and its granule (a power of two no shorter
  // than a chunk) for Free's look-up.
  uint64_t blockSpan_ = 0;
  uint32_t granuleShift_ = 0;
  // Reciprocals that make the lane's remainder and the test of a block's
  // start multiplications instead of divisions.
  uint64_t laneReciprocal_ = 0;
  uint32_t laneMask_ = 0;  // lane count less one when a power of two
  uint64_t strideReciprocal_ = 0;
  bool built_ = false;
  std::atomic<ChunkHeader *> lanes_[kMaxLanes] = {};
  // Free's look-up: the chunks by address, read without a lock. It only
  // gains entries; a larger table replaces a full one, and the tables it
  // replaced stay until the pool goes, as a free may still be reading one.
  std::atomic<const AddressTable *> table_{nullptr};

  // Written by every allocation on either thread: a line of its own, so
  // that nothing else is passed between the cores with it.
  alignas(64) std::atomic<uint32_t> laneCounter_{0};

  alignas(64) mutable CRITICAL_SECTION spareLock_;
  ChunkHeader *spareFirst_ = nullptr;
  ChunkHeader *spareLast_ = nullptr;

  alignas(64) mutable CRITICAL_SECTION listLock_;
  // In creation order, under the chunk-list lock, with the tables made.
  std::vector<ChunkHeader *> chunks_;
  std::vector<AddressTable *> tables_;
  std::atomic<uint32_t> totalBlocks_{0};
  std::atomic<uint32_t> nextNumber_{0};
};
