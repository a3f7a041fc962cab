/*
 * Turns frames into bytes and headers back into fields. Both FrameBytes overloads and
 * CompressedFrameBytes end in HeaderBytes, which writes through the little-endian Put helpers, and
 * ParseHeader reads the same offsets back. The functions share no state. The length field has 16
 * bits, so a body must stay within 65,535 bytes for its header to match.
 */
#include "tools/mdserver/Frame.h"

#include "tools/mdserver/LzwEncoder.h"

namespace mdserver {

void PutU16(std::string &out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void PutU32(std::string &out, uint32_t v) {
  PutU16(out, static_cast<uint16_t>(v));
  PutU16(out, static_cast<uint16_t>(v >> 16));
}

uint16_t GetU16(const std::string &in, size_t at) {
  // The casts to uint8_t keep bytes from 0x80 up from being sign-extended where char is signed.
  // Bytes 0x34 0x12 give 0x1234; the caller makes sure that at + 1 lies inside the string.
  return static_cast<uint16_t>(static_cast<uint8_t>(in[at]) | static_cast<uint8_t>(in[at + 1]) << 8);
}

uint32_t GetU32(const std::string &in, size_t at) {
  return GetU16(in, at) | static_cast<uint32_t>(GetU16(in, at + 2)) << 16;
}

std::string TextField(const std::string &body, size_t at, size_t size) {
  if (body.size() < at + size) return std::string();
  std::string field = body.substr(at, size);
  // Without a NUL, find gives npos and the whole field is kept.
  return field.substr(0, field.find('\0'));
}

std::string ZeroField(const std::string &text, size_t size) {
  // With size 4, "ABCDE" becomes "ABC" and a NUL; a shorter text is padded with NULs.
  std::string f = text.substr(0, size - 1);
  f.resize(size, '\0');
  return f;
}

std::string HeaderBytes(uint8_t marker, uint8_t type, uint8_t count, uint8_t index, uint16_t length, uint16_t sequence,
                        uint8_t flags, uint8_t reserved) {
  std::string out;
  out += static_cast<char>(marker);
  out += static_cast<char>(type);
  out += static_cast<char>(count);
  out += static_cast<char>(index);
  PutU16(out, length);
  PutU16(out, sequence);
  out += static_cast<char>(flags);
  out += static_cast<char>(reserved);
  return out;
}

std::string FrameBytes(const Frame &f) {
  return HeaderBytes(f.marker, f.type, f.count, f.index, static_cast<uint16_t>(f.body.size()), f.sequence, f.flags,
                     f.reserved) +
         f.body;
}

std::string FrameBytes(uint8_t type, const std::string &body, uint16_t sequence, uint8_t count, uint8_t index) {
  Frame f;
  f.type = type;
  f.count = count;
  f.index = index;
  f.sequence = sequence;
  f.body = body;
  return FrameBytes(f);
}

std::string CompressedFrameBytes(uint8_t type, const std::string &body, uint16_t sequence, uint8_t count,
                                 uint8_t index, uint32_t lastCode) {
  std::vector<uint8_t> packed = LzwEncode(body, lastCode);
  Frame f;
  f.type = type;
  f.count = count;
  f.index = index;
  f.sequence = sequence;
  f.flags = kCompressedFlag;
  // The packed bytes become the body, so the header's length counts the compressed size.
  f.body.assign(packed.begin(), packed.end());
  return FrameBytes(f);
}

bool ParseHeader(const std::string &bytes, Frame *f, uint16_t *length) {
  if (bytes.size() < 10) return false;
  f->marker = static_cast<uint8_t>(bytes[0]);
  f->type = static_cast<uint8_t>(bytes[1]);
  f->count = static_cast<uint8_t>(bytes[2]);
  f->index = static_cast<uint8_t>(bytes[3]);
  *length = GetU16(bytes, 4);
  f->sequence = GetU16(bytes, 6);
  f->flags = static_cast<uint8_t>(bytes[8]);
  f->reserved = static_cast<uint8_t>(bytes[9]);
  return true;
}

}  // namespace mdserver
