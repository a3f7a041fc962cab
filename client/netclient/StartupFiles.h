// Whole files for the start-up transfers, and the rule every name a server
// hands us for a local file must keep.
#pragma once

#include <cstdint>

// Reads a whole file into a MemAlloc buffer: when there is none, or `size`
// is smaller than the file, the old buffer is freed and one of the file's
// size allocated. `size` becomes the file's size. False for a missing or
// empty file, a failed allocation or a short read.
bool ReadWholeFile(const char *path, uint8_t *&buffer, uint32_t &size);

// Replaces the file with the data: written beside it and renamed over it,
// so that a reader sees the old file or the whole new one. False when the
// data could not be written.
bool WriteWholeFile(const char *path, const void *data, uint32_t length);

// A plain file name: not empty, not "." or "..", and no "\", "/" or ":" nor
// any control character, so that it stays in the folder it is put in.
bool IsPlainFileName(const char *name);
