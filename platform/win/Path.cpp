#include "platform/win/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/win/Encoding.h"
#include "platform/win/FileStamp.h"

namespace platform {
namespace {

bool Exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string FoldName(std::string_view name) {
  std::string folded(name);
  for (char &c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return folded;
}

// A folder's entries by folded name (the first entry read of each), kept
// while the folder's stamp stays: the data folders hold a file per
// instrument, and every check for a missing file would read them whole. A
// folder changed within its times' step is read again at each miss; the
// step is short where the times have fractions of a second, so a folder
// just written (the snapshots at a close) is trusted again soon after.
struct Listing {
  FileStamp stamp;
  bool racy = false;
  std::unordered_map<std::string, std::string> names;
};

// Past this many folders the listings start over rather than grow without
// end; a start looks into each market's folder (up to 256) and a few more.
constexpr size_t kMaxListings = 2048;

struct Listings {
  std::mutex lock;
  std::unordered_map<std::string, Listing> folders;
  int reads = 0;
};

Listings &TheListings() {
  static Listings *listings = new Listings;  // used by static objects' destructors too
  return *listings;
}

// The folder's entry matching `name`, from its kept listing or a fresh one;
// false when the folder cannot be read. `known` is the folder's stat when
// the caller has it.
bool FindInFolder(const std::string &folder, const std::string &name, std::string &found,
                  const struct stat *known = nullptr) {
  const char *host = folder.empty() ? "." : folder.c_str();
  struct stat st;
  if (known) st = *known;
  else if (stat(host, &st) != 0) return false;
  const FileStamp stamp = FileStamp::Of(st);
  Listings &all = TheListings();
  std::lock_guard<std::mutex> guard(all.lock);
  auto it = all.folders.find(folder);
  if (it == all.folders.end() || it->second.racy || !(it->second.stamp == stamp)) {
    DIR *dir = opendir(host);
    if (!dir) return false;
    Listing listing{stamp, ChangedWithinItsStep(st.st_mtim), {}};
    while (dirent *entry = readdir(dir)) listing.names.emplace(FoldName(entry->d_name), entry->d_name);
    closedir(dir);
    ++all.reads;
    if (all.folders.size() >= kMaxListings && it == all.folders.end()) all.folders.clear();
    it = all.folders.insert_or_assign(folder, std::move(listing)).first;
  }
  auto entry = it->second.names.find(FoldName(name));
  if (entry == it->second.names.end()) return false;
  found = entry->second;
  return true;
}

// The name of an entry of `folder` that matches `name` without regard to
// case, or `name` itself when none does.
std::string MatchComponent(const std::string &folder, const std::string &name) {
  std::string candidate = folder.empty() ? name : (folder == "/" ? "/" + name : folder + "/" + name);
  if (Exists(candidate)) return name;
  std::string found;
  return FindInFolder(folder, name, found) ? found : name;
}

}  // namespace

std::string HostPath(std::string_view winPath) {
  std::string utf8 = GbkToUtf8(winPath);
  std::string_view rest = utf8;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')))
    rest.remove_prefix(2);

  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  bool trailing = !rest.empty() && (rest.back() == '\\' || rest.back() == '/');
  std::vector<std::string_view> names;
  for (size_t pos = 0; pos <= rest.size();) {
    size_t end = rest.find_first_of("\\/", pos);
    if (end == std::string_view::npos) end = rest.size();
    if (end > pos) names.push_back(rest.substr(pos, end - pos));
    pos = end + 1;
  }
  auto append = [](std::string &path, std::string_view name) {
    if (!path.empty() && path != "/") path += '/';
    path += name;
  };
  auto finish = [&](std::string path) {
    if (path.empty()) path = ".";
    if (trailing && path != "/") path += '/';
    return path;
  };
  std::string result = absolute ? "/" : "";
  // Most paths are spelled as on disk, or all but their last name (a file
  // to be made, a file that is not there): one or two lstat calls tell,
  // where matching name by name costs one a name.
  if (!names.empty()) {
    std::string folder = result;
    for (size_t i = 0; i + 1 < names.size(); ++i) append(folder, names[i]);
    std::string whole = folder;
    append(whole, names.back());
    if (Exists(whole)) return finish(whole);
    const std::string last(names.back());
    struct stat folderState;
    const bool here = folder.empty() || lstat(folder.c_str(), &folderState) == 0;
    if (last != "." && last != ".." && here) {
      // A folder reached through a link is stamped by what it links to.
      const bool direct = !folder.empty() && !S_ISLNK(folderState.st_mode);
      std::string found;
      append(folder, FindInFolder(folder, last, found, direct ? &folderState : nullptr) ? found : last);
      return finish(folder);
    }
  }
  for (std::string_view view : names) {
    std::string name(view);
    if (name != "." && name != "..") name = MatchComponent(result, name);
    append(result, name);
  }
  return finish(result);
}

int FolderListingReads() {
  Listings &all = TheListings();
  std::lock_guard<std::mutex> guard(all.lock);
  return all.reads;
}

std::string ProgramName(std::string_view hostName) { return Utf8ToGbk(hostName); }

}  // namespace platform
