// The frame header of both market-data connections: 10 bytes, then the
// body. A message of several frames arrives as frames 0 to count - 1.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct InfoFrameHeader {
  uint8_t marker;    // '&'; the real-time link also uses '#'
  uint8_t type;      // message type
  uint8_t count;     // frames of this message, at least 1
  uint8_t index;     // 0-based frame number
  uint16_t length;   // body bytes
  uint16_t sequence; // request sequence number
  uint8_t flags;     // bit 7: LZW-compressed body
  uint8_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(InfoFrameHeader) == 10);

constexpr uint8_t kFrameMarker = '&';
constexpr uint8_t kFrameCompressed = 0x80;
constexpr int kFrameHeaderSize = 10;
constexpr int kMaxFrameBody = 8192;
constexpr int kReceiveBufferSize = kFrameHeaderSize + kMaxFrameBody;  // 8202
constexpr int kSendBufferSize = 2048;
constexpr int kMaxRequestBody = kSendBufferSize - kFrameHeaderSize;  // 2038
constexpr int kUnpackAreaSize = 16384;

// Type, sequence, the other flag bits and the reserved byte are not checked.
inline bool IsValidInfoHeader(const InfoFrameHeader &h) {
  return h.marker == kFrameMarker && h.length <= kMaxFrameBody && h.index < h.count;
}

// A frame the information client sends: one frame, uncompressed.
inline InfoFrameHeader MakeRequestHeader(uint8_t type, uint16_t length, uint16_t sequence) {
  return InfoFrameHeader{kFrameMarker, type, 1, 0, length, sequence, 0, 0};
}
