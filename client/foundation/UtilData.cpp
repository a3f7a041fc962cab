/*
 * Brings the process from launch to a usable state and holds the switches read on the way. The
 * TUtilData constructor runs its steps in a fixed order: the current folder comes first, because
 * the settings paths here start with "..\cfg", and the user folder is resolved before the block
 * file and page list are seeded in it. The clock, the user's settings with their theme tables, and
 * the switches follow. Results go to globals that are written here without a lock. GetBarBuffer
 * allocates on demand, and the destructor gives that block back.
 */
#include "foundation/UtilData.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "foundation/FileUtil.h"
#include "foundation/HotKeys.h"
#include "foundation/MarketClock.h"
#include "foundation/PeriodOrder.h"
#include "foundation/ThemeSettings.h"
#include "foundation/UserPath.h"
#include "platform/win/GbkText.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinSock.h"
#include "platform/win/WinTime.h"

int32_t CurrentTheme = 0;
int32_t MaxRecords = 15000;
int32_t OnlineSrvMode = 3;
int32_t GrapPriceMode = 0;
uint8_t ResortTrade = 1;
int32_t BeginMinute = 1200;

namespace {

constexpr char kUserPathFile[] = "..\\cfg\\UserPath.ini";
constexpr char kDefaultPage[] = "..\\cfg\\vxpage0.ppg";
constexpr size_t kPageRecordSize = 260;
constexpr size_t kBarSize = 48;

// The seed of a new user's block file: the file head and one empty block.
constexpr char kBlocksSeed[] = "[FileInfo]\r\nVersion=1\r\n\r\n[我的板块]\r\n";
// The count holds only while the section name is stored as GBK, two bytes a character: 12 + 11 + 2
// + 12 = 37. Saving the source in another encoding can stop the build here.
static_assert(sizeof(kBlocksSeed) - 1 == 37);

void *g_barBuffer = nullptr;

// Version 2.2; the result is not examined: without sockets the terminal
// still works offline.
void StartWindowsSockets() {
  WSADATA data;
  WSAStartup(0x0202, &data);
}

// The position of the last '\' that is a character of its own (a GBK trail
// byte can be 0x5C too), or npos.
size_t LastSeparator(std::string_view text) {
  // The walk must start at the front: seen from the back, a 0x5C byte could be either a separator
  // or the second half of a character.
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < text.size(); i += platform::GbkCharLength(text, i))
    if (text[i] == '\\' && platform::GbkCharLength(text, i) == 1) last = i;
  return last;
}

bool EndsWithSeparator(std::string_view text) { return !text.empty() && LastSeparator(text) == text.size() - 1; }

// Whole characters of `text` that fit in `room` bytes.
std::string_view CutToFit(std::string_view text, size_t room) {
  size_t n = 0;
  while (n < text.size()) {
    size_t step = platform::GbkCharLength(text, n);
    if (n + step > room) break;
    n += step;
  }
  return text.substr(0, n);
}

// A folder text ending with '\' into UserPath, cut at a whole character so
// that the '\' always fits.
void SetUserPath(std::string_view folder, std::string_view name = {}) {
  // Of the 260 bytes, two are kept free for the '\' and the terminator, so folder and name
  // together get at most 258.
  std::string path(CutToFit(folder, sizeof(UserPath) - 2));
  if (!name.empty()) {
    path += CutToFit(name, sizeof(UserPath) - 2 - path.size());
    path += '\\';
  }
  if (!EndsWithSeparator(path)) path += '\\';
  std::memcpy(UserPath, path.c_str(), path.size() + 1);
}

bool FolderIsWritable(const std::string &folder) {
  // Creating a file is the test itself, as attributes alone would not show whether a write
  // succeeds. A file already under the probe's name is lost.
  std::string probe = folder + "___wt___.dat";
  HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  DeleteFileA(probe.c_str());
  return true;
}

void EnterProgramFolder(const char *programFile) {
  char name[1024];
  if (programFile) {
    std::snprintf(name, sizeof name, "%s", programFile);
  } else if (GetModuleFileNameA(nullptr, name, sizeof name) == 0) {
    return;
  }
  size_t slash = LastSeparator(name);
  if (slash == std::string_view::npos) return;
  // Cutting at the last separator leaves the folder: "C:\App\bin\x.exe" becomes "C:\App\bin".
  name[slash] = '\0';
  // "C:" alone is the drive's current folder; its root is meant.
  if (slash == 2 && name[1] == ':') std::memcpy(name + 2, "\\", 2);
  SetCurrentDirectoryA(name);
}

