#include "plugin/MsgBufferPool.h"

#include <algorithm>
#include <new>

#include "platform/win/WinMemory.h"
#include "platform/win/WinMessageBox.h"

namespace {
constexpr uint32_t kEnd = 0xFFFFFFFF;  // no next free block
constexpr uint32_t kOut = 0xFFFFFFFE;  // the block is with a caller
constexpr DWORD kSpinCount = 4000;
}  // namespace

// 8 bytes on every platform, so that the block sizes and the page formula
// stay those of the interface: the owner is a chunk number, the link an
// offset from the chunk's first block.
struct CMsgBufferPool::BlockHeader {
  uint32_t chunk;
  uint32_t next;
};

// The 40 bytes at the end of a chunk's header area. The layer's lock is
// wider than the room left, so it lives in the chunk's record beside the
// region.
struct CMsgBufferPool::ChunkHeader {
  uint32_t totalBlocks;
  uint32_t freeCount;
  uint32_t freeHead;  // offset of the first free block, or kEnd
  uint32_t number;
  ChunkRecord *spareNext;
  ChunkRecord *record;
  uint8_t reserved[8];
};

// A line of its own for each chunk's lock: two lanes' chunks never share one.
struct alignas(64) CMsgBufferPool::ChunkRecord {
  char *base;
  char *firstBlock;
  ChunkHeader *header;
  CRITICAL_SECTION lock;
};

CMsgBufferPool::CMsgBufferPool(const PoolSystem &system, uint32_t blockSize, uint32_t blocksPerChunk,
                               uint32_t laneCount, bool pageAligned)
    : system_(system), blocksPerChunk_(blocksPerChunk) {
  static_assert(sizeof(BlockHeader) == kBlockHeaderSize);
  static_assert(sizeof(ChunkHeader) == kChunkHeaderSize);
  SYSTEM_INFO info{};
  system_.GetSystemInfo(&info);
  if (pageAligned) pageSize_ = info.dwPageSize;
  if (blockSize == 0)
    blockSize_ = pageAligned ? pageSize_ - kBlockHeaderSize : 4088;
  else if (pageAligned)
    blockSize_ = (blockSize + pageSize_ + 7) / pageSize_ * pageSize_ - kBlockHeaderSize;
  else
    blockSize_ = blockSize;
  laneCount_ = laneCount ? laneCount : info.dwNumberOfProcessors + 2;
  laneCount_ = std::min(laneCount_, kMaxLanes);
  headerArea_ = pageAligned ? (kChunkHeaderSize + pageSize_ - 1) / pageSize_ * pageSize_ : kChunkHeaderSize;
  chunkBytes_ = headerArea_ + size_t{blocksPerChunk_} * (blockSize_ + kBlockHeaderSize);

  system_.InitializeCriticalSectionAndSpinCount(&spareLock_, kSpinCount);
  system_.InitializeCriticalSectionAndSpinCount(&listLock_, kSpinCount);
  chunks_.reserve(laneCount_);
  built_ = true;
  for (uint32_t lane = 0; lane < laneCount_; ++lane) {
    ChunkRecord *chunk = NewChunk();
    if (!chunk) {
      ReleaseAll();
      // The box stays; the caller reports the failure instead of the
      // program being asked to quit without its close handler.
      system_.MessageBoxA(nullptr, "Not Enough Memory ( EBP 1 ).  ", "Fatal Error", MB_OK | MB_ICONERROR);
      built_ = false;
      return;
    }
    AddToList(chunk);
    lanes_[lane].store(chunk, std::memory_order_release);
  }
}

CMsgBufferPool::~CMsgBufferPool() {
  ReleaseAll();
  system_.DeleteCriticalSection(&spareLock_);
  system_.DeleteCriticalSection(&listLock_);
}

CMsgBufferPool::BlockHeader *CMsgBufferPool::BlockAt(const ChunkRecord *chunk, uint32_t offset) const {
  return reinterpret_cast<BlockHeader *>(chunk->firstBlock + offset);
}

