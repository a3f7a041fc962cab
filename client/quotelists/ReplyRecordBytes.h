// Figures read out of the server's sort and ranking reply records, which
// are little-endian and not aligned.
#pragma once

#include <cstdint>
#include <cstring>

namespace replybytes {

inline int32_t I32(const uint8_t *p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline double F64(const uint8_t *p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}

}  // namespace replybytes
