// The registry of data centres, by type code. A centre is made, without
// loading anything, the first time its code is asked for and lives as long
// as the process. Code 1 is the OptionsDataCenter.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class CommonDataCenter {
 public:
  virtual ~CommonDataCenter() = default;
};

class DataCenter {
 public:
  static DataCenter *Instance();
  // Null for a code that names no centre.
  static CommonDataCenter *GetDataCenter(int32_t type);

 private:
  DataCenter() = default;
  CommonDataCenter *Get(int32_t type);

  std::mutex lock_;
  std::map<int32_t, std::unique_ptr<CommonDataCenter>> centres_;
};
