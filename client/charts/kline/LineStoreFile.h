// The file shape both line stores share: a 4-byte magic, an int32 count and
// fixed-size records. Reads take only the whole records the file holds (the
// count bounded by the size); a file with another magic, a short header or a
// negative count is moved aside as "<name>.bad" rather than lost (a later
// one as "<name>.bad2", "<name>.bad3" ..., never over an earlier); writes
// replace the whole file through a temporary one, never truncating first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class StoreFileState {
  kMissing,     // no file
  kRead,        // the records read
  kBad,         // not a store of this kind (moved aside by ReadStoreFile)
  kUnreadable,  // there, but it could not be read or moved aside: leave it alone
};

// The records of a whole file image: the bytes of the records that are both
// announced and present.
StoreFileState ParseStoreFile(std::string_view file, const char *magic, size_t recordSize,
                              std::string_view &records);

// `path` is a Windows path. A bad file is moved aside and reported kBad.
StoreFileState ReadStoreFile(const std::string &path, const char *magic, size_t recordSize, std::string &records);

// The file image of `records` (a whole number of records).
std::string StoreFileBytes(const char *magic, size_t recordSize, std::string_view records);

bool WriteStoreFile(const std::string &path, const char *magic, size_t recordSize, std::string_view records);

// A field of a record as a string: up to its first NUL, never past its end.
std::string_view FieldText(const char *field, size_t size);
// Copies a string into a record field, zero-padded; the text is cut to the
// field, so a full field carries no terminator.
void SetFieldText(char *field, size_t size, std::string_view text);
// Case-blind equality of two bounded texts.
bool SameText(std::string_view a, std::string_view b);
