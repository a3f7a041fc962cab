#include "platform/win/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/win/Encoding.h"

namespace platform {
namespace {

bool Exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The name of an entry of `folder` that matches `name` without regard to
// case, or `name` itself when none does.
std::string MatchComponent(const std::string &folder, const std::string &name) {
  std::string candidate = folder.empty() ? name : (folder == "/" ? "/" + name : folder + "/" + name);
  if (Exists(candidate)) return name;
  DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return name;
  std::string found = name;
  while (dirent *entry = readdir(dir)) {
    if (EqualNoCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

std::string HostPath(std::string_view winPath) {
  std::string utf8 = GbkToUtf8(winPath);
  std::string_view rest = utf8;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')))
    rest.remove_prefix(2);

  std::string result;
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  if (absolute) result = "/";
  bool trailing = !rest.empty() && (rest.back() == '\\' || rest.back() == '/');

  size_t pos = 0;
  while (pos <= rest.size()) {
    size_t end = rest.find_first_of("\\/", pos);
    if (end == std::string_view::npos) end = rest.size();
    std::string name(rest.substr(pos, end - pos));
    pos = end + 1;
    if (name.empty()) continue;
    if (name != "." && name != "..") name = MatchComponent(result, name);
    if (!result.empty() && result != "/") result += '/';
    result += name;
  }
  if (result.empty()) result = ".";
  if (trailing && result != "/") result += '/';
  return result;
}

std::string ProgramName(std::string_view hostName) { return Utf8ToGbk(hostName); }

}  // namespace platform
