/*
 * Builds the records and frames of a quote stream and plays the server that sends them. Callers on
 * other threads queue finished frames, and the serving loop takes them out one at a time after a
 * valid login, while it also stores what the client sends. The latest subscription taken from
 * those frames decides whether a quote for a given key is queued at all. One mutex guards the
 * queue, the clocks and the received data; it is not recursive, so it must be released before a
 * method that takes it is called.
 */
#include "tools/mdserver/RealServer.h"

#include <poll.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "tools/mdserver/LzwEncoder.h"
#include "tools/mdserver/Net.h"

namespace mdserver {

std::string RecordBytes(uint8_t type, const std::string &body) {
  std::string out;
  // The body length takes the upper ten bits and the type the lower six: a 147-byte body of type 2
  // gives 147 << 6 | 2 = 9410. A body must therefore stay within 1023 bytes.
  PutU16(out, static_cast<uint16_t>(body.size() << 6 | (type & 0x3F)));
  return out + body;
}

std::string StreamFrameBytes(const std::string &records, Packing packing, uint8_t marker) {
  Frame frame;
  frame.marker = marker;
  frame.type = kRealTypeStream;
  frame.body = records;
  if (packing == Packing::Lzw) {
    std::string packed = CompressedFrameBytes(kRealTypeStream, records);
    // The marker is the first byte of the finished frame, so it is set after packing.
    packed[0] = static_cast<char>(marker);
    return packed;
  }
  if (packing == Packing::Zlib) {
    // compress needs room for the worst case; it then sets n to the real size, and the resize cuts
    // off the unused rest.
    uLongf n = compressBound(records.size());
    std::string packed(n, '\0');
    compress(reinterpret_cast<Bytef *>(&packed[0]), &n, reinterpret_cast<const Bytef *>(records.data()),
             records.size());
    packed.resize(n);
    frame.body = packed;
    frame.flags = kCompressedFlag;
  }
  return FrameBytes(frame);
}

std::string LogoffFrameBytes(uint32_t sessionId, const std::string &text) {
  std::string body;
  PutU32(body, sessionId);
  body.append(16, '\0');
  // The text and its NUL in 128 bytes: the body is always 148 bytes.
  body += text.substr(0, 127);
  body.resize(148, '\0');
  return FrameBytes(kRealTypeLogoff, body);
}

std::string Quote5RecordBytes(uint16_t marketId, const std::string &code, const Quote5 &q) {
  std::string b;
  PutU16(b, marketId);
  PutU32(b, q.time);
  PutU32(b, static_cast<uint32_t>(q.high));
  PutU32(b, static_cast<uint32_t>(q.low));
  PutU32(b, static_cast<uint32_t>(q.last));
  // Copied straight from memory, so the byte order is the host's, and the field must be at least
  // as large as the count given here.
  b.append(reinterpret_cast<const char *>(&q.volume), 8);
  PutU32(b, q.openInterest);
  b.append(reinterpret_cast<const char *>(&q.amount), 8);
  b.append(reinterpret_cast<const char *>(&q.lastVolume), 4);
  // At most 20 characters, then zeros up to 21 bytes, so a NUL always follows: a six-character
  // code is padded with 15 zeros.
  std::string field = code.substr(0, 20);
  field.resize(21, '\0');
  b += field;
  PutU32(b, static_cast<uint32_t>(q.average));
  // Five bid levels, then five ask levels, at 8 bytes each: 80 of the record's bytes.
  for (const auto *side : {q.bids, q.asks})
    for (int i = 0; i < 5; ++i) {
      PutU32(b, static_cast<uint32_t>(side[i].first));
      PutU32(b, side[i].second);
    }
  return RecordBytes(2, b);  // 147 bytes
}

std::string ClockRecordBytes(uint16_t marketId, uint32_t date, uint32_t time) {
  std::string b;
  PutU16(b, marketId);
  PutU32(b, date);
  PutU32(b, time);
  return RecordBytes(31, b);
}

std::string StatusRecordBytes(uint16_t marketId, uint8_t status, uint32_t date, uint32_t time) {
  std::string b;
  PutU16(b, marketId);
  b += static_cast<char>(status);
  PutU32(b, date);
  PutU32(b, time);
  return RecordBytes(32, b);
}

// Dates are the decimal digits yyyymmdd and times hhmmss, so neither can be added to directly. Two
// seconds after 20231231 235959 make 86399 + 2 = 86401 seconds: one day over and one second left,
// which gives 20240101 and time 1.
void AdvanceDateTime(uint32_t &date, uint32_t &time, uint32_t seconds) {
  using namespace std::chrono;
  const year_month_day day{year(static_cast<int>(date / 10000)), month(date / 100 % 100), std::chrono::day(date % 100)};
  const uint64_t total = uint64_t{time / 10000} * 3600 + time / 100 % 100 * 60 + time % 100 + seconds;
  const year_month_day next{sys_days(day) + days(static_cast<int>(total / 86400))};
  const uint32_t rest = static_cast<uint32_t>(total % 86400);
  date = static_cast<uint32_t>(static_cast<int>(next.year())) * 10000 + static_cast<unsigned>(next.month()) * 100 +
         static_cast<unsigned>(next.day());
  time = rest / 3600 * 10000 + rest / 60 % 60 * 100 + rest % 60;
}

void RealServer::Push(const std::string &bytes, std::vector<size_t> cuts) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only queued here; the serving loop does the sending. Frames pushed before a login wait for it.
  outgoing_.emplace_back(bytes, std::move(cuts));
}

// Reads subscription_ without locking, so the caller must hold mutex_.
bool RealServer::IsSubscribed(uint16_t marketId, uint16_t index) const {
  for (const auto &key : subscription_.keys)
    if (key.first == marketId && key.second == index) return true;
  return false;
}

