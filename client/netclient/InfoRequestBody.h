// The bodies of the information server's requests, kind by kind.
#pragma once

#include <cstdint>

#include "marketdata/RankBlockLookup.h"
#include "netclient/InfoRequest.h"

// The message type a kind is sent as; 0 for a kind that is not sent.
uint8_t InfoRequestType(uint8_t kind);

// Writes the body of the request into `body` (room for `capacity` bytes)
// and returns its length; -1 for a kind not in the table or a refused
// ranking request (unknown column code or block), -2 when the body would
// not fit. A ranking list is turned into market ids in place.
int BuildInfoRequestBody(InfoRequest &request, uint8_t *body, int capacity);

// The ranking list code of a column code, or -1.
int RankingListCode(uint32_t columnCode);

// Replaces the 8-bit market index at the start of each 4-byte instrument
// entry by the market's 16-bit id, in place.
void MapInstrumentListToIds(uint8_t *entries, int count);

// The 6-byte time of a bar request: a zero word, then the packed date-time
// (all zero for no time).
void ClearRequestTime(REQTIME &time);
void MakeRequestTime(REQTIME &time, uint32_t packedDateTime);
