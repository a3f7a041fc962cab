// The plug-in's pool behind TraderDllAlloc and TraderDllFree, on the services
// the layer hands the plug-in: anything but a block out of the current pool
// changes nothing, and blocks go out once however the threads interleave.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/win/LayerServices.h"
#include "plugin/PluginPool.h"
#include "plugin/Services.h"
#include "plugin/testing/LayerPoolSystem.h"

namespace {

class PluginPool : public ::testing::Test {
 protected:
  void SetUp() override {
    traxil::Attach(&platform::LayerServices());
    ASSERT_TRUE(traxil::OpenPool());
  }
  void TearDown() override { traxil::Detach(); }
};

struct Counters {
  uint32_t total, free, spare, chunks;
  bool operator==(const Counters &) const = default;
};
Counters Of(const CMsgBufferPool &pool) {
  return {pool.TotalBlocks(), pool.FreeBlocks(), pool.SpareChunks(), pool.ChunkCount()};
}

TEST_F(PluginPool, AnythingButAnOutstandingBlockOfThisPoolChangesNothing) {
  // A block of the pool that a finalise dropped, kept by a late event.
  void *stale = traxil::TakeBlock();
  traxil::ClosePool();
  traxil::GiveBack(stale);  // no pool: nothing
  ASSERT_TRUE(traxil::OpenPool());

  CMsgBufferPool other(traxil_testing::LayerPoolSystem(), 576, 8, 2, false);
  auto heap = std::make_unique<char[]>(576);
  char stack[576];
  auto *returned = static_cast<char *>(traxil::TakeBlock());
  traxil::GiveBack(returned);
  auto *held = static_cast<char *>(traxil::TakeBlock());
  ASSERT_NE(held, returned);  // the other lane
  std::memset(held, 0x33, 576);

  const struct {
    const char *what;
    void *address;
  } cases[] = {
      {"a block of a finalised pool", stale},
      {"the middle of a block", held + 100},
      {"just behind a block's header", held - 4},
      {"a block already returned", returned},
      {"a heap address", heap.get()},
      {"a stack address", stack},
      {"a block of another pool", other.Alloc()},
  };
  CMsgBufferPool &pool = *traxil::CurrentPool();
  const Counters before = Of(pool);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    traxil::GiveBack(c.address);
    EXPECT_EQ(Of(pool), before);
    EXPECT_EQ(std::string(held, 576), std::string(576, '\x33'));
  }
  // The held block still goes back once.
  traxil::GiveBack(held);
  EXPECT_EQ(pool.FreeBlocks(), before.free + 1);
  traxil::GiveBack(held);
  EXPECT_EQ(pool.FreeBlocks(), before.free + 1);
}

// Whether an address lies in a mapping of the process, reserved or not.
bool Mapped(const void *address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    unsigned long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2 && at >= from && at < to) return true;
  }
  return false;
}

TEST_F(PluginPool, AFinalisedPoolKeepsItsAddressesUntilTheUnload) {
  void *stale = traxil::TakeBlock();
  traxil::ClosePool();
  EXPECT_TRUE(Mapped(stale));
  // A later pool never gets those addresses.
  ASSERT_TRUE(traxil::OpenPool());
  EXPECT_EQ(traxil::CurrentPool()->ChunkOf(stale), -1);
  traxil::Detach();
  EXPECT_FALSE(Mapped(stale));
  EXPECT_EQ(traxil::CurrentPool(), nullptr);
}

// Two threads take blocks (the host's and the component's), one gives them
// back; a block is never out twice. Small chunks, so that lanes keep
// running empty and take spare and new chunks.
void AllocateOnTwoThreadsFreeOnOne(void *(*take)(), void (*give)(void *)) {
  std::mutex lock;
  std::set<void *> out;
  std::vector<void *> queue;
  bool twice = false;
  auto producer = [&] {
    for (int i = 0; i < 20000; ++i) {
      void *block = take();
      if (!block) continue;
      std::lock_guard<std::mutex> guard(lock);
      twice |= !out.insert(block).second;
      queue.push_back(block);
    }
  };
  std::atomic<int> running{2};
  std::thread a([&] { producer(), --running; }), b([&] { producer(), --running; });
  for (;;) {
    std::vector<void *> batch;
    {
      std::lock_guard<std::mutex> guard(lock);
      batch.swap(queue);
      for (void *block : batch) out.erase(block);
    }
    for (void *block : batch) give(block);
    if (batch.empty() && running == 0) break;
  }
  a.join();
  b.join();
  // A producer may have queued its last blocks after the final empty batch
  // and before it counted itself out.
  for (void *block : queue) give(block);
  queue.clear();
  EXPECT_FALSE(twice);
}

CMsgBufferPool *smallPool = nullptr;

TEST(PoolThreads, TwoThreadsAllocateOneFreesAndNoBlockIsOutTwice) {
  CMsgBufferPool pool(traxil_testing::LayerPoolSystem(), 576, 16, 2, false);
  smallPool = &pool;
  AllocateOnTwoThreadsFreeOnOne([] { return smallPool->Alloc(); }, [](void *b) { smallPool->Free(b); });
  EXPECT_EQ(pool.FreeBlocks(), pool.TotalBlocks());
}

TEST_F(PluginPool, ThreadsTakeAndGiveBackThroughThePluginsPool) {
  AllocateOnTwoThreadsFreeOnOne(traxil::TakeBlock, traxil::GiveBack);
  EXPECT_EQ(traxil::CurrentPool()->FreeBlocks(), traxil::CurrentPool()->TotalBlocks());
}

}  // namespace
