/*
 * Holds a fixed set of sample markets and looks them up by linear search. CodeAt relies on Find,
 * so an unknown market and an index past the end both give an empty code.
 */
#include "tools/mdserver/Universe.h"

namespace mdserver {

Universe Universe::Small() {
  Universe u;
  // 000001 is listed in two markets, so a code needs its market id.
  u.markets = {
      {1000, "sh", 0xE0000000, {"600000", "600036", "000001"}},
      {1001, "sz", 0xC0000000, {"000001", "000002", "399001"}},
      {7000, "shfe", 0x80000001, {"cu2406", "al2406", "au2406"}},
  };
  return u;
}

std::vector<std::pair<uint16_t, uint32_t>> Universe::Rights() const {
  std::vector<std::pair<uint16_t, uint32_t>> rights;
  for (const UniverseMarket &m : markets) rights.emplace_back(m.id, m.rights);
  return rights;
}

const UniverseMarket *Universe::Find(uint16_t marketId) const {
  for (const UniverseMarket &m : markets)
    if (m.id == marketId) return &m;
  return nullptr;
}

std::string Universe::CodeAt(uint16_t marketId, uint16_t index) const {
  const UniverseMarket *m = Find(marketId);
  return m && index < m->codes.size() ? m->codes[index] : std::string();
}

}  // namespace mdserver
