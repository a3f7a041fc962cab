/*
 * Turns a store's path into a file image and back. A read loads the whole host file, lets the
 * matcher choose one of the caller's shapes by magic and length, and hands back only whole
 * records. An image that fits none is renamed, so a later write starts a new file and the old
 * bytes stay.
 */
#include "autoorders/OrderStoreFile.h"

#include <unistd.h>

#include <filesystem>

#include "foundation/FileAside.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"

namespace {

// The Windows form of a host path the aside routine gave.
std::string WindowsPath(const std::string &windowsPath, const std::string &hostPath, const std::string &hostAside) {
  // hostAside has to begin with hostPath; only what follows it is kept, so a host name ending in
  // ".bad1" puts ".bad1" after the Windows path.
  return windowsPath + hostAside.substr(hostPath.size());
}

}  // namespace

int MatchOrderStore(std::string_view image, const OrderStoreShape *shapes, int count) {
  for (int i = 0; i < count; ++i) {
    const OrderStoreShape &s = shapes[i];
    if (image.size() < s.magic.size() || image.substr(0, s.magic.size()) != s.magic) continue;
    const size_t rest = image.size() - s.magic.size();
    // With 100-byte records, a rest of 200 fits, 250 fits only with cutTailRead, and 50 is
    // refused. A bare magic fits as an empty store. The first fitting shape wins, and recordSize
    // must not be 0.
    if (rest % s.recordSize == 0 || (s.cutTailRead && rest > s.recordSize)) return i;
  }
  return -1;
}

OrderStoreRead ReadOrderStore(const std::string &path, const OrderStoreShape *shapes, int count) {
  OrderStoreRead read;
  const std::string host = platform::HostPath(path);
  std::error_code ec;
  const auto status = std::filesystem::status(host, ec);
  // Tested before ec, so an absent file stays kMissing whatever the error code holds.
  if (status.type() == std::filesystem::file_type::not_found) return read;
  std::string image;
  if (ec || status.type() != std::filesystem::file_type::regular || !platform::ReadWholeFile(host, image)) {
    read.state = OrderStoreState::kUnreadable;
    return read;
  }
  read.shape = MatchOrderStore(image, shapes, count);
  if (read.shape >= 0) {
    read.state = OrderStoreState::kRead;
    const OrderStoreShape &s = shapes[read.shape];
    const size_t rest = image.size() - s.magic.size();
    // Drops a cut tail: a rest of 250 with 100-byte records keeps 200 bytes.
    read.records = image.substr(s.magic.size(), rest - rest % s.recordSize);
    return read;
  }
  const std::string aside = MoveFileAside(host, 1);
  if (aside.empty()) {
    read.state = OrderStoreState::kUnreadable;
    return read;
  }
  read.state = OrderStoreState::kBad;
  read.aside = WindowsPath(path, host, aside);
  return read;
}

bool WriteOrderStore(const std::string &path, std::string_view magic, std::string_view records) {
  const std::string host = platform::HostPath(path);
  // A file kept from an earlier reading is not replaced while it cannot be read.
  if (access(host.c_str(), F_OK) == 0 && access(host.c_str(), R_OK) != 0) return false;
  std::string image(magic);
  image.append(records);
  return platform::WriteFileAtomic(host, image);
}
