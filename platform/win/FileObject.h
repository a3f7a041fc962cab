// The kernel object behind a file handle, and what the file functions share:
// host errors turned into Windows ones, FILETIME conversions, attributes.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstdint>

#include <memory>
#include <string>

#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"

namespace platform {

class FileObject : public KernelObject {
 public:
  FileObject(int fd, DWORD access, DWORD shareMode, std::string hostPath)
      : fd_(fd), access_(access), shareMode_(shareMode), hostPath_(std::move(hostPath)) {}
  ~FileObject() override;
  FileObject(const FileObject &) = delete;
  FileObject &operator=(const FileObject &) = delete;

  int Fd() const { return fd_; }
  bool CanRead() const { return (access_ & GENERIC_READ) != 0; }
  bool CanWrite() const { return (access_ & GENERIC_WRITE) != 0; }
  DWORD ShareMode() const { return shareMode_; }
  const std::string &HostPath() const { return hostPath_; }

 private:
  int fd_;
  DWORD access_;
  DWORD shareMode_;
  std::string hostPath_;
};

// The file behind a handle, or null with ERROR_INVALID_HANDLE set.
std::shared_ptr<FileObject> LookupFile(HANDLE handle);

// The Windows error for a host errno. A missing entry whose folder is missing
// too is a missing path, as Windows tells the two apart.
DWORD ErrorFromErrno(int error, const std::string &hostPath = std::string());
// Sets the last error from errno and returns FALSE, for one-line failures.
BOOL FailWithErrno(const std::string &hostPath = std::string());

FILETIME FileTimeFromTimespec(const struct timespec &ts);
struct timespec TimespecFromFileTime(const FILETIME &ft);

// What the file functions report of one entry. A symbolic link is reported
// by its target (type, size, times) and marked as a reparse point.
struct EntryInfo {
  DWORD attributes = 0;
  uint64_t size = 0;
  FILETIME creationTime{};  // the birth time where kept, else the last write
  FILETIME lastAccessTime{};
  FILETIME lastWriteTime{};
  dev_t device = 0;
  ino_t inode = 0;
};
// False with errno set when the entry cannot be read.
bool QueryPath(const std::string &hostPath, EntryInfo *out);
bool QueryFd(int fd, EntryInfo *out);

// Whether a mapping object of the file (device, inode) exists.
bool IsFileMapped(dev_t device, ino_t inode);

}  // namespace platform
