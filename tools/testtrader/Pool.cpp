/*
 * Hands out zeroed blocks and keeps each one's number and state in a map keyed by its address. A
 * return only marks the block; its memory stays allocated until ReleasePool, so a second return
 * still finds the entry and can be told from an unknown address. One mutex covers the map, the
 * counter and the open flag. OpenPool must come before the first TakeBlock.
 */
#include "tools/testtrader/Pool.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "shared/TraderInterface.h"
#include "tools/testtrader/Journal.h"

namespace testtrader {
namespace {

struct Block {
  unsigned number;
  bool returned;
};

// The broker's replies come on a thread of their own: one lock for all.
std::mutex lock;
bool open = false;
unsigned taken = 0;
std::map<void *, Block> blocks;

std::string Name(const Block &b) { return "block " + std::to_string(b.number); }

}  // namespace

void OpenPool() {
  std::lock_guard<std::mutex> guard(lock);
  open = true;
  taken = 0;  // blocks are numbered from 1 at each login
}

void *TakeBlock() {
  std::lock_guard<std::mutex> guard(lock);
  if (!open) return nullptr;
  void *p = ::operator new(trader::kBlockSize);
  std::memset(p, 0, trader::kBlockSize);
  blocks[p] = Block{++taken, false};
  return p;
}

void ReturnBlock(void *block) {
  if (!block) return;
  std::lock_guard<std::mutex> guard(lock);
  auto it = blocks.find(block);
  if (it == blocks.end()) {
    standin::Journal("TestTrader", "pool: a block it never gave");
    return;
  }
  if (it->second.returned) {
    standin::Journal("TestTrader", "pool: " + Name(it->second) + " returned twice");
    return;
  }
  it->second.returned = true;
}

size_t BlocksOut() {
  std::lock_guard<std::mutex> guard(lock);
  size_t n = 0;
  for (const auto &[p, b] : blocks) n += b.returned ? 0 : 1;
  return n;
}

void ReleasePool() {
  std::lock_guard<std::mutex> guard(lock);
  // Blocks already returned are freed here too, without a note.
  for (auto &[p, b] : blocks) {
    if (!b.returned) standin::Journal("TestTrader", "pool: " + Name(b) + " not returned");
    ::operator delete(p);
  }
  blocks.clear();
  open = false;
}

}  // namespace testtrader
