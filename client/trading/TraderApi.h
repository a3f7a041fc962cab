// The table of the trading plug-in's exports, filled by export name when a
// plug-in is bound and emptied when it goes; a null entry means no plug-in
// is bound or it lacks that export. Only the entries the main window calls
// so far are named; the binder names the rest as they come.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct TraderApiTable {
  // The trade login (main window, event message, seat index, account,
  // password, third text, "Consign.ini" path); only tested for being set,
  // which tells that a plug-in is bound.
  int32_t(WINAPI *TradeInitialize)(HWND, UINT, int32_t, const char *, const char *, const char *,
                                   const char *) = nullptr;
  // (null, 16-byte investor id, null): the logged-in investor's id as text,
  // empty when nobody is logged in.
  int32_t(WINAPI *GetInvestor)(void *, char *investor, void *) = nullptr;
  // (exchange id): non-zero when the exchange closes today's positions by
  // an offset of their own.
  int32_t(WINAPI *ProcessCloseToday)(const char *exchangeId) = nullptr;
};

extern TraderApiTable TraderApi;

// Set while the bound trade system's short name is "WXBXG": its order
// references are texts, not numbers.
extern uint8_t TradeSystemWXBXG;
