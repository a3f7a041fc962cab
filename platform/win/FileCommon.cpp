/*
 * Translates between the host's view of files and the Windows one for the other file functions.
 * Handles are resolved to shared file objects, failed host calls become last-error codes, and file
 * status becomes attributes, sizes and FILETIMEs. A failing caller goes through FailWithErrno,
 * which reads errno and so must run before another call can change it. Queries by path and by
 * descriptor meet in one routine that fills the record, so both report an entry by the same rules.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win/FileObject.h"

namespace platform {

FileObject::~FileObject() {
  if (fd_ >= 0) close(fd_);
}

// The returned reference keeps the descriptor open for as long as the caller holds it, even if the
// handle is closed meanwhile.
std::shared_ptr<FileObject> LookupFile(HANDLE handle) {
  auto file = LookupHandleAs<FileObject>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

namespace {

bool ParentMissing(const std::string &hostPath) {
  if (hostPath.empty()) return false;
  std::string parent = hostPath;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  // Trailing slashes are gone by now: "/a/b/" has become "/a/b" and its parent is "/a". For "/x"
  // the slash is at 0 and the parent is "/" itself.
  size_t slash = parent.rfind('/');
  if (slash == std::string::npos) return false;  // the current folder exists
  parent.resize(slash == 0 ? 1 : slash);
  struct stat st;
  return stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

}  // namespace

DWORD ErrorFromErrno(int error, const std::string &hostPath) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      // Without a path the parent cannot be examined, and the answer is ERROR_FILE_NOT_FOUND.
      return ParentMissing(hostPath) ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    // Callers that owe ERROR_FILE_EXISTS instead must catch EEXIST themselves.
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EFAULT:
      return ERROR_NOACCESS;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    default:
      return ERROR_GEN_FAILURE;
  }
}

BOOL FailWithErrno(const std::string &hostPath) {
  SetLastError(ErrorFromErrno(errno, hostPath));
  return FALSE;
}

namespace {
// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochOffset = 116444736000000000LL;
}  // namespace

FILETIME FileTimeFromTimespec(const struct timespec &ts) {
  // One second after the start of 1970 gives 10000000 + 116444736000000000 = 116444736010000000.
  // Anything finer than 100 ns is dropped.
  int64_t v = static_cast<int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + kEpochOffset;
  // Times before 1601 have no FILETIME and become 0.
  if (v < 0) v = 0;
  uint64_t u = static_cast<uint64_t>(v);
  return FILETIME{static_cast<DWORD>(u & 0xFFFFFFFF), static_cast<DWORD>(u >> 32)};
}

struct timespec TimespecFromFileTime(const FILETIME &ft) {
  int64_t v = static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  v -= kEpochOffset;
  int64_t sec = v / 10000000;
  int64_t rest = v % 10000000;
  // Division rounds toward zero, but tv_nsec must not be negative. For v = -1 the second becomes
  // -1 and the rest 9999999, which is 999999900 ns.
  if (rest < 0) {
    rest += 10000000;
    --sec;
  }
  struct timespec ts;
  ts.tv_sec = static_cast<time_t>(sec);
  ts.tv_nsec = static_cast<long>(rest * 100);
  return ts;
}

namespace {

FILETIME FromStatx(const struct statx_timestamp &t) {
  struct timespec ts;
  ts.tv_sec = static_cast<time_t>(t.tv_sec);
  ts.tv_nsec = static_cast<long>(t.tv_nsec);
  return FileTimeFromTimespec(ts);
}

constexpr unsigned kStatxMask = STATX_BASIC_STATS | STATX_BTIME;

// Only the reparse mark comes from the link; the rest describes the target. Callers pass the same
// record twice when no link is involved.
void Fill(const struct statx &link, const struct statx &target, EntryInfo *out) {
  out->attributes = 0;
  if (S_ISLNK(link.stx_mode)) out->attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  if (S_ISDIR(target.stx_mode)) {
    out->attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else {
    out->attributes |= FILE_ATTRIBUTE_ARCHIVE;
    // Read-only follows the owner's write bit alone, and is not reported for folders.
    if ((target.stx_mode & S_IWUSR) == 0) out->attributes |= FILE_ATTRIBUTE_READONLY;
  }
  out->size = S_ISDIR(target.stx_mode) ? 0 : target.stx_size;
  out->lastWriteTime = FromStatx(target.stx_mtime);
  out->lastAccessTime = FromStatx(target.stx_atime);
  // Not every file system keeps a birth time, so the returned mask decides whether the field is
  // valid.
  out->creationTime = (target.stx_mask & STATX_BTIME) ? FromStatx(target.stx_btime) : out->lastWriteTime;
  out->device = makedev(target.stx_dev_major, target.stx_dev_minor);
  out->inode = static_cast<ino_t>(target.stx_ino);
}

}  // namespace

bool QueryPath(const std::string &hostPath, EntryInfo *out) {
  struct statx link;
  if (statx(AT_FDCWD, hostPath.c_str(), AT_SYMLINK_NOFOLLOW, kStatxMask, &link) != 0) return false;
  if (!S_ISLNK(link.stx_mode)) {
    Fill(link, link, out);
    return true;
  }
  struct statx target;
  // A dangling link still succeeds and is described by its own size and times, so searches can
  // list it.
  if (statx(AT_FDCWD, hostPath.c_str(), 0, kStatxMask, &target) != 0) target = link;  // leads nowhere
  Fill(link, target, out);
  return true;
}

bool QueryFd(int fd, EntryInfo *out) {
  struct statx st;
  // AT_EMPTY_PATH makes statx describe the descriptor itself, so a file renamed since it was
  // opened is still found.
  if (statx(fd, "", AT_EMPTY_PATH, kStatxMask, &st) != 0) return false;
  Fill(st, st, out);
  return true;
}

}  // namespace platform
