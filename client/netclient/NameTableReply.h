// A name table arriving in parts: every part is appended to the market's
// table in transfer, and only a complete table replaces the name table.
#pragma once

#include <cstdint>

constexpr int kNameTableHead = 14;

// One frame of a name-table reply (the market resolved from its head); on
// the last frame the table is loaded when complete, else the next part is
// asked for by message.
void StoreNameTable(const uint8_t *body, int length, bool lastFrame);

// "%sdata\%s\<name>.%s" of the market.
void MarketFilePath(int marketIndex, const char *name, char *out, int size);
