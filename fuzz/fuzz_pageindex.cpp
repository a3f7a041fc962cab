// Runs the page index load over a fuzzed index file and fuzzed page files in
// the system and user page folders. Nothing may be deleted, the table stays
// within 128 terminated entries of existing files, and a second load of the
// index it may have written gives the same table without writing again.
//
// Input: a count of page files (first byte, up to 8); for each a byte naming
// its place (system or user page 0 to 3, or "..\user\x.ppg"), a 16-bit
// length and its bytes; the rest is the index file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "foundation/UserPath.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/testing/TempDir.h"
#include "platform/win/Path.h"
#include "views/PageIndex.h"
#include "views/RecordContext.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string Place(uint8_t choice) {
  const int n = choice % 9;
  if (n < 4) return "../cfg/vxpage" + std::to_string(n) + ".ppg";
  if (n < 8) return "../user/vxpage" + std::to_string(n - 4) + ".ppg";
  return "../user/x.ppg";
}

std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> files;
  for (const char *folder : {"../cfg", "../user"})
    for (const auto &entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename() != "vxpage.idx")
        files[entry.path().string()] = platform::testing::TempDir::Read(entry.path());
  return files;
}

std::string Table() {
  std::string bytes;
  for (int i = 0; i < Pages().count; ++i) bytes.append(reinterpret_cast<const char *>(&Pages().entries[i]), sizeof(CPageData));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  std::strcpy(UserPath, "..\\user\\");
  std::error_code ec;
  std::filesystem::remove_all("../cfg", ec);
  std::filesystem::remove_all("../user", ec);
  std::filesystem::create_directories("../cfg");
  std::filesystem::create_directories("../user");

  fuzz::Input input(data, size);
  const int count = input.U8() % 9;
  for (int i = 0; i < count; ++i) {
    const std::string place = Place(input.U8());
    const uint16_t length = input.U16();
    fuzz::Write(place, input.Bytes(length));
  }
  fuzz::Write("../user/vxpage.idx", input.Rest());

  const auto before = Files();
  LoadPageIndex();
  Check(Files() == before);
  Check(Pages().count >= 0 && Pages().count <= kMaxPages);
  for (int i = 0; i < Pages().count; ++i) {
    const CPageData &entry = Pages().entries[i];
    Check(strnlen(entry.name, sizeof entry.name) < sizeof entry.name);
    Check(strnlen(entry.path, sizeof entry.path) < sizeof entry.path);
    Check(std::filesystem::is_regular_file(platform::HostPath(entry.path)));
  }
  const std::string table = Table();
  const std::string index = platform::testing::TempDir::Read("../user/vxpage.idx");
  LoadPageIndex();
  Check(Table() == table);
  Check(platform::testing::TempDir::Read("../user/vxpage.idx") == index);
  return 0;
}
