// vxlogger.so: the stand-in for the outside trade-logger library. Its
// version is 1, or the number VEXON_VXLOGGER_VERSION gives. Open gives a
// handle for any path, or the error VEXON_VXLOGGER_OPEN_ERROR names (its
// text from GetErrorMsg); Log and Logs append one record each to that file
// as a line "<kind>|<text>", whole, so that two threads and two handles on
// one file never mix their lines. ReadBack gives a file's records to tests.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "shared/TradeLoggerExports.h"
#include "tools/testtrader/Journal.h"

namespace {
void Note(const std::string &line) { standin::Journal("vxlogger", line); }

struct Loaded {
  Loaded() { Note("load"); }
} loaded;

std::string HostPath(const char *path) {
  std::string p = path ? path : "";
  for (char &c : p)
    if (c == '\\') c = '/';
  return p;
}

// One lock for every handle: each record reaches its file in one piece.
std::mutex &WriteLock() {
  static std::mutex lock;
  return lock;
}

struct LogFile {
  std::string path;
};

// The logs open now, as the library keeps them; a handle not among them is
// not written to. The unload lets go of those never closed.
struct Logs {
  std::set<LogFile *> open;
  ~Logs() {
    for (LogFile *log : open) delete log;
  }
};
std::set<LogFile *> &OpenLogs() {
  static Logs logs;
  return logs.open;
}

void Write(void *handle, int32_t kind, const char *text) {
  if (!handle) return;
  const std::string record = std::to_string(kind) + "|" + (text ? text : "") + "\n";
  std::lock_guard<std::mutex> guard(WriteLock());
  if (!OpenLogs().count(static_cast<LogFile *>(handle))) return;
  if (std::FILE *file = std::fopen(static_cast<LogFile *>(handle)->path.c_str(), "a")) {
    std::fwrite(record.data(), 1, record.size(), file);
    std::fclose(file);
  }
}
}  // namespace

extern "C" {

int32_t WINAPI GetDllVersion() {
  Note("GetDllVersion");
  const char *version = std::getenv("VEXON_VXLOGGER_VERSION");
  return version && *version ? std::atoi(version) : 1;
}

int32_t WINAPI Open(const char *path, int32_t mode, void **handle) {
  Note("Open " + std::to_string(mode));
  if (!handle) return 2;
  *handle = nullptr;
  const char *error = std::getenv("VEXON_VXLOGGER_OPEN_ERROR");
  if (error && *error) return std::atoi(error);
  std::lock_guard<std::mutex> guard(WriteLock());
  std::FILE *file = std::fopen(HostPath(path).c_str(), "a");
  if (!file) return 1;
  std::fclose(file);
  auto *log = new LogFile{HostPath(path)};
  OpenLogs().insert(log);
  *handle = log;
  return 0;
}

void WINAPI Close(void *handle) {
  Note("Close");
  std::lock_guard<std::mutex> guard(WriteLock());
  if (OpenLogs().erase(static_cast<LogFile *>(handle))) delete static_cast<LogFile *>(handle);
}

char *WINAPI GetErrorMsg(int32_t code, char *buffer) {
  if (buffer) std::snprintf(buffer, 64, "日志文件打不开(%d)", code);
  return buffer;
}

void WINAPI Log(void *handle, int32_t kind, const char *text, int32_t, int32_t) { Write(handle, kind, text); }
// Logs takes an array of `count` texts, written as one record joined.
void WINAPI Logs(void *handle, int32_t kind, const char *texts, int32_t count, int32_t, int32_t) {
  if (!texts || count < 1 || count > 8) return;
  const auto *parts = reinterpret_cast<const char *const *>(texts);
  std::string joined;
  for (int32_t i = 0; i < count; ++i)
    if (parts[i]) joined += parts[i];
  Write(handle, kind, joined.c_str());
}

// For tests: the records of the file at path, at most size - 1 bytes and a
// terminator; the whole length, or -1 when there is no such file.
int32_t WINAPI ReadBack(const char *path, char *buffer, int32_t size) {
  std::lock_guard<std::mutex> guard(WriteLock());
  std::FILE *file = std::fopen(HostPath(path).c_str(), "rb");
  if (!file) return -1;
  std::string all;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) all.append(chunk, n);
  std::fclose(file);
  if (buffer && size > 0) {
    const size_t n = all.size() < static_cast<size_t>(size) - 1 ? all.size() : static_cast<size_t>(size) - 1;
    std::memcpy(buffer, all.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int32_t>(all.size());
}

}  // extern "C"
