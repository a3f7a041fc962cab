// The login record: what the information-server login gathers, kept in
// parts process-wide and written whole to "dsinfo.dat".
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct MarketRight {
  uint16_t marketId;
  uint32_t mask;  // bit c from the most significant: instrument class c
};
static_assert(sizeof(MarketRight) == 6);

struct LoginInfo {
  uint32_t value;               // from the reply, kept only here
  MarketRight rights[256];
  uint8_t features[16];         // 128 feature bits, most significant first
  uint32_t values32[50];        // kept, not used
  uint16_t values16[50];        // kept, not used
  uint8_t userRights[100];      // read by the trading side
  uint32_t serverAddress;       // IPv4, network order
  uint32_t sessionId;
  uint16_t value16;             // from the reply, kept only here
  uint32_t accountDate;         // YYYYMMDD
};
#pragma pack(pop)
static_assert(sizeof(LoginInfo) == 1970);
static_assert(offsetof(LoginInfo, rights) == 4 && offsetof(LoginInfo, features) == 1540);
static_assert(offsetof(LoginInfo, values32) == 1556 && offsetof(LoginInfo, values16) == 1756);
static_assert(offsetof(LoginInfo, userRights) == 1856 && offsetof(LoginInfo, serverAddress) == 1956);
static_assert(offsetof(LoginInfo, sessionId) == 1960 && offsetof(LoginInfo, value16) == 1964);
static_assert(offsetof(LoginInfo, accountDate) == 1966);

// What a successful login leaves for the rest of the program.
extern uint32_t LoginValues32[50];
extern uint16_t LoginValues16[50];
extern uint8_t UserRightsBlock[100];
extern uint32_t LoginSessionId;
extern uint32_t LoginAccountDate;

// Copies the parts above, the rights table and the feature map from the record.
void KeepLoginInfo(const LoginInfo &info);
// Writes the record to "dsinfo.dat" in the user folder, readable by the user only.
bool SaveLoginInfo(const LoginInfo &info);
