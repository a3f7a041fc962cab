/*
 * Takes the process from start to exit in numbered steps whose order matters: the working folder
 * is set before relative paths are tested, and the version is read before the main window is
 * created. The system calls that tests replace go through one shared table, which FillDefaults
 * completes before its first use. A failed check shows a box and returns before any window exists.
 * Once the loop ends, the bridge and the crash filter are taken down before a restart is started.
 */
#include "mainwindow/WinMain.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "charts/ProgramCursors.h"
#include "controls/SkinMenu.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "mainwindow/CrashDumpFilter.h"
#include "mainwindow/MainPage.h"
#include "foundation/ProgramFolder.h"
#include "mainwindow/TMFrame.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinFileVersion.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinSock.h"
#include "platform/win/WindowBridge.h"
#include "platform/win/windows.h"

namespace {

// Members stay null until FillDefaults runs, so nothing may call through the table before that.
WinMainSystem sys;

DWORD SystemModuleFileName(LPSTR path, DWORD size) { return GetModuleFileNameA(nullptr, path, size); }

// Asks for Winsock 2.2; WSAStartup returns zero on success, which is the convention WinMain tests
// for.
int SystemStartSockets() {
  WSADATA data;
  return WSAStartup(0x0202, &data);
}

// Hands out the space available to the calling user, which a disk quota can make smaller than the
// free space of the whole disk.
bool SystemFreeBytes(const char *folder, uint64_t *bytes) {
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceExA(folder, &available, &total, &free)) return false;
  *bytes = available.QuadPart;
  return true;
}

// The root block of the program's version resource.
bool SystemFileVersion(const char *path, DWORD *ms, DWORD *ls) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return false;
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(path, handle, size, block.data())) return false;
  VS_FIXEDFILEINFO *info = nullptr;
  UINT length = 0;
  // The returned pointer points into block, so the two halves are copied out before the vector is
  // destroyed.
  if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID *>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO))
    return false;
  *ms = info->dwFileVersionMS;
  *ls = info->dwFileVersionLS;
  return true;
}

void SystemRunLoop() { Application->Run(); }

void ErrorBox(const char *text) { MessageBoxA(nullptr, text, "错误", MB_ICONERROR | MB_TOPMOST); }

void WarnLowSpace(const char *folder) {
  uint64_t bytes = 0;
  // Space that cannot be read gives no warning, and exactly kLowDiskSpace bytes still counts as
  // enough.
  if (!sys.freeBytes(folder, &bytes) || bytes >= kLowDiskSpace) return;
  std::string text(folder, std::strlen(folder) < 2 ? std::strlen(folder) : 2);
  text += "盘剩余空间小于50M，可能无法正常运行。  ";
  MessageBoxA(nullptr, text.c_str(), "警告", MB_ICONWARNING | MB_TOPMOST);
}

// Days since an epoch, for the 30-day rule.
long DayNumber(int y, int m, int d) {
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the year's end. So 2024-02-29 becomes month 14 of 2023 and comes out exactly one less than
  // 2024-03-01. The results serve for differences alone.
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  return 365L * y + y / 4 - y / 100 + y / 400 + (153 * (m - 3) + 2) / 5 + d;
}

}  // namespace

// Replaces the whole table: members left null here are filled with the system's own at the next
// FillDefaults, not kept from an earlier call.
void SetWinMainSystem(const WinMainSystem &system) { sys = system; }

namespace {

void FillDefaults() {
  if (!sys.moduleFileName) sys.moduleFileName = SystemModuleFileName;
  if (!sys.startSockets) sys.startSockets = SystemStartSockets;
  if (!sys.freeBytes) sys.freeBytes = SystemFreeBytes;
  if (!sys.fileVersion) sys.fileVersion = SystemFileVersion;
  if (!sys.runLoop) sys.runLoop = SystemRunLoop;
}

}  // namespace

// Fills the table itself, so it can be called without WinMain. On failure ProgramVersion keeps its
// value.
bool GetFileVersionNumber() {
  FillDefaults();
  char path[1024] = {};
  if (!sys.moduleFileName(path, sizeof path)) return false;
  DWORD ms = 0, ls = 0;
  if (!sys.fileVersion(path, &ms, &ls)) return false;
  // File version 5.12.34.x gives 5 * 10000000 + 12 * 10000 + 34 = 50120034; the fourth part is
  // dropped. The parts can be told apart again only while minor is below 1000 and build below
  // 10000.
  ProgramVersion = HIWORD(ms) * 10000000u + LOWORD(ms) * 10000u + HIWORD(ls);
  return true;
}

