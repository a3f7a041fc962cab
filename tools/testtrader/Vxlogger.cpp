// vxlogger.so: the stand-in for the outside trade-logger library. Its
// version is 1, or the number VEXON_VXLOGGER_VERSION gives; Open succeeds
// with any path and writes each record to that file as a line
// "<kind>|<text>", so that tests can read it.
#include <cstdio>
#include <cstdlib>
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

void Write(void *handle, int32_t kind, const char *text) {
  if (!handle) return;
  std::FILE *file = static_cast<std::FILE *>(handle);
  std::fprintf(file, "%d|%s\n", kind, text ? text : "");
  std::fflush(file);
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
  std::FILE *file = std::fopen(HostPath(path).c_str(), "a");
  *handle = file;
  return file ? 0 : 1;
}

void WINAPI Close(void *handle) {
  Note("Close");
  if (handle) std::fclose(static_cast<std::FILE *>(handle));
}

char *WINAPI GetErrorMsg(int32_t code, char *buffer) {
  if (buffer) std::snprintf(buffer, 64, "error %d", code);
  return buffer;
}

void WINAPI Log(void *handle, int32_t kind, const char *text, int32_t, int32_t) { Write(handle, kind, text); }
void WINAPI Logs(void *handle, int32_t kind, const char *text, int32_t, int32_t, int32_t) { Write(handle, kind, text); }

}  // extern "C"
