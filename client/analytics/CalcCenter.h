// The registry of calculators, by type code. Each calculator is made the
// first time its code is asked for and lives until ReleaseAll.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "foundation/Calculator.h"

class CalcCenter {
 public:
  static CalcCenter *Instance();

  // Null for a code that names no calculator. Code 0 is the
  // CommonCalculator, 1 the OptionsCalculator, 3 the BondsCalculator.
  Calculator *GetCalculator(int32_t type);
  // Deletes every calculator (shutdown); a later call makes a new one.
  void ReleaseAll();
  // The centre itself stays (static objects may still ask it); emptied.
  static void Destroy();

 private:
  CalcCenter() = default;

  std::mutex lock_;
  std::map<int32_t, std::unique_ptr<Calculator>> calculators_;
};
