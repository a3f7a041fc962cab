// The real-time quote server's stand-in. A connection must open with the
// login frame carrying the session id the information server gave out;
// anything else is closed at once. After that it keeps the client's
// heartbeats and subscriptions and pushes what the test queues: record
// streams for subscribed instruments only, plain or packed, in pieces or
// several frames together, and the log-off notice. It keeps the markets'
// clocks and builds their clock and status records itself.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tools/mdserver/Frame.h"
#include "tools/mdserver/Service.h"
#include "tools/mdserver/Universe.h"

namespace mdserver {

constexpr uint8_t kRealTypeLogin = 103;
constexpr uint8_t kRealTypeSubscribe = 100;
constexpr uint8_t kRealTypeStream = 8;
constexpr uint8_t kRealTypeLogoff = 52;

enum class Packing { Plain, Lzw, Zlib };

// One record: the prefix (type, body length) and the body.
std::string RecordBytes(uint8_t type, const std::string &body);
// A stream frame of records; marker '#' is the slow-network notice.
std::string StreamFrameBytes(const std::string &records, Packing packing = Packing::Plain, uint8_t marker = '&');
// The forced log-off notice, 148 bytes: session id, 16 unread bytes, then
// the text (at most 127 characters) and its NUL from offset 20.
std::string LogoffFrameBytes(uint32_t sessionId, const std::string &text);

// One instrument's quote with five book levels (record type 2).
struct Quote5 {
  uint32_t time = 0;  // hhmmss
  int32_t high = 0, low = 0, last = 0;
  double volume = 0;
  uint32_t openInterest = 0;
  double amount = 0;
  float lastVolume = 0;
  int32_t average = 0;
  std::pair<int32_t, uint32_t> bids[5] = {}, asks[5] = {};  // price, volume; best first
};
std::string Quote5RecordBytes(uint16_t marketId, const std::string &code, const Quote5 &quote);
// The market clock (type 31) and the market status (type 32); dates yyyymmdd, times hhmmss.
std::string ClockRecordBytes(uint16_t marketId, uint32_t date, uint32_t time);
std::string StatusRecordBytes(uint16_t marketId, uint8_t status, uint32_t date, uint32_t time);
// A date and time moved on by some seconds, across days, months and years.
void AdvanceDateTime(uint32_t &date, uint32_t &time, uint32_t seconds);

class RealServer : public Service {
 public:
  // The universe is the one whose name tables the information server
  // served: a subscribed instrument index is a position in them.
  explicit RealServer(uint32_t sessionId, Universe universe = Universe::Small())
      : sessionId_(sessionId), universe_(std::move(universe)) {}
  ~RealServer() override { Stop(); }

  struct Subscription {
    std::vector<std::pair<uint16_t, uint16_t>> keys;  // market id, instrument index
    int16_t newKeys = 0;
  };

  // Bytes for the open connection, sent in pieces ending at `cuts`
  // (30 ms apart) so that they arrive in separate segments.
  void Push(const std::string &bytes, std::vector<size_t> cuts = {});
  // The stream frame of one instrument's records, queued only while the
  // instrument is subscribed; false otherwise.
  bool PushFor(uint16_t marketId, uint16_t index, const std::string &records, Packing packing = Packing::Plain);
  // A quote of the instrument at that index, carrying its code from the
  // name table; queued only while it is subscribed, false otherwise.
  bool PushQuote(uint16_t marketId, uint16_t index, const Quote5 &quote, Packing packing = Packing::Plain);

  // The markets' clocks. SetClock places one and sends nothing; AdvanceClock
  // moves every placed clock on and sends one frame with a clock record per
  // market; SetStatus sends the market's status with its clock's time.
  void SetClock(uint16_t marketId, uint32_t date, uint32_t time);
  void AdvanceClock(uint32_t seconds);
  void SetStatus(uint16_t marketId, uint8_t status);

  bool LoggedIn() const;
  // How many logins were taken, and the last one's user.
  size_t Logins() const;
  std::string LoginUser() const;
  std::vector<Frame> Received() const;
  Subscription LastSubscription() const;
  bool WaitFor(size_t frames, int ms) const;

 protected:
  void Serve(int fd, uint32_t localAddress) override;

 private:
  bool ReadFrame(int fd, Frame &frame, int timeoutMs);
  void Keep(const Frame &frame);

  bool IsSubscribed(uint16_t marketId, uint16_t index) const;  // with the lock held

  struct Clock {
    uint32_t date, time;
  };
  const uint32_t sessionId_;
  const Universe universe_;
  std::map<uint16_t, Clock> clocks_;
  mutable std::mutex mutex_;
  bool loggedIn_ = false;
  size_t logins_ = 0;
  std::string user_;
  std::vector<Frame> received_;
  Subscription subscription_;
  std::deque<std::pair<std::string, std::vector<size_t>>> outgoing_;
};

}  // namespace mdserver
