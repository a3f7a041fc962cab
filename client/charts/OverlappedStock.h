// One instrument drawn over a chart (or the second leg of an arbitrage
// chart), and the singly linked list of them that a chart owns by its head.
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"
#include "platform/win/windows.h"
#include "indicators/OverlayIndicator.h"

struct STKINFO;

class COverlappedStock {
 public:
  COverlappedStock();
  // Deletes the indicator, then the rest of the list; gives back no
  // subscriptions (ReleaseRequests does).
  ~COverlappedStock();
  COverlappedStock(const COverlappedStock &) = delete;
  COverlappedStock &operator=(const COverlappedStock &) = delete;

  // Name-table entry, code (the trading code of a futures market when it has
  // one, upper case) and key of the instrument; the subscription is the
  // chart's.
  void SetInstrument(const STKPTR &key);
  // Gives back the data-agent slots of this record and every one behind it,
  // the tail first, and sets them to -1. `unsubscribe` is for tests.
  using Unsubscribe = void (*)(int slot, intptr_t subscriber, int mode);
  void ReleaseRequests(HWND window, Unsubscribe unsubscribe = nullptr);

  char code[21];
  STKINFO *stockInfo;
  STKPTR stkptr;
  OverlayIndicator *index;  // owned; null for an arbitrage leg and in the intraday chart
  uint8_t mode;             // K-line: 1 relative, 0 absolute; arbitrage: 0 ratio, 1 spread, 2 both
  double rangeLow;
  double rangeHigh;
  int32_t dataItem;  // arbitrage: 0 open, 1 high, 2 low, 3 close
  RECT titleRect;
  int32_t barSlot;
  int32_t trendSlot;
  COverlappedStock *next;  // owned
};

// The list rules every chart keeps.
// Appends at the tail (or makes the head of an empty list).
void AppendOverlay(COverlappedStock *&head, COverlappedStock *record);
// The record of that instrument (market and instrument index), or null.
COverlappedStock *FindOverlay(COverlappedStock *head, const STKPTR &key);
// Unlinks the record, gives back its slots and deletes it alone; false when
// it is not in the list.
bool RemoveOverlay(COverlappedStock *&head, COverlappedStock *record, HWND window,
                   COverlappedStock::Unsubscribe unsubscribe = nullptr);
// Gives back every slot, deletes every record, empties the head.
void ClearOverlays(COverlappedStock *&head, HWND window, COverlappedStock::Unsubscribe unsubscribe = nullptr);
