// Any bytes as the alert store "ALARM.SET": the engine takes at most 100
// whole records, and what it saves gives back every byte the store held
// (the class byte of a record's instrument key aside: the key's copy takes
// it from the market tables), with an alert added in its place when there
// was room.
//
// Input: the store's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "news/TAlarm.h"
#include "platform/testing/TempDir.h"

namespace {

// The line of a check that failed, for the crash's report.
void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_alarmstore: the check of line %d failed\n", line);
  std::abort();
}

// The bytes with the class byte of the first `records` records cleared.
std::string WithoutClasses(std::string bytes, size_t records) {
  for (size_t i = 0; i < records && i * sizeof(AlarmData) + 1 < bytes.size(); ++i) bytes[i * sizeof(AlarmData) + 1] = 0;
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  const std::string file(reinterpret_cast<const char *>(data), size);
  fuzz::Write("../user/ALARM.SET", file);
  const size_t whole = std::min<size_t>(size / sizeof(AlarmData), kMaxAlarms);
  {
    TAlarm alarm;
    Check(alarm.Alerts.size() == whole);
  }
  Check(WithoutClasses(platform::testing::TempDir::Read("../user/ALARM.SET"), whole) == WithoutClasses(file, whole));

  AlarmData added;
  added.thresholds[0] = 77;
  {
    TAlarm alarm;
    Check(alarm.AddAlert(added) == (whole < kMaxAlarms ? static_cast<int>(whole) : -1));
  }
  const std::string saved = WithoutClasses(platform::testing::TempDir::Read("../user/ALARM.SET"), whole + 1);
  const std::string held = WithoutClasses(file, whole);
  const size_t taken = whole * sizeof(AlarmData);
  if (whole == kMaxAlarms) {
    Check(saved == held);
  } else {
    Check(saved.size() == size + sizeof(AlarmData));
    Check(saved.compare(0, taken, held, 0, taken) == 0);
    Check(saved.compare(taken + sizeof(AlarmData), std::string::npos, held, taken, std::string::npos) == 0);
  }
  return 0;
}
