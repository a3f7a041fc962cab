// The process-wide queue of requests made while the program runs: a ring
// of 256 entries and four 8-bit positions that wrap by themselves, always in
// the ring order history start H, first in flight S, next to send N, write
// position W. S to N are in flight, N to W queued, H to S answered or
// expired (kept to recognise repeats). It survives reconnections.
//
// At most 15 requests are in flight; a request unanswered for 20 seconds
// expires without notice; each completed reply lets the next one go. A
// request of which no body can be made is dropped as if refused, and the
// link stays. The ring and its positions are guarded by the clients' lock
// (NormalClntPtr.h): the login threads clear it beside the GUI thread.
#pragma once

#include <cstdint>

#include "netclient/InfoFrameHeader.h"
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

constexpr int kMaxRequestsInFlight = 15;
constexpr uint32_t kRequestExpiryMs = 20000;
constexpr uint32_t kRepeatIntervalMs = 1000;

// Empties the queue (before each login).
void ClearRequestQueue();

// Queues a copy of a request of kinds 5, 8, 9, 10, 12, 13, 20, 22, 25, 30,
// 31, 34 or 35 (others are ignored), dropping or merging repeats, and sends
// what may go. A ranking list passes to the queue, which frees it.
// Every operation below takes the ring's lock.
void PostInfoRequest(const InfoRequest &request);
// 0 when the request was dropped or merged into a queued one, 1 when it is
// to be appended.
int MergeQueuedRequest(const InfoRequest &request);
void SendQueuedRequests();
// After the last frame of each reply.
void CompleteInfoRequest(const InfoFrameHeader &header);

// 1 when an equal request is queued or in flight; the first two also look
// back through answers younger than a second.
int IsTickHistoryPending(const char *code, uint16_t market, uint32_t value1);
int IsTrendPending(const char *code, uint16_t market);
int IsTicksPending(const char *code, uint16_t market);
int IsBarRequestPending(const char *code, uint16_t market, uint8_t barKind);

// The routing of the oldest ranking request in flight, with its requester
// and cookie; -1 when none is in flight.
int FindSortRequestInFlight(void **window, uint32_t *cookie);

int RequestsInFlight();
int RequestsQueued();
