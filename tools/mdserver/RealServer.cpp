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
    packed[0] = static_cast<char>(marker);
    return packed;
  }
  if (packing == Packing::Zlib) {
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
  body += text;
  body.push_back('\0');
  return FrameBytes(kRealTypeLogoff, body);
}

void RealServer::Push(const std::string &bytes, std::vector<size_t> cuts) {
  std::lock_guard<std::mutex> lock(mutex_);
  outgoing_.emplace_back(bytes, std::move(cuts));
}

bool RealServer::PushFor(uint16_t marketId, uint16_t index, const std::string &records, Packing packing) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bool found = false;
    for (const auto &key : subscription_.keys) found = found || (key.first == marketId && key.second == index);
    if (!found) return false;
  }
  Push(StreamFrameBytes(records, packing));
  return true;
}

bool RealServer::LoggedIn() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loggedIn_;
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
  return Received().size() >= frames;
}

bool RealServer::ReadFrame(int fd, Frame &frame, int timeoutMs) {
  std::string header(10, '\0');
  uint16_t length = 0;
  if (!net::ReadExactly(fd, &header[0], 10, StopSignal(), timeoutMs) || !ParseHeader(header, &frame, &length))
    return false;
  frame.body.assign(length, '\0');
  return length == 0 || net::ReadExactly(fd, &frame.body[0], length, StopSignal(), timeoutMs);
}

void RealServer::Keep(const Frame &frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.push_back(frame);
  if (frame.type == kRealTypeSubscribe && frame.body.size() >= 1028) {
    Subscription s;
    const uint16_t count = GetU16(frame.body, 1024);
    for (uint16_t i = 0; i < count && i < 256; ++i)
      s.keys.emplace_back(GetU16(frame.body, 4u * i), GetU16(frame.body, 4u * i + 2));
    s.newKeys = static_cast<int16_t>(GetU16(frame.body, 1026));
    subscription_ = std::move(s);
  }
}

void RealServer::Serve(int fd, uint32_t localAddress) {
  Frame login;
  if (!ReadFrame(fd, login, 3000) || login.type != kRealTypeLogin || login.body.size() != 86 ||
      GetU32(login.body, 2) != sessionId_)
    return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    loggedIn_ = true;
    user_ = std::string(login.body.data() + 6, strnlen(login.body.data() + 6, 16));
    received_.push_back(login);
  }
  // Bounded by the stop signal: Stop ends every wait at once.
  for (int round = 0; round < 1000000; ++round) {
    pollfd watch[2] = {{fd, POLLIN, 0}, {StopSignal().Fd(), POLLIN, 0}};
    if (poll(watch, 2, 10) < 0 || (watch[1].revents & POLLIN)) return;
    if (watch[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      Frame frame;
      if (!ReadFrame(fd, frame, 2000)) return;
      Keep(frame);
    }
    std::pair<std::string, std::vector<size_t>> next;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (outgoing_.empty()) continue;
      next = std::move(outgoing_.front());
      outgoing_.pop_front();
    }
    size_t at = 0;
    next.second.push_back(next.first.size());
    for (size_t cut : next.second) {
      if (cut <= at || cut > next.first.size()) continue;
      if (at > 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
      if (!net::WriteAll(fd, next.first.data() + at, cut - at)) return;
      at = cut;
    }
  }
}

}  // namespace mdserver
