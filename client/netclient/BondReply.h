// Bond information ("..\cfg\BondsInfo.dat", 117-byte records) and bond
// values ("..\cfg\BondValue.dat", 59-byte records) from the information
// server: each record replaces the one of the same market and code, or is
// added.
#pragma once

#include <cstdint>

#include "netclient/InfoReplyFiles.h"

// One frame of a bond-information reply; false when it was not stored (too
// short, or the file could not be written). The file is replaced whole, so
// that it is never left half-written.
bool StoreBondInfo(const uint8_t *body, int length);
// One frame of a bond-values reply; false likewise, and for an unknown market.
bool StoreBondValues(const uint8_t *body, int length);

// The reply handler's side: the frame stored, and on the last frame of a
// reply that was wholly stored the main window told.
void HandleBondInfoReply(const uint8_t *body, int length, bool first, bool last, InfoReplyState &state);
void HandleBondValuesReply(const uint8_t *body, int length, bool first, bool last, InfoReplyState &state);
