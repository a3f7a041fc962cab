// An offline start of the terminal: 255 markets with 50,000 instruments in
// the local data, the login window answered "脱机浏览" at once, from the
// call of WinMain to the main window's first paint. Each iteration closes
// and deletes the window again (untimed).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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

void BM_OfflineStartToFirstPaint(benchmark::State &state) {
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
  // The login window is answered offline as soon as it shows.
  TTimer answer(Application);
  answer.SetInterval(1);
  answer.OnTimer = [](TObject *) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto *login = dynamic_cast<TClientRight *>(Screen->Forms(i)); login && login->Visible())
        login->ModalResult = 3;
  };
  for (auto _ : state) {
    painted = false;
    char line[] = "";
    WinMain(nullptr, nullptr, line, 1);
    state.PauseTiming();
    if (!painted || !MFrame) state.SkipWithError("no first paint");
    long instruments = 0;
    for (int m = 0; m < MarketCount; ++m)
      if (MarketDataList[m]) instruments += MarketDataList[m]->loadedCount;
    state.counters["markets"] = MarketCount;
    state.counters["instruments"] = static_cast<double>(instruments);
    if (MFrame) {
      TCloseAction action = caFree;
      MFrame->CloseWithoutQuestion = 1;
      MFrame->FormClose(MFrame, action);
      delete MFrame;
      MFrame = nullptr;
    }
    Application->MainForm = nullptr;
    state.ResumeTiming();
  }
  SetWinMainSystem({});
}
BENCHMARK(BM_OfflineStartToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  setenv("VEXON_DISPLAY", "headless", 0);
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
