/*
 * Carves VirtualAlloc chunks into equal blocks and recycles them through a free list in each
 * chunk. Alloc rotates over the active chunks; on taking a chunk's last block it puts a queued or
 * new chunk in that slot. Free finds the chunk through the offset in the block header and queues a
 * chunk that had run empty. m_aChunks holds the chunks for FreeAll, since an exhausted chunk may
 * be in neither a slot nor the queue.
 */
#include "foundation/EBufferPool.h"

#include "platform/win/WinMemory.h"

// The header in front of each block's usable bytes.
struct EBufferBlock {
  uint32_t chunkOffset;  // bytes back from this header to the chunk header
  uint32_t nextFree;     // offset of the next free block from the chunk header, 0 for none
};
static_assert(sizeof(EBufferBlock) == 8);

namespace {

// Offset 0 can mean "none" because the chunk header itself lies there, never a block.
EBufferBlock *BlockAt(EBufferPoolBlock *chunk, uint32_t offset) {
  return offset ? reinterpret_cast<EBufferBlock *>(reinterpret_cast<char *>(chunk) + offset) : nullptr;
}

uint32_t OffsetOf(EBufferPoolBlock *chunk, EBufferBlock *block) {
  // The distance fits 32 bits because ChunkBytes refuses larger chunks.
  return block ? static_cast<uint32_t>(reinterpret_cast<char *>(block) - reinterpret_cast<char *>(chunk)) : 0;
}

EBufferBlock *Pop(EBufferPoolBlock *chunk) {
  EBufferBlock *block = chunk->freeHead;
  chunk->freeHead = BlockAt(chunk, block->nextFree);
  --chunk->free;
  return block;
}

void Push(EBufferPoolBlock *chunk, EBufferBlock *block) {
  block->nextFree = OffsetOf(chunk, chunk->freeHead);
  chunk->freeHead = block;
  ++chunk->free;
}

}  // namespace

EBufferPool::EBufferPool(uint32_t blockSize, uint32_t blocksPerChunk, uint32_t activeCount, bool pageAligned) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  m_nPageSize = pageAligned ? info.dwPageSize : 0;
  if (blockSize == 0) {
    blockSize = pageAligned ? m_nPageSize - kBlockHeader : 4088;
  } else if (pageAligned) {
    // Rounds block plus header up to whole pages: with 4096-byte pages, 5000 + 8 bytes need 2
    // pages, so the usable size becomes 8184.
    const uint64_t pages = (uint64_t{blockSize} + kBlockHeader + m_nPageSize - 1) / m_nPageSize;
    const uint64_t rounded = pages * m_nPageSize - kBlockHeader;
    blockSize = rounded > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(rounded);
  }
  m_nBlockSize = blockSize;
  m_nBlocksPerChunk = blocksPerChunk;
  if (activeCount == 0) activeCount = info.dwNumberOfProcessors + 2;
  if (activeCount > 2) activeCount = 2;
  // Counts only chunks really made; if none could be, Alloc returns null from the start.
  m_nActive = 0;
  for (uint32_t i = 0; i < activeCount; ++i) {
    EBufferPoolBlock *chunk = AllocChunk();
    if (!chunk) break;
    if (m_aChunks.Add(chunk) < 0) {
      FreeChunk(chunk);
      break;
    }
    m_pActive[m_nActive++] = chunk;
  }
}

EBufferPool::~EBufferPool() { FreeAll(); }

size_t EBufferPool::HeaderArea() const {
  // With 64-bit pointers the 24-byte chunk header is rounded up to 32, so it starts 8 bytes into
  // the chunk.
  if (m_nPageSize == 0) return (sizeof(EBufferPoolBlock) + 15) / 16 * 16;  // 16 bytes with 32-bit pointers
  return size_t{m_nPageSize} * ((m_nPageSize + 15) / m_nPageSize);
}

size_t EBufferPool::ChunkBytes() const {
  const uint64_t bytes = HeaderArea() + (uint64_t{m_nBlockSize} + kBlockHeader) * m_nBlocksPerChunk;
  // Blocks are found by 32-bit offsets from their chunk header.
  return bytes > UINT32_MAX ? 0 : static_cast<size_t>(bytes);
}

