/*
 * Makes calculators on demand and owns them under one lock. Pointers handed out by GetCalculator
 * dangle after ReleaseAll, so ask again instead of keeping them.
 */
#include "analytics/CalcCenter.h"

#include "analytics/BondsCalculator.h"
#include "foundation/CommonCalculator.h"
#include "analytics/OptionsCalculator.h"

namespace {

std::unique_ptr<Calculator> MakeCalculator(int32_t type) {
  switch (type) {
    case 0: return std::make_unique<CommonCalculator>();
    case 1: return std::make_unique<OptionsCalculator>();
    case 3: return std::make_unique<BondsCalculator>();
    default: return nullptr;
  }
}

}  // namespace

CalcCenter *CalcCenter::Instance() {
  static CalcCenter *center = new CalcCenter;  // never destroyed: static objects' destructors may still call it
  return center;
}

Calculator *CalcCenter::GetCalculator(int32_t type) {
  // The lock is held while a calculator is constructed, so its constructor must not ask for
  // another one.
  std::lock_guard<std::mutex> guard(lock_);
  auto it = calculators_.find(type);
  if (it != calculators_.end()) return it->second.get();
  std::unique_ptr<Calculator> made = MakeCalculator(type);
  if (!made) return nullptr;
  return calculators_.emplace(type, std::move(made)).first->second.get();
}

void CalcCenter::ReleaseAll() {
  // Declared before the guard, so the calculators are destroyed after the lock is released.
  std::map<int32_t, std::unique_ptr<Calculator>> gone;
  std::lock_guard<std::mutex> guard(lock_);
  gone.swap(calculators_);
}

void CalcCenter::Destroy() { Instance()->ReleaseAll(); }
