/*
 * Keeps the table of known pages and its index file, which holds a format number and then one
 * fixed-size path field per page. Loading takes the indexed paths first, in their order, and then
 * looks for numbered page files the index lacks. Page names are not in the index: they are read
 * from the head of each page file, so an entry whose file is gone or damaged drops out at loading.
 */
#include "views/PageIndex.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "foundation/UserPath.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/GbkText.h"
#include "platform/win/Path.h"
#include "views/PageFile.h"
#include "views/RecordContext.h"

namespace {

constexpr uint32_t kIndexFormat = 1;
// Also the record size in the index file, so resizing the field changes the file's layout.
constexpr size_t kPathField = sizeof(CPageData::path);

std::string IndexPath() { return std::string(UserPath) + "vxpage.idx"; }

std::string Lower(const std::string &text) {
  std::string out = text;
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The head of an existing page file: its name when it is a valid page.
bool ValidPage(const std::string &path, std::string &name) {
  const std::string host = platform::HostPath(path);
  struct stat state;
  if (stat(host.c_str(), &state) != 0 || !S_ISREG(state.st_mode)) return false;
  std::ifstream in(host, std::ios::binary);
  if (!in) return false;
  std::string head(kPageHeaderSize, '\0');
  // The head is enough: the file size is checked against the body length stored there.
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  if (!IsPageFileHead(head, static_cast<uint64_t>(state.st_size))) return false;
  name = FieldText(head.data() + 8, 64);
  return true;
}

bool Add(PageTable &table, const std::string &path) {
  std::string name;
  // The file is opened last, after the cheap tests. A path must leave room for its closing zero.
  if (table.count >= kMaxPages || path.size() >= kPathField || !ValidPage(path, name)) return false;
  CPageData &entry = table.entries[table.count++];
  SetFieldText(entry.name, sizeof entry.name, name);
  SetFieldText(entry.path, sizeof entry.path, path);
  return true;
}

bool Scan(PageTable &table, std::string (*pathOf)(int)) {
  bool added = false;
  for (int i = 0; i < kMaxPageNumber && table.count < kMaxPages; ++i) {
    const std::string path = pathOf(i);
    // FindPage searches Pages(), the same table that LoadPageIndex passes in, so pages added a
    // moment ago are found too.
    if (FindPage(path) < 0 && Add(table, path)) added = true;
  }
  return added;
}

}  // namespace

PageTable &Pages() {
  static PageTable table;
  return table;
}

std::string SystemPagePath(int number) {
  char path[64];
  std::snprintf(path, sizeof path, "..\\cfg\\vxpage%d.ppg", number);
  return path;
}

std::string UserPagePath(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "vxpage%d.ppg", number);
  return std::string(UserPath) + name;
}

// Finds the beginning of the path anywhere in the text, without checking the number or the ending.
bool IsSystemPagePath(const std::string &path) { return Lower(path).find("..\\cfg\\vxpage") != std::string::npos; }

bool IsDefaultPagePath(const std::string &path) {
  // "Default" must match exactly, while the file path ignores letter case.
  return path == "Default" || Lower(path) == "..\\cfg\\default.ppg";
}

bool IsUserPagePath(const std::string &path) {
  for (int i = 0; i < kMaxPageNumber; ++i)
    if (Lower(path) == Lower(UserPagePath(i))) return true;
  return false;
}

int FindPage(const std::string &path) {
  const PageTable &table = Pages();
  const std::string wanted = Lower(path);
  for (int i = 0; i < table.count; ++i)
    if (Lower(FieldText(table.entries[i].path)) == wanted) return i;
  return -1;
}

void LoadPageIndex() {
  PageTable &table = Pages();
  table = PageTable{};
  std::string index;
  // An index that is missing, too short or of another format is passed over, and the scans below
  // fill the table alone.
  if (platform::ReadWholeFile(platform::HostPath(IndexPath()), index) && index.size() >= 4) {
    uint32_t format;
    std::memcpy(&format, index.data(), 4);
    if (format == kIndexFormat) {
      // An incomplete field at the end is ignored.
      for (size_t at = 4; at + kPathField <= index.size() && table.count < kMaxPages; at += kPathField) {
        const char *field = index.data() + at;
        // A path that fills its field without a zero is cut: it names no page.
        if (strnlen(field, kPathField) == kPathField) continue;
        Add(table, field);
      }
    }
  }
  // Two separate statements, because joining the calls with || would skip the user pages whenever
  // a system page was added.
  const bool system = Scan(table, SystemPagePath);
  const bool user = Scan(table, UserPagePath);
  // The index is rewritten when a scan added a page; entries dropped above do not cause it by
  // themselves.
  if (system || user) SavePageIndex();
}

bool SavePageIndex() {
  const PageTable &table = Pages();
  std::string bytes(reinterpret_cast<const char *>(&kIndexFormat), 4);
  // Whole fields are written, so every record has the size the loader steps by.
  for (int i = 0; i < table.count; ++i) bytes.append(table.entries[i].path, kPathField);
  return platform::WriteFileAtomic(platform::HostPath(IndexPath()), bytes);
}
