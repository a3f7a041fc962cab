// "RefLine.dat" of the user folder: the reference lines of the K-line chart's
// main indicator, one 176-byte record per instrument (market folder and
// code). Up to 16 values, ended by a NaN (0xFF x 8) when fewer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charts/kline/LineStoreFile.h"

constexpr char kRefLineStoreMagic[] = "VSR1";
constexpr char kRefLineStoreName[] = "RefLine.dat";
constexpr int kRefLineValues = 16;

#pragma pack(push, 1)
struct REFLINEREC {
  char market[9];
  char code[21];
  uint8_t types[kRefLineValues];
  uint8_t pad[2];
  double values[kRefLineValues];
};
#pragma pack(pop)
static_assert(sizeof(REFLINEREC) == 176);
static_assert(offsetof(REFLINEREC, types) == 30);
static_assert(offsetof(REFLINEREC, values) == 48);

struct RefLine {
  int32_t type;
  double value;
};

bool RefLineRecordMatches(const REFLINEREC &record, std::string_view market, std::string_view code);

// The record of an instrument's lines (at most 16 are kept).
REFLINEREC MakeRefLineRecord(std::string_view market, std::string_view code, const std::vector<RefLine> &lines);
// Its lines in order, up to the first NaN or the 16th; a type is its low byte.
std::vector<RefLine> RefLinesOf(const REFLINEREC &record);

// The records of a file image; false for one that is not a reference-line store.
bool ParseRefLineStore(std::string_view file, std::vector<REFLINEREC> &records);

// `path` is a Windows path; a bad file is moved aside and read as empty.
// The first record of the instrument, false when none.
bool LoadStoredRefLines(const std::string &path, std::string_view market, std::string_view code,
                        REFLINEREC &record);
// Replaces the instrument's record (every one, should the store hold more)
// by one of `lines`, appended at the end; with no lines only the removal. False when the file could not be read
// or written (it is left as it was).
bool ReplaceStoredRefLines(const std::string &path, std::string_view market, std::string_view code,
                           const std::vector<RefLine> &lines);
inline bool RemoveStoredRefLines(const std::string &path, std::string_view market, std::string_view code) {
  return ReplaceStoredRefLines(path, market, code, {});
}
