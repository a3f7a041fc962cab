/*
 * Serves one client connection at a time in Serve: it reads a header and its body, records the
 * frame, then picks one source for the answer. A queued reply comes first, then the data answerer,
 * then the built-in login and server-time answers; a frame that none of them takes gets no reply.
 * The settings, the script and the received frames are shared with the threads that configure the
 * server and are guarded by mutex_, while answering_ guards the answerer alone. Neither lock is
 * held during a socket write, so a slow client does not block the setters.
 */
#include "tools/mdserver/InfoServer.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstring>
#include <thread>

namespace mdserver {
namespace {

constexpr int kIdleMs = 120000;  // a silent client is dropped after this

std::string FieldText(const std::string &body, size_t at, size_t size) {
  if (body.size() < at + size) return std::string();
  std::string field = body.substr(at, size);
  return field.substr(0, field.find('\0'));
}

}  // namespace

std::string LoginReplyBody(const LoginGrant &g) {
  // The fixed part is 31 bytes. The tail's 4 + 4 + 2 + 4 = 14 bytes fill offsets 5 to 18, just
  // before the block mask at 19; the optional blocks are appended from offset 31.
  std::string b(31, '\0');
  b[0] = 0;  // not redirected
  std::string tail;
  PutU32(tail, g.value);
  PutU32(tail, g.sessionId);
  PutU16(tail, g.value16);
  PutU32(tail, g.accountDate);
  b.replace(5, tail.size(), tail);
  b[19] = static_cast<char>(g.blocks);
  // Each block is a 32-bit item count and then the items, in the order of the mask's bits. A block
  // whose bit is set but whose list is empty still sends its count of 0.
  if (g.blocks & 1) {
    PutU32(b, static_cast<uint32_t>(g.rights.size()));
    for (auto [id, mask] : g.rights) {
      PutU16(b, id);
      PutU32(b, mask);
    }
  }
  if (g.blocks & 2) {
    PutU32(b, static_cast<uint32_t>(g.features.size()));
    for (uint8_t f : g.features) b += static_cast<char>(f);
  }
  if (g.blocks & 4) {
    PutU32(b, static_cast<uint32_t>(g.values32.size()));
    for (uint32_t v : g.values32) PutU32(b, v);
  }
  if (g.blocks & 8) {
    PutU32(b, static_cast<uint32_t>(g.values16.size()));
    for (uint16_t v : g.values16) PutU16(b, v);
  }
  if (g.blocks & 16) {
    PutU32(b, static_cast<uint32_t>(g.userRights.size()));
    for (uint8_t v : g.userRights) b += static_cast<char>(v);
  }
  return b;
}

// Collects the bits in a local value, so `bits` is untouched on failure. "stop,quick" gives 0x04 |
// 0x10 = 0x14; a trailing comma leaves an empty last name, which matches nothing and fails.
bool ParseTradingRights(const std::string &names, uint8_t *bits) {
  static const std::pair<const char *, uint8_t> kNames[] = {
      {"stop", kStopOrderRight}, {"condition", kConditionOrderRight}, {"quick", kQuickOrderRight},
      {"arbitrage", kArbitrageRight}};
  uint8_t value = 0;
  size_t at = 0;
  for (;;) {
    const size_t comma = names.find(',', at);
    const std::string name = names.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const auto *known = std::find_if(std::begin(kNames), std::end(kNames), [&](const auto &n) { return name == n.first; });
    if (known == std::end(kNames)) return false;
    value |= known->second;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  *bits = value;
  return true;
}

void LoginGrant::GrantTradingRights(uint8_t bits) {
  // A grant may carry fewer user rights than this byte's index needs; the bytes added are 0, so no
  // other right is switched on.
  if (userRights.size() <= kTradingRightsByte) userRights.resize(kTradingRightsByte + 1, 0);
  userRights[kTradingRightsByte] |= bits;
}

std::string RedirectReplyBody(uint32_t hostOrder) {
  std::string b(1, '\1');
  // The address in network order: its first byte first.
  b += static_cast<char>(hostOrder >> 24);
  // The cast keeps only the low 8 bits of each shift: 0x7F000001 goes out as 127, 0, 0, 1.
  b += static_cast<char>(hostOrder >> 16);
  b += static_cast<char>(hostOrder >> 8);
  b += static_cast<char>(hostOrder);
  return b;
}

std::string RefusalBody(const std::string &text) { return std::string(3, '\0') + text + std::string(1, '\0'); }

// universe_ is declared before grant_ and so is already built when its rights are read here.
InfoServer::InfoServer(Universe universe) : universe_(std::move(universe)) { grant_.rights = universe_.Rights(); }

// Stops here, while the members that Serve uses still exist; a base class destructor would run
// only after they are gone.
InfoServer::~InfoServer() { Stop(); }

void InfoServer::AddAccount(const std::string &user, const std::string &password) {
  std::lock_guard lock(mutex_);
  accounts_[user] = password;
}

void InfoServer::RedirectAt(const std::string &address, const std::string &to) {
  std::lock_guard lock(mutex_);
  redirects_[address] = to;
}

void InfoServer::RefuseAt(const std::string &address, const std::string &text) {
  std::lock_guard lock(mutex_);
  refusals_[address] = text;
}

void InfoServer::SetGrant(const LoginGrant &grant) {
  std::lock_guard lock(mutex_);
  grant_ = grant;
  // An empty list means the universe's rights, so a grant cannot be used to send a login without
  // any; clearing bit 0 of its blocks leaves the rights out.
  if (grant_.rights.empty()) grant_.rights = universe_.Rights();
}

void InfoServer::AnswerServerTime(int delayMs, bool echo) {
  std::lock_guard lock(mutex_);
  timeDelayMs_ = delayMs;
  timeEcho_ = echo;
}

void InfoServer::CompressReplies(bool on) {
  std::lock_guard lock(mutex_);
  compress_ = on;
}

void InfoServer::Queue(Reply reply) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(reply));
}

