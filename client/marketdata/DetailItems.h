// The items of an instrument's detail panel, one list per kind of
// instrument: up to 128 item numbers ended by 0, in "defui.ini" [UI]
// "DetailItem3<kind>".
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"

constexpr int kDetailItemCount = 128;
constexpr int kDetailKindCount = 9;

// 0 futures, 1 stocks, 2 foreign exchange, 3 indexes, 4 Hong Kong stocks,
// 5 foreign futures, 6 spot, 7 bond rates, 8 bond futures. A key that names
// no instrument gives 0.
int GetDetailItemKind(const STKPTR &key);

// `shippedOnly` is handed to the settings read.
void LoadDetailItems(const STKPTR &key, uint8_t *list, uint8_t shippedOnly);
void LoadDetailItemsByKind(int kind, uint8_t *list, uint8_t shippedOnly);
void SaveDetailItems(const STKPTR &key, const uint8_t *list);
void SaveDetailItemsByKind(int kind, const uint8_t *list);
