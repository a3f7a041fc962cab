// The link between the component stand-in and the broker server stand-in:
// one TCP connection on loopback, each text (GBK, an XML request, reply or
// push) a frame of a 4-byte little-endian length and the bytes. Internal:
// POSIX sockets behind plain descriptors.
#pragma once

#include <string>

#include "tools/mdserver/Net.h"

namespace broker::wire {

// A frame longer than this ends the connection.
constexpr size_t kMaxFrame = 1 << 20;

enum class Read { kFrame, kClosed, kStopped };
// Waits for the next whole frame until the peer closes or the stop comes.
Read ReadFrame(int fd, const mdserver::net::StopSignal &stop, std::string *text);
bool WriteFrame(int fd, const std::string &text);

// The text with & < > " written as XML entities, for an attribute's value.
std::string EscapeAttribute(const std::string &value);

}  // namespace broker::wire
