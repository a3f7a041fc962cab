/*
 * Opens files through the layer's CreateFileA, then moves the bytes with plain read and write
 * calls on the descriptor the layer gives for the handle. Only the handle is closed here, again
 * through the layer. Without a descriptor, writing does nothing and reading reports false.
 */
#include "plugin/PluginFile.h"

#include <unistd.h>

#include "platform/win/WinFile.h"
#include "plugin/Services.h"

namespace traxil {

PluginFile::PluginFile(const std::string &path, Mode mode) {
  const VexonLayerServices *layer = Services();
  HANDLE h = layer->CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, mode == kCreate ? CREATE_ALWAYS : OPEN_ALWAYS,
                                0, nullptr);
  if (h == INVALID_HANDLE_VALUE || !h) return;
  handle_ = h;
  fd_ = layer->FaultFileDescriptor(h);
  if (fd_ >= 0 && mode == kAppend) ::lseek(fd_, 0, SEEK_END);
}

PluginFile::~PluginFile() {
  if (handle_) Services()->CloseHandle(handle_);
}

void PluginFile::Write(const std::string &text) {
  size_t done = 0;
  while (fd_ >= 0 && done < text.size()) {
    // One call may take only part of the text, so the loop goes on from done; zero or an error
    // drops the rest.
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool ReadPluginFile(const std::string &path, std::string *text, size_t limit) {
  const VexonLayerServices *layer = Services();
  HANDLE h = layer->CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE || !h) return false;
  const int fd = layer->FaultFileDescriptor(h);
  text->clear();
  char buffer[4096];
  while (fd >= 0 && text->size() < limit) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text->append(buffer, static_cast<size_t>(n));
  }
  // With a limit of 5000, two full reads give 8192 bytes, cut back here.
  if (text->size() > limit) text->resize(limit);
  layer->CloseHandle(h);
  return fd >= 0;
}

}  // namespace traxil
