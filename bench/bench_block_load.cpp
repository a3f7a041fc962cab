// The load of the sector blocks (`LoadSystemBlocks`: "..\cfg\Block\" with
// one type, one sector and its member file) whose 256 members each name an
// instrument of a futures market. A: the market holds those 256
// instruments alone; B: the same 256 among the argument's, last in the
// market, where a walk over the market finds them last.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/Paired.h"
#include "bench/support/QuoteStream.h"
#include "bench/support/RunTree.h"
#include "marketdata/BlockFiles.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"

namespace {

constexpr int kMembers = 256;

// The bytes go into the image just as the record lies in memory, padding included, so T must be
// trivially copyable and its layout is the layout of the file.
template <class T>
void Append(std::string &image, const T &record) {
  image.append(reinterpret_cast<const char *>(&record), sizeof record);
}

void WriteBlockFiles(const std::filesystem::path &folder) {
  std::filesystem::create_directories(folder);
  std::string types("HEAD", 4);
  BlockTypeRecord type{};
  type.typeId = 1;
  std::strcpy(type.name, "行业");
  Append(types, type);
  std::string index("BIDX0", 5);
  // This 4-byte count must match the number of sector records appended after it.
  const uint32_t one = 1;
  index.append(reinterpret_cast<const char *>(&one), 4);
  BlockIndexRecord sector{};
  // The number names the member file, 11.dat, as the type's id 1 names Block1.idx.
  sector.fileNumber = 11;
  std::strcpy(sector.name, "基准");
  Append(index, sector);
  std::string members("BDAT0", 5);
  const uint16_t count = kMembers;
  members.append(reinterpret_cast<const char *>(&count), 2);
  for (int i = 0; i < kMembers; ++i) {
    BlockMemberRecord member{};
    member.marketId = 2000;
    // The codes m00000 to m00255 are those Market gives to its last 256 instruments; both formats
    // must stay alike or the members match nothing.
    std::snprintf(member.code, sizeof member.code, "m%05d", i);
    Append(members, member);
  }
  std::ofstream(folder / "BlockType.idx", std::ios::binary) << types;
  std::ofstream(folder / "Block1.idx", std::ios::binary) << index;
  std::ofstream(folder / "11.dat", std::ios::binary) << members;
}

// A market of `instruments` (support/QuoteStream.h), the block's members
// its last ones.
TMarketData *Market(int instruments) {
  benchsupport::MakeMarket(instruments);
  TMarketData *m = MarketDataList[0];
  // Emptying the slot hands the market to the caller, so that the small and the large one can
  // exist side by side.
  MarketDataList[0] = nullptr;
  // Needs at least kMembers instruments. With 5,000, others is 4,744: index 4,744 becomes m00000
  // and 4,999 becomes m00255. With 256 it is 0 and there are no x codes.
  const int others = instruments - kMembers;
  for (int i = 0; i < instruments; ++i) {
    if (i < others) std::snprintf(m->stockInfo[i].code, sizeof m->stockInfo[i].code, "x%05d", i);
    else std::snprintf(m->stockInfo[i].code, sizeof m->stockInfo[i].code, "m%05d", i - others);
  }
  m->SettleCodeIndex();
  return m;
}

void BM_SectorBlocksByMarketSize(benchmark::State &state) {
  TMarketData *small = Market(kMembers), *large = Market(static_cast<int>(state.range(0)));
  auto load = [](TMarketData *market) {
    return [market] {
      // Both sides share this one global slot, so each call puts its own market there before
      // loading.
      MarketDataList[0] = market;
      ClearBlockTables(true);
      LoadSystemBlocks();
      // A load that came back nearly empty would pass for a fast one, so it ends the run.
      if (BlockCount < 2) std::abort();
    };
  };
  benchsupport::RunPaired(state, load(small), load(large), 21, 5);
  ClearBlockTables(true);
  // The slot is emptied before the deletes, so that it never points at a deleted market.
  MarketDataList[0] = nullptr;
  delete small;
  delete large;
  ClearMarketTable();
}
BENCHMARK(BM_SectorBlocksByMarketSize)->Arg(5000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  const std::filesystem::path root = benchsupport::MakeRunTree();
  for (const char *folder : {"bin", "cfg"}) std::filesystem::create_directories(root / folder);
  WriteBlockFiles(root / "cfg" / "Block");
  // Access and modification times of all entries below the root go back one hour, so the files do
  // not look freshly written. This has to follow the writing, which would set them anew.
  struct timespec old[2];
  clock_gettime(CLOCK_REALTIME, &old[0]);
  old[0].tv_sec -= 3600;
  old[1] = old[0];
  for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
    utimensat(AT_FDCWD, entry.path().c_str(), old, 0);
  std::filesystem::current_path(root / "bin");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
