#include "analytics/BondsDataCenter.h"

BondsDataCenter *BondsDataCenter::Get() { return static_cast<BondsDataCenter *>(DataCenter::GetDataCenter(3)); }

void BondsDataCenter::SetBondData(const STKPTR &key, const BondData &data) { bonds_[Slot(key)] = data; }

const BondData *BondsDataCenter::GetBondData(const STKPTR &key) const {
  auto it = bonds_.find(Slot(key));
  return it == bonds_.end() ? nullptr : &it->second;
}
