// "linerec.dat" of the user folder: the objects drawn on K-line charts, one
// 368-byte record each, keyed by market folder, instrument code and period;
// the pane is found again by its indicator's name. Plain functions over
// records and files, so that the chart's side stays thin.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charts/kline/LineStoreFile.h"

class TLine;

constexpr char kLineStoreMagic[] = "VSL6";
constexpr char kLineStoreName[] = "linerec.dat";

#pragma pack(push, 1)
struct LKEEPER {
  char paneIndicator[16];
  int32_t period;
  char market[9];
  char code[21];
  uint16_t kind;
  uint32_t times[2];  // PackedDateTime, first anchor first
  float values[2];
  char label[256];
  int32_t fontHeight;
  uint32_t colour;
  int32_t fontStyle;
  char fontFace[32];
};
#pragma pack(pop)
static_assert(sizeof(LKEEPER) == 368);
static_assert(offsetof(LKEEPER, kind) == 50);
static_assert(offsetof(LKEEPER, label) == 68);
static_assert(offsetof(LKEEPER, fontFace) == 336);

// Whose records: the chart's market folder, instrument code and period.
struct LineStoreKey {
  std::string market;
  std::string code;
  int32_t period = 0;
};

bool LineRecordMatches(const LKEEPER &record, const LineStoreKey &key);

// The record of one object drawn in the pane showing `paneIndicator`.
LKEEPER MakeLineRecord(const TLine &line, std::string_view paneIndicator, const LineStoreKey &key);
// A placed object from a record; null for a kind the factory does not make.
// The label's extent is left to the caller, who has the fonts.
TLine *LineFromRecord(const LKEEPER &record);

// The records of a file image; false for one that is not a line store.
bool ParseLineStore(std::string_view file, std::vector<LKEEPER> &records);

// `path` is a Windows path. The records stored; a bad file is moved aside and
// read as empty.
std::vector<LKEEPER> LoadStoredLines(const std::string &path);
// Replaces the key's records by `mine`, appended after the others. Without
// records of its own and none stored, no file is made. False when the file
// could not be read or written (it is left as it was).
bool ReplaceStoredLines(const std::string &path, const LineStoreKey &key, const std::vector<LKEEPER> &mine);
inline bool RemoveStoredLines(const std::string &path, const LineStoreKey &key) {
  return ReplaceStoredLines(path, key, {});
}
