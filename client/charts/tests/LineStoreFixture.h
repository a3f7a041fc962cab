// Store files built by hand from their byte layouts, for the line stores'
// tests: a record is a string of its size with each field put at its offset.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/TempDir.h"

namespace linestorefix {

inline void Put(std::string &r, size_t at, const void *bytes, size_t n) { std::memcpy(&r[at], bytes, n); }
inline void PutText(std::string &r, size_t at, const std::string &text) { Put(r, at, text.data(), text.size()); }
template <typename T>
void PutValue(std::string &r, size_t at, T value) {
  Put(r, at, &value, sizeof value);
}

struct Drawn {
  std::string pane, market, code;
  int32_t period;
  uint16_t kind;
  uint32_t t0 = 0, t1 = 0;
  float v0 = 0, v1 = 0;
  std::string label = {};
  int32_t height = 15;
  uint32_t colour = 0;
  int32_t style = 0;
  std::string face = "Tahoma";
};

// One 368-byte record.
inline std::string LineRecord(const Drawn &d) {
  std::string r(368, '\0');
  PutText(r, 0, d.pane);
  PutValue(r, 16, d.period);
  PutText(r, 20, d.market);
  PutText(r, 29, d.code);
  PutValue(r, 50, d.kind);
  PutValue(r, 52, d.t0);
  PutValue(r, 56, d.t1);
  PutValue(r, 60, d.v0);
  PutValue(r, 64, d.v1);
  PutText(r, 68, d.label);
  PutValue(r, 324, d.height);
  PutValue(r, 328, d.colour);
  PutValue(r, 332, d.style);
  PutText(r, 336, d.face);
  return r;
}

// Magic, count, then the records as given.
inline std::string StoreImage(const char *magic, int32_t count, const std::vector<std::string> &records) {
  std::string out(magic, 4);
  out.append(reinterpret_cast<const char *>(&count), 4);
  for (const std::string &r : records) out += r;
  return out;
}
inline std::string LineFile(const std::vector<std::string> &records) {
  return StoreImage("VSL6", static_cast<int32_t>(records.size()), records);
}

// One 176-byte reference-line record; values past the list are left zero.
inline std::string RefRecord(const std::string &market, const std::string &code,
                             const std::vector<std::pair<uint8_t, double>> &lines, bool terminated) {
  std::string r(176, '\0');
  PutText(r, 0, market);
  PutText(r, 9, code);
  for (size_t i = 0; i < lines.size(); ++i) {
    PutValue(r, 30 + i, lines[i].first);
    PutValue(r, 48 + 8 * i, lines[i].second);
  }
  if (terminated) std::memset(&r[48 + 8 * lines.size()], 0xFF, 8);
  return r;
}
inline std::string RefFile(const std::vector<std::string> &records) {
  return StoreImage("VSR1", static_cast<int32_t>(records.size()), records);
}

// A private run tree with the user folder "..\user\".
class StoreDir {
 public:
  StoreDir() { std::filesystem::create_directories("../user"); }
  static void Write(const std::string &name, const std::string &bytes) {
    platform::testing::TempDir::Write("../user/" + name, bytes);
  }
  static std::string Read(const std::string &name) { return platform::testing::TempDir::Read("../user/" + name); }
  static bool Exists(const std::string &name) { return platform::testing::TempDir::Exists("../user/" + name); }

 private:
  platform::testing::TempDir dir_;
};

}  // namespace linestorefix