void PruneBrokerLogs(int year, int month, int day) {
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA(".\\KSInterB2C*.klg", &found);
  if (find == INVALID_HANDLE_VALUE) return;
  const long today = DayNumber(year, month, day);
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string name = found.cFileName;
    // Windows matches file names without regard to case, so the parsing works on an upper-case
    // copy; the deletion uses the name as found.
    for (char &c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t at = name.find("KSINTERB2C");
    if (at == std::string::npos || name.find(".KLG", at + 10) == std::string::npos) continue;
    long date = 0;
    int digits = 0;
    // Reads at most eight digits right after the ten-character prefix. Other text may follow the
    // date, but a name with fewer digits, such as KSInterB2C2024.klg, is kept.
    for (size_t i = at + 10; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && digits < 8; ++i, ++digits)
      date = date * 10 + (name[i] - '0');
    if (digits != 8) continue;
    const int y = static_cast<int>(date / 10000), m = static_cast<int>(date / 100 % 100), d = static_cast<int>(date % 100);
    // Only a rough range check: day 31 passes in a short month, and DayNumber then counts on into
    // the next, 20240231 as 2 March.
    if (m < 1 || m > 12 || d < 1 || d > 31) continue;
    // A log exactly 30 days old is kept: one of 1 January goes on 1 February, not on 31 January.
    if (DayNumber(y, m, d) + 30 < today) DeleteFileA((std::string(".\\") + found.cFileName).c_str());
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  FillDefaults();
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  char path[1024] = {};
  const bool havePath = sys.moduleFileName(path, sizeof path) != 0;
  // 1: the crash dump only when asked for and the writer is there.
  if (cfg.ReadInt(0, "Debug", "SaveCrashDump", 0) != 0 && havePath)
    InstallCrashDumpFilter(cfg.ReadInt(0, "Debug", "DumpFullMemory", 0) != 0, path);
  // 2, 3.
  if (!havePath) {
    ErrorBox("安装路径太深，无法正常运行。  ");
    return 0;
  }
  // Kept as the full path because the restart at the end needs it.
  std::string program = path;
  const size_t slash = program.find_last_of('\\');
  const std::string fileName = slash == std::string::npos ? program : program.substr(slash + 1);
  if (slash != std::string::npos) SetCurrentDirectoryA(program.substr(0, slash).c_str());
  // 4: the write test.
  HANDLE test = CreateFileA(".\\___wt___.dat", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            0x08000000 /* sequential scan */, nullptr);
  if (test == INVALID_HANDLE_VALUE) {
    ErrorBox(
        "由于以下原因，无法正常运行:\n\n    * 您没有写入安装目录的权限。\n\n解决问题的方法:\n\n    * "
        "重新安装，并将安装路径设置为“C:\\”、“D:\\”等根目录。\n");
    return 0;
  }
  // Closed before the deletion: the handle was opened without delete sharing, so the file could
  // not be deleted while it is open.
  CloseHandle(test);
  DeleteFileA(".\\___wt___.dat");
  // 5: the update hand-off, by full path in the program folder.
  if (GetPrivateProfileIntA("Update", "Result", 0, ".\\update\\update.ini") == 1 &&
      GetFileAttributesA(".\\swapfix.exe") != INVALID_FILE_ATTRIBUTES) {
    std::vector<std::string> args;
    if (slash != std::string::npos) args.push_back("-start:" + fileName);
    // When the updater cannot be started, the program goes on with a normal start.
    if (StartProgram(ProgramFolderFile("swapfix.exe"), args)) return 0;
  }
  // 6.
  if (sys.startSockets() != 0) {
    ErrorBox("网络初始化失败，无法运行。  ");
    return 0;
  }
  // 7.
  char current[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof current, current);
  WarnLowSpace(current);
  WarnLowSpace(UserPath);
  // 8.
  SYSTEMTIME now;
  GetLocalTime(&now);
  PruneBrokerLogs(now.wYear, now.wMonth, now.wDay);
  // 9.
  if (!GetFileVersionNumber()) {
    ErrorBox("文件版本信息获取失败，无法运行 ");
    return 0;
  }
  // 10: no OLE and no drop source here (drag and drop comes with its part).
  // 11.
  TMFrame *frame = nullptr;
  try {
    Application->Initialize();
    Application->Title = cfg.ReadString(7, "AppTitle", "Title", "Orvik");
    if (GetFileAttributesA(".\\vexoico.ico") != INVALID_FILE_ATTRIBUTES) {
      // An icon file that fails to load must not stop the start, so its exception ends here and
      // not in the outer handler.
      try {
        Application->Icon.LoadFromFile(".\\vexoico.ico");
      } catch (const std::exception &) {
      }
    }
    vexon::controls::InstallMenuHook();
    RegisterProgramCursors();
    // Set before CreateForm, so the factory is in place when the main window makes its page.
    SetPageWindowFactory(&MakeMainPage);
    Application->CreateForm(frame);
    // Assigned after CreateForm returns, so code that runs during creation cannot rely on this
    // line having set it.
    MFrame = frame;
    // Outside programs given the window's handle reach it only here.
    if (frame) StartWindowBridge(frame->Handle());
  } catch (const std::exception &e) {
    Application->ShowException(e);
  }
  // 12.
  if (cfg.ReadInt(0, "Debug", "SaveCrashDump", 0) != 0) {
    // With crash dumps asked for, exceptions are left uncaught here so that they are not turned
    // into a message box before the dump filter can see them.
    sys.runLoop();
  } else {
    try {
      sys.runLoop();
    } catch (const std::exception &e) {
      Application->ShowException(e);
    }
  }
  StopWindowBridge();
  RemoveCrashDumpFilter();
  // 14: the restart, only now that the loop is over, with no arguments.
  const bool restart = frame && frame->RestartFlag;
  if (restart) StartProgram(program, {});
  return 0;
}
