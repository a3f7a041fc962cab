// A hash map of small keys (handles, pointers) to small values, with chained
// buckets whose nodes come from pooled blocks on the fenced heap. A key's
// bucket is its low 32 bits, shifted right by 4, modulo the bucket count: the
// low bits of handles and pointers carry little.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/FencedHeap.h"

template <class KEY, class VALUE>
class EMap {
  static_assert(std::is_trivially_copyable_v<KEY> && std::is_trivially_copyable_v<VALUE>, "EMap holds plain values");

 public:
  explicit EMap(int32_t blockSize) : blockSize_(blockSize > 0 ? blockSize : 1) {}
  virtual ~EMap() { RemoveAll(); }
  EMap(const EMap &) = delete;
  EMap &operator=(const EMap &) = delete;

  static uint32_t BucketOf(KEY key, uint32_t bucketCount) { return (KeyBits(key) >> 4) % bucketCount; }

  int32_t GetCount() const { return count_; }
  uint32_t GetBucketCount() const { return bucketCount_; }

  // For an empty map: nodes are not moved to new buckets. A count of 0 is
  // ignored, as no key would have a bucket.
  void SetBucketCount(uint32_t n, bool allocate) {
    if (n == 0) return;
    if (table_) MemFree(table_);
    table_ = nullptr;
    bucketCount_ = n;
    if (allocate) table_ = AllocateTable();
  }

  bool Lookup(KEY key, VALUE &value) const {
    const Node *node = Find(key);
    if (!node) return false;
    value = node->value;
    return true;
  }

  // The value slot of the key, made with a zero value when the key is new.
  // When the heap refuses, the slot is a scratch value that is not stored.
  VALUE &operator[](KEY key) {
    if (Node *node = Find(key)) return node->value;
    if (!table_ && !(table_ = AllocateTable())) return Scratch();
    if (!freeList_ && !AddBlock()) return Scratch();
    Node *node = freeList_;
    freeList_ = node->next;
    ++count_;
    std::memset(static_cast<void *>(&node->value), 0, sizeof(VALUE));
    node->bucket = BucketOf(key, bucketCount_);
    node->key = key;
    node->next = table_[node->bucket];
    table_[node->bucket] = node;
    return node->value;
  }

  // Removing the last key gives back the table and every node block.
  bool RemoveKey(KEY key) {
    if (!table_) return false;
    for (Node **link = &table_[BucketOf(key, bucketCount_)]; *link; link = &(*link)->next) {
      Node *node = *link;
      if (!(node->key == key)) continue;
      *link = node->next;
      node->next = freeList_;
      freeList_ = node;
      if (--count_ == 0) RemoveAll();
      return true;
    }
    return false;
  }

  // The bucket count stays as last set.
  void RemoveAll() {
    if (table_) MemFree(table_);
    table_ = nullptr;
    while (blocks_) {
      Block *previous = blocks_->previous;
      MemFree(blocks_);
      blocks_ = previous;
    }
    freeList_ = nullptr;
    count_ = 0;
  }

 private:
  struct Node {
    Node *next;
    uint32_t bucket;
    KEY key;
    VALUE value;
  };
  // One heap block: the link to the block allocated before it, then the nodes.
  struct Block {
    Block *previous;
  };
  static constexpr size_t kNodesAt = (sizeof(Block) + alignof(Node) - 1) / alignof(Node) * alignof(Node);

  static uint32_t KeyBits(KEY key) {
    if constexpr (std::is_pointer_v<KEY>)
      return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
    else
      return static_cast<uint32_t>(key);
  }

  const Node *Find(KEY key) const {
    if (!table_) return nullptr;
    for (const Node *node = table_[BucketOf(key, bucketCount_)]; node; node = node->next)
      if (node->key == key) return node;
    return nullptr;
  }
  Node *Find(KEY key) { return const_cast<Node *>(static_cast<const EMap *>(this)->Find(key)); }

  Node **AllocateTable() const { return static_cast<Node **>(MemAlloc(sizeof(Node *) * bucketCount_)); }

  // Puts a new block's nodes on the free list, lowest address first.
  bool AddBlock() {
    Block *block = static_cast<Block *>(MemAlloc(kNodesAt + sizeof(Node) * static_cast<size_t>(blockSize_)));
    if (!block) return false;
    block->previous = blocks_;
    blocks_ = block;
    Node *nodes = reinterpret_cast<Node *>(reinterpret_cast<char *>(block) + kNodesAt);
    for (int32_t i = blockSize_ - 1; i >= 0; --i) {
      nodes[i].next = freeList_;
      freeList_ = &nodes[i];
    }
    return true;
  }

  VALUE &Scratch() {
    std::memset(static_cast<void *>(&scratch_), 0, sizeof(VALUE));
    return scratch_;
  }

  Node **table_ = nullptr;
  uint32_t bucketCount_ = 17;
  int32_t count_ = 0;
  Node *freeList_ = nullptr;
  Block *blocks_ = nullptr;
  int32_t blockSize_;
  VALUE scratch_{};
};
