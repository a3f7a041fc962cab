// Memory-mapped files. A mapping object holds its file open; a view holds its
// mapping, so either handle may be closed while views remain.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/win/FileObject.h"

namespace {

// View offsets must be multiples of 64 KiB, as on Windows: 65536 is accepted, 4096 is not, even
// where the host's pages are that small.
constexpr uint64_t kGranularity = 65536;

// Mapped files by (device, inode), and the views by base address.
struct Registry {
  // Guards both maps below.
  std::mutex lock;
  // Counts mapping objects, not views; an entry is erased when its count reaches 0, so its
  // presence alone means "mapped".
  std::map<std::pair<dev_t, ino_t>, int> mappedFiles;
  struct View {
    size_t length;
    // This reference keeps the mapping object, its file and its count in mappedFiles alive after
    // the mapping handle is closed.
    std::shared_ptr<platform::KernelObject> mapping;
  };
  std::map<uintptr_t, View> views;
};

Registry &TheRegistry() {
  static Registry *registry = new Registry;  // lives until exit, as the views may
  return *registry;
}

// Its lifetime is what marks a file as mapped: the constructor raises the file's count and the
// destructor lowers it.
class MappingObject : public platform::KernelObject {
 public:
  MappingObject(std::shared_ptr<platform::FileObject> file, uint64_t size, bool writable, dev_t device, ino_t inode)
      : file_(std::move(file)), size_(size), writable_(writable), key_(device, inode) {
    Registry &r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    ++r.mappedFiles[key_];
  }
  // Takes the registry lock, which is not recursive, so the last reference to a mapping must never
  // be dropped while that lock is held. The file reference is released after this body, when the
  // lock is free again.
  ~MappingObject() override {
    Registry &r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.mappedFiles.find(key_);
    if (it != r.mappedFiles.end() && --it->second == 0) r.mappedFiles.erase(it);
  }

  int Fd() const { return file_->Fd(); }
  uint64_t Size() const { return size_; }
  bool Writable() const { return writable_; }

 private:
  std::shared_ptr<platform::FileObject> file_;
  uint64_t size_;
  bool writable_;
  std::pair<dev_t, ino_t> key_;
};

}  // namespace

namespace platform {

bool IsFileMapped(dev_t device, ino_t inode) {
  Registry &r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.mappedFiles.count({device, inode}) != 0;
}

}  // namespace platform

HANDLE CreateFileMappingA(HANDLE file, void *securityAttributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name) {
  auto f = platform::LookupFile(file);  // the paging file (INVALID_HANDLE_VALUE) is not offered
  if (!f) return nullptr;
  bool writable;
  // Only the low byte selects the protection; higher bits are ignored.
  switch (protect & 0xFF) {
    case PAGE_READONLY:
      writable = false;
      break;
    case PAGE_READWRITE:
      writable = true;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
  // Reading is required even for a writable mapping, because the host maps only descriptors that
  // are open for reading.
  if (!f->CanRead() || (writable && !f->CanWrite())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  platform::EntryInfo info;
  if (!platform::QueryFd(f->Fd(), &info)) {
    platform::FailWithErrno();
    return nullptr;
  }
  uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  // A size of 0 stands for the file's current size, fixed at this moment; later growth does not
  // enlarge the mapping.
  if (size == 0) {
    if (info.size == 0) {
      SetLastError(ERROR_FILE_INVALID);  // nothing to map
      return nullptr;
    }
    size = info.size;
  } else if (size > info.size) {
    // A writable mapping larger than its file grows the file.
    if (!writable) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (size > static_cast<uint64_t>(INT64_MAX) || ftruncate(f->Fd(), static_cast<off_t>(size)) != 0) {
      platform::FailWithErrno();
      return nullptr;
    }
  }
  // The mapping shares ownership of the file object, so closing the file handle does not close the
  // descriptor that views are made from.
  HANDLE handle =
      platform::RegisterHandle(std::make_shared<MappingObject>(std::move(f), size, writable, info.device, info.inode));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

LPVOID MapViewOfFile(HANDLE fileMappingObject, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T numberOfBytesToMap) {
  auto mapping = platform::LookupHandleAs<MappingObject>(fileMappingObject);
  if (!mapping) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
  if (!write && (desiredAccess & FILE_MAP_READ) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (write && !mapping->Writable()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  uint64_t offset = (static_cast<uint64_t>(fileOffsetHigh) << 32) | fileOffsetLow;
  if (offset % kGranularity != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  // The offset is tested first so that the subtraction cannot wrap. With a mapping of 100000 bytes
  // and an offset of 65536, 34464 bytes remain and a request for 34465 fails.
  if (offset >= mapping->Size() || numberOfBytesToMap > mapping->Size() - offset) {
    SetLastError(ERROR_ACCESS_DENIED);  // the view would reach past the mapping
    return nullptr;
  }
  size_t length = numberOfBytesToMap ? numberOfBytesToMap : static_cast<size_t>(mapping->Size() - offset);
  int prot = PROT_READ | (write ? PROT_WRITE : 0);
  // MAP_SHARED lets writes reach the file and the other views of it.
  void *base = mmap(nullptr, length, prot, MAP_SHARED, mapping->Fd(), static_cast<off_t>(offset));
  if (base == MAP_FAILED) {
    platform::FailWithErrno();
    return nullptr;
  }
  Registry &r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.views[reinterpret_cast<uintptr_t>(base)] = Registry::View{length, std::move(mapping)};
  return base;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
  std::shared_ptr<platform::KernelObject> mapping;  // released outside the lock
  Registry &r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // Only the exact address returned by MapViewOfFile is found, not one inside the view.
  auto it = r.views.find(reinterpret_cast<uintptr_t>(baseAddress));
  if (it == r.views.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  // Unmapping and erasing happen under one lock. Otherwise the host could give the freed address
  // to a new view, whose fresh entry would then be erased here.
  munmap(const_cast<void *>(baseAddress), it->second.length);
  mapping = std::move(it->second.mapping);
  r.views.erase(it);
  return TRUE;
}

BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T numberOfBytesToFlush) {
  uintptr_t address = reinterpret_cast<uintptr_t>(baseAddress);
  uintptr_t start, end;
  {
    Registry &r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Finds the first view that starts above the address; the one before it is the only candidate.
    // With views at 0x10000 and 0x30000, the address 0x12000 leads to 0x30000 and then back to
    // 0x10000.
    auto it = r.views.upper_bound(address);
    if (it == r.views.begin()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    --it;
    uintptr_t viewEnd = it->first + it->second.length;
    if (address >= viewEnd) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // msync needs a page boundary. With a view at 0x10000 and pages of 4096 bytes, 0x11234 is
    // lowered to 0x11000.
    start = address - (address - it->first) % page;
    // A length of 0 or one past the end stops at the view's end; comparing with the remaining
    // length avoids an overflow in the sum.
    end = numberOfBytesToFlush == 0 || numberOfBytesToFlush > viewEnd - address ? viewEnd
                                                                                : address + numberOfBytesToFlush;
  }
  // Waits for the data to be written, and does so after the lock is released so that other mapping
  // calls are not held up.
  if (msync(reinterpret_cast<void *>(start), end - start, MS_SYNC) != 0) return platform::FailWithErrno();
  return TRUE;
}
