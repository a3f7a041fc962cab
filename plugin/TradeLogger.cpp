/*
 * Binds the logger library's functions at run time and writes the trade log through them.
 * LoadTradeLogger must succeed before OpenTradeLog can give a handle; without functions or handle,
 * lines are dropped silently, so callers need no check.
 */
#include "plugin/TradeLogger.h"

#include <cstdio>

#include "plugin/PluginState.h"
#include "plugin/Services.h"
#include "shared/TradeLoggerExports.h"

namespace traxil {
namespace {

// Types come from the library's header, so a changed signature there shows up in the calls here.
struct LoggerCalls {
  decltype(&::Open) open = nullptr;
  decltype(&::Close) close = nullptr;
  decltype(&::GetErrorMsg) errorMessage = nullptr;
  decltype(&::Log) log = nullptr;
  decltype(&::Logs) logs = nullptr;
};
LoggerCalls calls;

template <class F>
F Bind(HMODULE module, const char *name) {
  return reinterpret_cast<F>(Services()->GetProcAddress(module, name));
}

}  // namespace

bool LoadTradeLogger() {
  calls = {};
  PluginState &s = State();
  HMODULE module = Services()->GetModuleHandleA("vxLogger.dll");
  if (!module) {
    // Only a library loaded here is kept in s.logger; one the process already had is used but not
    // freed by UnloadTradeLogger.
    if (!s.logger) s.logger = Services()->LoadLibraryA("vxLogger.dll");
    module = s.logger;
  }
  if (!module) return false;
  auto version = Bind<decltype(&::GetDllVersion)>(module, "GetDllVersion");
  // With another version the calls stay null and logging stays off.
  if (!version || version() != 1) return false;
  calls.open = Bind<decltype(&::Open)>(module, "Open");
  calls.close = Bind<decltype(&::Close)>(module, "Close");
  calls.errorMessage = Bind<decltype(&::GetErrorMsg)>(module, "GetErrorMsg");
  calls.log = Bind<decltype(&::Log)>(module, "Log");
  calls.logs = Bind<decltype(&::Logs)>(module, "Logs");
  return true;
}

void OpenTradeLog(const char *investorFolder) {
  if (!calls.open) return;
  SYSTEMTIME now{};
  Services()->GetLocalTime(&now);
  char path[300];
  // The folder must end with its separator, as none is added.
  std::snprintf(path, sizeof path, "%stradelog\\%04u%02u%02u.phl", investorFolder, now.wYear, now.wMonth, now.wDay);
  void *handle = nullptr;
  if (calls.open(path, 1, &handle) == 0) State().logHandle = handle;
}

void CloseTradeLog() {
  PluginState &s = State();
  if (!s.logHandle) return;
  if (calls.close) calls.close(s.logHandle);
  s.logHandle = nullptr;
}

void WriteTradeLogLine(int32_t code, const char *text) {
  void *handle = State().logHandle;
  if (calls.log && handle) calls.log(handle, code, text, 0, 0);
}

void UnloadTradeLogger() {
  // Emptied before the library goes, so no call can reach unloaded code.
  calls = {};
  PluginState &s = State();
  if (s.logger) Services()->FreeLibrary(s.logger);
  s.logger = nullptr;
}

}  // namespace traxil
