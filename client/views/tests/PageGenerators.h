// Whole page files of any version, from the record generators: a head, then
// node records and leaf records placed as the writer places them. Shared by
// the page file tests and the fuzz seed writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "views/tests/RecordGenerators.h"

namespace pagegen {

inline std::string NodeRecord(int32_t first, int32_t second, int32_t leaf, int32_t side, float ratio) {
  std::string r(20, '\0');
  std::memcpy(&r[0], &first, 4);
  std::memcpy(&r[4], &second, 4);
  std::memcpy(&r[8], &leaf, 4);
  std::memcpy(&r[12], &side, 4);
  std::memcpy(&r[16], &ratio, 4);
  return r;
}

inline std::string Head(int version, const std::string &name, size_t bodySize) {
  char magic[9];
  std::snprintf(magic, sizeof magic, "vxpage%02d", version);
  std::string head(magic, 8);
  std::string field = name;
  field.resize(64, '\0');
  head += field;
  const uint32_t length = static_cast<uint32_t>(bodySize);
  head.append(reinterpret_cast<const char *>(&length), 4);
  return head;
}

// A leaf's two records of that version.
inline std::string LeafRecords(int version, int16_t kind) {
  return recordgen::AttrRecord(*recordgen::AttrLayoutOf(version), kind) +
         recordgen::PaneRecord(*recordgen::PaneLayoutOf(version));
}

// Two panes side by side, a quote list left (ratio 0.4) and a K-line chart
// right (0.6).
inline std::string TwoPanePage(int version, const std::string &name = "两个窗口") {
  const std::string quotes = LeafRecords(version, 0x2001);
  const std::string chart = LeafRecords(version, 0x1002);
  const int32_t first = 20;
  const int32_t second = static_cast<int32_t>(first + 20 + quotes.size());
  std::string body = NodeRecord(first, second, 0, 1, 1.0f) + NodeRecord(0, 0, 1, 1, 0.4f) + quotes +
                     NodeRecord(0, 0, 1, 2, 0.6f) + chart;
  return Head(version, name, body.size()) + body;
}

// The page versions read.
inline std::vector<int> PageVersions() { return {5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}; }

}  // namespace pagegen
