#include "platform/win/ProfileStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include "platform/win/AtomicFile.h"
#include "platform/win/WinTypes.h"

namespace platform {
namespace {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified = {};

  static FileStamp Of(const struct stat &st) {
    FileStamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    return s;
  }
  bool operator==(const FileStamp &o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

struct CachedFile {
  FileStamp stamp;
  std::shared_ptr<const ProfileDocument> doc;
  bool racy = false;
};

// File times move in coarse steps (a clock tick, on some file systems a
// second), so a file changed in place twice within one step can keep its
// stamp. A file changed this recently is read again until it is older.
constexpr int64_t kRacyNanoseconds = 2'000'000'000;

bool ChangedRecently(const struct timespec &modified) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t age = (static_cast<int64_t>(now.tv_sec) - modified.tv_sec) * 1'000'000'000 + (now.tv_nsec - modified.tv_nsec);
  return age < kRacyNanoseconds;
}

// The program keeps a few dozen INI files at most; past this the cache
// starts over rather than grow without end.
constexpr size_t kMaxCachedFiles = 64;

struct Store {
  std::mutex lock;
  std::unordered_map<std::string, CachedFile> files;

  void Remember(const std::string &path, const struct stat &st, std::shared_ptr<const ProfileDocument> doc) {
    if (files.size() >= kMaxCachedFiles && !files.count(path)) files.clear();
    files[path] = CachedFile{FileStamp::Of(st), std::move(doc), ChangedRecently(st.st_mtim)};
  }

  // Under the lock. `missing` tells a missing file from an unreadable one.
  std::shared_ptr<const ProfileDocument> Load(const std::string &path, bool &missing) {
    missing = false;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
      missing = errno == ENOENT;
      files.erase(path);
      SetLastError(missing ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
      return nullptr;
    }
    auto it = files.find(path);
    if (it != files.end() && !it->second.racy && it->second.stamp == FileStamp::Of(st)) return it->second.doc;

    std::string bytes;
    struct stat readState;
    if (!ReadWholeFile(path, bytes, &readState)) {
      files.erase(path);
      return nullptr;
    }
    auto doc = std::make_shared<const ProfileDocument>(ProfileDocument::Parse(bytes));
    Remember(path, readState, doc);
    return doc;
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
    s.files.erase(hostPath);
    return false;
  }
  s.Remember(hostPath, written, std::move(doc));
  return true;
}

}  // namespace platform
