// When a setting the program keeps in memory is to be read from its file
// again: at the first use, after the program changed settings
// (`SettingRecheck::AllDue`), and otherwise at most once a second. Settings
// read per painted cell or per tick cost a clock read instead of a file
// check, and a change of the file by hand or by the configuration program
// is still seen within the second.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win/WinTime.h"

class SettingRecheck {
 public:
  static constexpr uint64_t kIntervalMs = 1000;

  // True when the setting is to be read now. Not thread-safe on one object:
  // a setting asked from several threads keeps its recheck under its lock.
  bool Due() {
    const uint64_t now = GetTickCount64();
    const uint32_t generation = Generation().load(std::memory_order_relaxed);
    if (read_ && generation == generation_ && now >= last_ && now - last_ < kIntervalMs) return false;
    read_ = true;
    generation_ = generation;
    last_ = now;
    return true;
  }

  // Every kept setting is read again at its next use.
  static void AllDue() { Generation().fetch_add(1, std::memory_order_relaxed); }

 private:
  static std::atomic<uint32_t> &Generation() {
    static std::atomic<uint32_t> generation{0};
    return generation;
  }

  bool read_ = false;
  uint32_t generation_ = 0;
  uint64_t last_ = 0;
};
