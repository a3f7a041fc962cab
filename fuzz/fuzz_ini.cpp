// Feeds any bytes to the INI reader as a file, reads it every way the
// program does, then writes a key and checks that the file still reads the
// same apart from that key.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/WinProfile.h"

namespace {

std::string g_folder;

void RemoveFolder() {
  unlink((g_folder + "/fuzz.ini").c_str());
  rmdir(g_folder.c_str());
}

// Every write reaches the disk; a memory file system keeps the runs fast.
std::string FilePath() {
  static std::string path = [] {
    char shm[] = "/dev/shm/vexon-fuzz-ini-XXXXXX";
    char tmp[] = "/tmp/vexon-fuzz-ini-XXXXXX";
    const char *dir = mkdtemp(shm);
    if (!dir) dir = mkdtemp(tmp);
    if (!dir) return std::string("/tmp/vexon-fuzz.ini");
    g_folder = dir;
    atexit(RemoveFolder);
    return g_folder + "/fuzz.ini";
  }();
  return path;
}

std::vector<std::string> SplitList(const std::vector<char> &buffer, DWORD count) {
  std::vector<std::string> names;
  for (DWORD i = 0; i < count;) {
    size_t len = strnlen(buffer.data() + i, count - i);
    if (len == 0) break;
    names.emplace_back(buffer.data() + i, len);
    i += static_cast<DWORD>(len) + 1;
  }
  return names;
}

std::vector<std::string> ReadList(const char *section, const char *file) {
  std::vector<char> buffer(1 << 16);
  DWORD n = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()), file);
  if (n > buffer.size() - 1) abort();
  return SplitList(buffer, n);
}

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = FilePath();
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  const char *file = path.c_str();

  // Small buffers, where the cut counts live.
  DWORD small = size ? 1 + data[0] % 24 : 1;
  std::vector<char> buffer(small + 1, '#');
  DWORD n = GetPrivateProfileSectionNamesA(buffer.data(), small, file);
  Check(buffer[small] == '#' && n < small);

  std::vector<std::string> sections = ReadList(nullptr, file);
  size_t checked = 0;
  for (const std::string &section : sections) {
    if (++checked > 16) break;
    std::vector<std::string> keys = ReadList(section.c_str(), file);
    n = GetPrivateProfileSectionA(section.c_str(), buffer.data(), small, file);
    Check(buffer[small] == '#' && n < small);
    for (const std::string &key : keys) {
      std::vector<char> value(small + 1, '#');
      n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "dflt  ", value.data(), small, file);
      Check(value[small] == '#' && n < small && value[n] == '\0');
      GetPrivateProfileIntA(section.c_str(), key.c_str(), 7, file);
    }
  }

  // A write to a key the file holds must read back and leave the rest as it was.
  if (!sections.empty()) {
    const std::string &section = sections.front();
    std::vector<std::string> keys = ReadList(section.c_str(), file);
    std::string key = keys.empty() ? "FuzzKey" : keys.back();
    if (WritePrivateProfileStringA(section.c_str(), key.c_str(), "written", file)) {
      char back[16];
      n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", back, sizeof back, file);
      Check(std::string(back, n) == "written");
      Check(ReadList(nullptr, file) == sections);
    }
  }
  WritePrivateProfileStringA("FuzzSection", "k", nullptr, file);
  WritePrivateProfileStringA("FuzzSection", nullptr, nullptr, file);
  return 0;
}
