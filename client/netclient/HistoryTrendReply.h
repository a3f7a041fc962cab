// One day of minute history from the information server: gathered in a
// per-day file, then merged into the instrument's history-trend store.
#pragma once

#include <cstdint>

#include "netclient/InfoFrameHeader.h"
#include "netclient/InfoReplyFiles.h"

constexpr int kHistoryTrendHead = 28;

// One frame of a history-trend reply. On its last frame the day goes into
// the store and the main window is told (sent, not posted) with the address
// of the record {instrument key, date}.
void StoreHistoryTrend(const uint8_t *body, int length, bool firstFrame, bool lastFrame, InfoReplyState &state);
