// Any bytes as "RefLine.dat": parsed, loaded (a bad file moved aside whole),
// the instrument's lines read, then replaced and removed. Lines read are at
// most 16 and never NaN; a rewrite keeps every other record in order, drops
// every one of the instrument, and parses again; the lines saved load back.
//
// Input: a byte choosing the instrument and how many lines it saves (0-16),
// then the file.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "charts/kline/RefLineStore.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/testing/TempDir.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::string kPath = "..\\user\\RefLine.dat";

std::string Bytes(const std::vector<REFLINEREC> &records) {
  return std::string(reinterpret_cast<const char *>(records.data()), records.size() * sizeof(REFLINEREC));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  if (size == 0) return 0;
  struct Name {
    const char *market, *code;
  } names[] = {{"sh", "600000"}, {"SZ", "000001"}, {"", ""}, {"shshshshs", "ABCDEFGHIJKLMNOPQRSTU"}};
  const Name &name = names[data[0] % 4];
  const int saved = data[0] / 4 % 17;
  const std::string file(reinterpret_cast<const char *>(data + 1), size - 1);
  std::filesystem::create_directories("../user");
  std::filesystem::remove("../user/RefLine.dat.bad");
  fuzz::Write("../user/RefLine.dat", file);

  std::vector<REFLINEREC> parsed;
  const bool sound = ParseRefLineStore(file, parsed);
  REFLINEREC record;
  const bool found = LoadStoredRefLines(kPath, name.market, name.code, record);
  if (!sound) Check(!found && platform::testing::TempDir::Read("../user/RefLine.dat.bad") == file);
  size_t first = parsed.size();
  for (size_t i = 0; i < parsed.size() && sound; ++i)
    if (RefLineRecordMatches(parsed[i], name.market, name.code)) {
      first = i;
      break;
    }
  Check(found == (first < parsed.size()));
  if (found) {
    Check(std::memcmp(&record, &parsed[first], sizeof record) == 0);
    const std::vector<RefLine> lines = RefLinesOf(record);
    Check(lines.size() <= kRefLineValues);
    for (const RefLine &l : lines) Check(!std::isnan(l.value) && l.type >= 0 && l.type <= 255);
  }

  std::vector<RefLine> mine;
  for (int i = 0; i < saved; ++i) mine.push_back({i, i * 1.5});
  Check(ReplaceStoredRefLines(kPath, name.market, name.code, mine));
  std::vector<REFLINEREC> expected = sound ? parsed : std::vector<REFLINEREC>{};
  std::erase_if(expected, [&](const REFLINEREC &r) { return RefLineRecordMatches(r, name.market, name.code); });
  if (!mine.empty()) expected.push_back(MakeRefLineRecord(name.market, name.code, mine));
  if (mine.empty() && !found) {
    Check(sound ? platform::testing::TempDir::Read("../user/RefLine.dat") == file
                : !platform::testing::TempDir::Exists("../user/RefLine.dat"));
  } else {
    std::vector<REFLINEREC> after;
    Check(ParseRefLineStore(platform::testing::TempDir::Read("../user/RefLine.dat"), after));
    Check(Bytes(after) == Bytes(expected));
  }
  if (!mine.empty()) {
    Check(LoadStoredRefLines(kPath, name.market, name.code, record));
    const std::vector<RefLine> back = RefLinesOf(record);
    Check(back.size() == mine.size());
    for (size_t i = 0; i < back.size(); ++i) Check(back[i].value == mine[i].value);
  }
  Check(RemoveStoredRefLines(kPath, name.market, name.code));
  return 0;
}
