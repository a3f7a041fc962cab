// The market data loader: its construction fills the process-wide market
// table in a fixed order and reports each market to the progress window (the
// login window; null offline); its destruction deletes every market. One
// loader lives at a time.
#pragma once

#include <string>

#include <cstdint>

#include "platform/win/WinTypes.h"

constexpr UINT WM_LOGIN_FAILED = 2725;
constexpr UINT WM_LOGIN_SYNC = 2726;
// The layout version of the local data folder.
constexpr uint32_t kDataVersion = 2;

class TDataIO {
 public:
  explicit TDataIO(HWND progress);
  ~TDataIO();
  TDataIO(const TDataIO &) = delete;
  TDataIO &operator=(const TDataIO &) = delete;

  bool LoadAll(HWND progress);
};

// True when the folder must be set aside: no file, fewer than 4 bytes, or an
// older version.
bool ReadDataVersion(const char *path, uint32_t expected);
void WriteDataVersion(const char *path, uint32_t version);
// Renames the folder to the first free "<folder>_<n>", n = 0 to 254, and
// moves back into a new folder of the old name what the start-up downloads
// had just put there for the markets: each "<market folder>\option.xml".
// The name set aside, empty when it could not be.
std::string RenameDataFolder(const char *folder);
