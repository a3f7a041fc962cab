// The servers' frames as they go over the wire: a 10-byte header (marker,
// type, count, index, length, sequence, flags, reserved; little-endian)
// and the body. Written here from the byte layout, not shared with the
// terminal, so that the two sides check each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mdserver {

struct Frame {
  uint8_t marker = '&';
  uint8_t type = 0;
  uint8_t count = 1;
  uint8_t index = 0;
  uint16_t sequence = 0;
  uint8_t flags = 0;
  uint8_t reserved = 0;
  std::string body;
};

constexpr uint8_t kCompressedFlag = 0x80;

// The header alone, with any length (also one that does not match a body).
std::string HeaderBytes(uint8_t marker, uint8_t type, uint8_t count, uint8_t index, uint16_t length, uint16_t sequence,
                        uint8_t flags = 0, uint8_t reserved = 0);
std::string FrameBytes(const Frame &frame);
std::string FrameBytes(uint8_t type, const std::string &body, uint16_t sequence = 0, uint8_t count = 1,
                       uint8_t index = 0);
// The body LZW-compressed ("WMC15"), flag bit 7 set; `lastCode` below
// 32,767 makes the encoder start new blocks sooner.
std::string CompressedFrameBytes(uint8_t type, const std::string &body, uint16_t sequence = 0, uint8_t count = 1,
                                 uint8_t index = 0, uint32_t lastCode = 32767);
// Parses a header; false when fewer than 10 bytes are given.
bool ParseHeader(const std::string &bytes, Frame *frame, uint16_t *length);

// Little-endian helpers for building bodies.
void PutU16(std::string &out, uint16_t v);
void PutU32(std::string &out, uint32_t v);
uint16_t GetU16(const std::string &in, size_t at);
uint32_t GetU32(const std::string &in, size_t at);
// A zero-terminated text field of a body ("" when the body is too short),
// and a text in a field of `size` bytes, cut to leave its terminator.
std::string TextField(const std::string &body, size_t at, size_t size);
std::string ZeroField(const std::string &text, size_t size);
// A value's bytes as they lie in memory (little-endian).
template <typename T>
void PutRaw(std::string &out, T v) {
  out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

}  // namespace mdserver
