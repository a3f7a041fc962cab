#include "plugin/MsgBufferPool.h"

#include <algorithm>
#include <memory>

#include "platform/win/WinMemory.h"
#include "platform/win/WinMessageBox.h"

namespace {
constexpr uint32_t kEnd = 0xFFFFFFFF;  // no next free block
constexpr uint32_t kOut = 0xFFFFFFFE;  // the block is with a caller
constexpr DWORD kSpinCount = 4000;

// For a divisor d, c = 2^64 / d rounded up: n mod d of a 32-bit n is then
// the high half of (c * n) * d, and n is a multiple of d exactly when
// c * n < c (both products modulo 2^64).
uint64_t Reciprocal(uint32_t d) { return ~uint64_t{0} / d + 1; }
uint32_t Remainder(uint32_t n, uint64_t c, uint32_t d) {
  __extension__ using Wide = unsigned __int128;
  return static_cast<uint32_t>((static_cast<Wide>(c * n) * d) >> 64);
}
bool IsMultiple(uint32_t n, uint64_t c) { return c * n < c; }

// Fibonacci hashing of a granule number to a slot of a 2^bits table.
size_t Slot(uint64_t granule, uint32_t bits) { return static_cast<size_t>((granule * 0x9E3779B97F4A7C15ull) >> (64 - bits)); }
}  // namespace

// 8 bytes on every platform, so that the block sizes and the page formula
// stay those of the interface: the owner is a chunk number, the link an
// offset from the chunk's first block.
struct CMsgBufferPool::BlockHeader {
  uint32_t chunk;
  uint32_t next;
};

// The 40 bytes at the end of a chunk's header area, the lock with the free
// list it guards: one cache line is all a lane's allocation reads of it.
struct CMsgBufferPool::ChunkHeader {
  uint32_t totalBlocks;
  uint32_t freeCount;
  uint32_t freeHead;  // offset of the first free block, or kEnd
  uint32_t number;
  ChunkHeader *spareNext;
  CRITICAL_SECTION lock;
};

struct CMsgBufferPool::AddressTable {
  explicit AddressTable(uint32_t bits) : bits(bits), slots(new std::atomic<ChunkHeader *>[size_t{1} << bits]()) {}
  uint32_t bits;
  std::unique_ptr<std::atomic<ChunkHeader *>[]> slots;
  size_t used = 0;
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
  const uint32_t stride = blockSize_ + kBlockHeaderSize;
  blockSpan_ = uint64_t{blocksPerChunk_} * stride;
  chunkBytes_ = headerArea_ + blockSpan_;
  while ((size_t{1} << granuleShift_) < chunkBytes_) ++granuleShift_;
  laneReciprocal_ = Reciprocal(laneCount_);
  if ((laneCount_ & (laneCount_ - 1)) == 0) laneMask_ = laneCount_ - 1;
  strideReciprocal_ = Reciprocal(stride);

