// Single files from the information server: the download of one file with
// its resume, the configuration files of the start-up and the system file
// list; and the whole-file helpers the start-up transfers share.
#include "netclient/StartupFiles.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CommonCalculator.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "foundation/FileUtil.h"
#include "netclient/Startup.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinSock.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinWindow.h"

namespace {

constexpr const char *kDownloadTemp = ".\\updt.tmp";
constexpr const char *kCfgFolder = "..\\cfg";
constexpr int kFileHead = 48;

uint32_t U32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

bool Exists(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// A new file for the download: an old one (or a link by that name) is
// removed, and the file is made anew, never opened through a link.
HANDLE CreateDownloadTemp() {
  DeleteFileA(kDownloadTemp);
  return CreateFileA(kDownloadTemp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The stamp YYYYMMDDHH (UTC) as a file time; false when it is no real hour.
bool StampToFileTime(uint32_t stamp, FILETIME *out) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(stamp / 1000000);
  t.wMonth = static_cast<WORD>(stamp / 10000 % 100);
  t.wDay = static_cast<WORD>(stamp / 100 % 100);
  t.wHour = static_cast<WORD>(stamp % 100);
  if (t.wYear < 1601 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > 31 || t.wHour > 23) return false;
  return SystemTimeToFileTime(&t, out);
}

void SetLastWriteTime(const char *path, const FILETIME &time) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
}

bool IsDotName(std::string_view part) { return part == "." || part == ".."; }

// `lower` in lower case.
bool SameNoCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    char a = text[i], b = lower[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const char *path, uint8_t *&buffer, uint32_t &size) {
  int32_t file = FileOpen(path, "rb");
  if (file == -1) return false;
  const int64_t length = FileSize(file);
  if (length <= 0 || length > 0x7FFFFFFF) {
    FileClose(file);
    return false;
  }
  if (!buffer || size < length) {
    MemFree(buffer);
    buffer = static_cast<uint8_t *>(MemAlloc(static_cast<size_t>(length)));
    if (!buffer) {
      size = 0;
      FileClose(file);
      return false;
    }
  }
  size = static_cast<uint32_t>(length);
  const bool whole = FileRead(file, buffer, 1, size) == size;
  FileClose(file);
  return whole;
}

bool WriteWholeFile(const char *path, const void *data, uint32_t length) {
  return platform::WriteFileAtomic(platform::HostPath(path),
                                   std::string_view(static_cast<const char *>(data), length));
}

uint32_t StartupTransferLimitMs = 120000;

CAnswerBounds::CAnswerBounds(ESock &socket, size_t maxBytes)
    : socket_(socket), maxBytes_(maxBytes), start_(GetTickCount()) {}

CAnswerBounds::~CAnswerBounds() {
  if (!timed_ || !socket_.IsOpen()) return;
  const DWORD none = 0;
  setsockopt(socket_.Handle(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&none), sizeof none);
}

bool CAnswerBounds::BeforeRead() {
  const uint32_t elapsed = GetTickCount() - start_;
  if (elapsed >= StartupTransferLimitMs) return false;
  const DWORD left = StartupTransferLimitMs - elapsed;
  timed_ = true;
  return setsockopt(socket_.Handle(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&left), sizeof left) ==
         0;
}

bool CAnswerBounds::Take(const InfoFrameHeader &header, int bodyLength) {
  if (lastIndex_ >= 0 && header.index <= lastIndex_) return false;
  if (lastIndex_ < 0) bytes_ = 0;
  bytes_ += static_cast<size_t>(bodyLength > 0 ? bodyLength : 0);
  if (bytes_ > maxBytes_) return false;
  lastIndex_ = header.index + 1 >= header.count ? -1 : header.index;
  return true;
}

int TNormalClnt::ReadAnswerFrame(CAnswerBounds *bounds) {
  if ((!bounds || bounds->BeforeRead()) && ReadHeader() && ReadBody() >= 0 &&
      (!bounds || bounds->Take(m_Header, m_nBodyLength)))
    return m_nBodyLength;
  return BreakOffAnswer();
}

int TNormalClnt::BreakOffAnswer() {
  // The stream cannot be found again after a broken frame: later transfers
  // must fail rather than read the rest of this one as their answer.
  Close();
  m_nSendCount = 0;
  m_nBodyLength = 0;
  return -1;
}

bool TNormalClnt::SkipRestOfAnswer(CAnswerBounds *bounds) {
  while (!IsLastFrame())
    if (ReadAnswerFrame(bounds) < 0) return false;
  return true;
}

bool TNormalClnt::DownloadFile(const char *name, const char *folder, CAnswerBounds *outer) {
  if (!IsPlainFileName(name) || std::strlen(name) >= 32) return false;
  HANDLE temp = CreateDownloadTemp();
  if (temp == INVALID_HANDLE_VALUE) return false;
  auto fail = [&] {
    CloseHandle(temp);
    DeleteFileA(kDownloadTemp);
    return false;
  };
  std::optional<CAnswerBounds> own;
  CAnswerBounds &bounds = outer ? *outer : own.emplace(*this, kAnyAnswerBytes);
  bounds.SetMaxBytes(kAnyAnswerBytes);  // until the head tells the size

  InfoRequest request{};
  request.kind = kReqFile;
  std::snprintf(request.fileName, sizeof request.fileName, "%s", name);
  uint32_t received = 0, announced = 0;
  for (;;) {
    request.parameter = received;
    if (SendRequest(request) < 0) return fail();
    for (;;) {
      const int length = ReadAnswerFrame(&bounds);
      if (length < 0 || m_Header.type != 206 || length < kFileHead) {
        if (length >= 0) SkipRestOfAnswer(&bounds);
        return fail();
      }
      const uint32_t total = U32(m_pBody + 32), stamp = U32(m_pBody + 36);
      const uint32_t data = static_cast<uint32_t>(length - kFileHead);
      if (data == 0 || total == 0) {
        // The local copy is current.
        SkipRestOfAnswer(&bounds);
        CloseHandle(temp);
        DeleteFileA(kDownloadTemp);
        return true;
      }
      // The file is the size its first head announces, within what a
      // configuration file may be; more data, or another size, is not it.
      if (announced == 0) {
        announced = total;
        bounds.SetMaxBytes(255 * static_cast<size_t>(kFileHead) + announced);
      }
      if (announced > kMaxConfigFileBytes || total != announced || data > announced - received) {
        BreakOffAnswer();
        return fail();
      }
      DWORD written = 0;
      if (!WriteFile(temp, m_pBody + kFileHead, data, &written, nullptr) || written != data) {
        SkipRestOfAnswer(&bounds);
        return fail();
      }
      received += data;
      if (received >= total) {
        if (!SkipRestOfAnswer(&bounds)) return fail();
        CloseHandle(temp);
        char path[MAX_PATH];
        std::snprintf(path, sizeof path, "%s\\%s", folder, name);
        if (!MoveFileExA(kDownloadTemp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
          DeleteFileA(kDownloadTemp);
          return false;
        }
        FILETIME time;
        if (StampToFileTime(stamp, &time)) SetLastWriteTime(path, time);
        return true;
      }
      // Still short: the next request continues from what came.
      request.value1 = total;
      request.value3 = stamp;
      if (IsLastFrame()) break;
    }
  }
}

bool TNormalClnt::DownloadConfigFile(HWND window, const char *name, int step, CAnswerBounds *bounds) {
  if (window) PostMessageA(window, WM_LOGIN_CONFIG_STEP, 0, step);
  return DownloadFile(name, kCfgFolder, bounds);
}

int TNormalClnt::DownloadSystemFiles(HWND window, const char *listFile, int firstStep) {
  ConfigureMgr *settings = ConfigureMgr::Instance();
  const std::vector<std::string> keys = settings->ReadKeyNames(listFile, "SYSCFG");
  CommonCalculator splitter;
  // The list is one transfer: a long list of slow files ends in its time.
  CAnswerBounds bounds(*this, kAnyAnswerBytes);
  for (size_t number = 0; number < keys.size(); ++number) {
    const std::string name = settings->ReadProfileString("SYSCFG", keys[number].c_str(), "", listFile);
    // The wire holds 31 characters of a name; the list itself is not listed again.
    if (name.size() >= 32 || SameNoCase(name, "sysdnlst.ini")) continue;
    if (!IsPlainFileName(name.c_str())) continue;
    DownloadConfigFile(window, name.c_str(), firstStep + static_cast<int>(number), &bounds);

    // "<market folder>_<name>_option.xml" belongs in that market's data folder.
    std::vector<std::string> parts;
    splitter.SplitString(name, "_", parts);
    if (parts.size() < 2 || !SameNoCase(parts.back(), "option.xml")) continue;
    if (IsDotName(parts[0]) || IsDotName(parts[1]) || !IsPlainFileName(parts[0].c_str()) ||
        !IsPlainFileName(parts[1].c_str()))
      continue;
    const std::string from = std::string(kCfgFolder) + "\\" + name;
    if (!Exists(from.c_str())) continue;
    const std::string dir = "..\\data\\" + parts[0];
    MakeDirPath(dir.c_str());
    const std::string to = dir + "\\" + parts[1];
    if (CopyFileA(from.c_str(), to.c_str(), FALSE)) DeleteFileA(from.c_str());
  }
  return 1;
}
