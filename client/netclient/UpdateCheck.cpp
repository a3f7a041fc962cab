// The update check: the server's version number against ".\version.txt".
// A newer one starts the updater from the program folder, by its full path
// and with its arguments as a vector, never through a shell; the update
// itself is the updater's business.
#include <cstdlib>
#include <cstring>
#include <string>

#include "netclient/Startup.h"
#include "netclient/StartupFiles.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinFolders.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinProcess.h"

namespace {

// At most 11 characters of the version file as a number; 0 when missing or empty.
uint32_t LocalVersion() {
  HANDLE file = CreateFileA(".\\version.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  char text[12] = {};
  DWORD got = 0;
  ReadFile(file, text, 11, &got, nullptr);
  CloseHandle(file);
  text[got < 11 ? got : 11] = '\0';
  const unsigned long long value = std::strtoull(text, nullptr, 10);
  return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

// Starts the updater of the program folder (the current folder); false
// when it is not there or cannot be started.
bool StartUpdater() {
  char folder[MAX_PATH];
  const DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
  if (n == 0 || n >= sizeof folder) return false;
  std::string program(folder, n);
  if (program.back() != '\\') program += '\\';
  program += kUpdaterName;
  const DWORD attributes = GetFileAttributesA(program.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  HANDLE process = platform::StartProcess({program, "-Silently", "-runbyvexo"});
  if (!process) return false;
  CloseHandle(process);  // not waited for
  return true;
}

}  // namespace

int TNormalClnt::CheckForUpdate(HWND window) {
  InfoRequest request{};
  request.kind = kReqVersion;
  if (SendRequest(request) < 0) return -1;
  // The answer is one version number: one frame's body is room enough.
  CAnswerBounds bounds(*this, kUnpackAreaSize);
  const int length = ReadAnswerFrame(&bounds);
  if (length < 0) return -1;
  const bool version = m_Header.type == 70 && length >= 4;
  uint32_t server = 0;
  if (version) std::memcpy(&server, m_pBody, 4);
  if (!SkipRestOfAnswer(&bounds)) return -1;
  if (!version || LocalVersion() >= server) return 0;
  return StartUpdater() ? 1 : 2;
}
