// Operations on files and folders by name: attributes, delete, move, copy,
// folder creation and removal, free disk space.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/win/FileObject.h"
#include "platform/win/Path.h"

namespace {

// A folder that is not there is a missing path, whatever errno says.
BOOL FailForFolder(const std::string &host) {
  platform::FailWithErrno(host);
  // The shared table looks only at the parent, so a missing "/a/b" under an existing "/a" would
  // count as a missing file.
  if (GetLastError() == ERROR_FILE_NOT_FOUND) SetLastError(ERROR_PATH_NOT_FOUND);
  return FALSE;
}

// True means that the name is null or empty and the last error is already set, so callers just
// return.
bool Missing(LPCSTR name) {
  if (name && *name) return false;
  SetLastError(ERROR_PATH_NOT_FOUND);
  return true;
}

// Closes a descriptor when the scope ends.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the last writes went through.
  bool Close() {
    // The member is cleared before closing, so the destructor cannot close the number again after
    // it has been reused for another file.
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

// Renames without replacing an existing target, where the file system lets
// us do so atomically.
int RenameNoReplace(const std::string &from, const std::string &to) {
  int r = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  // EINVAL and ENOSYS mean that the flag is not supported here, and the code below takes over.
  // Other errors, such as EEXIST or EXDEV, are real answers for the caller.
  if (r == 0 || (errno != EINVAL && errno != ENOSYS)) return r;
  struct stat st;
  // lstat also notices a dangling link at the target, and EEXIST makes this path fail just like
  // the kernel's own check.
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return rename(from.c_str(), to.c_str());
}

bool CopyBytes(int in, int out) {
  constexpr size_t kChunk = 256 * 1024;
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  for (;;) {
    ssize_t n = read(in, buffer.get(), kChunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    // A short write is continued until the whole chunk is out, before the buffer is filled again.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buffer.get() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += w;
    }
  }
}

// Copies `from` to `to` through a temporary file in the target's folder.
BOOL CopyHostFile(const std::string &from, const std::string &to, bool failIfExists) {
  // The data goes to the temporary file first and takes the target's name only when complete, so a
  // failed copy leaves an existing target as it was.
  Fd in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return platform::FailWithErrno(from);
  struct stat source;
  if (fstat(in.get(), &source) != 0) return platform::FailWithErrno(from);
  if (S_ISDIR(source.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat target;
  if (stat(to.c_str(), &target) == 0) {
    // Refusing early saves a useless copy; the final rename checks again for a target that
    // appeared meanwhile.
    if (failIfExists) {
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
    if (target.st_dev == source.st_dev && target.st_ino == source.st_ino) {
      SetLastError(ERROR_SHARING_VIOLATION);  // a file cannot be copied onto itself
      return FALSE;
    }
    // Renaming over a file needs rights on its folder only, so a read-only target has to be
    // refused explicitly.
    if (S_ISDIR(target.st_mode) || (target.st_mode & S_IWUSR) == 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }

  // The temporary file must share the target's folder, as a rename cannot cross file systems.
  // "dir/b.txt" gives "dir/.~copy.XXXXXX"; a bare name gives a file in the current folder.
  size_t slash = to.rfind('/');
  std::string temp = slash == std::string::npos ? std::string() : to.substr(0, slash + 1);
  temp += ".~copy.XXXXXX";
  // mkstemp replaces the X's in place, so temp holds the real name from here on.
  Fd out(mkstemp(temp.data()));
  if (out.get() < 0) return platform::FailWithErrno(to);
  fcntl(out.get(), F_SETFD, FD_CLOEXEC);

  bool ok = CopyBytes(in.get(), out.get());
  if (ok) {
    // The copy keeps the source's last write time and permissions.
    struct timespec times[2] = {source.st_atim, source.st_mtim};
    // Done after the last write, which would otherwise set a new write time. The mode is needed
    // because mkstemp creates the file with 0600. Neither result decides whether the copy
    // succeeds.
    futimens(out.get(), times);
    fchmod(out.get(), source.st_mode & 0777);
  }
  // Saved at once, because closing and unlinking may change errno.
  int error = ok ? 0 : errno;
  // Some file systems report a failed write only on close, so the copy is not yet good before
  // this. An earlier error is kept over one from closing.
  if (!out.Close() && ok) {
    ok = false;
    error = errno;
  }
  if (ok && (failIfExists ? RenameNoReplace(temp, to) : rename(temp.c_str(), to.c_str())) != 0) {
    ok = false;
    error = errno;
  }
  if (ok) return TRUE;
  unlink(temp.c_str());
  // The shared table would say ERROR_ALREADY_EXISTS, but a copy reports ERROR_FILE_EXISTS.
  SetLastError(error == EEXIST ? ERROR_FILE_EXISTS : platform::ErrorFromErrno(error, to));
  return FALSE;
}

}  // namespace

DWORD GetFileAttributesA(LPCSTR fileName) {
  if (Missing(fileName)) return INVALID_FILE_ATTRIBUTES;
  std::string host = platform::HostPath(fileName);
  platform::EntryInfo info;
  if (!platform::QueryPath(host, &info)) {
    platform::FailWithErrno(host);
    return INVALID_FILE_ATTRIBUTES;
  }
  return info.attributes;
}

BOOL DeleteFileA(LPCSTR fileName) {
  if (Missing(fileName)) return FALSE;
  std::string host = platform::HostPath(fileName);
  // unlink refuses folders, which comes out as ERROR_ACCESS_DENIED; a symbolic link is removed
  // itself and its target stays.
  if (unlink(host.c_str()) != 0) return platform::FailWithErrno(host);
  return TRUE;
}

BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName) {
  return MoveFileExA(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  if (Missing(existingFileName) || Missing(newFileName)) return FALSE;
  std::string from = platform::HostPath(existingFileName);
  std::string to = platform::HostPath(newFileName);
  struct stat source;
  // Looks at the link itself, since a rename moves the link and not its target.
  if (lstat(from.c_str(), &source) != 0) return platform::FailWithErrno(from);
  // The target found without regard to case may be the source itself.
  struct stat target;
  if (lstat(to.c_str(), &target) == 0 && target.st_dev == source.st_dev && target.st_ino == source.st_ino)
    return TRUE;

  bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  int r = replace ? rename(from.c_str(), to.c_str()) : RenameNoReplace(from, to);
  if (r == 0) return TRUE;
  // A rename cannot cross file systems, so a regular file is copied instead if the caller allows
  // it. Folders and links fail with ERROR_NOT_SAME_DEVICE.
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(source.st_mode)) {
    if (!CopyHostFile(from, to, !replace)) {
      // Gives an existing target the same error as the rename path does.
      if (GetLastError() == ERROR_FILE_EXISTS) SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    // The source goes only after the complete copy bears its new name.
    unlink(from.c_str());
    return TRUE;
  }
  return platform::FailWithErrno(to);
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
  if (Missing(existingFileName) || Missing(newFileName)) return FALSE;
  return CopyHostFile(platform::HostPath(existingFileName), platform::HostPath(newFileName), failIfExists != FALSE);
}

BOOL CreateDirectoryA(LPCSTR pathName, void *securityAttributes) {
  if (Missing(pathName)) return FALSE;
  std::string host = platform::HostPath(pathName);
  // The umask narrows the mode. An existing entry gives ERROR_ALREADY_EXISTS and a missing parent
  // ERROR_PATH_NOT_FOUND.
  if (mkdir(host.c_str(), 0777) != 0) return platform::FailWithErrno(host);
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR pathName) {
  if (Missing(pathName)) return FALSE;
  std::string host = platform::HostPath(pathName);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  struct stat st;
  // The trailing slashes had to go first: with one, lstat would follow a link to its folder and
  // the link would not be recognised.
  if (lstat(host.c_str(), &st) != 0) return platform::FailWithErrno(host);
  if (S_ISLNK(st.st_mode)) {
    // A link to a folder is removed as a link, never through it.
    struct stat target;
    // A link that leads nowhere or to a file does not count as a folder.
    if (stat(host.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
    if (unlink(host.c_str()) != 0) return platform::FailWithErrno(host);
    return TRUE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  // Only an empty folder can be removed; otherwise the result is ERROR_DIR_NOT_EMPTY.
  if (rmdir(host.c_str()) != 0) return platform::FailWithErrno(host);
  return TRUE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                         PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes) {
  // A null or empty name asks about the file system of the current folder.
  std::string host = directoryName && *directoryName ? platform::HostPath(directoryName) : ".";
  struct statvfs fs;
  if (statvfs(host.c_str(), &fs) != 0) return FailForFolder(host);
  // The block counts are in units of f_frsize, with f_bsize standing in when that is 0. A unit of
  // 4096 and 1000 available blocks give 4096000 bytes.
  ULONGLONG unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  // f_bavail leaves out blocks reserved for privileged users, while f_bfree below includes them.
  if (freeBytesAvailableToCaller) freeBytesAvailableToCaller->QuadPart = unit * fs.f_bavail;
  if (totalNumberOfBytes) totalNumberOfBytes->QuadPart = unit * fs.f_blocks;
  if (totalNumberOfFreeBytes) totalNumberOfFreeBytes->QuadPart = unit * fs.f_bfree;
  return TRUE;
}

BOOL GetDiskFreeSpaceA(LPCSTR rootPathName, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD numberOfFreeClusters, LPDWORD totalNumberOfClusters) {
  std::string host = rootPathName && *rootPathName ? platform::HostPath(rootPathName) : ".";
  struct statvfs fs;
  if (statvfs(host.c_str(), &fs) != 0) return FailForFolder(host);
  ULONGLONG unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  constexpr DWORD kSector = 512;
  // The old interface counts in 32 bits; larger counts are capped.
  auto clusters = [](ULONGLONG n) { return static_cast<DWORD>(n > 0xFFFFFFFFull ? 0xFFFFFFFFull : n); };
  // One host block is presented as one cluster: a unit of 4096 becomes 8 sectors of 512 bytes, so
  // the product of the three figures is again the size in bytes.
  if (sectorsPerCluster) *sectorsPerCluster = static_cast<DWORD>(unit >= kSector ? unit / kSector : 1);
  if (bytesPerSector) *bytesPerSector = kSector;
  if (numberOfFreeClusters) *numberOfFreeClusters = clusters(fs.f_bavail);
  if (totalNumberOfClusters) *totalNumberOfClusters = clusters(fs.f_blocks);
  return TRUE;
}
