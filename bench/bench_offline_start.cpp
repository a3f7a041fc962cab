// An offline start of the terminal: 255 markets with 50,235 instruments in
// the local data, the login window answered "脱机浏览" at once, from the
// call of WinMain to the main window's first paint.
// BM_FirstStartInFreshProcess: the start a user sees, the first of a
// process: each iteration starts this program anew (as a child that makes
// its static start-up, times WinMain to the first paint, then a second,
// warm start, and reports both). BM_OfflineStartToFirstPaint: starts
// repeated in this warm process; each iteration closes and deletes the
// window again (untimed).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mainwindow/StaticStartup.h"
#include "mainwindow/TMFrame.h"
#include "mainwindow/WinMain.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "marketdata/TDataIO.h"
#include "netclient/login/TClientRight.h"
#include "platform/vcl/TTimer.h"
#include "platform/win/windows.h"

namespace {

constexpr int kMarkets = 255;
constexpr int kInstruments = 50000;

std::filesystem::path root;

void WriteFile(const std::filesystem::path &path, const std::string &bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

template <size_t N>
void Copy(char (&field)[N], const char *text) {
  std::memset(field, 0, N);
  std::memcpy(field, text, strnlen(text, N));
}

void DateTreeBack();

// The local data of an earlier online start: the market file, one name
// table per market, the data layout version.
void MakeTree() {
  char pattern[] = "/tmp/vexon-bench-XXXXXX";
  root = mkdtemp(pattern);
  std::filesystem::create_directories(root / "bin");
  std::filesystem::create_directories(root / "user");
  std::string image(kMarketFileSize, '\0');
  MKTFILEHEAD head{};
  std::memcpy(head.stamp, "STAMP001", 8);
  head.count = kMarkets;
  std::memcpy(&image[0], &head, sizeof head);
  const int perMarket = (kInstruments + kMarkets - 1) / kMarkets;
  for (int m = 0; m < kMarkets; ++m) {
    MKTINFO info;
    std::memset(&info, 0, sizeof info);
    char folder[16];
    std::snprintf(folder, sizeof folder, "m%03d", m);
    info.id = static_cast<uint16_t>(3000 + m);
    info.kind = static_cast<uint8_t>(m % 2);
    Copy(info.name, folder);
    Copy(info.folder, folder);
    info.timeZone = 8;
    info.capacity = static_cast<uint16_t>(perMarket + 8);
    info.classCount = 1;
    info.openTime = 900;
    info.closeTime = 1500;
    info.classes[0].code = 10;
    Copy(info.classes[0].key, "A");
    info.classes[0].sessionCount = 1;
    info.classes[0].sessionStart[0] = 900;
    info.classes[0].sessionEnd[0] = 1500;
    Copy(info.extension, "vx");
    std::memcpy(&image[sizeof head + static_cast<size_t>(m) * sizeof(MKTINFO)], &info, sizeof info);
    std::string names;
    for (int i = 0; i < perMarket; ++i) {
      STKINFO e;
      std::memset(&e, 0, sizeof e);
      char code[16];
      std::snprintf(code, sizeof code, "%03d%04d", m, i);
      Copy(e.code, code);
      Copy(e.name, code);
      e.decimals = 2;
      e.priceScale = 100;
      e.volumeMultiplier = 1;
      names.append(reinterpret_cast<const char *>(&e), sizeof e);
    }
    WriteFile(root / "data" / folder / "nametbl.vx", names);
  }
  WriteFile(root / "cfg" / "mkinfo.cfg", image);
  WriteFile(root / "cfg" / "UserPath.ini", "[UserPath]\r\nPath=..\\user\\\r\n");
  uint32_t version = kDataVersion;
  WriteFile(root / "data" / "ver.id", std::string(reinterpret_cast<const char *>(&version), sizeof version));
  DateTreeBack();
}

// Dated an hour back, as the tree of an earlier start: a folder changed in
// the last two seconds is read again at every name it lacks.
void DateTreeBack() {
  struct timespec old[2];
  clock_gettime(CLOCK_REALTIME, &old[0]);
  old[0].tv_sec -= 3600;
  old[1] = old[0];
  for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
    utimensat(AT_FDCWD, entry.path().c_str(), old, AT_SYMLINK_NOFOLLOW);
  utimensat(AT_FDCWD, root.c_str(), old, 0);
}

std::string ProgramPath() {
  std::string path = "C:";
  for (char c : (root / "bin").string()) path += c == '/' ? '\\' : c;
  return path + "\\vexon";
}
std::string program;

bool painted = false;
// The loop until the main window's first paint.
void RunUntilFirstPaint() {
  TCustomForm *frame = Application->MainForm;
  if (!frame) return;
  frame->Show();
  MSG msg;
  for (int n = 0; n < 100000 && !painted; ++n) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (msg.message == WM_PAINT && msg.hwnd == frame->Handle()) painted = true;
  }
}

void InstallSystem() {
  WinMainSystem sys;
  sys.moduleFileName = [](LPSTR path, DWORD size) -> DWORD {
    std::snprintf(path, size, "%s", program.c_str());
    return static_cast<DWORD>(program.size());
  };
  sys.freeBytes = [](const char *, uint64_t *bytes) {
    *bytes = 1ull << 40;
    return true;
  };
  sys.fileVersion = [](const char *, DWORD *ms, DWORD *ls) {
    *ms = 0x00050001;
    *ls = 0x00730001;
    return true;
  };
  sys.runLoop = RunUntilFirstPaint;
  SetWinMainSystem(sys);
}

// The login window is answered offline as soon as it shows.
void AnswerOffline(TObject *) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto *login = dynamic_cast<TClientRight *>(Screen->Forms(i)); login && login->Visible())
      login->ModalResult = 3;
}