bool FileExists(const char *path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void WriteWholeFile(const char *path, const void *bytes, uint32_t size) {
  int32_t file = FileOpen(path, "wb");
  if (file == -1) return;
  FileWrite(file, bytes, 1, size);
  FileTruncate(file, size);
  FileClose(file);
}

void SeedBlocksFile() {
  char path[300];
  std::snprintf(path, sizeof path, "%sblocks.ini", UserPath);
  // A block file that exists is left alone, whatever it contains, so the user's own blocks survive
  // each start.
  if (FileAccess(path, 0) == 0) return;
  WriteWholeFile(path, kBlocksSeed, sizeof(kBlocksSeed) - 1);
}

// The page list names the page file to open at start; one that names no
// file any more is pointed at the default page.
void SeedPageList() {
  char path[300];
  std::snprintf(path, sizeof path, "%sLP3.DAT", UserPath);
  char record[kPageRecordSize] = {};
  if (FileAccess(path, 0) == 0) {
    int32_t file = FileOpen(path, "rb");
    if (file != -1) {
      FileRead(file, record, 1, kPageRecordSize);  // a shorter file leaves the rest zero
      FileClose(file);
    }
  }
  record[kPageRecordSize - 1] = '\0';  // a record without a terminator names no file either
  if (record[0] && FileExists(record)) return;
  std::memset(record, 0, sizeof record);
  std::memcpy(record, kDefaultPage, sizeof kDefaultPage);
  // The full 260 bytes are written, with zeros after the name, to keep the record's fixed size.
  WriteWholeFile(path, record, kPageRecordSize);
}

void ReadSwitches() {
  OnlineSrvMode = ConfigureMgr::Instance()->ReadInt(7, "Parameter", "OnlineSrvMode", 3);
  GrapPriceMode = static_cast<int32_t>(GetPrivateProfileIntA("Option", "GrapPriceMode", 0, "..\\cfg\\Trading.ini"));
  ResortTrade = GetPrivateProfileIntA("Option", "ResortTrade", 1, "..\\cfg\\NightTrade.ini") != 0 ? 1 : 0;
  BeginMinute = static_cast<int32_t>(GetPrivateProfileIntA("Option", "BeginMinute", 1200, "..\\cfg\\NightTrade.ini"));
}

}  // namespace

void *GetBarBuffer() {
  if (!g_barBuffer) {
    // A cap of 0 or less still gives a block of 100 bytes; the default of 15000 gives 15000 * 48 +
    // 100 = 720100.
    size_t count = MaxRecords > 0 ? static_cast<size_t>(MaxRecords) : 0;
    g_barBuffer = MemAlloc(count * kBarSize + 100);
  }
  return g_barBuffer;
}

void LoadMaxDataRecords() { MaxRecords = ConfigureMgr::Instance()->ReadInt(4, "Parameter", "MaxDataRecords", 15000); }

void LoadUserSettings() {
  CurrentTheme = ConfigureMgr::Instance()->ReadInt(4, "Parameter", "LastTheme", 0);
  LoadMaxDataRecords();
  // Both theme loaders take CurrentTheme, so it must have been read before them.
  LoadThemeColors(CurrentTheme);
  LoadThemeFonts(CurrentTheme);
  LoadCycleOrder();
  LoadHotKeys();
}

void SetClockFromSystemTime() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  MarketClock = MakePackedDateTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
}

void ResolveUserPath() {
  // At most 258 characters come back, so an added '\' and the terminator still fit the 260 bytes
  // of UserPath.
  char configured[259] = {};
  GetPrivateProfileStringA("Path", "UserPath", "", configured, sizeof configured, "..\\CFG\\UserPath.INI");
  std::string_view text = configured;
  if (text.empty()) {
    SetUserPath("..\\..\\VexoUser\\");
  } else {
    std::string folder(text);
    if (!EndsWithSeparator(folder)) folder += '\\';
    MakeDirPath(folder.c_str());
    if (FolderIsWritable(folder)) {
      SetUserPath(folder);
      return;
    }
    while (EndsWithSeparator(text)) text.remove_suffix(1);
    // The last part of the refused folder is kept: "D:\Data\Users\" loses its end separator,
    // yields "Users" and becomes "..\..\Users\".
    size_t slash = LastSeparator(text);
    if (slash == std::string_view::npos)
      SetUserPath("..\\..\\");
    else
      SetUserPath("..\\..\\", text.substr(slash + 1));
  }
  MakeDirPath(UserPath);
  // Reached for the default and the replacement folder only; the next start then reads this path
  // as the configured one.
  WritePrivateProfileStringA("Path", "UserPath", UserPath, kUserPathFile);
}

TUtilData::TUtilData(const StartupEnvironment &environment) {
  EnterProgramFolder(environment.programFile);
  StartWindowsSockets();
  if (environment.startClockCheck) environment.startClockCheck();
  ResolveUserPath();
  ConfigureMgr::Instance()->Init();
  ConfigureMgr::Instance()->SyncWithBackup();
  SeedBlocksFile();
  SeedPageList();
  // A missing default page is only reported; start-up goes on after the message.
  if (!FileExists(kDefaultPage))
    MessageBoxA(nullptr, "文件 Vxpage0.ppg 不存在，页面无法正常显示。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
  SetClockFromSystemTime();
  LoadUserSettings();
  ReadSwitches();
}

TUtilData::~TUtilData() {
  ConfigureMgr::Instance()->Exit();
  if (g_barBuffer) {
    MemFree(g_barBuffer);
    // With the pointer cleared, a later GetBarBuffer call allocates a new block instead of
    // returning the freed one.
    g_barBuffer = nullptr;
  }
}