std::vector<ReceivedFrame> InfoServer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool InfoServer::WaitForFrames(size_t n, int ms) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    {
      // The lock is released before each sleep, because Serve needs it to record the frames waited
      // for. The count is checked before the deadline, so a wait of 0 ms still tests once.
      std::lock_guard lock(mutex_);
      if (received_.size() >= n) return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// A redirect set for the address wins over a refusal, and both win over the accounts. The lock is
// held throughout, so one answer never mixes old and new settings.
std::string InfoServer::LoginAnswer(const Frame &request, const std::string &address) {
  std::lock_guard lock(mutex_);
  auto frame = [&](uint8_t type, const std::string &body) {
    return compress_ ? CompressedFrameBytes(type, body, request.sequence) : FrameBytes(type, body, request.sequence);
  };
  if (auto r = redirects_.find(address); r != redirects_.end())
    return frame(kTypeLogin, RedirectReplyBody(net::ParseAddress(r->second)));
  if (auto r = refusals_.find(address); r != refusals_.end()) return frame(kTypeRefusal, RefusalBody(r->second));
  const std::string user = FieldText(request.body, 0, 16);
  const std::string password = FieldText(request.body, 16, 12);
  auto account = accounts_.find(user);
  // A login body must be exactly 46 bytes: the user name in the first 16, the password in the next
  // 12. An unknown user and a wrong password get the same text.
  if (request.body.size() != 46 || account == accounts_.end() || account->second != password)
    return frame(kTypeRefusal, RefusalBody("用户名或密码错误。"));
  return frame(kTypeLogin, LoginReplyBody(grant_));
}

bool InfoServer::SendReply(int fd, const Reply &reply) {
  size_t at = 0;
  for (size_t cut : reply.cuts) {
    // Skips cuts that do not move forward or lie past the end. For 8 bytes, the cuts 4, 2 and 10
    // send 4 bytes, pause, and then send the other 4.
    if (cut <= at || cut > reply.bytes.size()) continue;
    if (!net::WriteAll(fd, reply.bytes.data() + at, cut - at)) return false;
    at = cut;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  if (!net::WriteAll(fd, reply.bytes.data() + at, reply.bytes.size() - at)) return false;
  return !reply.endless || reply.endless->Send(fd);
}

void InfoServer::Serve(int fd, uint32_t localAddress) {
  const std::string address = net::FormatAddress(localAddress);
  for (;;) {
    std::string head(10, '\0');
    if (!net::ReadExactly(fd, head.data(), head.size(), StopSignal(), kIdleMs)) return;
    Frame frame;
    uint16_t length = 0;
    ParseHeader(head, &frame, &length);
    // Without a valid marker the start of the next frame is unknown, so the connection ends. The
    // length is checked before the body is read, which bounds the body to 8192 bytes.
    if (frame.marker != '&' || length > 8192) return;
    frame.body.resize(length);
    if (length && !net::ReadExactly(fd, frame.body.data(), length, StopSignal(), kIdleMs)) return;
    Reply reply;
    bool scripted = false;
    {
      std::lock_guard lock(mutex_);
      received_.push_back(ReceivedFrame{frame, address});
      // Recording the frame and taking its reply happen under one lock, so a reply goes to one
      // frame only even with several connections. Heartbeats are recorded but leave the script
      // alone.
      if (frame.type != kTypeHeartbeat && !script_.empty()) {
        reply = std::move(script_.front());
        script_.pop_front();
        scripted = true;
      }
    }
    if (scripted) {
      if (!SendReply(fd, reply) || reply.close) return;
      continue;
    }
    // The answerer is asked before the built-in server-time answer and can replace it; by
    // returning no frames it leaves the request to the code below.
    if (const int answered = AnswerData(fd, frame)) {
      if (answered < 0) return;
      continue;
    }
    if (frame.type == kTypeLogin) {
      const std::string answer = LoginAnswer(frame, address);
      if (!net::WriteAll(fd, answer.data(), answer.size())) return;
    } else if (frame.type == kTypeServerTime) {
      int delay;
      bool echo;
      {
        // Copies the settings so that the sleep runs without the lock.
        std::lock_guard lock(mutex_);
        delay = timeDelayMs_;
        echo = timeEcho_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      const std::string answer = FrameBytes(kTypeServerTime, ServerTimeReplyBody(frame.body, echo), frame.sequence);
      if (!net::WriteAll(fd, answer.data(), answer.size())) return;
    }
  }
}

void InfoServer::SetDataAnswerer(DataAnswerer answerer) {
  std::lock_guard lock(answering_);
  answerer_ = std::move(answerer);
}

int InfoServer::AnswerData(int fd, const Frame &request) {
  // Logins and heartbeats never reach the answerer; 0 sends them back to Serve's own handling.
  if (request.type == kTypeLogin || request.type == kTypeHeartbeat) return 0;
  std::vector<std::string> frames;
  {
    std::lock_guard lock(answering_);
    if (!answerer_) return 0;
    frames = answerer_(request);
  }
  if (frames.empty()) return 0;
  for (const std::string &f : frames)
    if (!net::WriteAll(fd, f.data(), f.size())) return -1;
  return 1;
}

}  // namespace mdserver
