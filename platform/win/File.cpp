// File handles: opening with the Windows dispositions, synchronous reads and
// writes, the file pointer, the end of file, sizes and times.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win/FileObject.h"
#include "platform/win/Path.h"

namespace {

using platform::FileObject;

// Opens with O_CREAT | O_EXCL first, so that the caller learns whether the
// file was there; a file that vanishes in between is tried again.
int OpenOrCreate(const std::string &host, int flags, bool truncate, bool *existed) {
  // A result other than EEXIST from the exclusive open is final, and so is one other than ENOENT
  // from the plain open. Only a file that appears and disappears between the two calls leads to
  // another round. After four such rounds the caller gets -1 with errno still ENOENT from the last
  // open.
  for (int attempt = 0; attempt < 4; ++attempt) {
    int fd = open(host.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST) {
      *existed = false;
      return fd;
    }
    fd = open(host.c_str(), flags | (truncate ? O_TRUNC : 0));
    if (fd >= 0 || errno != ENOENT) {
      *existed = true;
      return fd;
    }
  }
  return -1;
}

// The absolute target of a move, or false with the last error set.
bool TargetPosition(const FileObject &file, int64_t distance, DWORD method, int64_t *target) {
  int64_t base = 0;
  // Only the target is computed here and the file pointer stays put, so a rejected move leaves the
  // position as it was. With the pointer at 100, FILE_CURRENT and a distance of -30 give 70; in a
  // 500-byte file, FILE_END and -30 give 470.
  if (method == FILE_CURRENT) {
    base = lseek(file.Fd(), 0, SEEK_CUR);
    if (base < 0) return platform::FailWithErrno();
  } else if (method == FILE_END) {
    struct stat st;
    if (fstat(file.Fd(), &st) != 0) return platform::FailWithErrno();
    base = st.st_size;
  } else if (method != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The sum is checked because a wrapped one could come out as a plausible position.
  if (__builtin_add_overflow(base, distance, target)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (*target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return false;
  }
  return true;
}

// Kept apart from TargetPosition so that SetFilePointer can still refuse a computed target before
// anything moves.
bool MoveTo(const FileObject &file, int64_t target) {
  if (lseek(file.Fd(), target, SEEK_SET) < 0) return platform::FailWithErrno();
  return true;
}

// A FILETIME of 0 leaves that time as it is; so does all ones, which on
// Windows stops further updates.
struct timespec TimeOrOmit(const FILETIME *ft) {
  struct timespec ts;
  if (!ft || (ft->dwLowDateTime == 0 && ft->dwHighDateTime == 0) ||
      (ft->dwLowDateTime == 0xFFFFFFFF && ft->dwHighDateTime == 0xFFFFFFFF)) {
    ts.tv_sec = 0;
    // UTIME_OMIT makes futimens skip this entry; the seconds are then ignored.
    ts.tv_nsec = UTIME_OMIT;
    return ts;
  }
  return platform::TimespecFromFileTime(*ft);
}

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, void *securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  bool read = (desiredAccess & GENERIC_READ) != 0;
  bool write = (desiredAccess & GENERIC_WRITE) != 0;
  // With neither right requested the descriptor is still opened for reading, because the host has
  // no mode without access. ReadFile and WriteFile refuse such a handle, since they test the
  // requested rights and not the descriptor; its size and times can still be queried.
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);

  std::string host = platform::HostPath(fileName);
  bool existed = false;
  int fd = -1;
  switch (creationDisposition) {
    case CREATE_NEW:
      fd = open(host.c_str(), flags | O_CREAT | O_EXCL, 0666);
      // Handled here because the general table turns EEXIST into ERROR_ALREADY_EXISTS, while
      // CREATE_NEW reports ERROR_FILE_EXISTS.
      if (fd < 0 && errno == EEXIST) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
      }
      break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      fd = OpenOrCreate(host, flags, creationDisposition == CREATE_ALWAYS, &existed);
      break;
    case OPEN_EXISTING:
      fd = open(host.c_str(), flags);
      break;
    case TRUNCATE_EXISTING:
      if (!write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      fd = open(host.c_str(), flags | O_TRUNC);
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  if (fd < 0) {
    // The path goes along so that a missing file can be told from a missing folder.
    platform::FailWithErrno(host);
    return INVALID_HANDLE_VALUE;
  }
  // A folder opens on the host for reading, but is no file on Windows.
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = platform::RegisterHandle(std::make_shared<FileObject>(fd, desiredAccess, shareMode, host));
  // The last error carries news even on success: OPEN_ALWAYS and CREATE_ALWAYS return a valid
  // handle with ERROR_ALREADY_EXISTS when the file was there. It is set last so that nothing
  // before it can overwrite the answer.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE platform::CreatePrivateFile(const std::string &hostPath) {
  // Takes a host path, with no conversion from a program name. O_EXCL demands a new file, so an
  // existing entry of that name, even a link, is a failure.
  const int fd = open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    platform::FailWithErrno(hostPath);
    return INVALID_HANDLE_VALUE;
  }
  // The umask can take bits away from the mode given to open; a umask of 0200 would leave 0400.
  // This sets exactly 0600.
  if (fchmod(fd, 0600) != 0) {
    // Comes before close and unlink, which may change errno.
    platform::FailWithErrno(hostPath);
    close(fd);
    unlink(hostPath.c_str());
    return INVALID_HANDLE_VALUE;
  }
  return platform::RegisterHandle(
      std::make_shared<platform::FileObject>(fd, GENERIC_READ | GENERIC_WRITE, 0, hostPath));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, void *overlapped) {
  // Cleared first, so that the early failures below report a count of 0.
  if (bytesRead) *bytesRead = 0;
  auto f = platform::LookupFile(file);
  if (!f) return FALSE;
  // Overlapped requests are refused, as transfers here are synchronous. A null buffer is accepted
  // only for a length of 0.
  if (overlapped || (!buffer && bytesToRead)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!f->CanRead()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  char *p = static_cast<char *>(buffer);
  DWORD done = 0;
  // The host may deliver less than asked, so the pieces are added up. If 10 bytes are wanted and
  // reads return 4, 3 and 0, the call succeeds with a count of 7.
  while (done < bytesToRead) {
    ssize_t n = read(f->Fd(), p + done, bytesToRead - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes that arrived before the error are still reported, and the file pointer has moved
      // past them.
      if (bytesRead) *bytesRead = done;
      return platform::FailWithErrno();
    }
    if (n == 0) break;  // end of file: success with fewer bytes
    done += static_cast<DWORD>(n);
  }
  if (bytesRead) *bytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, void *overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  auto f = platform::LookupFile(file);
  if (!f) return FALSE;
  if (overlapped || (!buffer && bytesToWrite)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!f->CanWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const char *p = static_cast<const char *>(buffer);
  DWORD done = 0;
  // A short write is continued from where it stopped, so TRUE means that every byte was accepted
  // by the host. On failure the count tells how many were.
  while (done < bytesToWrite) {
    ssize_t n = write(f->Fd(), p + done, bytesToWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (bytesWritten) *bytesWritten = done;
      return platform::FailWithErrno();
    }
    done += static_cast<DWORD>(n);
  }
  if (bytesWritten) *bytesWritten = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  auto f = platform::LookupFile(file);
  if (!f) return INVALID_SET_FILE_POINTER;
  // With a high part the two halves form one signed 64-bit distance: high 1 and low 0 give
  // 4294967296, high -1 and low -10 give -10. The cast to DWORD keeps a negative low half from
  // spreading its sign over the high half. Without a high part the distance is a signed 32-bit
  // number.
  int64_t move = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                     static_cast<DWORD>(distance))
                              : distance;
  int64_t target = 0;
  if (!TargetPosition(*f, move, moveMethod, &target)) return INVALID_SET_FILE_POINTER;
  // Without a high part the position must fit the 32-bit result.
  if (!distanceHigh && target >= static_cast<int64_t>(INVALID_SET_FILE_POINTER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (!MoveTo(*f, target)) return INVALID_SET_FILE_POINTER;
  DWORD low = static_cast<DWORD>(target & 0xFFFFFFFF);
  if (distanceHigh) *distanceHigh = static_cast<LONG>(target >> 32);
  if (low == INVALID_SET_FILE_POINTER) SetLastError(ERROR_SUCCESS);  // tells a real position from a failure
  return low;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD moveMethod) {
  auto f = platform::LookupFile(file);
  if (!f) return FALSE;
  int64_t target = 0;
  // The second call runs only when the first has produced a valid target, and newPosition is
  // written only after the move succeeded.
  if (!TargetPosition(*f, distance.QuadPart, moveMethod, &target) || !MoveTo(*f, target)) return FALSE;
  if (newPosition) newPosition->QuadPart = target;
  return TRUE;
}

BOOL SetEndOfFile(HANDLE file) {
  auto f = platform::LookupFile(file);
  if (!f) return FALSE;
  if (!f->CanWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A mapped file keeps its size: a view over a cut file would fault.
  platform::EntryInfo info;
  // The file is identified by device and inode, so a mapping made through another handle or
  // another name of the same file counts too.
  if (!platform::QueryFd(f->Fd(), &info)) return platform::FailWithErrno();
  if (platform::IsFileMapped(info.device, info.inode)) {
    SetLastError(ERROR_USER_MAPPED_FILE);
    return FALSE;
  }
  // The file pointer becomes the new length. In a 100-byte file, a pointer at 40 cuts it to 40
  // bytes, while one at 150 extends it with 50 zero bytes.
  off_t position = lseek(f->Fd(), 0, SEEK_CUR);
  if (position < 0 || ftruncate(f->Fd(), position) != 0) return platform::FailWithErrno();
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  DWORD low = static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
  if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(size.QuadPart) >> 32);
  // A file of 4294967295 bytes has a low half equal to the failure value; a last error of
  // ERROR_SUCCESS tells the caller that it is a size.
  if (low == INVALID_FILE_SIZE) SetLastError(ERROR_SUCCESS);
  return low;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER fileSize) {
  auto f = platform::LookupFile(file);
  if (!f) return FALSE;
  struct stat st;
  if (fstat(f->Fd(), &st) != 0) return platform::FailWithErrno();
  if (fileSize) fileSize->QuadPart = st.st_size;
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  auto f = platform::LookupFile(file);
  if (!f) return FALSE;
  if (!f->CanWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // WriteFile hands its data straight to the host and keeps no buffer of its own, so syncing the
  // descriptor is enough.
  if (fsync(f->Fd()) != 0) return platform::FailWithErrno();
  return TRUE;
}

BOOL GetFileTime(HANDLE file, FILETIME *creationTime, FILETIME *lastAccessTime, FILETIME *lastWriteTime) {
  auto f = platform::LookupFile(file);
  if (!f) return FALSE;
  platform::EntryInfo info;
  if (!platform::QueryFd(f->Fd(), &info)) return platform::FailWithErrno();
  if (creationTime) *creationTime = info.creationTime;
  if (lastAccessTime) *lastAccessTime = info.lastAccessTime;
  if (lastWriteTime) *lastWriteTime = info.lastWriteTime;
  return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME *creationTime, const FILETIME *lastAccessTime,
                 const FILETIME *lastWriteTime) {
  auto f = platform::LookupFile(file);
  if (!f) return FALSE;
  if (!f->CanWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // futimens expects the access time first and the write time second.
  struct timespec times[2] = {TimeOrOmit(lastAccessTime), TimeOrOmit(lastWriteTime)};
  if (futimens(f->Fd(), times) != 0) return platform::FailWithErrno();
  return TRUE;
}
