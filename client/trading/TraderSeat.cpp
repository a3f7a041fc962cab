/*
 * Reads the seat list from the settings into memory and answers by position in that list. A choice
 * is saved as the seat's key and turned back into a position on reading, so it survives a change
 * in the list's order. Applying a seat replaces one shared file, or deletes it when the copy
 * fails.
 */
#include "trading/TraderSeat.h"

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinDebug.h"
#include "platform/win/WinFile.h"

namespace {
constexpr uint8_t kSeatFile = 10;
}

TraderSeatMgr *TraderSeatMgr::Instance() {
  static TraderSeatMgr *instance = new TraderSeatMgr();
  return instance;
}

ConfigureMgr &TraderSeatMgr::Settings() const { return settings_ ? *settings_ : *ConfigureMgr::Instance(); }

int TraderSeatMgr::Reload() {
  // Load only appends, so without this a second reload would list the seats twice.
  Clear();
  Load();
  return 1;
}

void TraderSeatMgr::Load() {
  ConfigureMgr &cfg = Settings();
  for (const std::string &key : cfg.ReadKeySet(kSeatFile, "SeatList", 1)) {
    const std::vector<std::string> items = cfg.ReadStringList(kSeatFile, "SeatList", key.c_str(), "", ",", 1);
    if (items.size() < 3) continue;
    // The seat's key is the value's first item, not the ini key it was read under; the fourth item
    // is optional.
    seats_.push_back(SeatBaseCfg{items[0], items[1], items[2], items.size() > 3 ? items[3] : "", ""});
  }
}

std::vector<std::string> TraderSeatMgr::GetSeatNames() const {
  std::vector<std::string> names;
  for (const SeatBaseCfg &seat : seats_) names.push_back(seat.displayName);
  return names;
}

std::string TraderSeatMgr::GetTraderDll(int index) const {
  if (index < 0 || index >= Count()) return "Traxil.dll";
  return seats_[static_cast<size_t>(index)].traderDll;
}

int TraderSeatMgr::ApplyConsignFile(int index) const {
  if (index < 0 || index >= Count()) return 0;
  const std::string &name = seats_[static_cast<size_t>(index)].consignFile;
  // A seat without a consign file leaves the shared one as it is.
  if (name.empty()) return 1;
  const std::string from = platform::HostPath("..\\cfg\\" + name);
  if (!IsPlainFileName(name.c_str()) || !platform::CopyFileAtomic(from, platform::HostPath(kSharedConsignFile))) {
    OutputDebugStringA(("trader seat: no consign file \"" + name + "\"; the shared one is deleted\n").c_str());
    // The result is still 1 after this: it tells that the index was valid, not that a file was
    // copied.
    DeleteConsignFile();
  }
  return 1;
}

void TraderSeatMgr::DeleteConsignFile() const { DeleteFileA(kSharedConsignFile); }

int TraderSeatMgr::GetSelectedSeat() const {
  const std::string selected = Settings().ReadString(kSeatFile, "User", "SelectSeat", "");
  // If seats 0 and 2 share a key, saving 2 reads back as 0.
  for (int i = 0; i < Count(); ++i)
    if (seats_[static_cast<size_t>(i)].key == selected) return i;
  return -1;
}

bool TraderSeatMgr::SaveSelectedSeat(int index) const {
  if (index < 0 || index >= Count()) return false;
  Settings().WriteString(kSeatFile, "User", "SelectSeat", seats_[static_cast<size_t>(index)].key.c_str());
  return true;
}
