// The interface between the terminal and its trading plug-in: the version,
// the result codes of the exports, the event message and its codes. Both
// sides compile against it; the records the events carry are TradeFields.h,
// the exports themselves TraderExports.h.
#pragma once

#include <cstdint>

namespace trader {

// GetTraderDllVersion; the host refuses any other number.
constexpr int32_t kInterfaceVersion = 28;

// Every posted buffer is one block of the plug-in's pool of this size.
constexpr int32_t kBlockSize = 576;

// Result codes of the exports.
constexpr int32_t kDone = 0;
constexpr int32_t kComponentMissing = -1;  // TradeInitialize; OrderInsert: not accepted
constexpr int32_t kNotInitialised = 0x7ffffffa;
constexpr int32_t kInitialisationFailed = 0x7ffffffb;
constexpr int32_t kLoginFailed = 0x7ffffffc;
constexpr int32_t kAlreadyOrBadArgument = 0x7ffffffd;
constexpr int32_t kOutOfResources = 0x7ffffffe;

}  // namespace trader

// The message the host names at initialisation; it passes this number.
constexpr uint32_t WM_TRADE_EVENT = 2566;
// Added to an event code for the failure form (the host takes any non-zero
// high half as failure).
constexpr uint32_t TRADE_EVENT_FAILED = 0x40000;

// The event code in the low 16 bits of wParam.
enum TradeEventCode : uint16_t {
  TEV_LOGIN_FAILED = 1,
  TEV_CONNECTION = 2,
  TEV_SELECT_SERVER = 3,
  TEV_SETTLEMENT = 4,
  TEV_SETTLEMENT_CONFIRMED = 5,
  TEV_ORDER_REJECTED = 6,
  TEV_CANCEL_FAILED = 7,
  TEV_CONTRACT = 8,
  TEV_LOGIN_DONE = 9,
  TEV_FUNDS = 10,
  TEV_POSITION = 11,
  TEV_TRADE = 12,
  TEV_ORDER = 13,
  TEV_PASSWORD = 14,
  TEV_MAX_VOLUME = 15,
  TEV_SINGLE_POSITION = 16,
  TEV_POSITION_REFRESH = 17,
  TEV_ORDER_RETURN = 21,
  TEV_TRADE_RETURN = 22,
  TEV_BANK = 23,
  TEV_BANK_BALANCE = 24,
  TEV_TRANSFER_DETAIL = 25,
  TEV_BANK_TO_FUTURE = 26,
  TEV_FUTURE_TO_BANK = 27,
  TEV_BROKER_NOTICE = 28,
  TEV_SYSTEM_NOTICE = 29,
  TEV_LINK_NOTICE = 30,
  TEV_CFMMC = 35,
  TEV_TRANSFER_LIMIT = 36,
  TEV_BANK_ACCOUNT = 37,
  TEV_BANK_ACCOUNT_UPDATE = 38,
  TEV_FUNDS_PASSWORD_CHANGED = 39,
  TEV_FUNDS_PASSWORD_CHECKED = 40,
  TEV_SETTING_DIGIT = 41,
  TEV_DAILY_REPORTS = 42,
};

inline uint16_t TradeEventCodeOf(uintptr_t wParam) { return static_cast<uint16_t>(wParam & 0xFFFF); }
inline bool TradeEventFailed(uintptr_t wParam) { return ((wParam >> 16) & 0xFFFF) != 0; }
