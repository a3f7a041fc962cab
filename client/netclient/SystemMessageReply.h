// The system messages of the information server: the start-up messages in
// ".\SYSMSG.TMP", the pushed ones in ".\RTMSG.TMP", 234 bytes each.
#pragma once

#include <cstdint>

constexpr int kSystemMessageBytes = 234;

// Stores one frame of a system-message reply; false when nothing was stored
// (a count that does not fill the body exactly, no records, an unknown mode,
// or no message newer than those held).
bool StoreSystemMessages(const uint8_t *body, int length);
