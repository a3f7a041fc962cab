// The real-time quote server's stand-in. A connection must open with the
// login frame carrying the session id the information server gave out;
// anything else is closed at once. After that it keeps the client's
// heartbeats and subscriptions and pushes what the test queues: record
// streams for subscribed instruments only, plain or packed, in pieces or
// several frames together, and the log-off notice.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tools/mdserver/Frame.h"
#include "tools/mdserver/Service.h"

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
// The forced log-off notice: session id, 16 unread bytes, the text.
std::string LogoffFrameBytes(uint32_t sessionId, const std::string &text);

class RealServer : public Service {
 public:
  explicit RealServer(uint32_t sessionId) : sessionId_(sessionId) {}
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

  bool LoggedIn() const;
  std::string LoginUser() const;
  std::vector<Frame> Received() const;
  Subscription LastSubscription() const;
  bool WaitFor(size_t frames, int ms) const;

 protected:
  void Serve(int fd, uint32_t localAddress) override;

 private:
  bool ReadFrame(int fd, Frame &frame, int timeoutMs);
  void Keep(const Frame &frame);

  const uint32_t sessionId_;
  mutable std::mutex mutex_;
  bool loggedIn_ = false;
  std::string user_;
  std::vector<Frame> received_;
  Subscription subscription_;
  std::deque<std::pair<std::string, std::vector<size_t>>> outgoing_;
};

}  // namespace mdserver
