// Any bytes as "linerec.dat": parsed, loaded (a bad file moved aside whole),
// each record made an object, then the records of one chart replaced and
// removed. A load gives exactly the records parsed; a rewrite keeps every
// other record in order and parses again; text fields stay bounded.
//
// Input: a byte choosing the chart's key and how many objects it saves
// (0-3), then the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "charts/kline/LineStore.h"
#include "drawing/TLine.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/testing/TempDir.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::string kPath = "..\\user\\linerec.dat";

bool Same(const std::vector<LKEEPER> &a, const std::vector<LKEEPER> &b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(LKEEPER)) == 0);
}

std::vector<LKEEPER> StoredNow() {
  std::vector<LKEEPER> records;
  if (platform::testing::TempDir::Exists("../user/linerec.dat"))
    Check(ParseLineStore(platform::testing::TempDir::Read("../user/linerec.dat"), records));
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  if (size == 0) return 0;
  const LineStoreKey keys[] = {
      {"sh", "600000", 8}, {"SH", "600000", 1}, {"", "", 0}, {"shshshshs", "ABCDEFGHIJKLMNOPQRSTU", 14}};
  const LineStoreKey &key = keys[data[0] % 4];
  const int saved = data[0] / 4 % 4;
  const std::string file(reinterpret_cast<const char *>(data + 1), size - 1);
  std::filesystem::create_directories("../user");
  std::filesystem::remove("../user/linerec.dat.bad");
  fuzz::Write("../user/linerec.dat", file);

  std::vector<LKEEPER> parsed;
  const bool sound = ParseLineStore(file, parsed);
  const std::vector<LKEEPER> loaded = LoadStoredLines(kPath);
  Check(Same(loaded, sound ? parsed : std::vector<LKEEPER>{}));
  if (!sound) Check(platform::testing::TempDir::Read("../user/linerec.dat.bad") == file);
  for (const LKEEPER &r : loaded) {
    std::unique_ptr<TLine> line(LineFromRecord(r));
    if (!line) continue;
    Check(strnlen(line->label, sizeof line->label) < sizeof line->label);
    Check(strnlen(line->fontFace, sizeof line->fontFace) < sizeof line->fontFace);
    Check(line->anchorCount >= 1 && line->anchorCount <= 2);
    // Written back, an object keeps its kind and colour.
    const LKEEPER back = MakeLineRecord(*line, std::string_view(r.paneIndicator, strnlen(r.paneIndicator, 16)), key);
    Check(back.kind == r.kind && back.colour == r.colour && back.period == key.period);
  }

  std::vector<LKEEPER> mine;
  for (int i = 0; i < saved; ++i) {
    std::unique_ptr<TLine> line(CreateLineByKind(i == 0 ? 15 : i));
    mine.push_back(MakeLineRecord(*line, "K", key));
  }
  Check(ReplaceStoredLines(kPath, key, mine));
  std::vector<LKEEPER> expected;
  for (const LKEEPER &r : loaded)
    if (!LineRecordMatches(r, key)) expected.push_back(r);
  const std::vector<LKEEPER> after = StoredNow();
  if (mine.empty() && expected.size() == loaded.size()) {
    // Nothing to remove or add: the file is as it was (or not there).
    Check(sound ? platform::testing::TempDir::Read("../user/linerec.dat") == file
                : !platform::testing::TempDir::Exists("../user/linerec.dat"));
  } else {
    expected.insert(expected.end(), mine.begin(), mine.end());
    Check(Same(after, expected));
  }

  Check(RemoveStoredLines(kPath, key));
  for (const LKEEPER &r : StoredNow()) Check(!LineRecordMatches(r, key));
  return 0;
}
