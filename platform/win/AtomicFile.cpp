/*
 * Reads, replaces and copies whole files through POSIX calls, and reports a failure as false with
 * a Windows error code in the last error. A write fills a temporary file, gives it the old mode,
 * syncs it and only then renames it; renaming earlier could let a crash leave the target's name on
 * incomplete data. Any failure up to the rename removes the temporary file and leaves the target
 * as it was. A copy is a read followed by such a write, with the whole content in memory.
 */
#include "platform/win/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/win/WinTypes.h"

namespace platform {
namespace {

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
  }
}

// write may take only part: if 4096 of 10000 bytes go out, the loop continues with the other 5904.
// A signal before any byte is written only causes a retry.
bool WriteAll(int fd, std::string_view bytes) {
  const char *p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A hidden name beside the target that no other writer uses.
std::string TempNameFor(const std::string &path) {
  static std::atomic<unsigned> counter{0};
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  char suffix[48];
  // The process id separates programs and the counter separates calls: "/d/a.txt" in process 12
  // first gives "/d/.a.txt.12.0.tmp". It stays in the target's folder because rename cannot cross
  // file systems.
  std::snprintf(suffix, sizeof suffix, ".%d.%u.tmp", static_cast<int>(getpid()), counter.fetch_add(1));
  return folder + "." + name + suffix;
}

}  // namespace

bool ReadWholeFile(const std::string &hostPath, std::string &bytes, struct stat *state) {
  bytes.clear();
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
    return false;
  }
  struct stat st;
  // A directory can be opened for reading too, so the type is checked here.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    // Also keeps the read length above zero; a read of 0 bytes returns 0 and would pass for the
    // end of the file.
    if (got == bytes.size()) bytes.resize(got + 4096);  // the file may have grown
    ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      bytes.clear();
      SetLastError(ErrorFromErrno(errno));
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  close(fd);
  if (state) *state = st;
  return true;
}

bool WriteFileAtomic(const std::string &hostPath, std::string_view bytes, struct stat *written) {
  struct stat old;
  bool replacing = stat(hostPath.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = TempNameFor(hostPath);
    // 0666 before the umask, as for any new file of the program.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another try with the next counter value.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }

  bool ok = WriteAll(fd, bytes);
  // The umask may have removed bits at open; fchmod is not subject to it.
  if (ok && replacing) ok = fchmod(fd, old.st_mode & 07777) == 0;
  if (ok) ok = fsync(fd) == 0;
  struct stat st;
  if (ok && written) ok = fstat(fd, &st) == 0;
  // Saved here because close and unlink may overwrite errno.
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(temp.c_str(), hostPath.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    SetLastError(ErrorFromErrno(err));
    return false;
  }
  // The rename itself reaches the disk with the folder.
  int dir = open(FolderOf(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The target is already replaced, so a folder that cannot be opened or synced does not fail the
  // write.
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  if (written) *written = st;
  return true;
}

bool CopyFileAtomic(const std::string &fromHostPath, const std::string &toHostPath) {
  std::string bytes;
  if (!ReadWholeFile(fromHostPath, bytes)) return false;
  return WriteFileAtomic(toHostPath, bytes);
}

}  // namespace platform