bool RealServer::PushFor(uint16_t marketId, uint16_t index, const std::string &records, Packing packing) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The lock ends with this block because Push takes the same mutex and would otherwise
    // deadlock.
    if (!IsSubscribed(marketId, index)) return false;
  }
  Push(StreamFrameBytes(records, packing));
  return true;
}

bool RealServer::PushQuote(uint16_t marketId, uint16_t index, const Quote5 &quote, Packing packing) {
  const std::string code = universe_.CodeAt(marketId, index);
  if (code.empty()) return false;
  return PushFor(marketId, index, Quote5RecordBytes(marketId, code, quote), packing);
}

void RealServer::SetClock(uint16_t marketId, uint32_t date, uint32_t time) {
  std::lock_guard<std::mutex> lock(mutex_);
  clocks_[marketId] = Clock{date, time};
}

void RealServer::AdvanceClock(uint32_t seconds) {
  std::string records;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto &[id, clock] : clocks_) {
      AdvanceDateTime(clock.date, clock.time, seconds);
      // All clocks move together and go out as records of a single frame; with no clock set,
      // nothing is sent.
      records += ClockRecordBytes(id, clock.date, clock.time);
    }
  }
  if (!records.empty()) Push(StreamFrameBytes(records));
}

void RealServer::SetStatus(uint16_t marketId, uint8_t status) {
  Clock clock{};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clocks_.find(marketId);
    // A market without a clock is reported with date and time 0.
    if (it != clocks_.end()) clock = it->second;
  }
  Push(StreamFrameBytes(StatusRecordBytes(marketId, status, clock.date, clock.time)));
}

bool RealServer::LoggedIn() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loggedIn_;
}

size_t RealServer::Logins() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return logins_;
}

std::string RealServer::LoginUser() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return user_;
}

std::vector<Frame> RealServer::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

RealServer::Subscription RealServer::LastSubscription() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return subscription_;
}

bool RealServer::WaitFor(size_t frames, int ms) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (Received().size() >= frames) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last look, for a frame that came in during the final sleep. The count includes the login
  // frame.
  return Received().size() >= frames;
}

bool RealServer::ReadFrame(int fd, Frame &frame, int timeoutMs) {
  std::string header(10, '\0');
  uint16_t length = 0;
  if (!net::ReadExactly(fd, &header[0], 10, StopSignal(), timeoutMs) || !ParseHeader(header, &frame, &length))
    return false;
  frame.body.assign(length, '\0');
  // A frame without a body is complete after its header, so no further read is made.
  return length == 0 || net::ReadExactly(fd, &frame.body[0], length, StopSignal(), timeoutMs);
}

void RealServer::Keep(const Frame &frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.push_back(frame);
  // The body holds 256 key slots of 4 bytes (1024), then the count and the number of new keys, 2
  // bytes each: 1028 in all.
  if (frame.type == kRealTypeSubscribe && frame.body.size() >= 1028) {
    Subscription s;
    const uint16_t count = GetU16(frame.body, 1024);
    // The cap of 256 keeps a larger count from reading past the key slots. Key 3, for example, has
    // its market at byte 12 and its index at byte 14.
    for (uint16_t i = 0; i < count && i < 256; ++i)
      s.keys.emplace_back(GetU16(frame.body, 4u * i), GetU16(frame.body, 4u * i + 2));
    s.newKeys = static_cast<int16_t>(GetU16(frame.body, 1026));
    // The new list replaces the old one as a whole; keys are not merged.
    subscription_ = std::move(s);
  }
}

void RealServer::Serve(int fd, uint32_t localAddress) {
  Frame login;
  // A first frame of another type, size or session ends the connection without counting as a login
  // or being stored.
  if (!ReadFrame(fd, login, 3000) || login.type != kRealTypeLogin || login.body.size() != 86 ||
      GetU32(login.body, 2) != sessionId_)
    return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    loggedIn_ = true;
    ++logins_;
    // The name field is 16 bytes and may fill them without a NUL, hence strnlen.
    user_ = std::string(login.body.data() + 6, strnlen(login.body.data() + 6, 16));
    received_.push_back(login);
  }
  // Bounded by the stop signal: Stop ends every wait at once.
  for (int round = 0; round < 1000000; ++round) {
    pollfd watch[2] = {{fd, POLLIN, 0}, {StopSignal().Fd(), POLLIN, 0}};
    // The short wait lets a frame queued by another thread go out within about 10 ms even when the
    // client is silent.
    if (poll(watch, 2, 10) < 0 || (watch[1].revents & POLLIN)) return;
    // A hang-up or error is read as well: ReadFrame then fails and ends the loop.
    if (watch[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      Frame frame;
      if (!ReadFrame(fd, frame, 2000)) return;
      Keep(frame);
    }
    std::pair<std::string, std::vector<size_t>> next;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (outgoing_.empty()) continue;
      // Taken out under the lock but sent after it, so that a slow client does not block Push.
      // Each entry leaves the queue once and so goes to one connection only.
      next = std::move(outgoing_.front());
      outgoing_.pop_front();
    }
    size_t at = 0;
    // The full size serves as the last cut, so the remainder is sent even without cuts.
    next.second.push_back(next.first.size());
    for (size_t cut : next.second) {
      // Cuts that repeat, go backwards or lie past the end are skipped: 10 bytes with cuts 4, 4,
      // 12 go out as bytes 0 to 3 and 4 to 9.
      if (cut <= at || cut > next.first.size()) continue;
      // The pause between pieces makes it likely that the client receives them in separate reads.
      if (at > 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
      if (!net::WriteAll(fd, next.first.data() + at, cut - at)) return;
      at = cut;
    }
  }
}

}  // namespace mdserver
