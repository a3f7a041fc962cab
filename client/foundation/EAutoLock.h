// Holds a critical section for the life of a scope.
#pragma once

#include <cstdint>

#include "platform/win/WinSync.h"

class EAutoLock {
 public:
  explicit EAutoLock(CRITICAL_SECTION *section) : section_(section) { Lock(); }
  ~EAutoLock() {
    if (held_) LeaveCriticalSection(section_);
  }
  EAutoLock(const EAutoLock &) = delete;
  EAutoLock &operator=(const EAutoLock &) = delete;

  void Lock() {
    if (held_) return;
    EnterCriticalSection(section_);
    held_ = 1;
  }

 private:
  uint32_t held_ = 0;
  CRITICAL_SECTION *section_;
};
