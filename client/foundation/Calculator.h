// What every calculator of the calculation centre is: deleting it frees it.
#pragma once

class Calculator {
 public:
  virtual ~Calculator() = default;
};