CMsgBufferPool::ChunkRecord *CMsgBufferPool::NewChunk() {
  // Links are 32-bit offsets: a chunk they cannot span is refused.
  if (chunkBytes_ - headerArea_ >= kOut) return nullptr;
  auto *base = static_cast<char *>(
      system_.VirtualAlloc(nullptr, chunkBytes_, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE));
  if (!base) return nullptr;
  auto *chunk = new (std::nothrow) ChunkRecord;
  if (!chunk) {
    system_.VirtualFree(base, 0, MEM_RELEASE);
    return nullptr;
  }
  chunk->base = base;
  chunk->firstBlock = base + headerArea_;
  chunk->header = reinterpret_cast<ChunkHeader *>(chunk->firstBlock - kChunkHeaderSize);
  system_.InitializeCriticalSectionAndSpinCount(&chunk->lock, kSpinCount);
  ChunkHeader *h = chunk->header;
  h->number = nextNumber_++;
  h->record = chunk;
  h->spareNext = nullptr;
  // Each block is pushed in turn, so the last one goes out first.
  h->freeHead = kEnd;
  const uint32_t stride = blockSize_ + kBlockHeaderSize;
  for (uint32_t i = 0; i < blocksPerChunk_; ++i) {
    BlockHeader *b = BlockAt(chunk, i * stride);
    b->chunk = h->number;
    b->next = h->freeHead;
    h->freeHead = i * stride;
  }
  h->totalBlocks = h->freeCount = blocksPerChunk_;
  return chunk;
}

void CMsgBufferPool::AddToList(ChunkRecord *chunk) {
  system_.EnterCriticalSection(&listLock_);
  chunks_.push_back(chunk);
  auto *index = new AddressIndex;
  if (const AddressIndex *old = byAddress_.load(std::memory_order_relaxed)) index->chunks = old->chunks;
  index->chunks.insert(std::upper_bound(index->chunks.begin(), index->chunks.end(), chunk,
                                        [](const ChunkRecord *a, const ChunkRecord *b) { return a->base < b->base; }),
                       chunk);
  indexes_.push_back(index);
  byAddress_.store(index, std::memory_order_release);
  totalBlocks_ += blocksPerChunk_;
  system_.LeaveCriticalSection(&listLock_);
}

void CMsgBufferPool::DeleteChunk(ChunkRecord *chunk) {
  system_.DeleteCriticalSection(&chunk->lock);
  system_.VirtualFree(chunk->base, chunkBytes_, MEM_DECOMMIT);
  system_.VirtualFree(chunk->base, 0, MEM_RELEASE);
  delete chunk;
}

void CMsgBufferPool::ReleaseAll() {
  for (auto &lane : lanes_) lane.store(nullptr, std::memory_order_release);
  system_.EnterCriticalSection(&spareLock_);
  spareFirst_ = spareLast_ = nullptr;
  system_.LeaveCriticalSection(&spareLock_);
  system_.EnterCriticalSection(&listLock_);
  byAddress_.store(nullptr, std::memory_order_release);
  for (ChunkRecord *chunk : chunks_) DeleteChunk(chunk);
  chunks_.clear();
  for (AddressIndex *index : indexes_) delete index;
  indexes_.clear();
  totalBlocks_ = 0;
  system_.LeaveCriticalSection(&listLock_);
}

void *CMsgBufferPool::Alloc() {
  for (uint32_t tries = laneCount_; tries > 0; --tries) {
    // The counter's new value less one: fetch_add gives exactly that.
    const uint32_t lane = laneCounter_.fetch_add(1) % laneCount_;
    ChunkRecord *chunk = lanes_[lane].load(std::memory_order_acquire);
    if (!chunk) continue;  // a pool whose construction ran out of memory
    system_.EnterCriticalSection(&chunk->lock);
    ChunkHeader *h = chunk->header;
    if (h->freeHead == kEnd) {
      system_.LeaveCriticalSection(&chunk->lock);
      continue;
    }
    BlockHeader *block = BlockAt(chunk, h->freeHead);
    h->freeHead = block->next;
    block->next = kOut;
    --h->freeCount;
    if (h->freeHead == kEnd) {
      // The lane gets its next chunk while this one is still locked, so the
      // next allocation on it finds blocks.
      system_.EnterCriticalSection(&spareLock_);
      ChunkRecord *next = spareFirst_;
      if (next) {
        spareFirst_ = next->header->spareNext;
        if (!spareFirst_) spareLast_ = nullptr;
      }
      system_.LeaveCriticalSection(&spareLock_);
      if (!next && (next = NewChunk())) AddToList(next);
      if (next) lanes_[lane].store(next, std::memory_order_release);
    }
    system_.LeaveCriticalSection(&chunk->lock);
    return block + 1;
  }
  if (system_.Log) system_.Log(0, "2|内存不足");
  return nullptr;
}

