// Bars from the information server merged into a local bar file.
#pragma once

#include <cstdint>

constexpr int kWireBarBytes = 46;

// Stores `count` wire bars of a bar kind in the file at `path`: the new bars
// and the kept ones (at most MaxRecords) in time order, a new bar replacing
// an old one of the same time; the file's last-write time becomes the
// market's clock in GMT. False, with the file untouched, for a bar of year 0
// or a file that cannot be read; false, with the file deleted, when the
// write fails.
bool WriteBarReply(const char *path, const uint8_t *wireBars, int barKind, int count, int marketIndex);
