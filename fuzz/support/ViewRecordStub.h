// What the view record harness and its seed writer share: the input layout
// (a choice byte, then the record) and a record context of its own, which
// names blocks and instruments by rule instead of from tables.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "views/RecordContext.h"

namespace fuzz {

// The page-file versions read, in the order the choice byte picks them.
constexpr int kViewRecordVersions[] = {5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int kViewRecordVersionCount = sizeof kViewRecordVersions / sizeof kViewRecordVersions[0];

// Bit 0: the pane data record; the rest: the version's place above.
inline uint8_t ViewRecordChoice(int place, bool pane) { return static_cast<uint8_t>(place << 1 | (pane ? 1 : 0)); }

class StubRecordContext : public RecordContext {
 public:
  uint32_t UiFlags() override { return 0x55; }
  std::string WebUrl() override { return std::string(200, 'u'); }  // longer than its field
  // Names of a capital letter are blocks: A is 0, B 3, and so on.
  int BlockIdByName(const char *name) override {
    if (std::strlen(name) > 16) std::abort();  // from a 16-byte field
    return name[0] >= 'A' && name[0] <= 'Z' ? (name[0] - 'A') * 3 : -1;
  }
  // Blocks below 100 exist; every seventh has a name that fills its field.
  bool BlockNameById(int id, char (&name)[16]) override {
    if (id < 0 || id >= 100) return false;
    if (id % 7 == 0) {
      std::memset(name, 'A' + id % 26, sizeof name);
      return true;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%cblock%d", 'A' + id % 26, id);
    SetFieldText(name, sizeof name, text);
    return true;
  }
  // Markets below 4 exist, with every index.
  bool InstrumentText(const KeyBytes &key, char *text, size_t size) override {
    if (key.market >= 4) return false;
    char value[64];
    std::snprintf(value, sizeof value, "M%u %u", key.market, key.index);
    SetFieldText(text, size, value);
    return true;
  }
  bool FindInstrument(const char *text, KeyBytes &key) override {
    unsigned market = 0, index = 0;
    if (std::strlen(text) > 32 || std::sscanf(text, "M%u %u", &market, &index) != 2) return false;
    if (market >= 4 || index > 0xFFFF) return false;
    key = KeyBytes{static_cast<uint8_t>(market), 0, static_cast<uint16_t>(index)};
    return true;
  }
};

}  // namespace fuzz
