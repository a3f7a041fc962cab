// Quote notifications to the main window (message 2026). Quote changes go
// synchronously with the address of a ring entry, which stays readable
// until the ring comes round again; clock, status and commands are posted
// with their values in the parameters.
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"

constexpr UINT WM_QUOTE_NOTIFY = 2026;

// Change flags of a quote notification.
enum : uint32_t {
  kQuoteLastChanged = 0x1,
  kQuoteLastVolumeChanged = 0x2,
  kQuoteUnchanged = 0x4,
  kQuoteBid1Changed = 0x8,
  kQuoteAsk1Changed = 0x10,
  kQuoteBid1VolumeChanged = 0x20,
  kQuoteAsk1VolumeChanged = 0x40,
  kQuoteVolumeChanged = 0x80,
  kQuoteTrade = 0x100,
  kQuoteTradeAtAsk = 0x200,
  kQuoteTradeAtBid = 0x400,
  kQuoteSettleChanged = 0x800,
  kQuoteBidsChanged = 0x1000,
  kQuoteAsksChanged = 0x2000,
  kQuoteBidVolumesChanged = 0x4000,
  kQuoteAskVolumesChanged = 0x8000,
  kQuoteOptionFigures = 0x10000,
};

#pragma pack(push, 1)
struct QuoteNotifyEntry {
  QuoteNotifyEntry() : key(uint32_t{0}), flags(0) {}
  STKPTR key;
  uint32_t flags;
};
#pragma pack(pop)
static_assert(sizeof(QuoteNotifyEntry) == 8);

constexpr int kQuoteNotifyRingSize = 1024;
extern QuoteNotifyEntry QuoteNotifyRing[kQuoteNotifyRingSize];
extern uint32_t QuoteNotifyIndex;

// Fills the next ring entry and sends (class 1, kind) with its address.
void NotifyQuote(const STKPTR &key, uint32_t flags, uint16_t kind);
// Posts (class, kind) with the value.
void PostQuoteNotify(uint16_t cls, uint16_t kind, LPARAM value);
// The second parameter of a status post: new status, market index, previous status.
LPARAM PackMarketStatus(uint8_t status, uint8_t marketIndex, int8_t previous);
