/*
 * Carries texts over a socket as frames of a length and the bytes, and escapes attribute values.
 * ReadFrame calls ReadAll for the four length bytes and again for the text; any result but kFrame
 * ends the frame there, and the output text may then be incomplete.
 */
#include "tools/broker/Wire.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace broker::wire {
namespace {

// Reads n bytes; an idle link may wait as long as it likes, only the stop
// and the peer's close end the wait.
Read ReadAll(int fd, const mdserver::net::StopSignal &stop, char *out, size_t n) {
  size_t got = 0;
  while (got < n) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
    const int ready = poll(fds, 2, 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Read::kClosed;
    // Looked at before the data, so a stop wins even when bytes are waiting.
    if (fds[1].revents) return Read::kStopped;
    if (ready == 0) continue;
    const ssize_t r = ::read(fd, out + got, n - got);
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (r <= 0) return Read::kClosed;
    got += static_cast<size_t>(r);
  }
  return Read::kFrame;
}

}  // namespace

Read ReadFrame(int fd, const mdserver::net::StopSignal &stop, std::string *text) {
  unsigned char head[4];
  Read r = ReadAll(fd, stop, reinterpret_cast<char *>(head), sizeof head);
  if (r != Read::kFrame) return r;
  // The bytes 2C 01 00 00 give 300. The top byte is widened to unsigned first, as a value of 128
  // or more shifted by 24 would not fit an int.
  const uint32_t n = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<uint32_t>(head[3]) << 24);
  if (n > kMaxFrame) return Read::kClosed;
  text->assign(n, '\0');
  // An empty text is a valid frame and needs no second read.
  return n ? ReadAll(fd, stop, text->data(), n) : Read::kFrame;
}

bool WriteFrame(int fd, const std::string &text) {
  if (text.size() > kMaxFrame) return false;
  const auto n = static_cast<uint32_t>(text.size());
  std::string frame{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                    static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
  frame += text;
  return mdserver::net::WriteAll(fd, frame.data(), frame.size());
}

std::string EscapeAttribute(const std::string &value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace broker::wire
