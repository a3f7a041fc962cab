// What the seed writers share: the corpus folder they write below and the
// little-endian fields of the inputs they build.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace seedfiles {

inline std::filesystem::path &Out() {
  static std::filesystem::path out;
  return out;
}

// One seed of `target`, in its folder of the corpus.
inline void Seed(const std::string &target, const std::string &name, const std::string &bytes) {
  std::filesystem::create_directories(Out() / target);
  std::ofstream(Out() / target / name, std::ios::binary) << bytes;
}

inline std::string U16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

}  // namespace seedfiles
