// Writes the seeds of the page file, page window and page index targets: a
// page of two panes in every version read, pages cut or pointing astray, and
// index runs over such pages. Run by hand from the source root
// (build/fuzz/make_page_seeds fuzz/corpus); the output is committed.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/SeedFiles.h"
#include "views/tests/PageGenerators.h"

namespace {

using seedfiles::U16;

// The page window opens the pages the page reader reads.
void Seed(const std::string &target, const std::string &name, const std::string &bytes) {
  seedfiles::Seed(target, name, bytes);
  if (target == "pagefile") seedfiles::Seed("pagewindow", name, bytes);
}

std::string Path(const std::string &path) {
  std::string field = path;
  field.resize(260, '\0');
  return field;
}

// One page file in the index harness's layout: place, length, bytes.
std::string PlacedFile(uint8_t place, const std::string &bytes) {
  return std::string(1, static_cast<char>(place)) + U16(static_cast<uint16_t>(bytes.size())) + bytes;
}

// Two panes side by side of the given kinds, in the current version.
std::string KindsPage(int16_t left, int16_t right) {
  const std::string a = pagegen::LeafRecords(16, left), b = pagegen::LeafRecords(16, right);
  const int32_t first = 20, second = static_cast<int32_t>(first + 20 + a.size());
  const std::string body = pagegen::NodeRecord(first, second, 0, 3, 1.0f) + pagegen::NodeRecord(0, 0, 1, 3, 0.5f) +
                           a + pagegen::NodeRecord(0, 0, 1, 4, 0.5f) + b;
  return pagegen::Head(16, "视图", body.size()) + body;
}

std::string Pointed(std::string page, size_t at, int32_t position) {
  std::memcpy(&page[at], &position, 4);
  return page;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_page_seeds <corpus folder>\n");
    return 2;
  }
  seedfiles::Out() = std::filesystem::absolute(argv[1]);
  for (int version : pagegen::PageVersions()) {
    char name[32];
    std::snprintf(name, sizeof name, "two_panes_v%02d", version);
    Seed("pagefile", name, pagegen::TwoPanePage(version));
  }
  const std::string page = pagegen::TwoPanePage(16);
  const std::string one = pagegen::NodeRecord(0, 0, 1, 1, 1.0f) + pagegen::LeafRecords(5, 0x1001);
  Seed("pagefile", "one_pane_v05", pagegen::Head(5, "一", one.size()) + one);
  Seed("pagefile", "head_only", pagegen::Head(16, "", 0));
  Seed("pagefile", "second_child_twice", Pointed(page, 76 + 4, 20));
  Seed("pagefile", "child_backwards", Pointed(page, 76 + 4, 8));

  // The page window meets every kind of view.
  seedfiles::Seed("pagewindow", "ranking_and_intraday", KindsPage(0x2000, 0x1001));
  seedfiles::Seed("pagewindow", "news_and_company", KindsPage(0x2003, 0x2004));
  seedfiles::Seed("pagewindow", "options_and_chart", KindsPage(0x2006, 0x1002));

  // Pages small enough for the index harness's 16-bit lengths.
  const std::string small = pagegen::TwoPanePage(5);
  const std::string head = pagegen::Head(16, "空", 0);
  Seed("pageindex", "scan_only", std::string(1, 3) + PlacedFile(0, small) + PlacedFile(5, head) + PlacedFile(2, "bad"));
  Seed("pageindex", "listed", std::string(1, 2) + PlacedFile(8, small) + PlacedFile(4, small) +
                                  std::string("\x01\0\0\0", 4) + Path("..\\user\\x.ppg") + Path("..\\USER\\VXPAGE0.PPG") +
                                  Path("..\\user\\gone.ppg") + std::string(260, 'z'));
  Seed("pageindex", "other_format", std::string(1, 1) + PlacedFile(1, small) + std::string("\x02\0\0\0", 4) +
                                        Path("..\\cfg\\vxpage1.ppg"));
  return 0;
}
