// The small world of the stand-in's data mode: a few markets with their
// ids, folders, instrument codes and the class rights a login grants.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mdserver {

struct UniverseMarket {
  uint16_t id;
  std::string folder;
  uint32_t rights;  // class c granted by bit 0x80000000 >> c
  std::vector<std::string> codes;
};

struct Universe {
  std::vector<UniverseMarket> markets;

  // Two stock exchanges and a futures exchange, three instruments each.
  static Universe Small();
  // The rights table of a login: {market id, class mask} per market.
  std::vector<std::pair<uint16_t, uint32_t>> Rights() const;
  // The market of that id, or null.
  const UniverseMarket *Find(uint16_t marketId) const;
  // The code at an instrument index of a market's name table (the codes in
  // their order); empty when there is none.
  std::string CodeAt(uint16_t marketId, uint16_t index) const;
};

}  // namespace mdserver
