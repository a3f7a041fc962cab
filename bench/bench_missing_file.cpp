// A check for a file that is not there (GetFileAttributesA of a name in
// another case than any on disk, as the loaders ask for an instrument's
// files), in a data folder of 1,000 files (A) and of 50,000 (B). A name not
// found as spelled is matched against the folder's entries without regard
// to case; the folders are dated an hour back, as those of a tree made
// before the program started.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/support/Paired.h"
#include "bench/support/RunTree.h"
#include "platform/win/WinFile.h"

namespace {

std::filesystem::path root;

void MakeFolder(const char *name, int files) {
  const std::filesystem::path folder = root / name;
  std::filesystem::create_directories(folder);
  for (int i = 0; i < files; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "c%05d.da2", i);
    const int fd = open((folder / file).c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) close(fd);
  }
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  utimensat(AT_FDCWD, folder.c_str(), times, 0);
}

void BM_MissingFileCheck(benchmark::State &state) {
  benchsupport::RunPaired(
      state, [] { benchmark::DoNotOptimize(GetFileAttributesA("small\\C99999.DA2")); },
      [] { benchmark::DoNotOptimize(GetFileAttributesA("large\\C99999.DA2")); });
}
BENCHMARK(BM_MissingFileCheck)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  root = benchsupport::MakeRunTree();
  MakeFolder("small", 1000);
  MakeFolder("large", 50000);
  std::filesystem::current_path(root);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
