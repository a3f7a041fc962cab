// The process-wide queue of requests made while the program runs: a ring
// of 256 entries and four 8-bit positions that wrap by themselves, always in
// the ring order history start H, first in flight S, next to send N, write
// position W. S to N are in flight, N to W queued, H to S answered or
// expired (kept to recognise repeats). It survives reconnections.
#pragma once

#include <cstdint>

#include "netclient/InfoRequest.h"

struct InfoRequestRing {
  InfoRequest entries[256];
  uint8_t history;  // H
  uint8_t sent;     // S
  uint8_t next;     // N
  uint8_t write;    // W
  int32_t live;     // in flight + queued, at most 256
};

extern InfoRequestRing InfoRequests;

// Empties the queue (before each login).
void ClearRequestQueue();