  system_.InitializeCriticalSectionAndSpinCount(&spareLock_, kSpinCount);
  system_.InitializeCriticalSectionAndSpinCount(&listLock_, kSpinCount);
  chunks_.reserve(laneCount_);
  built_ = true;
  for (uint32_t lane = 0; lane < laneCount_; ++lane) {
    ChunkHeader *chunk = NewChunk();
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

char *CMsgBufferPool::FirstBlock(const ChunkHeader *chunk) const {
  return const_cast<char *>(reinterpret_cast<const char *>(chunk + 1));
}
char *CMsgBufferPool::Base(const ChunkHeader *chunk) const { return FirstBlock(chunk) - headerArea_; }
CMsgBufferPool::BlockHeader *CMsgBufferPool::BlockAt(const ChunkHeader *chunk, uint32_t offset) const {
  return reinterpret_cast<BlockHeader *>(FirstBlock(chunk) + offset);
}

CMsgBufferPool::ChunkHeader *CMsgBufferPool::NewChunk() {
  // Links are 32-bit offsets: a chunk they cannot span is refused.
  if (blockSpan_ >= kOut) return nullptr;
  auto *base = static_cast<char *>(
      system_.VirtualAlloc(nullptr, chunkBytes_, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE));
  if (!base) return nullptr;
  auto *h = reinterpret_cast<ChunkHeader *>(base + headerArea_ - kChunkHeaderSize);
  system_.InitializeCriticalSectionAndSpinCount(&h->lock, kSpinCount);
  h->number = nextNumber_++;
  h->spareNext = nullptr;
  // Each block is pushed in turn, so the last one goes out first.
  h->freeHead = kEnd;
  const uint32_t stride = blockSize_ + kBlockHeaderSize;
  for (uint32_t i = 0; i < blocksPerChunk_; ++i) {
    BlockHeader *b = BlockAt(h, i * stride);
    b->chunk = h->number;
    b->next = h->freeHead;
    h->freeHead = i * stride;
  }
  h->totalBlocks = h->freeCount = blocksPerChunk_;
  return h;
}

// A chunk is entered under each granule it touches (one or two), so that a
// look-up needs only the granule of the address.
void CMsgBufferPool::EnterInTable(AddressTable &table, ChunkHeader *chunk) const {
  const auto base = reinterpret_cast<uintptr_t>(Base(chunk));
  const uint64_t first = base >> granuleShift_, last = (base + chunkBytes_ - 1) >> granuleShift_;
  const size_t mask = (size_t{1} << table.bits) - 1;
  for (uint64_t granule = first; granule <= last; ++granule) {
    size_t i = Slot(granule, table.bits);
    while (table.slots[i].load(std::memory_order_relaxed)) i = (i + 1) & mask;
    table.slots[i].store(chunk, std::memory_order_release);
    ++table.used;
  }
}

void CMsgBufferPool::AddToList(ChunkHeader *chunk) {
  system_.EnterCriticalSection(&listLock_);
  chunks_.push_back(chunk);
  // At most half full, so that a look-up meets an empty slot soon.
  AddressTable *table = tables_.empty() ? nullptr : tables_.back();
  if (!table || (table->used + 2) * 2 > (size_t{1} << table->bits)) {
    table = new AddressTable(table ? table->bits + 1 : 4);
    for (ChunkHeader *c : chunks_) EnterInTable(*table, c);
    tables_.push_back(table);
    table_.store(table, std::memory_order_release);
  } else {
    EnterInTable(*table, chunk);
  }
  totalBlocks_ += blocksPerChunk_;
  system_.LeaveCriticalSection(&listLock_);
}

void CMsgBufferPool::DeleteChunk(ChunkHeader *chunk) {
  char *base = Base(chunk);
  system_.DeleteCriticalSection(&chunk->lock);
  system_.VirtualFree(base, chunkBytes_, MEM_DECOMMIT);
  system_.VirtualFree(base, 0, MEM_RELEASE);
}

void CMsgBufferPool::ReleaseAll() {
  for (auto &lane : lanes_) lane.store(nullptr, std::memory_order_release);
  system_.EnterCriticalSection(&spareLock_);
  spareFirst_ = spareLast_ = nullptr;
  system_.LeaveCriticalSection(&spareLock_);
  system_.EnterCriticalSection(&listLock_);
  table_.store(nullptr, std::memory_order_release);
  for (ChunkHeader *chunk : chunks_) DeleteChunk(chunk);
  chunks_.clear();
  for (AddressTable *table : tables_) delete table;
  tables_.clear();
  totalBlocks_ = 0;
  system_.LeaveCriticalSection(&listLock_);
}

// One try on the lane that the counter names: a block, or null when that
// lane's chunk is empty.
inline __attribute__((always_inline)) CMsgBufferPool::BlockHeader *CMsgBufferPool::TakeFromNextLane() {
  // The counter's new value less one: fetch_add gives exactly that.
  const uint32_t count = laneCounter_.fetch_add(1);
  const uint32_t lane = laneMask_ ? count & laneMask_ : Remainder(count, laneReciprocal_, laneCount_);
  ChunkHeader *chunk = lanes_[lane].load(std::memory_order_acquire);
  if (!chunk) return nullptr;  // a pool whose construction ran out of memory
  system_.EnterCriticalSection(&chunk->lock);
  BlockHeader *block = nullptr;
  if (chunk->freeHead != kEnd) {
    block = BlockAt(chunk, chunk->freeHead);
    chunk->freeHead = block->next;
    block->next = kOut;
    --chunk->freeCount;
    // The lane gets its next chunk while this one is still locked, so the
    // next allocation on it finds blocks.
    if (chunk->freeHead == kEnd) GiveLaneNextChunk(lane);
  }
  system_.LeaveCriticalSection(&chunk->lock);
  return block;
}

void *CMsgBufferPool::Alloc() {
  if (BlockHeader *block = TakeFromNextLane()) return block + 1;
  return AllocOnOtherLanes();
}

// One try on each lane in all.
void *CMsgBufferPool::AllocOnOtherLanes() {
  for (uint32_t tries = laneCount_ - 1; tries > 0; --tries)
    if (BlockHeader *block = TakeFromNextLane()) return block + 1;
  if (system_.Log) system_.Log(0, "2|内存不足");
  return nullptr;
}

void CMsgBufferPool::GiveLaneNextChunk(uint32_t lane) {
  system_.EnterCriticalSection(&spareLock_);
  ChunkHeader *next = spareFirst_;
  if (next) {
    spareFirst_ = next->spareNext;
    if (!spareFirst_) spareLast_ = nullptr;
  }
  system_.LeaveCriticalSection(&spareLock_);
  // Without memory the lane keeps its empty chunk.
  if (!next && (next = NewChunk())) AddToList(next);
  if (next) lanes_[lane].store(next, std::memory_order_release);
}

// The block of `chunk` at `at`, or null. Reads no byte of the address: it
// may be anything the host passes.
CMsgBufferPool::BlockHeader *CMsgBufferPool::BlockIn(const ChunkHeader *chunk, uintptr_t at) const {
  // Below the first block the difference wraps past the span.
  const uint64_t offset = at - reinterpret_cast<uintptr_t>(FirstBlock(chunk)) - kBlockHeaderSize;
  if (offset >= blockSpan_ || !IsMultiple(static_cast<uint32_t>(offset), strideReciprocal_)) return nullptr;
  return reinterpret_cast<BlockHeader *>(at) - 1;
}

// Blocks mostly come back soon, to a chunk that a lane still serves; any
// other chunk is one look in the table.
inline CMsgBufferPool::ChunkHeader *CMsgBufferPool::Find(const void *address, BlockHeader **block) const {
  const auto at = reinterpret_cast<uintptr_t>(address);
  for (uint32_t lane = 0; lane < laneCount_; ++lane) {
    ChunkHeader *chunk = lanes_[lane].load(std::memory_order_acquire);
    if (chunk && (*block = BlockIn(chunk, at))) return chunk;
  }
  const AddressTable *table = table_.load(std::memory_order_acquire);
  if (!table) return nullptr;
  const size_t mask = (size_t{1} << table->bits) - 1;
  for (size_t i = Slot(at >> granuleShift_, table->bits);; i = (i + 1) & mask) {
    ChunkHeader *chunk = table->slots[i].load(std::memory_order_acquire);
    if (!chunk) return nullptr;
    if ((*block = BlockIn(chunk, at))) return chunk;
  }
}

void CMsgBufferPool::Free(void *address) {
  if (!address) return;
  BlockHeader *block = nullptr;
  ChunkHeader *chunk = Find(address, &block);
  if (!chunk) return;
  system_.EnterCriticalSection(&chunk->lock);
  // A block that is not out (returned already) is left as it is.
  if (block->next == kOut && block->chunk == chunk->number) {
    block->next = chunk->freeHead;
    chunk->freeHead = static_cast<uint32_t>(reinterpret_cast<char *>(block) - FirstBlock(chunk));
    if (chunk->freeCount == 0) QueueSpare(chunk);
    ++chunk->freeCount;
  }
  system_.LeaveCriticalSection(&chunk->lock);
}

void CMsgBufferPool::QueueSpare(ChunkHeader *chunk) {
  system_.EnterCriticalSection(&spareLock_);
  chunk->spareNext = nullptr;
  if (spareLast_)
    spareLast_->spareNext = chunk;
  else
    spareFirst_ = chunk;
  spareLast_ = chunk;
  system_.LeaveCriticalSection(&spareLock_);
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
  std::vector<ChunkHeader *> chunks = chunks_;
  system_.LeaveCriticalSection(&listLock_);
  uint32_t n = 0;
  for (ChunkHeader *chunk : chunks) {
    system_.EnterCriticalSection(&chunk->lock);
    n += chunk->freeCount;
    system_.LeaveCriticalSection(&chunk->lock);
  }
  return n;
}

uint32_t CMsgBufferPool::SpareChunks() const {
  system_.EnterCriticalSection(&spareLock_);
  uint32_t n = 0;
  for (const ChunkHeader *c = spareFirst_; c; c = c->spareNext) ++n;
  system_.LeaveCriticalSection(&spareLock_);
  return n;
}

int CMsgBufferPool::ChunkOf(const void *address) const {
  BlockHeader *block = nullptr;
  ChunkHeader *chunk = Find(address, &block);
  return chunk ? static_cast<int>(chunk->number) : -1;
}
