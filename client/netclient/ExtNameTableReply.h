// The trading codes of a market's instruments (the extended name table),
// kept beside the name table in "nametble.<ext>".
#pragma once

#include <cstdint>

// One frame of an extended name-table reply: each {code, trading code}
// record fills the trading code of the instrument with that code; the last
// frame writes the market's whole table to its file and tells the main
// window. A market without trading codes ignores the reply.
void StoreExtNameTable(const uint8_t *body, int length, bool lastFrame);
