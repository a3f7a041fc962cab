/*
 * Sends quote changes with the address of a ring entry and posts other values in the parameters;
 * without a main window nothing goes out, though a quote still uses up its entry.
 */
#include "netclient/QuoteNotify.h"

#include "netclient/MainWindowLink.h"
#include "platform/win/WinWindow.h"

QuoteNotifyEntry QuoteNotifyRing[kQuoteNotifyRingSize];
uint32_t QuoteNotifyIndex = 0;

void NotifyQuote(const STKPTR &key, uint32_t flags, uint16_t kind) {
  QuoteNotifyEntry &entry = QuoteNotifyRing[QuoteNotifyIndex];
  entry.key = key;
  entry.flags = flags;
  QuoteNotifyIndex = (QuoteNotifyIndex + 1) % kQuoteNotifyRingSize;
  HWND main = GetMainWindowHandle();
  if (main) SendMessageA(main, WM_QUOTE_NOTIFY, WPARAM{1} << 16 | kind, reinterpret_cast<LPARAM>(&entry));
}

void PostQuoteNotify(uint16_t cls, uint16_t kind, LPARAM value) {
  HWND main = GetMainWindowHandle();
  if (main) PostMessageA(main, WM_QUOTE_NOTIFY, WPARAM{cls} << 16 | kind, value);
}

// The previous status is sign-extended to 16 bits: status 3, market 2 and previous -1 give
// 0xFFFF0203.
LPARAM PackMarketStatus(uint8_t status, uint8_t marketIndex, int8_t previous) {
  const uint32_t wide = static_cast<uint16_t>(static_cast<int16_t>(previous));
  return static_cast<LPARAM>(status | uint32_t{marketIndex} << 8 | wide << 16);
}
