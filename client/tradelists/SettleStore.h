// The store of received settlement statements: one file per trade day,
// "<user folder><investor>\settle\yyyymmdd", holding the statement's length
// (4 bytes, little-endian) and the statement as one zlib stream made at
// level 1. A 0-byte statement is a 0-byte store file. Every file here is
// written whole (beside its target, then renamed over it).
#pragma once

#include <cstdint>
#include <string>

// The statement file's bytes, read whole within kMaxStatementBytes; false
// when it cannot be opened or is larger.
bool ReadStatementFile(const char *path, std::string &bytes);

// The store image of a statement's bytes.
std::string StatementStoreImage(const std::string &statement);

// Stores the statement file; false (and no store file) when it cannot be
// read.
bool CompressToStatementCache(const char *textPath, const char *cachePath);

enum class StoreRead {
  kRestored,  // the work file holds the statement (empty for a 0-byte file)
  kMissing,   // no store file: the work file is untouched
  kDamaged,   // the length word disagrees with the stream, or it does not inflate
};
// Inflates a store image; false when it is damaged.
bool ExpandStatementImage(const std::string &image, std::string &statement);
// Restores the store file into the work file. A damaged one leaves the work
// file empty.
StoreRead ExpandStatementCache(const char *cachePath, const char *textPath);
// Moves a damaged store file aside as "<name>.bad" ("<name>.bad2" and on
// when that is taken; never over another file). The name it got, or empty.
std::string SetAsideStoreFile(const char *cachePath);

// The folder "<user folder><investor>\settle\" and a day's file in it; false
// when the investor id is no plain name (then nothing is stored).
bool SettleFolder(const char *investor, std::string &folder);
bool SettleStorePath(const char *investor, const char *date, std::string &path);
bool StoreFileExists(const char *path);
