#include "platform/win/ProfileStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileStamp.h"
#include "platform/win/Path.h"
#include "platform/win/WinTypes.h"

namespace platform {
namespace {

struct CachedFile {
  FileStamp stamp;
  std::shared_ptr<const ProfileDocument> doc;
  bool racy = false;
};

// The program keeps a few dozen INI files at most; past this the cache
// starts over rather than grow without end.
constexpr size_t kMaxCachedFiles = 64;

// Looked up by a view of the path, so that a read makes no string.
struct PathHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class T>
using PathMap = std::unordered_map<std::string, T, PathHash, std::equal_to<>>;

// A name that is not spelled as a file on disk: the host path it stands
// for (empty when no file answers to it), good while its folder is as it
// was (an entry made, removed or renamed changes the folder's stamp).
struct ResolvedName {
  FileStamp folder;
  bool racy = false;
  std::string hostPath;
};

// The host path of an ASCII Windows-style name spelled as it stands, as
// `HostPath` gives it when every component exists as spelled; false for
// other names and for names longer than the buffer.
bool LiteralHostPath(std::string_view win, char *out, size_t size, size_t &length) {
  if (win.size() >= 2 && win[1] == ':' && ((win[0] >= 'A' && win[0] <= 'Z') || (win[0] >= 'a' && win[0] <= 'z')))
    win.remove_prefix(2);
  size_t n = 0;
  auto put = [&](char c) {
    if (n + 1 >= size) return false;
    out[n++] = c;
    return true;
  };
  const bool absolute = !win.empty() && (win[0] == '\\' || win[0] == '/');
  const bool trailing = !win.empty() && (win.back() == '\\' || win.back() == '/');
  if (absolute && !put('/')) return false;
  size_t pos = 0;
  while (pos < win.size()) {
    size_t end = pos;
    while (end < win.size() && win[end] != '\\' && win[end] != '/') {
      if (static_cast<unsigned char>(win[end]) >= 0x80 || win[end] == '\0') return false;
      ++end;
    }
    if (end > pos) {
      if (n > 0 && !(n == 1 && out[0] == '/') && !put('/')) return false;
      for (size_t i = pos; i < end; ++i)
        if (!put(win[i])) return false;
    }
    pos = end + 1;
  }
  if (n == 0 && !put('.')) return false;
  if (trailing && !(n == 1 && out[0] == '/') && !put('/')) return false;
  out[n] = '\0';
  length = n;
  return true;
}

struct Store {
  std::mutex lock;
  PathMap<CachedFile> files;
  PathMap<ResolvedName> names;

  void Forget(std::string_view path) {
    auto it = files.find(path);
    if (it != files.end()) files.erase(it);
  }

  void Remember(const std::string &path, const struct stat &st, std::shared_ptr<const ProfileDocument> doc) {
    if (files.size() >= kMaxCachedFiles && !files.count(path)) files.clear();
    files[path] = CachedFile{FileStamp::Of(st), std::move(doc), ChangedRecently(st.st_mtim)};
  }

  // Under the lock. `missing` tells a missing file from an unreadable one.
  // `path` ends in a NUL.
  std::shared_ptr<const ProfileDocument> Load(std::string_view path, bool &missing) {
    struct stat st;
    if (stat(path.data(), &st) != 0) {
      missing = errno == ENOENT;
      Forget(path);
      SetLastError(missing ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
      return nullptr;
    }
    return LoadFound(path, st, missing);
  }

  // A file that `stat` found.
  std::shared_ptr<const ProfileDocument> LoadFound(std::string_view path, const struct stat &st, bool &missing) {
    missing = false;
    auto it = files.find(path);
    if (it != files.end() && !it->second.racy && it->second.stamp == FileStamp::Of(st)) return it->second.doc;

    const std::string host(path);
    std::string bytes;
    struct stat readState;
    if (!ReadWholeFile(host, bytes, &readState)) {
      Forget(path);
      return nullptr;
    }
    auto doc = std::make_shared<const ProfileDocument>(ProfileDocument::Parse(bytes));
    Remember(host, readState, doc);
    return doc;
  }

  // Under the lock.
  std::shared_ptr<const ProfileDocument> LoadNamed(std::string_view winPath) {
    bool missing;
    char literal[1024];
    size_t length = 0;
    if (!LiteralHostPath(winPath, literal, sizeof literal, length)) return Load(HostPath(winPath), missing);
    const std::string_view spelled(literal, length);
    struct stat st;
    if (stat(literal, &st) == 0) return LoadFound(spelled, st, missing);
    if (errno != ENOENT) return Load(HostPath(winPath), missing);

    // Not spelled as on disk: its host path depends only on its folder's
    // entries when the folder itself is spelled as on disk.
    const size_t slash = spelled.rfind('/');
    char folder[sizeof literal];
    if (slash == std::string_view::npos) {
      std::strcpy(folder, ".");
    } else {
      const size_t n = slash == 0 ? 1 : slash;
      std::memcpy(folder, literal, n);
      folder[n] = '\0';
    }
    struct stat folderState;
    if (stat(folder, &folderState) != 0 || !S_ISDIR(folderState.st_mode)) return Load(HostPath(winPath), missing);
    auto it = names.find(spelled);
    if (it == names.end() || it->second.racy || !(it->second.folder == FileStamp::Of(folderState))) {
      if (names.size() >= kMaxCachedFiles && it == names.end()) names.clear();
      std::string host = HostPath(winPath);
      ResolvedName resolved{FileStamp::Of(folderState), ChangedRecently(folderState.st_mtim),
                            host == spelled ? std::string() : std::move(host)};
      it = names.insert_or_assign(std::string(spelled), std::move(resolved)).first;
    }
    if (it->second.hostPath.empty()) {
      Forget(spelled);
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    return Load(it->second.hostPath, missing);
  }
};

Store &TheStore() {
  static Store *store = new Store;  // used by static objects' destructors too
  return *store;
}

}  // namespace

std::shared_ptr<const ProfileDocument> LoadProfile(const std::string &hostPath) {
  Store &s = TheStore();
  std::lock_guard<std::mutex> guard(s.lock);
  bool missing;
  return s.Load(hostPath, missing);
}

std::shared_ptr<const ProfileDocument> LoadProfileNamed(std::string_view winPath) {
  Store &s = TheStore();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.LoadNamed(winPath);
}

bool EditProfile(const std::string &hostPath, ProfileEditMode mode,
                 const std::function<bool(ProfileDocument &)> &edit) {
  Store &s = TheStore();
  std::lock_guard<std::mutex> guard(s.lock);
  bool missing;
  std::shared_ptr<const ProfileDocument> current = s.Load(hostPath, missing);
  if (!current) {
    // An unreadable file is never replaced by a fresh one: that would lose it.
    if (!missing) return false;
    if (mode == ProfileEditMode::ExistingOnly) return true;
  }
  auto doc = std::make_shared<ProfileDocument>(current ? *current : ProfileDocument());
  if (!edit(*doc)) {
    if (current) return true;
    if (mode == ProfileEditMode::ExistingOnly) return true;
    // Windows makes the file even when the edit changed nothing in it.
  }
  struct stat written;
  if (!WriteFileAtomic(hostPath, doc->Serialize(), &written)) {
    s.Forget(hostPath);
    return false;
  }
  s.Remember(hostPath, written, std::move(doc));
  return true;
}

}  // namespace platform