EBufferPoolBlock *EBufferPool::AllocChunk() {
  const size_t bytes = ChunkBytes();
  if (bytes == 0 || m_nBlocksPerChunk == 0) return nullptr;
  char *base = static_cast<char *>(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE));
  if (!base) return nullptr;
  const size_t area = HeaderArea();
  auto *chunk = reinterpret_cast<EBufferPoolBlock *>(base + area - sizeof(EBufferPoolBlock));
  chunk->total = chunk->free = 0;
  chunk->freeHead = nullptr;
  chunk->next = nullptr;
  // Each block goes onto the free list in address order, so the last is
  // handed out first.
  char *first = base + area;
  for (uint32_t i = 0; i < m_nBlocksPerChunk; ++i) {
    auto *block = reinterpret_cast<EBufferBlock *>(first + size_t{i} * (m_nBlockSize + kBlockHeader));
    // The first block directly follows the chunk header, so its offset is
    // sizeof(EBufferPoolBlock); Push raises the free count as it links.
    block->chunkOffset = OffsetOf(chunk, block);
    Push(chunk, block);
  }
  chunk->total = m_nBlocksPerChunk;
  return chunk;
}

void EBufferPool::FreeChunk(EBufferPoolBlock *chunk) {
  if (!chunk) return;
  // Undoes the placement in AllocChunk, because MEM_RELEASE needs the exact address VirtualAlloc
  // returned, and a size of 0.
  char *base = reinterpret_cast<char *>(chunk) + sizeof(EBufferPoolBlock) - HeaderArea();
  VirtualFree(base, ChunkBytes(), MEM_DECOMMIT);
  VirtualFree(base, 0, MEM_RELEASE);
}

// Invalidates all blocks still handed out. The active count stays 0 afterwards, so Alloc then
// returns null.
void EBufferPool::FreeAll() {
  for (int32_t i = 0; i < m_aChunks.GetCount(); ++i) FreeChunk(m_aChunks.GetAt(i));
  m_aChunks.Clear();
  m_pActive[0] = m_pActive[1] = nullptr;
  m_nActive = 0;
  m_pRefillHead = m_pRefillTail = nullptr;
}

bool EBufferPool::Queued(const EBufferPoolBlock *chunk) const {
  // The tail has no next chunk either, so it must be tested by itself.
  return chunk->next != nullptr || m_pRefillTail == chunk;
}

// The first queued chunk that still has a free block; a chunk emptied again
// while it waited (it was also an active chunk) leaves the queue here.
EBufferPoolBlock *EBufferPool::TakeRefill() {
  while (EBufferPoolBlock *chunk = m_pRefillHead) {
    m_pRefillHead = chunk->next;
    if (!m_pRefillHead) m_pRefillTail = nullptr;
    chunk->next = nullptr;
    if (chunk->free > 0) return chunk;
  }
  return nullptr;
}

void *EBufferPool::Alloc() {
  if (m_nActive == 0) return nullptr;
  for (uint32_t tries = 0; tries < m_nActive; ++tries) {
    const uint32_t slot = m_nCounter++ % m_nActive;
    EBufferPoolBlock *chunk = m_pActive[slot];
    // This chunk could not be replaced when it ran out; its slot works again once Free returns a
    // block to it.
    if (!chunk->freeHead) continue;
    EBufferBlock *block = Pop(chunk);
    // Replacing the chunk as its last block leaves spares the next call on this slot a miss.
    if (!chunk->freeHead) {
      EBufferPoolBlock *next = TakeRefill();
      if (!next) {
        next = AllocChunk();
        // A chunk missing from the list would never be released by FreeAll, so it is given back at
        // once.
        if (next && m_aChunks.Add(next) < 0) {
          FreeChunk(next);
          next = nullptr;
        }
      }
      if (next) m_pActive[slot] = next;  // else the exhausted chunk stays in its slot
    }
    return block + 1;
  }
  return nullptr;
}

// The address must be one that Alloc returned and that has not been freed since: the header in
// front of it is used unchecked.
void EBufferPool::Free(void *address) {
  if (!address) return;
  EBufferBlock *block = static_cast<EBufferBlock *>(address) - 1;
  auto *chunk = reinterpret_cast<EBufferPoolBlock *>(reinterpret_cast<char *>(block) - block->chunkOffset);
  // Must be read before Push, which makes the list non-empty. Only the change from empty to
  // non-empty queues a chunk.
  const bool wasEmpty = chunk->freeHead == nullptr;
  Push(chunk, block);
  if (wasEmpty && !Queued(chunk)) {
    if (m_pRefillTail) m_pRefillTail->next = chunk;
    else m_pRefillHead = chunk;
    m_pRefillTail = chunk;
  }
}
