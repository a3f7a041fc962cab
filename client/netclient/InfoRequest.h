// One request to the information server, as the request operations fill it
// and the queue keeps it (an in-memory record: pointers keep their width).
#pragma once

#include <cstdint>

#pragma pack(push, 1)
// A time on the wire: 16 zero bits, then the packed date-time.
struct REQTIME {
  uint16_t zero;
  uint32_t time;
};
#pragma pack(pop)
static_assert(sizeof(REQTIME) == 6);

struct InfoRequest {
  uint8_t kind;
  // Bar kind (8), column code (22), bytes of the file received so far (26),
  // block type (28), the address of a prepared body (29).
  uintptr_t parameter;
  uint16_t mode;    // message mode (20); the low byte is the sub-kind of 34 and 35
  uint16_t market;  // market index; routing for 22; a raw value for 35
  char code[24];    // instrument code; the new password for 25
  uint32_t value1;
  // End time (8), second stamp word (3); for 22 the instrument list, a
  // MemAlloc buffer the request owns.
  uintptr_t value2;
  uint32_t value3;
  uint16_t w1, w2, w3, w4;
  uint32_t cookie;
  char fileName[80];
  void *requester;
  uint32_t time;  // tick count when sent, then when answered
};

// Request kinds.
constexpr uint8_t kReqMarketTable = 3;
constexpr uint8_t kReqNameTableHeads = 4;
constexpr uint8_t kReqNameTable = 5;
constexpr uint8_t kReqBars = 8;
constexpr uint8_t kReqTrend = 9;
constexpr uint8_t kReqTicks = 10;
constexpr uint8_t kReqWeights = 12;
constexpr uint8_t kReqTickHistory = 13;
constexpr uint8_t kReqLogin = 15;
constexpr uint8_t kReqVersion = 18;
constexpr uint8_t kReqSystemMessages = 20;
constexpr uint8_t kReqRanking = 22;
constexpr uint8_t kReqPassword = 25;
constexpr uint8_t kReqFile = 26;
constexpr uint8_t kReqBlockTypes = 27;
constexpr uint8_t kReqBlockIndex = 28;
constexpr uint8_t kReqBlockFiles = 29;
constexpr uint8_t kReqHistoryTrend = 30;
constexpr uint8_t kReqExtNameTable = 31;
constexpr uint8_t kReqClock = 32;
constexpr uint8_t kReqServerTime = 33;
constexpr uint8_t kReqBondInfo = 34;
constexpr uint8_t kReqBondValues = 35;
