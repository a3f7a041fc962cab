// The registry of data centres, by type code. A centre is made, without
// loading anything, the first time its code is asked for and lives
// until ReleaseAll. Code 1 is the OptionsDataCenter, 2 the status-bar
// instruments (SBStockDataCenter), 3 the BondsDataCenter.
#pragma once

#include <cstdint>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/win/WinTypes.h"

class CommonDataCenter {
 public:
  virtual ~CommonDataCenter() = default;
  // Reads the centre's data again; with a window, posts WM_LOGIN_DATA_INIT
  // (type) to it.
  virtual void Load(HWND window) {}
};

class DataCenter {
 public:
  static DataCenter *Instance();
  // Null for a code that names no centre.
  static CommonDataCenter *GetDataCenter(int32_t type);
  // The start-up load: the status-bar instruments, then the option data,
  // then the bond data, and the quote columns' figures installed; a window
  // hears 2736 (0) before and 2736 (1) after the option data.
  static void Init(HWND window);
  // Deletes every centre (shutdown); a later GetDataCenter makes a new one.
  static void ReleaseAll();
  // The registry itself stays (static objects may still ask it); emptied.
  static void Destroy();
  // The centre of a type 0 to 3 when it exists, else null; without the lock
  // (the quote road asks it for every quote).
  static CommonDataCenter *Existing(int32_t type);

 private:
  DataCenter() = default;
  CommonDataCenter *Get(int32_t type);

  std::mutex lock_;
  std::map<int32_t, std::unique_ptr<CommonDataCenter>> centres_;
  std::atomic<CommonDataCenter *> existing_[4] = {};
};
