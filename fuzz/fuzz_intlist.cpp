// ParseIntList over any text: values land only within the maximum count,
// later entries are untouched, and joining and cutting what was parsed keeps
// to the values' own text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "quotelists/ColumnSchemes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const int maxCount = data[0] % (kMaxSchemeColumns + 1);
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);  // cut at a zero, as a setting is

  constexpr int32_t kUntouched = 0x5A5A5A5A;
  int32_t values[kMaxSchemeColumns + 8];
  for (int32_t &v : values) v = kUntouched;
  const int stored = ParseIntList(values, maxCount, text.c_str());
  if (stored < 0 || stored > maxCount) abort();
  for (int i = stored; i < kMaxSchemeColumns + 8; ++i)
    if (values[i] != kUntouched) abort();

  const std::string joined = JoinIntList(values, stored);
  int32_t again[kMaxSchemeColumns];
  if (ParseIntList(again, kMaxSchemeColumns, joined.c_str()) != stored) abort();
  for (int i = 0; i < stored; ++i)
    if (again[i] != values[i]) abort();
  const std::string cut = CutIntList(joined, data[0] % (kMaxSchemeColumns + 1));
  if (cut.size() > joined.size() || joined.compare(0, cut.size(), cut) != 0) abort();
  return 0;
}