// One start, WinMain to the first paint; false without a paint.
bool StartOnce() {
  painted = false;
  char line[] = "";
  WinMain(nullptr, nullptr, line, 1);
  return painted && MFrame;
}

long LoadedInstruments() {
  long instruments = 0;
  for (int m = 0; m < MarketCount; ++m)
    if (MarketDataList[m]) instruments += MarketDataList[m]->loadedCount;
  return instruments;
}

void CloseMainWindow() {
  if (MFrame) {
    TCloseAction action = caFree;
    MFrame->CloseWithoutQuestion = 1;
    MFrame->FormClose(MFrame, action);
    delete MFrame;
    MFrame = nullptr;
  }
  Application->MainForm = nullptr;
}

void BM_OfflineStartToFirstPaint(benchmark::State &state) {
  InstallSystem();
  TTimer answer(Application);
  answer.SetInterval(1);
  answer.OnTimer = AnswerOffline;
  for (auto _ : state) {
    const bool ok = StartOnce();
    state.PauseTiming();
    if (!ok) state.SkipWithError("no first paint");
    state.counters["markets"] = MarketCount;
    state.counters["instruments"] = static_cast<double>(LoadedInstruments());
    CloseMainWindow();
    state.ResumeTiming();
  }
  SetWinMainSystem({});
}
BENCHMARK(BM_OfflineStartToFirstPaint)->Unit(benchmark::kMillisecond);

std::string self;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_FirstStartInFreshProcess(benchmark::State &state) {
  std::vector<double> first, warm;
  for (auto _ : state) {
    state.PauseTiming();
    DateTreeBack();  // the last child's close wrote its snapshots
    state.ResumeTiming();
    const std::string command = "'" + self + "' --start-child '" + root.string() + "'";
    FILE *child = popen(command.c_str(), "r");
    double f = -1, w = -1;
    long instruments = 0;
    if (!child || std::fscanf(child, "%lf %lf %ld", &f, &w, &instruments) != 3 || f < 0) {
      if (child) pclose(child);
      state.SkipWithError("the child made no start");
      break;
    }
    pclose(child);
    state.SetIterationTime(f / 1000);
    first.push_back(f);
    warm.push_back(w);
    state.counters["instruments"] = static_cast<double>(instruments);
  }
  state.counters["first_median_ms"] = Median(first);
  state.counters["warm_median_ms"] = Median(warm);
}
BENCHMARK(BM_FirstStartInFreshProcess)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// The child: a process's first start and a warm one after it, in ms on
// stdout with the instruments loaded.
int RunChild(const char *tree) {
  root = tree;
  program = ProgramPath();
  std::filesystem::current_path(root / "bin");
  StartupEnvironment environment;
  environment.programFile = program.c_str();
  StaticStartup startup(environment);
  InstallSystem();
  TTimer answer(Application);
  answer.SetInterval(1);
  answer.OnTimer = AnswerOffline;
  double times[2] = {-1, -1};
  long instruments = 0;
  for (double &t : times) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = StartOnce();
    t = ok ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() : -1;
    instruments = LoadedInstruments();
    CloseMainWindow();
  }
  std::printf("%.3f %.3f %ld\n", times[0], times[1], instruments);
  std::fflush(stdout);
  _exit(0);  // the process ends here: its teardown is not the start's
}

}  // namespace

int main(int argc, char **argv) {
  setenv("VEXON_DISPLAY", "headless", 0);
  if (argc == 3 && std::strcmp(argv[1], "--start-child") == 0) return RunChild(argv[2]);
  self = std::filesystem::read_symlink("/proc/self/exe").string();
  MakeTree();
  program = ProgramPath();
  std::filesystem::current_path(root / "bin");
  StartupEnvironment environment;
  environment.programFile = program.c_str();
  StaticStartup startup(environment);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
