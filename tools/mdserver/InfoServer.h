// The information server's stand-in. It answers only after the client has
// spoken, on loopback addresses only.
//
// Scripted mode: while replies are queued, each frame the client sends
// (heartbeats aside) takes the next one, sent exactly as given, malformed
// or not, in pieces when asked, and optionally followed by a close.
// Data mode (nothing queued): logins are checked against the accounts and
// answered with the universe's rights, a refusal with its text, or a
// redirect set for the address the client reached; other requests go to the
// data answerer when one is set (DataDesk.h).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/mdserver/EndlessAnswer.h"
#include "tools/mdserver/Frame.h"
#include "tools/mdserver/Service.h"
#include "tools/mdserver/Universe.h"

namespace mdserver {

constexpr uint8_t kTypeHeartbeat = 1;
constexpr uint8_t kTypeRefusal = 2;
constexpr uint8_t kTypeLogin = 3;
constexpr uint8_t kTypeServerTime = 122;  // the request of the server time and its answer

// What an accepted login carries. Every optional block is sent unless it is
// switched off; a block may hold more items than the client keeps.
// The user rights' byte that holds the trading rights, and its bits: stop
// orders (stop-loss, trailing stop, take-profit), condition orders, the
// quick-order and the arbitrage trading modes.
constexpr size_t kTradingRightsByte = 2;
constexpr uint8_t kStopOrderRight = 0x04;
constexpr uint8_t kConditionOrderRight = 0x08;
constexpr uint8_t kQuickOrderRight = 0x10;
constexpr uint8_t kArbitrageRight = 0x20;
// "stop", "condition", "quick" and "arbitrage", separated by commas, as
// their bits; false for an empty list or another word.
bool ParseTradingRights(const std::string &names, uint8_t *bits);

struct LoginGrant {
  uint32_t value = 0x11223344;
  uint32_t sessionId = 0x0BADF00D;
  uint16_t value16 = 0x5566;
  uint32_t accountDate = 20240315;
  std::vector<std::pair<uint16_t, uint32_t>> rights;  // the universe's when empty
  std::vector<uint8_t> features = {0x80, 0x01, 0x80};  // features 1, 16 and 17
  std::vector<uint32_t> values32 = {1, 2, 3};
  std::vector<uint16_t> values16 = {4, 5};
  std::vector<uint8_t> userRights = {9, 8, 7};
  uint8_t blocks = 0x1F;  // bit 0 rights ... bit 4 user rights
  // The trading rights byte with these bits set as well.
  void GrantTradingRights(uint8_t bits);
};

std::string LoginReplyBody(const LoginGrant &grant);
// 32 bytes: the 16-byte time of the request (or, without echo, a time an
// hour earlier), then the server's own UTC time.
std::string ServerTimeReplyBody(const std::string &requestBody, bool echo);
std::string RedirectReplyBody(uint32_t hostOrderAddress);
// A refusal: three bytes, then the text (GBK) and its NUL.
std::string RefusalBody(const std::string &text);

struct Reply {
  std::string bytes;
  std::vector<size_t> cuts;  // send in pieces ending at these offsets, 30 ms apart
  bool close = false;        // close the connection after sending
  std::shared_ptr<EndlessAnswer> endless = nullptr;  // sent after the bytes: an answer without end
};

// A frame the server received, and the loopback address it came in at.
struct ReceivedFrame {
  Frame frame;
  std::string address;
};

class InfoServer : public Service {
 public:
  explicit InfoServer(Universe universe = Universe::Small());
  ~InfoServer() override;

  void AddAccount(const std::string &user, const std::string &password);
  // The answer to every login that reaches this address, instead of the accounts check.
  void RedirectAt(const std::string &address, const std::string &to);
  void RefuseAt(const std::string &address, const std::string &text);
  void SetGrant(const LoginGrant &grant);
  // Data-mode replies are sent compressed.
  void CompressReplies(bool on);
  // The server-time request is answered after `delayMs`;
  // with `echo` false the reply carries a time the client never sent.
  void AnswerServerTime(int delayMs, bool echo = true);

  void Queue(Reply reply);
  void Queue(const std::string &bytes, bool close = false) { Queue(Reply{bytes, {}, close}); }

  // Data mode: the frames answering a request other than the login (none:
  // not answered here, e.g. a DataDesk's Answer).
  using DataAnswerer = std::function<std::vector<std::string>(const Frame &request)>;
  // Waits for an answer in progress, so that what the old answerer uses
  // may go once this returns.
  void SetDataAnswerer(DataAnswerer answerer);

  std::vector<ReceivedFrame> Received() const;
  // Waits up to `ms` for at least n frames.
  bool WaitForFrames(size_t n, int ms) const;

 protected:
  void Serve(int fd, uint32_t localAddress) override;

 private:
  std::string LoginAnswer(const Frame &request, const std::string &address);
  bool SendReply(int fd, const Reply &reply);
  // 1 when the data answerer answered, -1 when the answer could not be sent, 0 otherwise.
  int AnswerData(int fd, const Frame &request);

  const Universe universe_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> accounts_;
  std::map<std::string, std::string> redirects_;
  std::map<std::string, std::string> refusals_;
  LoginGrant grant_;
  bool compress_ = false;
  int timeDelayMs_ = 0;
  bool timeEcho_ = true;
  std::deque<Reply> script_;
  std::vector<ReceivedFrame> received_;
  // Held while the answerer runs (not while its frames are sent).
  std::mutex answering_;
  DataAnswerer answerer_;
};

// An answerer for one scope: leaving it waits for an answer in progress
// and installs none.
class ScopedDataAnswerer {
 public:
  ScopedDataAnswerer(InfoServer &server, InfoServer::DataAnswerer answerer) : server_(server) {
    server_.SetDataAnswerer(std::move(answerer));
  }
  ~ScopedDataAnswerer() { server_.SetDataAnswerer(nullptr); }
  ScopedDataAnswerer(const ScopedDataAnswerer &) = delete;
  ScopedDataAnswerer &operator=(const ScopedDataAnswerer &) = delete;

 private:
  InfoServer &server_;
};

}  // namespace mdserver
