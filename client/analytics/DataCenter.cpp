#include "analytics/DataCenter.h"

#include "analytics/OptionsDataCenter.h"

namespace {

std::unique_ptr<CommonDataCenter> MakeCentre(int32_t type) {
  switch (type) {
    case 1: return std::make_unique<OptionsDataCenter>();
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
  return centres_.emplace(type, std::move(made)).first->second.get();
}