CMsgBufferPool::ChunkRecord *CMsgBufferPool::Find(const void *address, BlockHeader **block) const {
  const auto at = reinterpret_cast<uintptr_t>(address);
  const uint32_t stride = blockSize_ + kBlockHeaderSize;
  const AddressIndex *index = byAddress_.load(std::memory_order_acquire);
  if (!index) return nullptr;
  const std::vector<ChunkRecord *> &chunks = index->chunks;
  auto it = std::upper_bound(chunks.begin(), chunks.end(), at,
                             [](uintptr_t a, const ChunkRecord *c) { return a < reinterpret_cast<uintptr_t>(c->base); });
  ChunkRecord *found = nullptr;
  if (it != chunks.begin()) {
    ChunkRecord *chunk = *(it - 1);
    const uintptr_t first = reinterpret_cast<uintptr_t>(chunk->firstBlock) + kBlockHeaderSize;
    const uintptr_t end = first + uintptr_t{blocksPerChunk_} * stride;
    if (at >= first && at < end && (at - first) % stride == 0) {
      found = chunk;
      *block = reinterpret_cast<BlockHeader *>(at) - 1;
    }
  }
  return found;
}

void CMsgBufferPool::Free(void *address) {
  if (!address) return;
  BlockHeader *block = nullptr;
  ChunkRecord *chunk = Find(address, &block);
  if (!chunk) return;
  system_.EnterCriticalSection(&chunk->lock);
  ChunkHeader *h = chunk->header;
  // A block that is not out (returned already) is left as it is.
  if (block->next != kOut || block->chunk != h->number) {
    system_.LeaveCriticalSection(&chunk->lock);
    return;
  }
  block->next = h->freeHead;
  h->freeHead = static_cast<uint32_t>(reinterpret_cast<char *>(block) - chunk->firstBlock);
  if (h->freeCount == 0) {
    system_.EnterCriticalSection(&spareLock_);
    h->spareNext = nullptr;
    if (spareLast_)
      spareLast_->header->spareNext = chunk;
    else
      spareFirst_ = chunk;
    spareLast_ = chunk;
    system_.LeaveCriticalSection(&spareLock_);
  }
  ++h->freeCount;
  system_.LeaveCriticalSection(&chunk->lock);
}

uint32_t CMsgBufferPool::TotalBlocks() const { return totalBlocks_.load(); }

uint32_t CMsgBufferPool::ChunkCount() const {
  system_.EnterCriticalSection(&listLock_);
  const auto n = static_cast<uint32_t>(chunks_.size());
  system_.LeaveCriticalSection(&listLock_);
  return n;
}

uint32_t CMsgBufferPool::FreeBlocks() const {
  // The list is copied first: no chunk lock is taken under the list lock.
  system_.EnterCriticalSection(&listLock_);
  std::vector<ChunkRecord *> chunks = chunks_;
  system_.LeaveCriticalSection(&listLock_);
  uint32_t n = 0;
  for (ChunkRecord *chunk : chunks) {
    system_.EnterCriticalSection(&chunk->lock);
    n += chunk->header->freeCount;
    system_.LeaveCriticalSection(&chunk->lock);
  }
  return n;
}

uint32_t CMsgBufferPool::SpareChunks() const {
  system_.EnterCriticalSection(&spareLock_);
  uint32_t n = 0;
  for (ChunkRecord *c = spareFirst_; c; c = c->header->spareNext) ++n;
  system_.LeaveCriticalSection(&spareLock_);
  return n;
}

int CMsgBufferPool::ChunkOf(const void *address) const {
  BlockHeader *block = nullptr;
  ChunkRecord *chunk = Find(address, &block);
  return chunk ? static_cast<int>(chunk->header->number) : -1;
}
