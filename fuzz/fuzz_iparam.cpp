// Any bytes as "iparam.dat": an indicator's values of a period load within
// its parameters' ranges (or its defaults), a save for that period leaves a
// file of version 1 holding the indicator's record, and those values load
// back as they were saved.
//
// Input: a byte choosing the slot (0-15) and the indicator's name, a byte
// its parameter count (0-16), then the file.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/UserPath.h"
#include "fuzz/support/FuzzSupport.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexManager.h"
#include "platform/testing/TempDir.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

CVxIndex *Make(const char *name, int count) {
  auto *ix = new CVxIndex;
  SetIndexName(ix->name, name);
  for (int i = 0; i < count; ++i) {
    CVxIndexParam p{};
    std::snprintf(p.name, sizeof p.name, "P%d", i);
    p.minimum = 1, p.maximum = 100 + i, p.defaultValue = 7, p.value = 10 + i;
    ix->AddParam(p);
  }
  return ix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  if (size < 2) return 0;
  const int slot = data[0] % 16;
  const char *name = data[0] & 0x10 ? "macd" : "KDJ";
  const int count = data[1] % 17;
  std::filesystem::create_directories("../user");
  std::strcpy(UserPath, "..\\user\\");
  fuzz::Write("../user/iparam.dat", data + 2, size - 2);
  IndexManager.Clear();
  IndexManager.AddIndex("G", Make("MACD", count));

  CVxIndex chart;
  CVxIndex *own = Make(name, count);
  chart.Assign(*own);
  delete own;
  chart.LoadParamValues(slot);
  for (int i = 0; i < chart.paramCount; ++i) {
    const CVxIndexParam &p = chart.params[i];
    Check(std::isfinite(p.value) && p.value >= p.minimum && p.value <= p.maximum);
  }
  for (int i = 0; i < chart.paramCount; ++i) chart.params[i].value = 20 + i;
  chart.SaveParamValues(slot);
  const std::string saved = platform::testing::TempDir::Read("../user/iparam.dat");
  if (count > 0) {
    // A record updated in place leaves a cut one after it as it was.
    Check(saved.size() >= 4 + 2064 && saved.compare(0, 4, std::string("\1\0\0\0", 4)) == 0);
    CVxIndex back;
    back.Assign(chart);
    for (int i = 0; i < back.paramCount; ++i) back.params[i].value = 0;
    back.LoadParamValues(slot);
    for (int i = 0; i < back.paramCount; ++i) Check(back.params[i].value == 20 + i);
  }
  IndexManager.Clear();
  return 0;
}
