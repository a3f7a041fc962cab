/*
 * Formats diagnostic lines and passes them to a replaceable sink, one at a time under a mutex.
 */
#include "netclient/NetLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex g_mutex;
std::function<void(const std::string &)> g_sink;

}  // namespace

void NetLog(const char *format, ...) {
  // Text beyond 511 characters is cut.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::lock_guard lock(g_mutex);
  // Runs with the mutex held, so a sink must not call NetLog or SetNetLogSink.
  if (g_sink) g_sink(line);
  else std::fprintf(stderr, "vexon netclient: %s\n", line);
}

void SetNetLogSink(std::function<void(const std::string &)> sink) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
}
