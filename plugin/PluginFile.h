// The plug-in's own text files (the position detail and the funds report,
// the funds template) opened through the layer, so that their Windows
// names find the same files as the host's.
#pragma once

#include <string>

#include "platform/win/WinTypes.h"

namespace traxil {

class PluginFile {
 public:
  enum Mode { kCreate, kAppend };
  PluginFile(const std::string &path, Mode mode);
  ~PluginFile();
  PluginFile(const PluginFile &) = delete;
  PluginFile &operator=(const PluginFile &) = delete;
  bool IsOpen() const { return fd_ >= 0; }
  void Write(const std::string &text);

 private:
  HANDLE handle_ = nullptr;
  int fd_ = -1;
};

// A whole file read through the layer; false when it cannot be opened.
bool ReadPluginFile(const std::string &path, std::string *text, size_t limit);

}  // namespace traxil
