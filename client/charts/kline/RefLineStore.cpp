/*
 * Keeps the reference lines of each instrument in a store file, converting between a list of lines
 * and the fixed arrays of a record. A save reads all records, removes the instrument's, appends
 * the new one and writes the file again, unless there is nothing to change. Loading and saving
 * both use RefLineRecordMatches, which ignores case, so they agree on which record belongs to an
 * instrument.
 */
#include "charts/kline/RefLineStore.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

std::vector<REFLINEREC> Records(std::string_view bytes) {
  std::vector<REFLINEREC> out(bytes.size() / sizeof(REFLINEREC));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(REFLINEREC));
  return out;
}

}  // namespace

bool RefLineRecordMatches(const REFLINEREC &r, std::string_view market, std::string_view code) {
  return SameText(FieldText(r.market, sizeof r.market), market) && SameText(FieldText(r.code, sizeof r.code), code);
}

REFLINEREC MakeRefLineRecord(std::string_view market, std::string_view code, const std::vector<RefLine> &lines) {
  REFLINEREC r;
  std::memset(&r, 0, sizeof r);
  SetFieldText(r.market, sizeof r.market, market);
  SetFieldText(r.code, sizeof r.code, code);
  const size_t n = lines.size() < kRefLineValues ? lines.size() : kRefLineValues;
  for (size_t i = 0; i < n; ++i) {
    // One byte is stored: a type of 300 comes back as 44.
    r.types[i] = static_cast<uint8_t>(lines[i].type);
    r.values[i] = lines[i].value;
  }
  // Eight 0xFF bytes form a NaN, which marks the end. Three lines put it at bytes 72 to 79 of the
  // record; sixteen leave no room for it, and RefLinesOf then stops at the end of the array.
  if (n < kRefLineValues) std::memset(reinterpret_cast<char *>(&r) + offsetof(REFLINEREC, values) + n * 8, 0xFF, 8);
  return r;
}

std::vector<RefLine> RefLinesOf(const REFLINEREC &r) {
  std::vector<RefLine> out;
  for (int i = 0; i < kRefLineValues; ++i) {
    const double value = r.values[i];
    // Values must therefore be real numbers, as a NaN among them ends the list early.
    if (std::isnan(value)) break;
    out.push_back({r.types[i], value});
  }
  return out;
}

bool ParseRefLineStore(std::string_view file, std::vector<REFLINEREC> &records) {
  std::string_view bytes;
  const bool ok = ParseStoreFile(file, kRefLineStoreMagic, sizeof(REFLINEREC), bytes) == StoreFileState::kRead;
  records = Records(bytes);
  return ok;
}

bool LoadStoredRefLines(const std::string &path, std::string_view market, std::string_view code,
                        REFLINEREC &record) {
  std::string bytes;
  if (ReadStoreFile(path, kRefLineStoreMagic, sizeof(REFLINEREC), bytes) != StoreFileState::kRead) return false;
  for (const REFLINEREC &r : Records(bytes))
    if (RefLineRecordMatches(r, market, code)) {
      record = r;
      return true;
    }
  return false;
}

bool ReplaceStoredRefLines(const std::string &path, std::string_view market, std::string_view code,
                           const std::vector<RefLine> &lines) {
  std::string bytes;
  const StoreFileState state = ReadStoreFile(path, kRefLineStoreMagic, sizeof(REFLINEREC), bytes);
  // The file may still hold other instruments' records, so it must not be replaced.
  if (state == StoreFileState::kUnreadable) return false;
  std::vector<REFLINEREC> records = Records(bytes);
  // An instrument has one record; a store holding more (damaged, or written
  // by another program) loses them all, so that the lines saved are the
  // ones read back.
  const size_t before = records.size();
  std::erase_if(records, [&](const REFLINEREC &r) { return RefLineRecordMatches(r, market, code); });
  const bool removed = records.size() != before;
  // An empty list on a missing or bad file finds nothing to remove, so no file is made.
  if (lines.empty() && !removed) return true;
  if (!lines.empty()) records.push_back(MakeRefLineRecord(market, code, lines));
  return WriteStoreFile(path, kRefLineStoreMagic, sizeof(REFLINEREC), std::string_view(
      reinterpret_cast<const char *>(records.data()), records.size() * sizeof(REFLINEREC)));
}
