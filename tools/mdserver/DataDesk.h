// The information server's history and data desk: what the stand-in holds
// of bars, day trends, weights, trading codes, rankings, bonds and system
// messages, and its answers to the requests for them. Each answer echoes
// the request's head, as the server does, and comes in frames of at most
// `recordsPerFrame` records.
//
// Request types answered: 12 bars, 18 weights, 30 password change, 31 day
// trend, 34 trading codes, 101 ranking, 120 system messages, 121 bond
// information, 123 bond values. Anything else is left to the server.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tools/mdserver/Frame.h"
#include "tools/mdserver/Universe.h"

namespace mdserver {

constexpr uint8_t kTypeBars = 12;
constexpr uint8_t kTypeWeights = 18;
constexpr uint8_t kTypePassword = 30;
constexpr uint8_t kTypeDayTrend = 31;
constexpr uint8_t kTypeTradingCodes = 34;
constexpr uint8_t kTypeRanking = 101;
constexpr uint8_t kTypeMessages = 120;
constexpr uint8_t kTypeBondInfo = 121;
constexpr uint8_t kTypeBondValues = 123;

// A bar as the desk keeps it; its time is a packed date-time
// (year << 20 | month << 16 | day << 11 | hour << 6 | minute). An open of 0
// is a bar of its close alone (open, high and low at the close).
struct DeskBar {
  uint32_t time;
  int32_t close;
  double volume;
  int32_t open = 0, high = 0, low = 0;
  int32_t openInterest = 0;
  float amount = 0;
  int32_t settle = 0;  // 0: the close
};

// The bar files a request names: 1 one-minute, 4 five-minute, 7
// sixty-minute, 8 day bars.
constexpr uint8_t kDeskDayBars = 8;

// A minute of a stored day (the 36-byte form): its first word is 0 for a
// minute without trades.
struct DeskMinute {
  int32_t price;
  double volume;
  double splitVolume;
  double amount = -1;  // below 0: volume x price
};

struct DeskDay {
  int32_t preClose = 0;
  int32_t preSettle = 0;
  std::vector<DeskMinute> minutes;
};

class DataDesk {
 public:
  explicit DataDesk(Universe universe = Universe::Small());

  void SetBars(uint16_t marketId, const std::string &code, std::vector<DeskBar> bars, uint8_t kind = kDeskDayBars);
  void SetDay(uint16_t marketId, const std::string &code, uint32_t date, DeskDay day);
  void SetWeights(uint16_t marketId, const std::string &code, std::string bytes);
  // Ranking value and base of an instrument (by market id and index);
  // instruments without one rank at {100 + index, 100}.
  void SetRank(uint16_t marketId, uint16_t index, int32_t value, int32_t base);
  // A bond: its 117-byte information record and 59-byte value record, both
  // beginning with the market id and the code.
  void AddBond(uint16_t marketId, const std::string &code, char fill);
  // Start-up messages (mode 1), pushed messages (mode 2), the slow-network
  // notice (mode 3); ids ascend.
  void AddMessage(uint16_t mode, uint32_t id, const std::string &text);
  void SetRecordsPerFrame(int n);

  // The frames of the answer, or none for a type the desk does not serve.
  std::vector<std::string> Answer(const Frame &request) const;

  // A bond record of either kind, as AddBond makes it.
  static std::string BondRecord(uint16_t marketId, const std::string &code, char fill, size_t size);

 private:
  using Key = std::pair<uint16_t, std::string>;
  std::vector<std::string> Bars(const Frame &request) const;
  std::vector<std::string> Day(const Frame &request) const;
  std::vector<std::string> Weights(const Frame &request) const;
  std::vector<std::string> TradingCodes(const Frame &request) const;
  std::vector<std::string> Ranking(const Frame &request) const;
  std::vector<std::string> Messages(const Frame &request) const;
  std::vector<std::string> Bonds(const Frame &request, bool values) const;
  // The records cut into frames behind the head (perFrame records each, 0:
  // the desk's setting); the first frame may carry a block of its own
  // between head and records.
  std::vector<std::string> Frames(uint8_t type, const Frame &request, const std::string &head,
                                  const std::vector<std::string> &records, const std::string &firstBlock = "",
                                  int perFrame = 0) const;
  const UniverseMarket *Market(uint16_t id) const;

  const Universe universe_;
  mutable std::mutex mutex_;
  int recordsPerFrame_ = 100;
  std::map<std::pair<Key, uint8_t>, std::vector<DeskBar>> bars_;
  std::map<std::pair<Key, uint32_t>, DeskDay> days_;
  std::map<Key, std::string> weights_;
  std::map<std::pair<uint16_t, uint16_t>, std::pair<int32_t, int32_t>> ranks_;
  std::vector<std::string> bondInfo_, bondValues_;
  std::map<uint16_t, std::vector<std::pair<uint32_t, std::string>>> messages_;
};

}  // namespace mdserver
