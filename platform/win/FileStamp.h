// What tells whether a file or folder is as it was when last read: its
// device, inode, size and modification time. File times move in coarse
// steps (a clock tick, on some file systems a second), so a file changed
// twice within one step can keep its stamp: whatever changed this recently
// is read again until it is older.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>

namespace platform {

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
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

constexpr int64_t kRacyNanoseconds = 2'000'000'000;
// A time with a fraction of a second comes from a file system that keeps
// fine times, stepped by the kernel's clock tick (a few milliseconds).
constexpr int64_t kFineRacyNanoseconds = 100'000'000;

inline bool ChangedWithin(const struct timespec &modified, int64_t window) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t age = (static_cast<int64_t>(now.tv_sec) - modified.tv_sec) * 1'000'000'000 + (now.tv_nsec - modified.tv_nsec);
  return age < window;
}

inline bool ChangedRecently(const struct timespec &modified) { return ChangedWithin(modified, kRacyNanoseconds); }

// The same by the step of the file's own times.
inline bool ChangedWithinItsStep(const struct timespec &modified) {
  return ChangedWithin(modified, modified.tv_nsec != 0 ? kFineRacyNanoseconds : kRacyNanoseconds);
}

}  // namespace platform
