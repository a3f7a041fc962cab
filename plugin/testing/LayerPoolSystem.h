// The pool's system seam filled from the layer directly, for the pool's
// tests and its benchmark: the same pool code as inside the plug-in, where
// the seam comes from the services table. Log lines are kept for the tests.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/win/WinMemory.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinSync.h"
#include "plugin/PoolSystem.h"

namespace traxil_testing {

inline std::mutex &LogLock() {
  static std::mutex lock;
  return lock;
}
inline std::vector<std::string> &LogLines() {
  static std::vector<std::string> lines;
  return lines;
}
inline void KeepLog(int, const char *text) {
  std::lock_guard<std::mutex> guard(LogLock());
  LogLines().push_back(text);
}

inline const PoolSystem &LayerPoolSystem() {
  static const PoolSystem system{::VirtualAlloc,          ::VirtualFree,          ::GetSystemInfo,
                                 ::InitializeCriticalSectionAndSpinCount, ::DeleteCriticalSection,
                                 ::EnterCriticalSection,  ::LeaveCriticalSection, ::MessageBoxA,
                                 KeepLog};
  return system;
}

}  // namespace traxil_testing
