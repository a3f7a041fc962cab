/*
 * Creates the data centres by code, loads them at start-up and releases them at shutdown. Get
 * makes a missing centre under the lock, while Existing reads an atomic pointer and neither locks
 * nor creates.
 */
#include "analytics/DataCenter.h"

#include "analytics/AnalyticsFigures.h"
#include "analytics/BondsDataCenter.h"
#include "analytics/OptionsDataCenter.h"
#include "analytics/SBStockDataCenter.h"
#include "netclient/LoginHost.h"
#include "platform/win/WinWindow.h"

namespace {

std::unique_ptr<CommonDataCenter> MakeCentre(int32_t type) {
  switch (type) {
    case 1: return std::make_unique<OptionsDataCenter>();
    case 2: return std::make_unique<SBStockDataCenter>();
    case 3: return std::make_unique<BondsDataCenter>();
    default: return nullptr;
  }
}

}  // namespace

DataCenter *DataCenter::Instance() {
  static DataCenter *registry = new DataCenter;  // never destroyed: static objects' destructors may still call it
  return registry;
}

CommonDataCenter *DataCenter::GetDataCenter(int32_t type) { return Instance()->Get(type); }

CommonDataCenter *DataCenter::Get(int32_t type) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = centres_.find(type);
  if (it != centres_.end()) return it->second.get();
  std::unique_ptr<CommonDataCenter> made = MakeCentre(type);
  if (!made) return nullptr;
  CommonDataCenter *centre = centres_.emplace(type, std::move(made)).first->second.get();
  // The release store pairs with the acquire load in Existing, so a reader that sees the pointer
  // also sees a fully built centre.
  if (type >= 0 && type < 4) existing_[type].store(centre, std::memory_order_release);
  return centre;
}

void DataCenter::Init(HWND window) {
  if (window) PostMessageA(window, WM_LOGIN_DATA_INIT, 0, 0);
  if (CommonDataCenter *bar = GetDataCenter(2)) bar->Load(nullptr);
  if (window) PostMessageA(window, WM_LOGIN_DATA_INIT, 1, 0);
  if (CommonDataCenter *options = GetDataCenter(1)) options->Load(nullptr);
  if (CommonDataCenter *bonds = GetDataCenter(3)) bonds->Load(nullptr);
  // Installed last, once the centres that the columns' figures draw on have been loaded.
  SetColumnFigures(&AnalyticsFigures::Instance());
}

void DataCenter::ReleaseAll() {
  std::map<int32_t, std::unique_ptr<CommonDataCenter>> gone;
  {
    std::lock_guard<std::mutex> guard(Instance()->lock_);
    // The pointers are cleared before the centres go, so later calls to Existing return null.
    // Destruction waits until the lock is released, which lets a centre's destructor call the
    // registry without deadlock.
    for (auto &e : Instance()->existing_) e.store(nullptr, std::memory_order_release);
    gone.swap(Instance()->centres_);
  }
}

void DataCenter::Destroy() { ReleaseAll(); }

CommonDataCenter *DataCenter::Existing(int32_t type) {
  if (type < 0 || type >= 4) return nullptr;
  return Instance()->existing_[type].load(std::memory_order_acquire);
}
